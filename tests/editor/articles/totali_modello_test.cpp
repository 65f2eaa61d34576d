// The model totals and the squaring over the article rows, worked by hand.
#include "editor/articles/residui_noli.h"
#include "editor/articles/totali_modello.h"
#include "tests/data/stampa_qt.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the arithmetic over article rows against figures worked out by hand: sheets, quantities,
// invoice and freight sums, common origin, and the remainders proposed for the last article. The
// small builders make rows that feed CalcolaTotaliArticoli, CalcolaQuadratura or CalcolaResidui,
// and no state passes from one test to another. CalcolaTotaliArticoli takes a lookup from country
// to currency and so answers "USD", while the squaring has no lookup and keeps the code "400". The
// squaring also receives the current article apart from the stored rows, and its freight result
// goes through NoliMostrati to give the displayed amounts.
RigaTotaliArticolo articolo(int numero, const char* moneta = "", double importo = 0, double cambio = 0) {
    RigaTotaliArticolo r;
    r.Numero = numero;
    r.MonetaFattura = QLatin1String(moneta);
    r.ImportoFattura = importo;
    r.CambioFattura = cambio;
    return r;
}

// Fills only the first of the row's freight types. That type comes back at index 1 of the summed
// arrays, since the results are indexed one higher than the rows.
RigaTotaliArticolo nolo(int numero, const char* moneta, double importo, double cambio, const char* origine = "") {
    RigaTotaliArticolo r = articolo(numero);
    r.MoneteNolo[0] = QLatin1String(moneta);
    r.ImportiNolo[0] = importo;
    r.CambiNolo[0] = cambio;
    r.Origine = QLatin1String(origine);
    return r;
}

// Country codes to currency codes, as the country table would answer.
QString valuta(const QString& paese) {
    // Codes other than these two give an empty string, "EU" included; the totals still report "EU"
    // for euro invoices, so that code does not depend on this answer.
    if (paese == "400") return "USD";
    if (paese == "720") return "JPY";
    return QString();
}

}  // namespace

TEST(ModelTotals, SheetsAndQuantities) {
    // The pairs fit one article on the first sheet and three on each further one: 5 articles need
    // 1 + 2 sheets, 40 need 1 + 13.
    for (const auto& [articoli, fogli] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {4, 2}, {5, 3}, {40, 14}})
        EXPECT_EQ(NumeroFogliPer(articoli), fogli) << articoli;

    // Two rows: packages 2 + 3 and 4 + 0; freight values 10.5 + 4.5; masses
    // 100 + 50.25 and 80 + 40; supplementary units 3 + 7.
    RigaTotaliArticolo a = articolo(1), b = articolo(2);
    a.Colli1 = 2, a.Colli2 = 3, a.ValoreNolo = 10.5, a.Lordo = 100, a.Netto = 80, a.SecondaUnita = 3;
    b.Colli1 = 4, b.ValoreNolo = 4.5, b.Lordo = 50.25, b.Netto = 40, b.SecondaUnita = 7;
    const TotaliModello t = CalcolaTotaliArticoli({a, b}, valuta);
    EXPECT_EQ(t.TotaleArticoli, 2);
    EXPECT_EQ(t.FoglioIniziale, 1);
    EXPECT_EQ(t.NumeroFogli, 2);
    EXPECT_EQ(t.TotaleColli, 9);
    EXPECT_DOUBLE_EQ(t.TotaleElementiValore, 15);
    EXPECT_DOUBLE_EQ(t.BolTotaleLordo, 150.25);
    EXPECT_DOUBLE_EQ(t.BolTotaleNetto, 120);
    EXPECT_DOUBLE_EQ(t.TotaleSecondaUnita, 10);
}

