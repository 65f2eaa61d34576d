#pragma once
// Box-7 numbering: the first real print of a declaration's base page gives
// it the next reference number of its EDI authorisation's counter and
// rewrites the numbering, kind, date and due-date fields of its header row.
// The counter advance and the header write are one transaction: both are
// stored or neither is, so a number is never taken without reaching its
// declaration, and two operators printing at once never get the same one.
// The header record shows a number only once it has been stored.
#include "common/errore_dati.h"
#include "data/campo_fisso.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// "UltimoIm" when the authorisation keeps separate import and export
// counters ("N"), "UltimoEx" otherwise (any other value, null included).
QString CampoContatore(const QVariant& unico);

// Whether an authorisation code takes numbers: not blank, not "/", not
// beginning with ".".
bool AutorizzazioneNumerabile(const QString& codice);

// Kinds "A" (combined into a cumulative) and "*" (cumulative model) are never
// numbered; a cumulative ("S") stays one, any other kind is printed ("U").
bool TipoNumerabile(const QString& tipo);
QString TipoDopoStampa(const QString& tipo);

// The box-7 text: the number zero-filled to six digits, "/" and the check
// character; numbers of seven digits or more keep them all, 0 gives "0/".
QString TestoNumeroRiquadro7(int32_t numero, const QString& cin);

// The values of the header row after numbering, in the order they are written.
struct DatiNumerazione {
    QString autorizzazione;
    int32_t numero = 0;
    QString cin = QStringLiteral(" ");
    int32_t rifModello = 0;
    QString tipo;
    double dataDichiarazione = 0;
    double dataAccettazione = 0;
    int32_t scadenzaG = 0;
    int32_t scadenzaF = 0;
};
std::vector<std::pair<QString, QVariant>> CampiTestataNumerata(const DatiNumerazione& dati);

// Before a numbering: whether this run numbers the declaration (a real
// print, stato::stampa.FlagStampa "S", of a kind that takes numbers), with
// the due dates (CalcolaScadenze) worked out and the box-48 accounts as they
// were before, for a numbering given up.
struct PreparazioneNumerazione {
    bool daNumerare = false;
    CampoFisso<5> contoG;
    CampoFisso<5> contoF;
    ErroreDati avvisoScadenze;  // what the due dates' reckoning has to tell
};
PreparazioneNumerazione PreparaNumerazione();
// A numbering given up leaves no due dates.
void TogliScadenze(const PreparazioneNumerazione& preparazione);

// One attempt, in one transaction that it commits itself: it reads the
// header row of stato::modello.RifModello afresh, numbers it when box 7 is
// still 0 and the authorisation takes numbers (from the counter, unless
// senzaContatore), and writes the header row. Done, the header record gets
// the number; otherwise everything is rolled back, stato::modello.RecTestata
// keeps its previous numbering, and the outcome says what went wrong: a
// failure (its error), no counter for the authorisation, or a counters'
// table that would not open or be read, another program holding the files
// (its error, which opening again may mend). The
// caller asks the operator between attempts, with no transaction open.
struct EsitoNumerazione {
    enum Esito { Fatto, Fallito, ContatoreMancante, AperturaFallita };
    Esito esito = Fallito;
    ErroreDati errore;
};
EsitoNumerazione TentaNumerazione(bool senzaContatore);
