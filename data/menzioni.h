#pragma once
// Coded mentions: ready-made description lines of an article kept under a
// code in TabellaMenzioni, eight for box 31 and five for box 44, a line
// starting with "~" being a compressed one.
#include "common/lettura.h"

#include <QString>
#include <array>
#include <memory>

namespace vk::db {
class Database;
class Recordset;
}  // namespace vk::db

struct TipoRecMenz {
    QString MenzCodice;
    // Box 31 lines 1 to 8, then box 44 lines 1 to 5, padded to their widths.
    std::array<QString, 13> Righe;
};

// The widths of the thirteen lines as stored: the compressed width and the "~".
int LarghezzaRigaMenzione(int riga);
// The column of line `riga` (0 to 12: box 31 lines 1 to 8, box 44 lines 1 to 5).
QString ColonnaRigaMenzione(int riga);
// The record with no mention: an empty code and every line blank.
TipoRecMenz MenzioneVuota();
// The thirteen lines of the current row into the record, each laid into its
// width (a null column is a blank line); the code is left alone.
void RigheMenzioneDaRiga(const vk::db::Recordset& rs, TipoRecMenz& menzione);
// The thirteen lines of the current row, each trimmed, joined with nothing
// between them: how the lists show a mention after its code.
QString TestoRigheMenzione(const vk::db::Recordset& rs);
// The mentions whose code lies between `inizio` and `inizio` followed by
// "zzz", both ends included, letter case not regarded, read on `db`. The text
// is a value of the query, matched literally.
std::unique_ptr<vk::db::Recordset> ApriElencoMenzioni(const vk::db::Database& db, const QString& inizio);
// The query of that list, as the look-up records it in StringaSql.
QString TestoElencoMenzioni();

// Reads the mention `codice` into `menzione` (emptied first): found, absent
// when the code is not there, or not read when the table cannot be opened or
// read (told as the table that would not open), never shown here.
LetturaPresenza LeggiMenzione(const QString& codice, TipoRecMenz& menzione);

// The "$" placeholders of a line take the exemption number's characters in
// order; those beyond its length go. A blank number, or one beginning with
// ".", leaves the line as it is.
QString CompletaMenzione(QString riga, const QString& esenzione);
