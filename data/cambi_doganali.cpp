/*
 * Finds, lists, writes and deletes customs exchange rates in a table where a currency's list row
 * and its rate rows are told apart only by their date. Look-ups seek the nearest row at or before
 * a day, then check that it belongs to the currency and is a rate. ElencoValute supplies the
 * currencies that DataAperturaCambi then tries one by one through CambioInVigore. ScriviCambi and
 * SalvaOrdineValute open their own recordset inside a transaction, while CambioAllaData borrows
 * the shared one and closes it before returning.
 */
#include "data/cambi_doganali.h"

#include "common/date_serial.h"
#include "common/null_values.h"
#include "common/stato.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <algorithm>

namespace {

const QString kTabella = QStringLiteral("CAMBIDOGANALI");
const QString kPrimaria = QStringLiteral("primaria");

std::unique_ptr<vk::db::Recordset> apriCambi() {
    auto rs = stato::archivi.DbTabelle.openTable(kTabella);
    rs->setIndex(kPrimaria);
    return rs;
}

}  // namespace

double GiornoListaCambi() { return SerialeDaData(stato::impostazioni.DataMinima); }

bool DataCambioValida(double giorno) { return giorno > GiornoListaCambi(); }

// A negative value counts as no date, like 0, and takes today's rates.
double GiornoDeiCambi(double dataAccettazione) {
    return dataAccettazione > 0 ? dataAccettazione : SerialeDaData(QDate::currentDate());
}

std::optional<RigaCambio> CambioInVigore(vk::db::Recordset& rs, const QString& valuta, double giorno) {
    const QString codice = valuta.trimmed();
    // The seek lands on the last key not above (code, day): with rates dated 100 and 200, day 150
    // finds 100. When the currency has no row that early it lands on the currency before it in the
    // index, so the code must be compared as well.
    rs.seek(QStringLiteral("<="), {codice, giorno});
    if (rs.noMatch() || rs.field(QStringLiteral("CmbCodice")).toString().trimmed().compare(codice, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const double data = NullNumero(rs.field(QStringLiteral("CmbData")));
    if (!DataCambioValida(data)) return std::nullopt;  // the list row: the currency's place, not a rate
    return RigaCambio{NullNumero(rs.field(QStringLiteral("CmbCambio"))), data};
}

std::optional<RigaCambio> CambioAllaData(const QString& valuta, double data, ErroreDati& errore) {
    errore = ApriTabDoganale(1, kTabella);
    // The mode tells whether the table opened; errore already holds what the opening reported, and
    // there is nothing to close yet.
    if (stato::archivi.ModoTabellaCorrente != 1) return std::nullopt;
    std::optional<RigaCambio> esito;
    try {
        vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
        rs.setIndex(kPrimaria);
        esito = CambioInVigore(rs, valuta, GiornoDeiCambi(data));
    } catch (const vk::db::DbError& e) {
        // A rate not read is no missing rate: the caller asks as for a
        // table that would not open.
        esito.reset();
        errore = ErroreLetturaTabella(kTabella, e);
    }
    // Reached after a failed read too, since the catch does not return; otherwise the shared
    // recordset would stay open.
    ChiudiTabDoganale();
    return esito;
}

std::vector<ValutaElencata> ElencoValute() {
    // In a list row CmbCambio holds the position, not a rate, which is why it gives the order. The
    // date condition keeps real rates out of the result.
    auto rs = stato::archivi.DbTabelle.openSnapshot(
        QStringLiteral("SELECT CAMBIDOGANALI.CmbCodice, NAZIONI.CODICE, NAZIONI.DESCRIZIONE "
                       "FROM CAMBIDOGANALI INNER JOIN NAZIONI ON CAMBIDOGANALI.CmbNazione = NAZIONI.CODICE "
                       "WHERE CAMBIDOGANALI.CmbData = ? ORDER BY CAMBIDOGANALI.CmbCambio"),
        {GiornoListaCambi()});
    std::vector<ValutaElencata> valute;
    for (; !rs->eof(); rs->moveNext())
        valute.push_back({NullStringa(rs->field(QStringLiteral("CmbCodice"))), NullStringa(rs->field(QStringLiteral("DESCRIZIONE"))),
                          NullStringa(rs->field(QStringLiteral("CODICE")))});
    rs->close();
    return valute;
}

double DataAperturaCambi(vk::db::Recordset& rs, const std::vector<ValutaElencata>& valute, double oggi) {
    double data = GiornoListaCambi();
    // Starts from the list date, which DataCambioValida refuses, so a value still there at the end
    // means no rate was found. Rates in force since days 100 and 120, with oggi 150, give 120.
    for (const ValutaElencata& v : valute)
        if (const auto riga = CambioInVigore(rs, v.codice, oggi)) data = std::max(data, riga->CmbData);
    return DataCambioValida(data) ? data : oggi;
}

void ScriviCambi(const std::vector<CambioDaScrivere>& cambi, double giorno) {
    if (!DataCambioValida(giorno)) return;
    vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbTabelle});
    auto rs = apriCambi();
    for (const CambioDaScrivere& c : cambi) {
        if (c.cambio <= 0) continue;
        const QString codice = c.valuta.trimmed();
        // A currency given twice finds on its second turn the row just added, so the last rate
        // given stands.
        rs->seek(QStringLiteral("="), {codice, giorno});
        if (rs->noMatch()) {
            rs->addNew();
            rs->setField(QStringLiteral("CmbCodice"), codice);
            rs->setField(QStringLiteral("CmbData"), giorno);
        } else {
            rs->edit();
        }
        rs->setField(QStringLiteral("CmbCambio"), c.cambio);
        rs->update();
    }
    rs->close();
    transazione.commit();
}

void SalvaOrdineValute(const QStringList& valute) {
    vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbTabelle});
    auto rs = apriCambi();
    const double lista = GiornoListaCambi();
    for (int i = 0; i < valute.size(); ++i) {
        rs->seek(QStringLiteral("="), {valute[i].trimmed(), lista});
        if (rs->noMatch()) continue;
        rs->edit();
        // The position counts the currencies passed over: for three codes of which the second has
        // no list row, the others get 1 and 3. The gap does not disturb the order.
        rs->setField(QStringLiteral("CmbCambio"), double(i + 1));
        rs->update();
    }
    rs->close();
    transazione.commit();
}

QStringList NazioniDellaValuta(const QString& valuta) {
    auto rs = stato::archivi.DbTabelle.openSnapshot(
        QStringLiteral("SELECT CODICE, DESCRIZIONE, ValutaCod FROM NAZIONI WHERE ValutaCod = ? ORDER BY CODICE"), {valuta.trimmed()});
    QStringList nazioni;
    for (; !rs->eof(); rs->moveNext())
        nazioni << NullStringa(rs->field(QStringLiteral("CODICE"))) + QStringLiteral(" - ") + NullStringa(rs->field(QStringLiteral("DESCRIZIONE")));
    rs->close();
    return nazioni;
}

void CancellaValuta(const QString& valuta) {
    stato::archivi.DbTabelle.execute(QStringLiteral("DELETE FROM CAMBIDOGANALI WHERE CmbCodice = ?"), {valuta.trimmed()});
}
