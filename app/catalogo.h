#pragma once
// The catalogue of declaration models (TabellaModelli) as the main window
// lists and edits it: the list rows and their titles, the query of one
// search, the checks of the authorisation and of the simplified-procedure
// series, and the copy of a saved row's authorisation and series into the
// header rows of its two model declarations.
#include <QString>
#include <memory>

namespace vk::db {
class Recordset;
}

// The catalogue row being edited, as the edit page holds it.
struct TipoModelloCorrente {
    QString DicNome;
    QString DicBolla;     // model numbers as text
    QString DicDistinta;
    QString DicAutorizzazione;
    QString DicSerieSemplificata;
    QString NumeroSerieModello = QString(7, QLatin1Char(' '));  // the series' number, 7 characters
    QString DicUtenteDes;
    int32_t DicUtenteCod = 0;
    QString DicAWB = QStringLiteral("N");
};

// The rows of the flow whose code (or, by description, whose name) begins
// with the text, the text matched as typed (no pattern characters); the
// wording of the query goes to StringaSql.
std::unique_ptr<vk::db::Recordset> ApriElencoModelli(const QString& testo, bool perDescrizione);

// One list row: code and name (or name and code) in 51 positions, the two
// model numbers, authorisation, series, remote sending, user, AWB and the
// day column ("F" when empty).
QString RigaElencoModelli(const vk::db::Recordset& rs, bool perDescrizione);
QString TitoliElencoModelli(bool perDescrizione);

// Empty when the code is blank or is an EDI authorisation of the current
// company; "#" otherwise (also when the table cannot be read).
QString VerificaAutorizzazione(const QString& codice);

// The number of a simplified-procedure series: empty for an empty code; the
// number in six digits, a blank and the check character; three blanks when
// the series has no number; "#" when the series does not exist or its table
// cannot be read (the latter after its box).
QString NumeroSerie(const QString& codice);

// After a catalogue row is saved: the header rows of its BOLLA and DISTINTA
// models (those above 0 that exist) get the series, its number, the "S" of
// the simplified procedure when a series is set, and the authorisation.
// A header that refuses the change is reported by the record wrappers and
// the other one is still updated.
void AggiornaTestateModello(const TipoModelloCorrente& modello);
