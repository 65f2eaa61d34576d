/*
 * Adds a currency's list row to CAMBIDOGANALI when it is missing: the trimmed code and the minimum
 * date are sought through the index, and a row is written only when nothing matches.
 */
#include "data/elenco_valute.h"

#include "common/date_serial.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

namespace {

double dataMinima() { return SerialeDaData(stato::impostazioni.DataMinima); }

}  // namespace

void AggiungiValutaElencata(const QString& valuta, const QString& nazione) {
    const QString codice = valuta.trimmed();
    if (codice.isEmpty() || codice.compare(stato::impostazioni.NazioneComunitaria, Qt::CaseInsensitive) == 0) return;
    auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("CAMBIDOGANALI"));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {codice, dataMinima()});
    if (!rs->noMatch()) return;  // a listed currency is never changed
    rs->addNew();
    rs->setField(QStringLiteral("CmbCodice"), codice);
    // The same date the seek used, so that a later call finds this row and adds no second one.
    rs->setField(QStringLiteral("CmbData"), dataMinima());
    rs->setField(QStringLiteral("CmbCambio"), 0.0);
    rs->setField(QStringLiteral("CmbNazione"), nazione.trimmed());
    rs->update();
}
