/*
 * Adds up the tax amounts of the articles by payment mode and puts the results into the open
 * model's header record. SommaTotali47 works only on the rows it is given; CalcolaTotali47 reads
 * the stored rows, passes them to it, and touches RecTestata only afterwards, so a failed read
 * returns before the first assignment.
 */
#include "editor/header/totali47.h"

#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"

namespace {

bool modoPrincipale(const QString& codice) {
    return codice == QLatin1String("A") || codice == QLatin1String("F") || codice == QLatin1String("G");
}

}  // namespace

Totali47 SommaTotali47(const std::vector<TotaliTributiArticolo>& righe) {
    Totali47 t;
    double altriModi = 0;  // amounts of other modes beyond the two slots
    for (const TotaliTributiArticolo& r : righe) {
        t.impA += r.impA;
        t.impF += r.impF;
        t.impG += r.impG;
        for (size_t k = 0; k < 2; ++k) {
            const QString codice = r.codici[k].left(1);
            // A, F and G have their own totals above, so they must not also take one of the two
            // slots.
            if (codice.trimmed().isEmpty() || modoPrincipale(codice)) continue;
            bool messo = false;
            // The first code to find a slot blank claims it, and the second test then adds the
            // amount in the same pass. Codes M, P, M fill the slots with M and P and the third
            // amount joins M; a further code R finds no slot and goes to altriModi.
            for (size_t s = 0; s < 2 && !messo; ++s) {
                if (t.codici[s].trimmed().isEmpty()) t.codici[s] = codice;
                if (t.codici[s] == codice) {
                    t.importi[s] += r.importi[k];
                    messo = true;
                }
            }
            if (!messo) altriModi += r.importi[k];
        }
    }
    t.totale = t.impA + t.impF + t.impG + t.importi[0] + t.importi[1] + altriModi;

    // "!" while no mode has been met; a second mode met makes it blank.
    QString modo = QStringLiteral("!");
    // A alone gives "A"; A then F gives a blank, which later calls keep. Modes that ended in
    // altriModi need no call: both slots are then taken, so the result is blank already.
    auto incontra = [&modo](const QString& codice) { modo = modo == QLatin1String("!") ? codice : QStringLiteral(" "); };
    if (t.impA > 0) incontra(QStringLiteral("A"));
    if (t.impF > 0) incontra(QStringLiteral("F"));
    if (t.impG > 0) incontra(QStringLiteral("G"));
    for (size_t s = 0; s < 2; ++s)
        if (!t.codici[s].trimmed().isEmpty()) incontra(t.codici[s]);
    if (modo == QLatin1String("!")) modo = QStringLiteral(" ");
    t.pagamento = modo;
    return t;
}

ErroreDati CalcolaTotali47() {
    auto& r = stato::modello.RecTestata;
    Totali47 t;
    if (r.BolCumulativa.trimmed() != QLatin1String("*")) {
        std::vector<TotaliTributiArticolo> righe;
        QString errore;
        const int numero = LeggiTotaliTributiModello(stato::modello.RifModello,
                                                     stato::modello.StatoArticoli.NumeroArticoli, righe, &errore);
        if (numero) {
            ErroreDati e = ErroreConTesto(numero, QStringLiteral("ERRORE NEL CALCOLO DEI TOTALI DEL RIQUADRO 47\n%1: %2").arg(numero).arg(ParoleErroreMotore(numero, errore)),
                                          vk::vbOKOnly | vk::vbCritical);
            e.descrizione = errore;
            return e;
        }
        t = SommaTotali47(righe);
    }
    // For kind "*" the defaults of Totali47 are written here, which clears totals stored earlier.
    r.BolTotaleImpA = t.impA;
    r.BolTotaleImpF = t.impF;
    r.BolTotaleImpG = t.impG;
    for (size_t s = 0; s < 2; ++s) {
        r.SubTotaliPagamento[s] = t.codici[s];
        r.SubTotaliImporto[s] = t.importi[s];
    }
    r.BolTotaleImp = t.totale;
    r.BolTotalePag = t.pagamento;
    return {};
}
