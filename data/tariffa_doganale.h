#pragma once
// The customs tariff as its maintenance and its search see it: the load of a
// TARIC row with the special rates set aside, the row's write,
// the fiscal texts of a code, the description lines of the nomenclature by
// code prefix (TARICDES), the supplementary units, and the two searches of
// the tariff, by the leading digits of a code or by a word of a description.
// LeggiTaric (ricerca_taric.h) stays the read-only load of every other reader.
//
// Every query takes the typed text as a bound value, never as query text.
#include "data/ricerca_taric.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace vk::db {
class Database;
class Recordset;
}  // namespace vk::db

// ---- Pure rules ------------------------------------------------------------

// The key of a code: trimmed, completed on the right with "0" to ten
// characters ("" gives "0000000000"); a longer code is cut at ten.
QString ChiaveTariffa(const QString& codice);

// The two rates that mean "no percentage": they are kept aside while the
// maintenance shows 0 in their place.
bool AliquotaSpeciale(double aliquota);

// The rates set aside by the last load (0 when none).
struct AliquoteSpeciali {
    double IvaSpeciale = 0;
    double DazioSpeciale = 0;
};

// A stored VAT rate as the maintenance shows it: 20 stands for the rate in
// force (kept as 20 while no rate in force is known, so that a save never
// turns it into 0); a special rate is set aside and shown as 0.
double IvaCaricata(double iva, double aliquotaInVigore, double& speciale);
double DazioCaricato(double dazio, double& speciale);
// The rate written back: a rate left at 0 gives back the special one set aside.
double AliquotaDaScrivere(double digitata, double speciale);

// A description line as the maintenance writes it: each line feed turned
// into one blank, trailing blanks removed, cut at 43 characters.
QString RigaDescrizioneTariffa(const QString& testo);

// The explanation of a code from the lines of its prefixes (in prefix order):
// each line trimmed and followed by a line feed, then each pair of blanks
// made one, in a single pass from the left.
QString TestoGerarchico(const QStringList& righe);
// The same lines as the search lists them: each trimmed and followed by one blank.
QString TestoComposto(const QStringList& righe);

// The search's word from the description typed: apostrophes become double
// quotes; a blank at or after the second character ends the word, the blank
// kept. Empty when the text without trailing blanks has fewer than 4 characters.
QString ParolaRicercaTariffa(const QString& testo);

// A code as the search's grid shows it: more than eight characters (once
// trimmed) as the first eight, one blank and the last two; otherwise padded
// with blanks to ten.
QString CodiceInGriglia(const QString& codice);
// The code a grid cell hands back: its first eight characters followed by
// its last two (import) or by "00" (export); empty when the cell, trimmed,
// has fewer than eight characters.
QString CodiceDaGriglia(const QString& cella, bool esportazione);

// ---- Tables ----------------------------------------------------------------

// The maintenance's load of the code shown in its two parts from the TARIC
// table recordset: every field of the record, the flow's mention, the special
// rates set aside, the validity defaults 01/01/2007 and 31/12/2099 for a day
// 0. A code not in the table gives the cleared record and `trovata` false.
// A row that could not be sought throws the engine's error: it is no answer
// about the code.
struct TariffaCaricata {
    bool trovata = false;
    TipoRecTaric rec;
    AliquoteSpeciali speciali;
};
TariffaCaricata CaricaTariffa(vk::db::Recordset& taric, const QString& parte8, const QString& parte2, bool esportazione,
                              double aliquotaInVigore);

// The row write of the maintenance, on a row put into edit or added: the
// columns of RecTaric's fields 2 to 10 (the flow's mention column only) and
// the four document codes as the form holds them, trimmed. The code is
// written only for a new row. Throws the engine's error.
void ScriviTariffa(vk::db::Recordset& taric, const TipoRecTaric& rec, const std::array<QString, 4>& documenti,
                   bool esportazione, const QString& codiceNuovo);

// The fiscal texts of a code: the supplementary unit's name and the VAT and
// duty as displayed, each through NullStringa. None when the code is not in
// TARIC or its unit is not in UNISUPPL, and on any error.
struct DatiFiscaliTariffa {
    QString Unita;
    QString Iva;
    QString Dazio;
};
std::optional<DatiFiscaliTariffa> LeggiDatiFiscali(const vk::db::Database& db, const QString& codice);

// The description lines of every leading part of the code, from two
// characters to the whole trimmed code, each part's lines in `progr` order.
// `memoria`, when given, keeps the lines of each part read, so that a list of
// codes reads each chapter and heading once. Throws the engine's error.
struct MemoriaDescrizioni {
    std::map<QString, QStringList> righe;
    // Every part that begins with this (when not empty) has been read:
    // one missing from `righe` has no lines.
    QString sottoLetti;
};
QStringList RigheDescrizioneTariffa(const vk::db::Database& db, const QString& codice, MemoriaDescrizioni* memoria = nullptr);
// Reads into the memory the lines of every part that begins with `inizio`
// (one query) and those of the shorter leading parts of `inizio`, as a search
// by those digits is about to list them: every code that begins with them
// then finds all its lines there. Throws the engine's error; the memory then
// answers for no code.
void LeggiDescrizioniSotto(const vk::db::Database& db, const QString& inizio, MemoriaDescrizioni& memoria);
// Whether the memory holds every part of the code, so that RigheInMemoria
// gives what RigheDescrizioneTariffa would read: the code, trimmed, begins
// with the digits LeggiDescrizioniSotto read it under.
bool MemoriaCompleta(const MemoriaDescrizioni& memoria, const QString& codice);
// The description lines of the code from the memory alone (a part it does
// not hold has none); reads nothing and never fails.
QStringList RigheInMemoria(const MemoriaDescrizioni& memoria, const QString& codice);

// The supplementary units offered for choice: "CODICE Descrizione" of every
// unit whose code is above one blank, in code order. Throws the engine's error.
QStringList ElencoUnitaSupplementari(const vk::db::Database& db);

// The coded mentions as the maintenance's pop-up lists them: the code laid
// into ten characters, " - ", then the thirteen lines trimmed and joined.
// Throws the engine's error.
QStringList ElencoMenzioniTariffa(const vk::db::Database& db);

// One row of the search by code.
struct RigaRicercaTariffa {
    QString CODICE;
    QVariant IVAX;
    QVariant DAZIOX;
    QVariant IIuni;
};
// The codes that begin with `codice` (shorter than the field's length) or
// equal it (as long: eight digits in export, looked up with "00"), in code
// order; in export only the codes ending in "00"; only the codes in use
// unless `tutte`; only those whose unit is in UNISUPPL. `riga` gets each row
// and returns false to stop. Throws the engine's error.
void CercaTariffaPerCodice(const QString& codice, bool esportazione, bool tutte,
                           const std::function<bool(const RigaRicercaTariffa&)>& riga);
// The description lines that contain the word, by code and line number.
void CercaTariffaPerDescrizione(const QString& parola,
                                const std::function<bool(const QString& codice, const QVariant& descrizione)>& riga);
