/*
 * Package types are read here in two ways. A look-up by code seeks on an indexed table that the
 * caller opens first with ApriTabellaColli and passes in, while the search by description runs its
 * own query and needs no open table. An engine error while opening the table reaches the caller as
 * an exception; in the two look-ups it becomes a failed Lettura.
 */
#include "data/tipi_colli.h"

#include "common/stato.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

namespace {

// How a failed read names the table to the operator.
const QString kTabella = QStringLiteral("TIPI COLLI");

// Reads the columns by name, so it serves both the table record and the query row; the SELECT
// below must therefore keep these three names.
TipoCollo rigaCollo(const vk::db::Recordset& rs) {
    return TipoCollo{rs.field(QStringLiteral("TclCodice")).toString(), rs.field(QStringLiteral("TclDescrizioneLingua1")).toString(),
                     rs.field(QStringLiteral("TclAmmessoZeroValore")).toBool()};
}

}  // namespace

std::unique_ptr<vk::db::Recordset> ApriTabellaColli() {
    auto rs = stato::archivi.DbAnagrafica.openTable(QStringLiteral("TabellaTipoColli"));
    // The seek by code compares with the current index, so it must be set before the table is
    // handed out.
    rs->setIndex(QStringLiteral("PrimaryKey"));
    return rs;
}

Lettura<TipoCollo> CercaTipoCollo(vk::db::Recordset& tabella, const QString& codice) {
    try {
        tabella.seek(QStringLiteral("="), {codice.trimmed()});
        if (tabella.noMatch()) return Lettura<TipoCollo>::Assente();
        return Lettura<TipoCollo>::Trovata(rigaCollo(tabella));
    } catch (const vk::db::DbError& e) {
        return Lettura<TipoCollo>::NonRiuscita(ErroreLetturaTabella(kTabella, e));
    }
}

Lettura<std::vector<TipoCollo>> CercaColliPerDescrizione(const QString& descrizione) {
    const QString testo = descrizione.trimmed();
    static const QString sql = QStringLiteral(
        "SELECT TclCodice, TclDescrizioneLingua1, TclAmmessoZeroValore FROM TabellaTipoColli "
        "WHERE TclDescrizioneLingua1 BETWEEN ? AND ? ORDER BY TclDescrizioneLingua1");
    std::vector<TipoCollo> out;
    try {
        // "CASSA" searches from "CASSA " to "CASSAzzz", which takes in "CASSA LEGNO"; an empty
        // text searches from one blank to "zzz".
        auto rs = stato::archivi.DbAnagrafica.openSnapshot(sql,
                                                            {testo + QLatin1Char(' '), testo + QStringLiteral("zzz")});
        for (; !rs->eof(); rs->moveNext()) out.push_back(rigaCollo(*rs));
    } catch (const vk::db::DbError& e) {
        // Rows gathered before the failure are dropped, so a partial list is never returned.
        return Lettura<std::vector<TipoCollo>>::NonRiuscita(ErroreLetturaTabella(kTabella, e));
    }
    return Lettura<std::vector<TipoCollo>>::Trovata(std::move(out));
}
