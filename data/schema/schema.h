#pragma once
// The four databases of a company and their tables, declared once.
#include <QString>
#include <QStringList>

namespace schema {

enum class Archivio { Dogana, Completo, Tabdog, AbbPrt };

// "dogana.mdb", "Completo.mdb", "tabdog.mdb", "AbbPrtIM.mdb".
QString nomeFile(Archivio archivio);
// The SQL that creates every table and index of the database.
QString ddl(Archivio archivio);
// The names of its tables, as declared.
QStringList tabelle(Archivio archivio);
// The database that holds a table (by name, without regard to case); false when none does.
bool archivioDi(const QString& tabella, Archivio* archivio = nullptr);

// Creates a new database file with the whole schema and the table of record
// locks. Never touches an existing file: returns false (and an error text)
// when the file exists or cannot be made.
bool creaArchivio(const QString& path, Archivio archivio, QString* errore = nullptr);

}  // namespace schema