TEST(ModelTotals, InvoiceCurrencies) {
    // "valuta" adds the stated amounts whatever their currency, while "euro" divides each by its
    // own rate. "fatturato" equals the stated sum when the rows share a currency and the euro sum
    // when they are mixed; "cambio" is then the last row's rate or 1 respectively.
    struct Caso {
        const char* nome;
        std::vector<RigaTotaliArticolo> righe;
        const char* moneta;
        double valuta, euro, fatturato, cambio;
        std::vector<int> senzaCambio;
    };
    // In the first case the second row carries its own rate, 1.25, so the euro total is 130/1.3 +
    // 260/1.25 = 100 + 208 = 308. In the third, article 2's 130 has no rate: it stays in the
    // stated sum of 256 but is missing from the euro sum, 100 + 26/1.3 = 120.
    const std::vector<Caso> casi = {
        {"one foreign currency: 130/1.3 + 260/1.3 = 300 in euro, 390 as stated, the rate of the last",
         {articolo(1, "400", 130, 1.3), articolo(2, "400", 260, 1.25)}, "USD", 390, 100 + 208, 390, 1.25, {}},
        {"mixed: each row by its own rate, 100/1 + 130/1.3 + 1000/125 = 208; the rate of box 23 is 1",
         {articolo(1, "EU", 100, 1), articolo(2, "400", 130, 1.3), articolo(3, "720", 1000, 125)}, "EU", 1230, 208, 208, 1, {}},
        {"a rate of 0 leaves that invoice out of the euro total and names the article; the others stay",
         {articolo(1, "EU", 100, 1), articolo(2, "400", 130, 0), articolo(3, "400", 26, 1.3)}, "EU", 256, 120, 120, 1, {2}},
        {"a row without an invoice currency leaves the common one; a euro row needs no stored rate",
         {articolo(1, "400", 130, 1.3), articolo(2, "", 0, 0)}, "USD", 130, 100, 130, 1.3, {}},
        {"a currency the country table lacks leaves the currency empty: the amounts as stated",
         {articolo(1, "999", 50, 2)}, "", 50, 25, 50, 2, {}},
        {"all in euro, one row stored without its rate", {articolo(1, "EU", 40, 0), articolo(2, "EU", 60, 1)}, "EU", 100, 100, 100, 1, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const TotaliModello t = CalcolaTotaliArticoli(c.righe, valuta);
        EXPECT_EQ(t.BolTotfattMoneta, QLatin1String(c.moneta));
        EXPECT_DOUBLE_EQ(t.ImportoFatturaValuta, c.valuta);
        EXPECT_DOUBLE_EQ(t.ImportoFatturaEuro, c.euro);
        EXPECT_DOUBLE_EQ(t.TotaleFatturato, c.fatturato);
        EXPECT_DOUBLE_EQ(t.CambioFatturato, c.cambio);
        EXPECT_EQ(t.ArticoliSenzaCambio, c.senzaCambio);
    }
}

TEST(Squaring, TheCurrentArticleComesFromTheForm) {
    // Article 2 is on the form with a gross mass of 9 (5 stored): counted
    // once, from the form. Masses 1 + 9 + 3 = 13.
    RigaTotaliArticolo a = articolo(1, "400", 130, 1.3), b = articolo(2, "400", 999, 1), c = articolo(3, "400", 26, 1.3);
    a.Lordo = 1, b.Lordo = 5, c.Lordo = 3;
    RigaTotaliArticolo corrente = articolo(2, "400", 65, 1.3);
    corrente.Lordo = 9;
    // Rows are matched by Numero: article 2 from the form replaces the stored one, giving 130 + 65
    // + 26 = 221 and, at 1.3, 100 + 50 + 20 = 170 in euro.
    Quadratura q = CalcolaQuadratura({a, b, c}, corrente, {"EU", 1});
    EXPECT_EQ(q.Totali.TotaleArticoli, 3);
    EXPECT_EQ(q.Totali.NumeroFogli, 2);
    EXPECT_DOUBLE_EQ(q.Totali.BolTotaleLordo, 13);
    EXPECT_EQ(q.Totali.BolTotfattMoneta, QStringLiteral("400"));
    EXPECT_DOUBLE_EQ(q.Totali.ImportoFatturaValuta, 130 + 65 + 26);
    EXPECT_DOUBLE_EQ(q.Totali.ImportoFatturaEuro, 100 + 50 + 20);
    EXPECT_DOUBLE_EQ(q.Totali.TotaleFatturato, 221);

    // A new article not stored yet is added once; without an invoice
    // currency it differs from the others: "EU", the euro figure. A blank
    // currency is the euro's (rate 1): 100 + 20 + 10.
    corrente = articolo(4, "", 10, 0);
    // Stored rows 1 and 3 plus the new article 4 make three: the total counts rows and does not
    // take the highest number.
    q = CalcolaQuadratura({a, c}, corrente, {"EU", 1});
    EXPECT_EQ(q.Totali.TotaleArticoli, 3);
    EXPECT_EQ(q.Totali.BolTotfattMoneta, QStringLiteral("EU"));
    EXPECT_DOUBLE_EQ(q.Totali.ImportoFatturaEuro, 130);
    EXPECT_DOUBLE_EQ(q.Totali.TotaleFatturato, 130);
    EXPECT_EQ(q.Totali.ArticoliSenzaCambio, std::vector<int>{});
    // A currency without a rate names the article and leaves the others'
    // euro total as it was (100 + 20), not reset.
    corrente = articolo(4, "720", 10, 0);
    q = CalcolaQuadratura({a, c}, corrente, {"EU", 1});
    EXPECT_DOUBLE_EQ(q.Totali.ImportoFatturaEuro, 120);
    EXPECT_EQ(q.Totali.ArticoliSenzaCambio, std::vector<int>{4});
}

TEST(Squaring, CommonOrigin) {
    // "999" stands for differing origins. The blank cases are not symmetrical: a blank current
    // article takes the others' "DE", but a blank stored article against a current "IT" gives
    // "999".
    struct Caso {
        const char* corrente;
        std::vector<const char*> altri;
        const char* atteso;
    };
    const std::vector<Caso> casi = {
        {"IT", {"IT", "IT"}, "IT"}, {"IT", {"DE"}, "999"}, {"IT", {""}, "999"}, {"", {"", ""}, ""}, {"", {"DE", "DE"}, "DE"},
    };
    for (const Caso& c : casi) {
        std::vector<RigaTotaliArticolo> righe;
        // Stored rows are numbered from 1 and stay below 9, the number of the current article, so
        // none is replaced by it. The freight is left empty because only the origin matters here.
        for (const char* o : c.altri) righe.push_back(nolo(int(righe.size()) + 1, "", 0, 0, o));
        RigaTotaliArticolo corrente = nolo(9, "", 0, 0, c.corrente);
        EXPECT_EQ(CalcolaQuadratura(righe, corrente, {"EU", 1}).Origine, QLatin1String(c.atteso)) << c.corrente;
    }
}

TEST(Squaring, FreightInTheHeaderCurrency) {
    // "importo" is the plain sum of stated amounts and "controvalore" the same freight in the
    // header's currency. "moneta" is the articles' common currency, or "EU" when they differ, even
    // if the header uses another one.
    struct Caso {
        const char* nome;
        ValutaNoliTestata testata;
        std::vector<RigaTotaliArticolo> righe;  // the last one is the current article
        const char* moneta;
        double importo, controvalore;
        double euro;  // the countervalue in euro, each amount at its own rate
        std::vector<int> senzaCambio;
    };
    // When the header's currency has no rate, article 1 is reported although its own rate is 1:
    // its 10 euro cannot be turned into "400". Only the 7 already in that currency reaches the
    // countervalue, while the euro sum still takes both, 10 + 7/1.3.
    const std::vector<Caso> casi = {
        {"into the euro: 100 + 130/1.3 = 200; a blank currency counts as the header's: + 20",
         {"EU", 1}, {nolo(1, "EU", 100, 1), nolo(2, "400", 130, 1.3), nolo(3, "", 20, 0)}, "EU", 250, 220, 220, {}},
        {"into another currency through the euro: 100/1 × 1.3 = 130; 1250/125 × 1.3 = 13; 50 as it is",
         {"400", 1.3}, {nolo(1, "EU", 100, 1), nolo(2, "720", 1250, 125), nolo(3, "400", 50, 1.3)}, "EU", 1400, 193,
         100 + 10 + 38.46, {}},
        {"one currency for all: as stated", {"EU", 1}, {nolo(1, "400", 13, 1.3), nolo(2, "400", 26, 1.3)}, "400", 39, 30, 30, {}},
        {"a freight without a rate is named and left out; a zero freight needs none",
         {"EU", 1}, {nolo(1, "400", 13, 0), nolo(2, "720", 0, 0), nolo(3, "EU", 5, 1)}, "EU", 18, 5, 5, {1}},
        {"the header currency without a rate: only what is already in it counts",
         {"400", 0}, {nolo(1, "EU", 10, 1), nolo(2, "400", 7, 1.3)}, "EU", 17, 7, 10 + 5.38, {1}},
        {"a freight left empty has no say in the common currency",
         {"400", 1.5}, {nolo(1, "", 0, 0), nolo(2, "400", 100, 1.5), nolo(3, "", 0, 0)}, "400", 100, 100, 66.67, {}},
        {"without a currency, or a rate, of its own: in euro at the header's rate",
         {"400", 1.5}, {nolo(1, "400", 150, 1.5), nolo(2, "", 30, 0), nolo(3, "400", 15, 0)}, "400", 195, 195, 100 + 20 + 10, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        std::vector<RigaTotaliArticolo> righe = c.righe;
        // The last row plays the article on the form and must leave the list, since the squaring
        // adds it separately.
        const RigaTotaliArticolo corrente = righe.back();
        righe.pop_back();
        const TotaliNoli n = CalcolaQuadratura(righe, corrente, c.testata).Noli;
        EXPECT_EQ(n.MonetaNoli, QLatin1String(c.moneta));
        EXPECT_DOUBLE_EQ(n.ImportoNoli[1], c.importo);
        EXPECT_DOUBLE_EQ(n.ControvaloreNoli[1], c.controvalore);
        EXPECT_DOUBLE_EQ(n.TotaleNoli, c.controvalore);
        // Each amount is rounded to cents before it is added: 50/1.3 counts as 38.46 and 100/1.5
        // as 66.67. The narrow tolerance lets floating-point noise through but would catch a sum
        // of unrounded values.
        EXPECT_NEAR(n.ControvaloreNoliEuro[1], c.euro, 1e-9);
        EXPECT_NEAR(n.TotaleNoliEuro, c.euro, 1e-9);
        EXPECT_EQ(n.ArticoliSenzaCambio, c.senzaCambio);
    }
}

// What the totals pop-up shows on the freight rows: all in the currency
// beside the total, as stated when the freight is in one currency, in euro
// when in several; an amount without a currency is in the header's freight
// currency (the euro when that is blank), whichever article comes first.
TEST(Squaring, TheFreightRowsAddUpDifferentCurrenciesOnlyInEuro) {
    // Each entry becomes one article with a single freight type filled; "tipo" indexes the row's
    // arrays, and the same type is expected at tipo + 1 in "mostrati", after the total.
    struct Nolo {
        size_t tipo;  // 0 extra-EU, 1 national, 2 EU
        const char* moneta;
        double importo, cambio;
    };
    struct Caso {
        const char* nome;
        ValutaNoliTestata testata;
        std::vector<Nolo> noli;  // one article each
        const char* moneta;      // beside the total
        std::array<double, 4> mostrati;  // the total, then each type
        double euro;
    };
    // In the fourth case the two amounts without a currency take the header's dollars, so
    // everything is shown as stated, 150 + 30 + 15 = 195, while the euro sum is 100 + 20 + 10 =
    // 130.
    const std::vector<Caso> casi = {
        {"ocean freight in dollars, haulage in pounds: in euro, 180/1.5 and 100/0.5",
         {"USD", 1.5}, {{0, "USD", 180, 1.5}, {1, "GBP", 100, 0.5}}, "EU", {320, 120, 200, 0}, 320},
        {"dollars and no currency, the header's blank: in euro, 120/1.5 + 180",
         {"", 1}, {{0, "USD", 120, 1.5}, {0, "", 180, 0}}, "EU", {260, 260, 0, 0}, 260},
        {"one type mixed, another in dollars: all in euro, 150/1.5 + 50 and 30/1.5",
         {"USD", 1.5}, {{0, "USD", 150, 1.5}, {0, "EU", 50, 1}, {1, "USD", 30, 1.5}}, "EU", {170, 150, 20, 0}, 170},
        {"without a currency in the header's: all in dollars, as stated",
         {"USD", 1.5}, {{0, "USD", 150, 1.5}, {0, "", 30, 0}, {2, "", 15, 0}}, "USD", {195, 180, 0, 15}, 130},
        {"no currency anywhere: the euro", {"", 1}, {{0, "", 50, 0}, {1, "", 20, 0}}, "EU", {70, 50, 20, 0}, 70},
    };
    for (const Caso& c : casi) {
        // Reversing the rows also changes which one ends up as the current article, so the result
        // may depend neither on order nor on whether an amount is stored or on the form.
        for (const bool rovescio : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (rovescio ? ", the other way round" : ""));
            std::vector<RigaTotaliArticolo> righe;
            for (const Nolo& n : c.noli) {
                RigaTotaliArticolo r = articolo(0);
                r.MoneteNolo[n.tipo] = QLatin1String(n.moneta);
                r.ImportiNolo[n.tipo] = n.importo;
                r.CambiNolo[n.tipo] = n.cambio;
                righe.push_back(r);
            }
            if (rovescio) std::reverse(righe.begin(), righe.end());
            // Numbered after the reversal, so every row has a distinct number and the current
            // article replaces none of the stored ones.
            for (size_t i = 0; i < righe.size(); ++i) righe[i].Numero = int(i) + 1;
            const RigaTotaliArticolo corrente = righe.back();
            righe.pop_back();
            const TotaliNoli n = CalcolaQuadratura(righe, corrente, c.testata).Noli;
            EXPECT_EQ(n.MonetaNoli, QLatin1String(c.moneta));
            const std::array<double, 4> mostrati = NoliMostrati(n);
            for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(mostrati[k], c.mostrati[k], 1e-9) << k;
            EXPECT_NEAR(n.TotaleNoliEuro, c.euro, 1e-9);
            // Amounts without currency or rate borrow the header's, so they are not reported as
            // lacking a rate.
            EXPECT_TRUE(n.ArticoliSenzaCambio.empty());
        }
    }
}

TEST(FreightRemainders, WhatTheLastArticleIsProposed) {
    NoliTestata t;
    t.Monete = {"EU", "EU", "EU", "400"};
    // The total comes first, then extra-EU, national and EU freight. The result drops the total,
    // so its three entries match positions 1 to 3 here.
    t.Importi = {150, 100, 50, 0};
    t.CambioTotale = 1;
    t.Lordo = 10;
    t.Netto = 5;
    RigaTotaliArticolo a = nolo(1, "400", 130, 1.3), b = nolo(2, "EU", 0, 1);
    // No rate is set for this second freight: euro amounts count as they stand, so the full 20.25
    // is taken from the 50.
    a.MoneteNolo[1] = "EU", a.ImportiNolo[1] = 20.25;
    a.Lordo = 3, a.Netto = 4;
    b.Lordo = 4, b.Netto = 2;
    // Gross 10 - 3 - 4 = 3; net 5 - 6 is below 0: "0". Extra-EU 100 - 130/1.3
    // = 0: a blank amount, the currency still proposed; national 50 - 20.25 = 29.75.
    auto r = CalcolaResidui({a, b}, t);
    // Must stop the test on failure, because the following lines dereference the result.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Lordo, QStringLiteral("3"));
    EXPECT_EQ(r->Netto, QStringLiteral("0"));
    EXPECT_EQ(r->Monete, (std::array<QString, 3>{"EU", "EU", "400"}));
    EXPECT_EQ(r->Importi, (std::array<QString, 3>{" ", "29,75", " "}));

    // A header freight currency other than the euro: an article's 100 euro
    // count 100 × 1.3 = 130 of it. 200 - 130 = 70.
    t.Monete[0] = "400";
    // Only the total's currency and rate change here, and they alone set the unit in which the
    // articles' freight is subtracted; Monete[1] is still "EU".
    t.CambioTotale = 1.3;
    t.Importi[1] = 200;
    a.MoneteNolo[0] = "EU", a.ImportiNolo[0] = 100, a.CambiNolo[0] = 1;
    r = CalcolaResidui({a}, t);
    EXPECT_EQ(r->Importi[0], QStringLiteral("70"));

    // A zero freight total in the header yields no proposal at all, not even for the masses,
    // although the extra-EU amount is still 200.
    t.Importi[0] = 0;
    EXPECT_FALSE(CalcolaResidui({a, b}, t));
}
