#include "data/totali_tributi.h"

#include "data/consulta_preparata.h"
#include "platform/db/db_error.h"

#include <algorithm>

int LeggiTotaliTributiModello(int32_t modello, int numeroArticoli, std::vector<TotaliTributiArticolo>& righe,
                              QString* errore) {
    righe.clear();
    righe.reserve(size_t(std::max(numeroArticoli, 0)));
    try {
        // One query for the whole model rather than a seek per article (on a
        // server each seek is a round trip), kept prepared: the totals are
        // read again at every CONFERMA. The key (model, article) is unique.
        ConsultaPreparata(
            QStringLiteral("SELECT Bol32Articolo, Bol47TotaleImpA, Bol47TotaleImpF, Bol47TotaleImpG, Bol47SubTotPag0, "
                           "Bol47SubTotImp0, Bol47SubTotPag1, Bol47SubTotImp1 FROM ModelloTributi "
                           "WHERE BolBaseRif = ? AND Bol32Articolo BETWEEN 1 AND ? ORDER BY Bol32Articolo"),
            {modello, numeroArticoli}, [&righe](const vk::db::Statement& st) {
                TotaliTributiArticolo& r = righe.emplace_back();
                r.articolo = int(NumeroColonna(st, 0));
                r.impA = NumeroColonna(st, 1);
                r.impF = NumeroColonna(st, 2);
                r.impG = NumeroColonna(st, 3);
                for (int k = 0; k < 2; ++k) {
                    r.codici[size_t(k)] = PrimoCarattereColonna(st, 4 + 2 * k);
                    r.importi[size_t(k)] = NumeroColonna(st, 5 + 2 * k);
                }
            });
    } catch (const vk::db::DbError& e) {
        if (errore) *errore = e.description();
        righe.clear();
        return e.number() ? e.number() : 1;
    }
    return 0;
}
