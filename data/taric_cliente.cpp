#include "data/taric_cliente.h"

#include "data/stato_dati.h"
#include "platform/db/db_error.h"

void RicordaTaricCliente(int32_t cliente, const QString& taric) {
    if (taric.trimmed().isEmpty() || cliente == 0) return;
    try {
        // Stored right-trimmed like every text; the unique key keeps one row a pair.
        QString codice = taric;
        while (codice.endsWith(QLatin1Char(' '))) codice.chop(1);
        stato::archivi.DbModelli.execute(QStringLiteral("INSERT OR IGNORE INTO TARICCLI (TcCliente, TcTaric) VALUES (?, ?)"),
                                         {cliente, codice});
    } catch (const vk::db::DbError&) {
    }
}
