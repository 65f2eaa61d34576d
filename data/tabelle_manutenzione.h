#pragma once
// The tables kept by the reference-table maintenance forms: each is opened
// table-type on one of the company's handles, by a name that must be one of
// the schema's tables, with its key index set.
#include <QString>
#include <QStringList>
#include <memory>

namespace vk::db {
class Recordset;
class Database;
}

// The handle a maintenance form works through.
enum class ArchivioManutenzione { Tabelle, Anagrafica, Modelli };

// The handle itself (the file a form's save writes).
const vk::db::Database& DatabaseManutenzione(ArchivioManutenzione archivio);

// Opens the table on its handle with the index set; throws the database
// error (3078 for a name that is not one of the schema's tables).
std::unique_ptr<vk::db::Recordset> ApriTabellaManutenzione(ArchivioManutenzione archivio, const QString& tabella,
                                                           const QString& indice);

// The values of one column of a table in the order of its index, from the
// first row past one blank (the items a maintenance form's combo offers).
// Throws the database error, as the opening above.
QStringList ValoriColonnaTabella(ArchivioManutenzione archivio, const QString& tabella, const QString& indice,
                                 const QString& colonna);
