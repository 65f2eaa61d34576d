#include "editor/articles/totali_modello.h"

#include "common/decimal_rounding.h"
#include "data/stato_dati.h"

namespace {

const QString kBlank = QStringLiteral(" ");

// The euro's code, which in the totals also marks articles in different currencies.
const QString& euro() { return stato::impostazioni.NazioneComunitaria; }

// The euro value of one article's invoice at its own rate, so that articles
// in different currencies add up in euro. The euro and a blank currency need
// no rate; any other currency without one cannot be converted.
std::optional<double> fatturaInEuro(const QString& moneta, double importo, double cambio) {
    if (importo == 0) return 0.0;
    if (moneta.trimmed().isEmpty() || moneta.trimmed() == euro()) cambio = 1;
    if (cambio <= 0) return std::nullopt;
    return Arrotonda(importo / cambio, 2);
}

void sommaQuantita(TotaliModello& t, const RigaTotaliArticolo& r) {
    ++t.TotaleArticoli;
    t.TotaleColli += r.Colli1 + r.Colli2;
    t.TotaleElementiValore += r.ValoreNolo;
    t.BolTotaleLordo += r.Lordo;
    t.BolTotaleNetto += r.Netto;
    t.TotaleSecondaUnita += r.SecondaUnita;
}

void sommaFattura(TotaliModello& t, const RigaTotaliArticolo& r) {
    if (const auto euro = fatturaInEuro(r.MonetaFattura, r.ImportoFattura, r.CambioFattura))
        t.ImportoFatturaEuro += *euro;
    else
        t.ArticoliSenzaCambio.push_back(r.Numero);
    t.ImportoFatturaValuta += r.ImportoFattura;
}

// A stored row's invoice currency: a blank one leaves the common currency as
// it is. Returns whether the currencies differ.
bool unisciMoneta(QString& comune, const QString& moneta) {
    if (moneta.isEmpty()) return false;
    if (comune.trimmed().isEmpty()) comune = moneta;
    if (moneta != comune) {
        comune = euro();
        return true;
    }
    return false;
}

// The currency an amount of freight is in: its own, else the header's, else
// the euro, as its euro countervalue takes it.
QString monetaNolo(const QString& moneta, const ValutaNoliTestata& testata) {
    if (!moneta.trimmed().isEmpty()) return moneta.trimmed();
    if (!testata.Moneta.trimmed().isEmpty()) return testata.Moneta.trimmed();
    return euro();
}

void unisciMonetaNolo(QString& comune, const QString& moneta) {
    if (comune.isEmpty())
        comune = moneta;
    else if (comune != moneta)
        comune = euro();
}

void sommaNoli(TotaliNoli& n, const RigaTotaliArticolo& r, const ValutaNoliTestata& testata) {
    const auto senzaCambio = [&n, &r] {
        if (n.ArticoliSenzaCambio.empty() || n.ArticoliSenzaCambio.back() != r.Numero) n.ArticoliSenzaCambio.push_back(r.Numero);
    };
    for (size_t k = 0; k < 3; ++k) {
        const QString& moneta = r.MoneteNolo[k];
        n.ImportoNoli[k + 1] += r.ImportiNolo[k];
        // A freight type left empty is in no currency: it would make any
        // other look like a mix.
        if (r.ImportiNolo[k] != 0) unisciMonetaNolo(n.MonetaNoli, monetaNolo(moneta, testata));
        if (const auto inEuro = ControvaloreNoloEuro(r.ImportiNolo[k], moneta, r.CambiNolo[k], testata)) {
            n.ControvaloreNoliEuro[k + 1] += *inEuro;
            n.TotaleNoliEuro += *inEuro;
        } else {
            senzaCambio();
        }
        const auto conv = ControvaloreNolo(r.ImportiNolo[k], moneta, r.CambiNolo[k], testata);
        if (!conv) {
            senzaCambio();
            continue;
        }
        n.ControvaloreNoli[k + 1] += *conv;
        n.TotaleNoli += *conv;
    }
}

}  // namespace

uint8_t NumeroFogliPer(int32_t articoli) { return uint8_t((articoli + 1) / 3 + 1); }

std::optional<double> ControvaloreNolo(double importo, const QString& moneta, double cambio,
                                       const ValutaNoliTestata& testata) {
    const QString valutaTestata = testata.Moneta.trimmed();
    const QString c = moneta.trimmed().isEmpty() ? valutaTestata : moneta.trimmed();
    if (c == valutaTestata || importo == 0) return Arrotonda(importo, 2);
    if (cambio <= 0) return std::nullopt;
    const double inEuro = importo / cambio;
    if (valutaTestata == euro()) return Arrotonda(inEuro, 2);
    if (testata.Cambio <= 0) return std::nullopt;
    return Arrotonda(inEuro * testata.Cambio, 2);
}

