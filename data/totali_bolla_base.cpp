/*
 * The declared totals and freight amounts of one model are copied into its existing BollaBase row.
 * The row is sought by model key, put into edit, filled and stored; no row is ever added here.
 */
#include "data/totali_bolla_base.h"

#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

bool ScriviTotaliBollaBase(const vk::db::Database& db, int32_t rifModello, const TipoTotaliDichiarati& totali,
                           const TipoRecTestata& testata) {
    auto rs = db.openTable(QStringLiteral("BollaBase"));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {rifModello});
    // Leaves before edit(), so a missing model changes nothing.
    if (rs->noMatch()) return false;
    rs->edit();
    rs->setField(QStringLiteral("BolTotQuadrArtic"), totali.BolTotQuadrArtic);
    rs->setField(QStringLiteral("BolTotQuadrColli"), totali.BolTotQuadrColli);
    rs->setField(QStringLiteral("BolTotQuadrNetto"), totali.BolTotQuadrNetto);
    rs->setField(QStringLiteral("BolTotQuadrLordo"), totali.BolTotQuadrLordo);
    rs->setField(QStringLiteral("BolTotQuadrIIuni"), totali.BolTotQuadrIIuni);
    rs->setField(QStringLiteral("BolTotQuadrFatt"), totali.BolTotQuadrFatt);
    rs->setField(QStringLiteral("BolTotQuadrNolo"), totali.BolTotQuadrNolo);
    // Index 0 is the total; 1, 2 and 3 are extra-EU, national and EU freight.
    rs->setField(QStringLiteral("BolTNTotImp"), testata.ImportiNolo[0]);
    rs->setField(QStringLiteral("BolTNExtImp"), testata.ImportiNolo[1]);
    rs->setField(QStringLiteral("BolTNItaImp"), testata.ImportiNolo[2]);
    rs->setField(QStringLiteral("BolTNCeeImp"), testata.ImportiNolo[3]);
    // Stores the fields set since edit(); without it they would not reach the table.
    rs->update();
    return true;
}
