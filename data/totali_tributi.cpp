#include "data/totali_tributi.h"

#include "data/stato_dati.h"
#include "common/null_values.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

int LeggiTotaliTributiModello(int32_t modello, int numeroArticoli, std::vector<TotaliTributiArticolo>& righe,
                              QString* errore) {
    righe.clear();
    try {
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("ModelloTributi"));
        rs->setIndex(QStringLiteral("primaria"));
        for (int i = 1; i <= numeroArticoli; ++i) {
            rs->seek(QStringLiteral("="), {modello, i});
            if (rs->noMatch()) continue;
            TotaliTributiArticolo r;
            r.articolo = i;
            r.impA = NullNumero(rs->field(QStringLiteral("Bol47TotaleImpA")));
            r.impF = NullNumero(rs->field(QStringLiteral("Bol47TotaleImpF")));
            r.impG = NullNumero(rs->field(QStringLiteral("Bol47TotaleImpG")));
            for (int k = 0; k < 2; ++k) {
                r.codici[size_t(k)] = NullStringa(rs->field(QStringLiteral("Bol47SubTotPag%1").arg(k))).left(1);
                r.importi[size_t(k)] = NullNumero(rs->field(QStringLiteral("Bol47SubTotImp%1").arg(k)));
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
