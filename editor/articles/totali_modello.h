#pragma once
// The model totals: every article of the open model added up into the
// header's boxes (articles, sheets, packages, value details, masses,
// supplementary units, the invoice in its common currency and in euro), and,
// for the squaring, the freight totals by type in the header's freight
// currency and in euro. Pure functions of the article rows and the values
// of the article on the form.
#include "data/righe_articoli.h"
#include "data/totali_noli.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct TotaliModello {
    int32_t TotaleArticoli = 0;
    uint8_t FoglioIniziale = 0;
    uint8_t NumeroFogli = 0;
    int32_t TotaleColli = 0;
    double TotaleElementiValore = 0;
    double BolTotaleLordo = 0;
    double BolTotaleNetto = 0;
    double TotaleSecondaUnita = 0;
    // The articles' common invoice currency, "EU" when they differ.
    QString BolTotfattMoneta = QStringLiteral(" ");
    double ImportoFatturaValuta = 0;
    double ImportoFatturaEuro = 0;
    double CambioFatturaComune = 0;
    double TotaleFatturato = 0;
    double CambioFatturato = 0;
    // Articles with an invoice amount and no rate to turn it into euro: they
    // are left out of ImportoFatturaEuro.
    std::vector<int> ArticoliSenzaCambio;
};

// The header's freight currency and its customs rate.
struct ValutaNoliTestata {
    QString Moneta;
    double Cambio = 0;
};

// Sheets of a model: the base page and continuation sheets of three articles.
uint8_t NumeroFogliPer(int32_t articoli);

// An amount of freight in the header's freight currency, rounded to two
// decimals: as it is in that currency (a blank currency is taken as that
// one); divided by its rate into the euro; through the euro into any other
// currency. Nothing when a rate it needs is 0.
std::optional<double> ControvaloreNolo(double importo, const QString& moneta, double cambio,
                                       const ValutaNoliTestata& testata);

// The same amount in euro, rounded to two decimals: as it is when in euro;
// divided by its own rate, or by the header's when it has no currency (or,
// in the header's currency, no rate) of its own. Nothing without a rate.
std::optional<double> ControvaloreNoloEuro(double importo, const QString& moneta, double cambio,
                                           const ValutaNoliTestata& testata);

// The freight figures the totals pop-up shows, [0] the total and [1] to [3]
// each type, all in the currency shown beside the total: as stated when the
// freight is all in one currency; in euro when that is the euro or the
// amounts are in different currencies (the common currency is then "EU"),
// each amount at its own rate, as box 22 adds up an invoice in different
// currencies.
std::array<double, 4> NoliMostrati(const TotaliNoli& n);

// The totals after each command of the article editor: every stored row,
// the current article's included. `codiceValuta` turns the common invoice
// currency (a country code) into its currency code: "EU" stays, an unknown
// one gives an empty text.
TotaliModello CalcolaTotaliArticoli(const std::vector<RigaTotaliArticolo>& righe,
                                    const std::function<QString(const QString&)>& codiceValuta);

struct Quadratura {
    TotaliModello Totali;  // CambioFatturaComune and CambioFatturato are not set here
    TotaliNoli Noli;
    // The common country of origin: a code, empty when none, "999" for several.
    QString Origine;
};

// The squaring: the stored rows but the current article's, which is taken
// from `corrente` (the form's masses, units, origin and freight with their
// rates, the record's packages, freight value and invoice).
Quadratura CalcolaQuadratura(const std::vector<RigaTotaliArticolo>& righe, const RigaTotaliArticolo& corrente,
                             const ValutaNoliTestata& testata);