std::optional<double> ControvaloreNoloEuro(double importo, const QString& moneta, double cambio,
                                           const ValutaNoliTestata& testata) {
    if (importo == 0) return 0.0;
    const QString valutaTestata = testata.Moneta.trimmed();
    const QString c = moneta.trimmed().isEmpty() ? valutaTestata : moneta.trimmed();
    if (c.isEmpty() || c == euro()) return Arrotonda(importo, 2);
    // Without a currency of its own, or in the header's without a rate of
    // its own, the amount goes at the header's rate.
    if (moneta.trimmed().isEmpty() || (cambio <= 0 && c == valutaTestata)) cambio = testata.Cambio;
    if (cambio <= 0) return std::nullopt;
    return Arrotonda(importo / cambio, 2);
}

std::array<double, 4> NoliMostrati(const TotaliNoli& n) {
    if (n.MonetaNoli.trimmed() == euro())
        return {n.TotaleNoliEuro, n.ControvaloreNoliEuro[1], n.ControvaloreNoliEuro[2], n.ControvaloreNoliEuro[3]};
    return {n.ImportoNoli[1] + n.ImportoNoli[2] + n.ImportoNoli[3], n.ImportoNoli[1], n.ImportoNoli[2], n.ImportoNoli[3]};
}

TotaliModello CalcolaTotaliArticoli(const std::vector<RigaTotaliArticolo>& righe,
                                    const std::function<QString(const QString&)>& codiceValuta) {
    TotaliModello t;
    for (const RigaTotaliArticolo& r : righe) {
        sommaQuantita(t, r);
        // The rate of box 23 is that of the last article in the common
        // currency; 1 once the currencies differ.
        if (!r.MonetaFattura.isEmpty())
            t.CambioFatturaComune = unisciMoneta(t.BolTotfattMoneta, r.MonetaFattura) ? 1 : r.CambioFattura;
        sommaFattura(t, r);
    }
    t.FoglioIniziale = 1;
    t.NumeroFogli = NumeroFogliPer(t.TotaleArticoli);
    const QString comune = t.BolTotfattMoneta.trimmed();
    t.BolTotfattMoneta = comune == euro() ? comune : (comune.isEmpty() ? QString() : codiceValuta(comune));
    if (t.BolTotfattMoneta == euro()) {
        t.TotaleFatturato = t.ImportoFatturaEuro;
        t.CambioFatturato = 1;
    } else {
        t.TotaleFatturato = t.ImportoFatturaValuta;
        t.CambioFatturato = t.CambioFatturaComune;
    }
    return t;
}

Quadratura CalcolaQuadratura(const std::vector<RigaTotaliArticolo>& righe, const RigaTotaliArticolo& corrente,
                             const ValutaNoliTestata& testata) {
    Quadratura q;
    TotaliModello& t = q.Totali;
    q.Origine = corrente.Origine;
    for (const RigaTotaliArticolo& r : righe) {
        if (r.Numero == corrente.Numero) continue;
        sommaQuantita(t, r);
        unisciMoneta(t.BolTotfattMoneta, r.MonetaFattura);
        sommaFattura(t, r);
        if (q.Origine.isEmpty()) q.Origine = r.Origine;
        if (r.Origine != q.Origine) q.Origine = QStringLiteral("999");
        sommaNoli(q.Noli, r, testata);
    }

    // The current article as the form holds it; here a blank invoice
    // currency differs from any other.
    sommaQuantita(t, corrente);
    if (t.BolTotfattMoneta.trimmed().isEmpty()) t.BolTotfattMoneta = corrente.MonetaFattura.isEmpty() ? kBlank : corrente.MonetaFattura;
    if (corrente.MonetaFattura.trimmed() != t.BolTotfattMoneta.trimmed()) t.BolTotfattMoneta = euro();
    sommaFattura(t, corrente);

    t.FoglioIniziale = 1;
    t.NumeroFogli = NumeroFogliPer(t.TotaleArticoli);
    t.TotaleFatturato = t.BolTotfattMoneta == euro() ? t.ImportoFatturaEuro : t.ImportoFatturaValuta;
    sommaNoli(q.Noli, corrente, testata);
    return q;
}
