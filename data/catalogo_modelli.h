#pragma once
// The catalogue of declaration models (TabellaModelli) as the main window
// lists and edits it: the list rows and their titles, the query of one
// search, the checks of the authorisation and of the simplified-procedure
// series, and the copy of a saved row's authorisation and series into the
// header rows of its two model declarations.
#include "common/errore_dati.h"
#include "common/lettura.h"

#include <vector>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace vk::db {
class Recordset;
}

// One row of TabellaModelli as stored: texts with null read as empty,
// numbers with null or non-numeric read as 0. Read and written only through
// LeggiRigaModello and ScriviRigaModello, which share one list of columns.
struct TipoRigaModello {
    QString DicImEx;
    QString DicCodice;
    QString DicNome;
    double DicBolla = 0;
    double DicDistinta = 0;
    QString DicAutorizzazione;
    QString DicSerieSemplificata;
    QString DicUtenteDes;
    int32_t DicUtenteCod = 0;
    QString DicAWB;
    QString DicDay;  // kept by the suite's other programs: read, never written here
    QString CmpTesta;
    QString CmpCorpo;
    QString CmpPiede;
};

// The current row of a recordset on TabellaModelli.
TipoRigaModello LeggiRigaModello(const vk::db::Recordset& rs);
// Every column but DicDay into the current row, which the caller has put in
// edit or add mode; a refused value throws the engine's error.
void ScriviRigaModello(vk::db::Recordset& rs, const TipoRigaModello& riga);

// The pick lists of the edit page: at most 100 lines "code - description" of
// the EDI authorisations (code in 5, description in 20 positions) and of the
// simplified-procedure series (10 and 30); a read error gives no lines
// (the caller shows no list) and is returned in `errore`.
QStringList RigheAutorizzazioniEdi(ErroreDati& errore);
QStringList RigheSerieSemplificate(ErroreDati& errore);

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

// The list rows (as RigaElencoModelli writes them) of the flow's models
// whose code (or, by description, whose name) begins with the text, the text
// matched as typed (no pattern characters), in the list's order: by code, or
// by name and then code. ContaElencoModelli counts them; PaginaElencoModelli
// reads and writes only the rows [primo, primo + quanti) (quanti < 0: every
// row from primo on), so a list shows a long catalogue by the rows it draws.
// A failing query throws DbError.
int ContaElencoModelli(const QString& testo, bool perDescrizione);
QStringList PaginaElencoModelli(const QString& testo, bool perDescrizione, int primo, int quanti);
QStringList RigheElencoModelli(const QString& testo, bool perDescrizione);

// One list row: code and name (or name and code) in 51 positions, the two
// model numbers, authorisation, series, remote sending, user, AWB and the
// day column ("F" when empty).
QString RigaElencoModelli(const TipoRigaModello& r, bool perDescrizione);
QString TitoliElencoModelli(bool perDescrizione);

// Found when the code is blank or is an EDI authorisation of the current
// company, absent when it is none, not read when the table cannot be read
// ("ERRORE IN APERTURA TABELLA AUTORIZZAZIONI", Retry and Cancel).
LetturaPresenza VerificaAutorizzazione(const QString& codice);

// The number of a simplified-procedure series: empty for an empty code; the
// number in six digits, a blank and the check character; three blanks when
// the series has no number. Absent when the series does not exist, not read
// when its table cannot be read ("ERRORE IN APERTURA TABELLA SERIE PS",
// Retry and Cancel): never a number to store.
Lettura<QString> NumeroSerie(const QString& codice);

// After a catalogue row is saved: the header rows of its BOLLA and DISTINTA
// models (those above 0 that exist) get the series, its number, the "S" of
// the simplified procedure when a series is set, and the authorisation.
// A header that refuses the change is reported (the errors in the order
// met, for the caller to show) and the other one is still updated. A header
// table that would not open is the only error, nothing changed.
std::vector<ErroreDati> AggiornaTestateModello(const TipoModelloCorrente& modello);
