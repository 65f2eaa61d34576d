#include "data/totali_tributi.h"

#include "common/null_values.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

int LeggiTotaliTributiModello(const vk::db::Database& db, int32_t modello, int numeroArticoli,
                              std::vector<TotaliTributiArticolo>& righe, QString* errore) {
    righe.clear();
    try {
        // One query for the whole model rather than a seek per article: on a
        // server each seek is a round trip. The key (model, article) is unique.
        auto rs = db.openSnapshot(
            QStringLiteral("SELECT Bol32Articolo, Bol47TotaleImpA, Bol47TotaleImpF, Bol47TotaleImpG, Bol47SubTotPag0, "
                           "Bol47SubTotImp0, Bol47SubTotPag1, Bol47SubTotImp1 FROM ModelloTributi "
                           "WHERE BolBaseRif = ? AND Bol32Articolo BETWEEN 1 AND ? ORDER BY Bol32Articolo"),
            {modello, numeroArticoli});
        for (; !rs->eof(); rs->moveNext()) {
            TotaliTributiArticolo r;
            r.articolo = int(NullNumero(rs->field(QStringLiteral("Bol32Articolo"))));
            r.impA = NullNumero(rs->field(QStringLiteral("Bol47TotaleImpA")));
            r.impF = NullNumero(rs->field(QStringLiteral("Bol47TotaleImpF")));
            r.impG = NullNumero(rs->field(QStringLiteral("Bol47TotaleImpG")));
            static const QString kPagamenti[2] = {QStringLiteral("Bol47SubTotPag0"), QStringLiteral("Bol47SubTotPag1")};
            static const QString kImporti[2] = {QStringLiteral("Bol47SubTotImp0"), QStringLiteral("Bol47SubTotImp1")};
            for (size_t k = 0; k < 2; ++k) {
                r.codici[k] = NullStringa(rs->field(kPagamenti[k])).left(1);
                r.importi[k] = NullNumero(rs->field(kImporti[k]));
            }
            righe.push_back(r);
        }
        rs->close();
    } catch (const vk::db::DbError& e) {
        if (errore) *errore = e.description();
        righe.clear();
        return e.number() ? e.number() : 1;
    }
    return 0;
}
