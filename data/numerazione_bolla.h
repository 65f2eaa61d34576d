#pragma once
// Box-7 numbering: the first real print of a declaration's base page gives
// it the next reference number of its EDI authorisation's counter and
// rewrites the numbering, kind, date and due-date fields of its header row.
// The counter advance and the header write are one transaction: both are
// stored or neither is, so a number is never taken without reaching its
// declaration, and two operators printing at once never get the same one.
// The header record shows a number only once it has been stored.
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

// The print run of the base page calls it once per run, outside any
// transaction of its own, after it has settled the declaration and
// acceptance dates and before it composes the first line; it acts only on a
// real print (stato::stampa.FlagStampa "S"). It reads the header row of stato::modello.RifModello afresh,
// numbers it when box 7 is still 0 and the authorisation takes numbers,
// works out the due dates (CalcolaScadenze) and writes the header row, all
// in one transaction that it commits itself. On a failure everything is
// rolled back and stato::modello.RecTestata keeps its previous numbering.
void NumeraBolla();

