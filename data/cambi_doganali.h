#pragma once
// The customs exchange rates (CAMBIDOGANALI of "tabdog.mdb", index "primaria"
// on currency and date). Two kinds of row share the table: one list row per
// currency, dated 01/01/1990 (DataMinima), that links the currency to the
// country describing it and holds its place in the rates list; and the rate
// rows, each valid from its date until the currency's next rate row.
#include "common/errore_dati.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vk::db {
class Recordset;
}

struct RigaCambio {
    double CmbCambio = 0;
    double CmbData = 0;  // day number
};

// The day number of DataMinima, the date of the list rows.
double GiornoListaCambi();
// A rate may be written at this date: only after the list rows' date, since
// rows dated so are never found as rates (and at that very date a rate would
// overwrite the currency's list position).
bool DataCambioValida(double giorno);
// The day whose rates a model's amounts take: its acceptance date, today
// while it has none (0, a model not yet given one).
double GiornoDeiCambi(double dataAccettazione);

// The rate of the currency in force at the date, through a table-type
// recordset on CAMBIDOGANALI with index "primaria": the latest row at or
// before the date, when it belongs to that currency and is dated after
// DataMinima; none otherwise. The code is trimmed and compared without
// regard to letter case. Throws the database error.
std::optional<RigaCambio> CambioInVigore(vk::db::Recordset& rs, const QString& valuta, double giorno);

// The same through the shared look-up recordset, which it closes again, at
// the day GiornoDeiCambi gives for `data`; none
// when the table does not open or its read fails, with the failure in
// `errore` (for the caller to ask about and call again).
std::optional<RigaCambio> CambioAllaData(const QString& valuta, double data, ErroreDati& errore);

// One currency of the rates list, in list order.
struct ValutaElencata {
    QString codice;       // CmbCodice of the list row, as read
    QString descrizione;  // DESCRIZIONE of the linked country
    QString nazione;      // its CODICE
};
// The list rows whose country exists in NAZIONI, ordered by their position
// (rows of equal position in the database's order). Throws the database error.
std::vector<ValutaElencata> ElencoValute();

// The date the rates screen opens on: the latest date, not after `oggi`, on
// which a listed currency's rate changed; `oggi` when none did.
double DataAperturaCambi(vk::db::Recordset& rs, const std::vector<ValutaElencata>& valute, double oggi);

// Writes each rate at the date in one transaction: the (currency, date) row
// is added when missing and its rate replaced otherwise; rows of other dates
// stay. A rate not above 0 is skipped, and nothing is written at a date that
// DataCambioValida refuses. Throws the database error with nothing written.
struct CambioDaScrivere {
    QString valuta;
    double cambio = 0;
};
void ScriviCambi(const std::vector<CambioDaScrivere>& cambi, double giorno);

// The list rows take the positions 1 to n in the order given, in one
// transaction; a currency without a list row is passed over. Throws the
// database error with nothing written.
void SalvaOrdineValute(const QStringList& valute);

// The countries whose currency is this one, each as "CODICE - DESCRIZIONE",
// in code order. Throws the database error.
QStringList NazioniDellaValuta(const QString& valuta);

// Removes every row of the currency, list row and rates together, in one
// statement. Throws the database error.
void CancellaValuta(const QString& valuta);
