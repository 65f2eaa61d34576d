/*
 * Adds up the masses and freights of the given rows in one pass, then turns what the header has
 * beyond those sums into proposal texts.
 */
#include "editor/articles/residui_noli.h"

#include "data/colonne_record.h"

std::optional<ResiduiArticolo> CalcolaResidui(const std::vector<RigaTotaliArticolo>& altri, const NoliTestata& testata) {
    if (testata.Importi[0] == 0) return std::nullopt;
    const ValutaNoliTestata valuta{testata.Monete[0], testata.CambioTotale};
    std::array<double, 3> portati{};
    double lordo = 0, netto = 0;
    ResiduiArticolo r;
    for (const RigaTotaliArticolo& a : altri) {
        for (size_t k = 0; k < 3; ++k) {
            // A row in another currency counts at its value in the header's
            // total freight currency; forced rows count like the others.
            const auto conv = ControvaloreNolo(a.ImportiNolo[k], a.MoneteNolo[k], a.CambiNolo[k], valuta);
            // An article's three freights are handled one after another, so comparing with the
            // last number noted is enough to list it once, however many of them lack a rate.
            if (conv)
                portati[k] += *conv;
            else if (r.ArticoliSenzaCambio.empty() || r.ArticoliSenzaCambio.back() != a.Numero)
                r.ArticoliSenzaCambio.push_back(a.Numero);
        }
        lordo += a.Lordo;
        netto += a.Netto;
    }
    const auto resto = [](double totale, double portato) {
        return totale > portato ? colonne::testoDi(totale - portato) : QStringLiteral("0");
    };
    r.Lordo = resto(testata.Lordo, lordo);
    r.Netto = resto(testata.Netto, netto);
    for (size_t k = 0; k < 3; ++k) {
        // Header index 0 is the total, so part k sits at k + 1: with 100 in Importi[1] and 30 in
        // portati[0], residuo is 70.
        r.Monete[k] = testata.Monete[k + 1];
        const double residuo = testata.Importi[k + 1] - portati[k];
        r.Importi[k] = residuo > 0 ? colonne::testoDi(residuo) : QStringLiteral(" ");
    }
    return r;
}
