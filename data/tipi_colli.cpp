#include "data/tipi_colli.h"

#include "common/stato.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

namespace {

TipoCollo rigaCollo(const vk::db::Recordset& rs) {
    return TipoCollo{rs.field(QStringLiteral("TclCodice")).toString(), rs.field(QStringLiteral("TclDescrizioneLingua1")).toString(),
                     rs.field(QStringLiteral("TclAmmessoZeroValore")).toBool()};
}

}  // namespace

std::unique_ptr<vk::db::Recordset> ApriTabellaColli() {
    auto rs = stato::archivi.DbAnagrafica.openTable(QStringLiteral("TabellaTipoColli"));
    rs->setIndex(QStringLiteral("PrimaryKey"));
    return rs;
}

std::optional<TipoCollo> CercaTipoCollo(vk::db::Recordset& tabella, const QString& codice) {
    try {
        tabella.seek(QStringLiteral("="), {codice.trimmed()});
        if (tabella.noMatch()) return std::nullopt;
        return rigaCollo(tabella);
    } catch (const vk::db::DbError&) {
        return std::nullopt;
    }
}

std::vector<TipoCollo> CercaColliPerDescrizione(const QString& descrizione) {
    const QString testo = descrizione.trimmed();
    static const QString sql = QStringLiteral(
        "SELECT TclCodice, TclDescrizioneLingua1, TclAmmessoZeroValore FROM TabellaTipoColli "
        "WHERE TclDescrizioneLingua1 BETWEEN ? AND ? ORDER BY TclDescrizioneLingua1");
    std::vector<TipoCollo> out;
    try {
        auto rs = stato::archivi.DbAnagrafica.openSnapshot(sql,
                                                            {testo + QLatin1Char(' '), testo + QStringLiteral("zzz")});
        for (; !rs->eof(); rs->moveNext()) out.push_back(rigaCollo(*rs));
    } catch (const vk::db::DbError&) {
        out.clear();
    }
    return out;
}
