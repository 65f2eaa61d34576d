#include "data/taric_cliente.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/stato_dati.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

void RicordaTaricCliente(int32_t cliente, const QString& taric) {
    if (taric.trimmed().isEmpty() || cliente == 0) return;
    try {
        // The unique key keeps one row a pair.
        stato::archivi.DbModelli.execute(QStringLiteral("INSERT OR IGNORE INTO TARICCLI (TcCliente, TcTaric) VALUES (?, ?)"),
                                         {cliente, TogliSpaziDestra(taric)});
    } catch (const vk::db::DbError&) {
    }
}

void DimenticaTaricCliente(int32_t cliente, const QString& taric) {
    if (taric.trimmed().isEmpty() || cliente == 0) return;
    try {
        stato::archivi.DbModelli.execute(QStringLiteral("DELETE FROM TARICCLI WHERE TcCliente = ? AND TcTaric = ?"),
                                         {cliente, TogliSpaziDestra(taric)});
    } catch (const vk::db::DbError&) {
    }
}

QStringList ElencoTaricCliente(int32_t cliente, bool discendente) {
    QStringList codici;
    try {
        auto rs = stato::archivi.DbModelli.openSnapshot(
            discendente ? QStringLiteral("SELECT TcTaric FROM TARICCLI WHERE TcCliente = ? ORDER BY TcTaric DESC")
                        : QStringLiteral("SELECT TcTaric FROM TARICCLI WHERE TcCliente = ? ORDER BY TcTaric"),
            {cliente});
        for (; !rs->eof(); rs->moveNext()) codici << NullStringa(rs->field(QStringLiteral("TcTaric"))).trimmed();
    } catch (const vk::db::DbError&) {
        // The codes read so far are listed.
    }
    return codici;
}

std::unique_ptr<vk::db::Recordset> ApriTariffaDescrizioni() {
    auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("TARIC"));
    rs->setIndex(QStringLiteral("primaria"));
    return rs;
}

QString DescrizioneTariffa(vk::db::Recordset& tariffa, const QString& codice) {
    try {
        tariffa.seek(QStringLiteral("="), {codice});
        if (tariffa.noMatch()) return QString();
        const QVariant v = tariffa.field(QStringLiteral("Descrizione"));
        return v.isNull() ? QString() : v.toString();
    } catch (const vk::db::DbError&) {
        return QString();
    }
}
