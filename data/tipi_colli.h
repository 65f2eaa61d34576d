#pragma once
// The package types of box 31 (TabellaTipoColli of the company's master
// data): the look-up by code on the table's "PrimaryKey" index and the search
// by the beginning of a description, for the packages pop-up.
#include "common/lettura.h"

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

// The type of that code (trimmed): found, absent, or not read when the
// engine fails (told as the table that would not open), never taken for a
// code that is not there.
Lettura<TipoCollo> CercaTipoCollo(vk::db::Recordset& tabella, const QString& codice);

// The types whose description lies between the description followed by one
// blank and the description followed by "zzz", by description. The text is a
// bound value, matched literally. The list read (empty when none matches),
// or not read when the engine fails: never an empty list then.
Lettura<std::vector<TipoCollo>> CercaColliPerDescrizione(const QString& descrizione);
