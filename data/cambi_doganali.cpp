#include "data/cambi_doganali.h"

#include "common/date_serial.h"
#include "common/null_values.h"
#include "common/stato.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

std::optional<RigaCambio> CambioAllaData(const QString& valuta, double data) {
    stato::ricerca.TabellaCorrente = QStringLiteral("CAMBIDOGANALI");
    ApriTabDoganale(1);
    if (stato::archivi.ModoTabellaCorrente != 1) return std::nullopt;
    std::optional<RigaCambio> esito;
    try {
        vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
        rs.setIndex(QStringLiteral("primaria"));
        rs.seek(QStringLiteral("<="), {valuta.trimmed(), data});
        if (!rs.noMatch() && rs.field(QStringLiteral("CmbCodice")).toString().trimmed().compare(valuta.trimmed(), Qt::CaseInsensitive) == 0) {
            const double giorno = NullNumero(rs.field(QStringLiteral("CmbData")));
            if (giorno > SerialeDaData(stato::impostazioni.DataMinima))
                esito = RigaCambio{NullNumero(rs.field(QStringLiteral("CmbCambio"))), giorno};
        }
    } catch (const vk::db::DbError&) {
        esito.reset();
    }
    ChiudiTabDoganale();
    return esito;
}
