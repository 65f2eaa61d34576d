#include "data/fidi_depositi.h"

#include "data/stato_dati.h"
#include "common/null_values.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

std::optional<ContoDebito> LeggiContoDebito(const QString& codice) {
    try {
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("TabellaFidi"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice});
        if (rs->noMatch()) return std::nullopt;
        ContoDebito c;
        c.validita1 = NullNumero(rs->field(QStringLiteral("Validita1")));
        c.validita2 = NullNumero(rs->field(QStringLiteral("Validita2")));
        c.codFidoG = rs->field(QStringLiteral("CodFidoG")).toString();
        c.codFidoF = rs->field(QStringLiteral("CodFidoF")).toString();
        const char* obbligato[] = {"ObbligPI", "ObbligR1", "ObbligR2", "ObbligR3", "ObbligRap"};
        for (size_t i = 0; i < 5; ++i) c.obbligato[i] = rs->field(QLatin1String(obbligato[i])).toString();
        return c;
    } catch (const vk::db::DbError&) {
        return std::nullopt;
    }
}

bool EsisteDeposito(const QString& codice) {
    try {
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("TabellaDepositi"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice});
        return !rs->noMatch();
    } catch (const vk::db::DbError&) {
        return false;
    }
}

int LeggiElencoDepositi(int32_t cliente, std::vector<RigaDeposito>& righe) {
    righe.clear();
    std::unique_ptr<vk::db::Recordset> rs;
    try {
        if (cliente >= 1)
            rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT * FROM TabellaDepositi WHERE (Cliente = 0 OR Cliente = ?) "
                                                       "ORDER BY Cliente DESC"),
                                        {cliente});
        else
            rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT * FROM TabellaDepositi WHERE (Cliente = 0 )"));
    } catch (const vk::db::DbError& e) {
        return e.number() ? e.number() : 1;
    }
    // A row that cannot be read ends the list with what was read.
    try {
        for (; !rs->eof(); rs->moveNext()) {
            RigaDeposito r;
            r.cliente = int32_t(NullNumero(rs->field(QStringLiteral("Cliente"))));
            r.codice = rs->field(QStringLiteral("CODICE")).toString();
            r.descrizione = rs->field(QStringLiteral("Descrizione")).toString();
            r.regimi = rs->field(QStringLiteral("Regimi")).toString();
            righe.push_back(r);
        }
    } catch (const vk::db::DbError&) {
    }
    return 0;
}

int ScriviOrigineArticoli(int32_t modello, const QString& origine, QString* errore) {
    try {
        stato::archivi.DbModelli.execute(QStringLiteral("UPDATE ModelloArticoli SET Bol34POrigineA = ? WHERE BolBaseRif = ?"),
                          {origine.trimmed(), modello});
    } catch (const vk::db::DbError& e) {
        if (errore) *errore = e.description();
        return e.number() ? e.number() : 1;
    }
    return 0;
}
