#pragma once
// The package types of box 31 (TabellaTipoColli of the company's master
// data): the look-up by code on the table's "PrimaryKey" index and the search
// by the beginning of a description, for the packages pop-up.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace vk::db {
class Recordset;
}  // namespace vk::db

struct TipoCollo {
    QString TclCodice;
    QString TclDescrizioneLingua1;
    // A quantity of 0 is admitted for this type.
    bool TclAmmessoZeroValore = false;
};

// TabellaTipoColli of the master-data handle as a table on "PrimaryKey".
// Throws the engine's error when it cannot be opened.
std::unique_ptr<vk::db::Recordset> ApriTabellaColli();

// The type of that code (trimmed); none when it is not there, and none when
// the engine fails (the pop-up's check then simply finds no type).
std::optional<TipoCollo> CercaTipoCollo(vk::db::Recordset& tabella, const QString& codice);

// The types whose description lies between the description followed by one
// blank and the description followed by "zzz", by description. The text is a
// bound value, matched literally. An engine failure gives an empty list.
std::vector<TipoCollo> CercaColliPerDescrizione(const QString& descrizione);
