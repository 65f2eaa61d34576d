// The value build-up and tax liquidation of one article, worked by hand.
// Every case states its arithmetic; amounts are in euro unless said.
#include "editor/articles/liquidazione.h"
#include "common/number_text.h"
#include "editor/articles/tabella_fimcorpo.h"
#include "tests/data/stampa_qt.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A small tax-code table: kind, sign, customs code, base flags 0 to 4.
TipoRecTributo codice(const char* tipo, const char* segno, const char* tributo, const char* basi = "NNNNN") {
    TipoRecTributo t;
    t.tipo = QLatin1String(tipo);
    t.Segno = QLatin1String(segno);
    t.Tributo = QLatin1String(tributo);
    for (int i = 0; i < 5; ++i) t.MkBase[size_t(i)] = QString(QLatin1Char(basi[i]));
    return t;
}

const QMap<QString, TipoRecTributo>& tabella() {
    static const QMap<QString, TipoRecTributo> t = {
        {"A00", codice("D", "+", "A00", "SSNNN")},  // duty: enters the VAT base and interest kind 1
        {"A01", codice("D", "+", "A00")},           // a secondary code of the same duty
        {"D99", codice("D", "-", "D99")},           // a duty that deducts
        {"B00", codice("I", "+", "B00")},           // VAT
        {"V07", codice("I", "-", "V07")},           // VAT deducted
        {"405", codice("I", "+", "405")},
        {"S01", codice("S", "+", "S01")},           // a levy on the statistical value
        {"X01", codice(" ", "+", "X01", "SNNNN")},  // an ordinary tax that enters the VAT base
        {"I01", codice("1", "+", "I01")},           // interest of kind 1
    };
    return t;
}

TipoRecTributo cerca(const QString& c) {
    return tabella().contains(c) ? tabella().value(c) : CodiceTributoIgnoto();
}

struct Riga {
    const char* codice;
    const char* base = "";
    const char* aliquota = "";
    const char* pagamento = "";
    bool forzato = false;
};

RigheTributi righe(std::initializer_list<Riga> elenco) {
    RigheTributi r;
    int i = 0;
    for (const Riga& x : elenco) {
        RigaTributo& t = r[size_t(i++)];
        t = RigaDaTesti(QLatin1String(x.codice), QLatin1String(x.base), QLatin1String(x.aliquota));
        t.Pagamento = QLatin1String(x.pagamento);
        t.Forzato = x.forzato;
    }
    return r;
}

// The used rows as "row: code base rate amount mode", forced rows marked "*":
// the base with its decimals (at least two), the amount with two, the rate
// with its mark, blanks as nothing.
QStringList mostra(const RigheTributi& r) {
    QStringList out;
    for (int i = 0; i < kRigheTributi; ++i) {
        const RigaTributo& t = r[size_t(i)];
        if (t.libera()) continue;
        const QString base = t.Imponibile ? FormattaDecimali(*t.Imponibile) : QString();
        const QString aliquota = TestoAliquota(t.Aliquota, QString(t.Calcolo).trimmed());
        out << QStringLiteral("%1: %2 %3 %4 %5 %6%7")
                   .arg(i)
                   .arg(t.Codice, base, aliquota, TestoDueDecimali(t.Importo), t.Pagamento)
                   .arg(t.Forzato ? QStringLiteral(" *") : QString());
    }
    return out;
}

// Invoice 1000 at rate 1 and every pattern adding the invoice: D = V = the
// statistical value = 1000 before the rows.
DatiLiquidazione fattura1000() {
    DatiLiquidazione d;
    d.Gruppi[0] = {1000, 1};
    d.Resa = {"", "+F", "+F", "+F"};
    d.DazioTaric = 10;
    d.IvaTaric = 22;
    return d;
}

}  // namespace

TEST(BuildUp, PatternsAndAdjustmentByHand) {
    struct Caso {
        const char* nome;
        std::array<GruppoValore, 7> gruppi;
        SchemiResa resa;
        double nolo, dazio, iva, statistico, aggiustamento;
    };
    const std::vector<Caso> casi = {
        {"invoice 1000 at rate 2 = 500.00, extra-EU 100 at rate 1 = 100.00; duty pattern +F+E then a blank letter: 600",
         {{{1000, 2}, {100, 1}}}, {"+E", "+F+E  +C", "", "+F"}, 100, 600, 0, 500, 0},
        {"extra-EU 50.00 added, EU 20.00 subtracted: 30; a first letter blank: 0",
         {{{0, 1}, {50, 1}, {0, 1}, {20, 1}}}, {"+E-C", "+E-C", "+ +E", ""}, 30, 30, 0, 0, 0},
        {"additions 10 - deductions 4 + representations 1 = 7.00, added to the statistical value, D and V",
         {{{100, 1}, {}, {}, {}, {10, 1}, {4, 1}, {1, 1}}}, {"", "+F", "+F", "+F"}, 0, 107, 107, 107, 7},
        {"a group without a rate counts 0; the invoice letter ends the freight pattern; other signs add nothing",
         {{{100, 1}, {70, 0}, {30, 1}, {40, 1}}}, {"+N+F+C", "+E*N+C", "+F+N", "+F"}, 30, 40, 130, 100, 0},
        {"each euro value is rounded before it is added: 100/3 = 33.33, 200/3 = 66.67, 33.33 + 66.67 = 100.00",
         {{{100, 3}, {200, 3}}}, {"+E", "+F+E", "+F-E", "+F"}, 66.67, 100, -33.34, 33.33, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        DatiLiquidazione d;
        d.Gruppi = c.gruppi;
        d.Resa = c.resa;
        const EsitoLiquidazione e = CalcolaLiquidazione(d, cerca);
        EXPECT_DOUBLE_EQ(e.ValoreNolo, c.nolo);
        EXPECT_DOUBLE_EQ(e.Dazio, c.dazio);
        EXPECT_DOUBLE_EQ(e.Iva, c.iva);
        EXPECT_DOUBLE_EQ(e.ValoreStatistico, c.statistico);
        EXPECT_DOUBLE_EQ(e.Aggiustamento, c.aggiustamento);
    }
}

// The liquidation gives numbers; the labels make their two-decimal texts.
TEST(BuildUp, TheLabelAmountsAreNumbersShownWithTwoDecimals) {
    DatiLiquidazione d;
    d.Gruppi[0] = {2501, 2};  // 1250.50
    d.Gruppi[4] = {7, 1};
    d.Resa = {"", "", "", "+F"};  // 1250.50 + 7 = 1257.5
    const EsitoLiquidazione e = CalcolaLiquidazione(d, cerca);
    EXPECT_DOUBLE_EQ(e.ValoreFattura, 1250.50);
    EXPECT_DOUBLE_EQ(e.Aggiustamento, 7);
    EXPECT_DOUBLE_EQ(e.ValoreStatistico, 1257.5);
    EXPECT_EQ(TestoDueDecimali(e.ValoreFattura), QStringLiteral("1250,50"));
    EXPECT_EQ(TestoDueDecimali(e.Aggiustamento), QStringLiteral("7,00"));
    EXPECT_EQ(TestoDueDecimali(e.ValoreStatistico), QStringLiteral("1257,50"));
}

TEST(TaxRows, RatesAndAmounts) {
    struct Caso {
        const char* base;
        const char* aliquota;
        double valore;
        QChar suffisso;
        double importo;
    };
    const std::vector<Caso> casi = {
        {"1000", "22%", 22, '%', 220.00},     // 1000 × 22 / 100
        {"1000", "22", 22, ' ', 22000.00},    // without "%" the rate multiplies
        {"2,5", "5%", 5, '%', 0.13},          // 0.125 rounds half away from zero
        {"1000", "", 0, ' ', 0},              // a blank rate
        {"1000", "%", 0, '%', 0},             // "%" alone is 0
        {"1000", "6,5%", 6.5, '%', 65.00},    // the user's decimal comma
        {"-250", "10%", 10, '%', -25.00},     // a deducting base
        {"1000", "abc", 0, 'c', 0},           // not a number
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.base) + " @ " + c.aliquota);
        const RigaTributo r = RigaDaTesti("A00", QLatin1String(c.base), QLatin1String(c.aliquota));
        EXPECT_DOUBLE_EQ(ValoreAliquota(QLatin1String(c.aliquota)), c.valore);
        EXPECT_EQ(SuffissoAliquota(QLatin1String(c.aliquota)), c.suffisso);
        EXPECT_DOUBLE_EQ(CalcolaImportoRiga(r), c.importo);
    }
}

TEST(TaxRows, DefaultPaymentModes) {
    struct Caso {
        const char* codice;
        const char* digitato;
        const char* contoG;
        const char* contoF;
        const char* atteso;
    };
    const std::vector<Caso> casi = {
        {"A00", "", "", "", "A"},           // no debit account: A for everything
        {"B00", "G", "", "", "A"},          // a typed G gives way to the default
        {"A00", "A", "", "F0001", "F"},     // a duty with an F account
        {"A00", "", "G0001", "", "G"},      // a duty with only the G account
        {"B00", "", "", "F0001", "G"},      // VAT goes to G as soon as an account is set
        {"ZZZ", "", "", "", "A"},           // a code TRIBUTI lacks
        {"ZZZ", "", "G0001", "", "G"},
        {"A00", "X", "G0001", "F0001", "X"},  // another letter typed by the operator stays
        {"A00", "H", "", "", "H"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.codice) + " typed '" + c.digitato + "'");
        DatiLiquidazione d;
        d.Conti = {c.contoG, c.contoF};
        d.Righe = righe({{c.codice, "", "1", c.digitato}});
        const EsitoLiquidazione e = CalcolaLiquidazione(d, cerca);
        EXPECT_EQ(e.Righe[0].Pagamento, QLatin1String(c.atteso));
    }
    EXPECT_EQ(PagamentoPredefinito(" ", cerca("A00"), {}), QLatin1Char(' '));
}

TEST(Liquidation, RowsByHand) {
    struct Caso {
        const char* nome;
        ContiDebito conti;
        RigheTributi righe;
        QStringList attese;
        double totale;
        const char* modo;
    };
    const std::vector<Caso> casi = {
        {"duty and VAT in mode A: rates from the tariff, the duty first, its 100.00 in the VAT base "
         "(1000 × 10% = 100; (1000 + 100) × 22% = 242)",
         {}, righe({{"B00"}, {"A00"}}),
         {"0: A00 1000,00 10% 100,00 A", "1: B00 1100,00 22% 242,00 A"}, 342, "A"},
        {"duty in F, VAT in G: the duty's amount stays out of the VAT base (1000 × 22% = 220); "
         "one deferred sub-total of 320 in the mode of its last row",
         {"", "F0001"}, righe({{"B00"}, {"A00"}}),
         {"0: A00 1000,00 10% 100,00 F", "1: B00 1000,00 22% 220,00 G"}, 320, "G"},
        {"both in G, a free row typed between them ends up last; a secondary duty code after the main one",
         {"G0001", ""}, righe({{"B00"}, {""}, {"A01"}, {"A00"}}),
         {"0: A00 1000,00 10% 100,00 G", "1: A01 1000,00 10% 100,00 G", "2: B00 1100,00 22% 242,00 G"}, 442, "G"},
        {"a typed rate is kept; a forced duty that deducts: typed 250 becomes -250 (× 10% = -25), typed -250 stays",
         {}, righe({{"D99", "250", "10%", "", true}, {"D99", "-250", "10%", "", true}, {"A00", "", "5"}}),
         {"0: A00 1000,00 5 5000,00 A", "1: D99 -250,00 10% -25,00 A *", "2: D99 -250,00 10% -25,00 A *"}, 4950, "A"},
        {"the levy on the statistical value (1000 × 1% = 10); an ordinary tax keeps its typed base and enters "
         "the VAT base (200 × 5% = 10; (1000 + 10) × 22% = 222.20)",
         {}, righe({{"B00"}, {"S01", "7", "1%"}, {"X01", "200", "5%"}}),
         {"0: S01 1000,00 1% 10,00 A", "1: X01 200,00 5% 10,00 A", "2: B00 1010,00 22% 222,20 A"}, 242.2, "A"},
        {"interest of kind 1 on the duty marked for it (1000 × 10% = 100; 100 × 2% = 2); a forced interest row "
         "keeps its base (50 × 2% = 1)",
         {}, righe({{"I01", "", "2%"}, {"A00"}, {"I01", "50", "2%", "", true}}),
         {"0: A00 1000,00 10% 100,00 A", "1: I01 100,00 2% 2,00 A", "2: I01 50,00 2% 1,00 A *"}, 103, "A"},
        {"a code TRIBUTI lacks is an ordinary tax: its typed base stays (40 × 10% = 4)",
         {}, righe({{"ZZZ", "40", "10%"}}), {"0: ZZZ 40,00 10% 4,00 A"}, 4, "A"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        DatiLiquidazione d = fattura1000();
        d.Conti = c.conti;
        d.Righe = c.righe;
        const EsitoLiquidazione e = CalcolaLiquidazione(d, cerca);
        EXPECT_EQ(mostra(e.Righe), c.attese);
        EXPECT_DOUBLE_EQ(e.Totali.TotaleImp, c.totale);
        EXPECT_EQ(e.Totali.TotalePag, QLatin1Char(c.modo[0]));
        EXPECT_FALSE(e.Riga405NonInserita);
    }
}

TEST(Liquidation, TariffRatesOutOfRange) {
    DatiLiquidazione d = fattura1000();
    d.DazioTaric = 999;
    d.IvaTaric = 999;
    d.Righe = righe({{"A00"}, {"B00"}});
    const EsitoLiquidazione e = CalcolaLiquidazione(d, cerca);
    // No duty rate: its amount is 0; the VAT takes 999% all the same (1000 × 999% = 9990).
    EXPECT_EQ(mostra(e.Righe), (QStringList{"0: A00 1000,00  0,00 A", "1: B00 1000,00 999% 9990,00 A"}));
}

TEST(Liquidation, DeductedVatGetsItsRow405) {
    // One deducted VAT row in row 3 and no VAT row that adds: a "405" row is
    // put before it with its figures; then both take the VAT base 1000 (with
    // opposite signs), the 405 row sorting before the VAT it mirrors.
    DatiLiquidazione d = fattura1000();
    d.Righe = righe({{"A01", "", "0"}, {"X01", "10", "0"}, {""}, {"V07"}, {"S01", "", "0"}});
    const EsitoLiquidazione e = CalcolaLiquidazione(d, cerca);
    EXPECT_EQ(mostra(e.Righe), (QStringList{"0: A01 1000,00 0 0,00 A", "1: X01 10,00 0 0,00 A", "2: S01 1000,00 0 0,00 A",
                                            "3: 405 1000,00 22% 220,00 A", "4: V07 -1000,00 22% -220,00 A"}));
    EXPECT_DOUBLE_EQ(e.Totali.TotaleImp, 0);

    // A second run finds the 405 row as a VAT that adds and inserts no other.
    DatiLiquidazione ancora = d;
    ancora.Righe = e.Righe;
    EXPECT_EQ(mostra(CalcolaLiquidazione(ancora, cerca).Righe), mostra(e.Righe));

    // A VAT row that adds: no 405 row, whatever deducting rows there are.
    d.Righe = righe({{"V07"}, {"B00"}});
    EXPECT_EQ(mostra(CalcolaLiquidazione(d, cerca).Righe),
              (QStringList{"0: B00 1000,00 22% 220,00 A", "1: V07 -1000,00 22% -220,00 A"}));
}

TEST(Liquidation, No405RowWhenItWouldPushATenthRowOff) {
    // All ten rows used: moving them down would drop the tenth row.
    DatiLiquidazione d = fattura1000();
    d.Righe = righe({{"X01", "1", "0"}, {"X01", "2", "0"}, {"X01", "3", "0"}, {"V07"}, {"X01", "4", "0"},
                     {"X01", "5", "0"}, {"X01", "6", "0"}, {"X01", "7", "0"}, {"X01", "8", "0"}, {"X01", "9", "0"}});
    EsitoLiquidazione e = CalcolaLiquidazione(d, cerca);
    EXPECT_TRUE(e.Riga405NonInserita);
    EXPECT_EQ(mostra(e.Righe).filter(QStringLiteral("405")), QStringList());
    EXPECT_EQ(mostra(e.Righe).size(), 10);
    EXPECT_EQ(mostra(e.Righe).filter(QStringLiteral("V07 -1000,00 22% -220,00")).size(), 1);

    // The deducted VAT itself in the tenth row: there is no row after it to copy.
    d.Righe = righe({{""}, {""}, {""}, {""}, {""}, {""}, {""}, {""}, {""}, {"V07"}});
    e = CalcolaLiquidazione(d, cerca);
    EXPECT_TRUE(e.Riga405NonInserita);
    EXPECT_EQ(mostra(e.Righe), QStringList{"0: V07 -1000,00 22% -220,00 A"});
}

TEST(Liquidation, NothingToLiquidate) {
    DatiLiquidazione d = fattura1000();
    d.Righe = righe({{"", "", "", "A"}, {" ", "", "", "G"}});
    const EsitoLiquidazione e = CalcolaLiquidazione(d, cerca);
    for (const RigaTributo& r : e.Righe) EXPECT_EQ(r.Pagamento, QString());
    EXPECT_EQ(e.Totali.TotaleImp, 0);
    EXPECT_EQ(e.Totali.TotalePag, QLatin1Char(' '));
    EXPECT_FALSE(e.Totali.SubTotaliVisibili);
}

TEST(Liquidation, SortKeys) {
    struct Caso {
        const char* codice;
        const char* pagamento;
        const char* chiave;
    };
    const std::vector<Caso> casi = {
        {"A00", "A", "ac"}, {"A01", "G", "ge"}, {"D99", "F", "fd"}, {"B00", "A", "ai"}, {"V07", "A", "aj"},
        {"I01", "A", "ao"}, {"X01", "A", "ag"}, {"ZZZ", "A", "ah"}, {"A00", "H", "Hc"}, {"", "", "zh"},
    };
    for (const Caso& c : casi) {
        RigaTributo r;
        r.Codice = QLatin1String(c.codice);
        r.Pagamento = QLatin1String(c.pagamento);
        EXPECT_EQ(ChiaveOrdinamento(r, cerca(r.Codice)), QLatin1String(c.chiave)) << c.codice;
    }
}

TEST(Liquidation, TotalsByPaymentMode) {
    struct Caso {
        const char* nome;
        RigheTributi righe;
        double a, f, g, sub0, sub1, totale;
        const char *pag0, *pag1, *modo;
        bool visibili;
    };
    const std::vector<Caso> casi = {
        {"A and G: two sub-totals, no common mode", righe({{"A00", "", "", "A"}, {"B00", "", "", "G"}}),
         10, 0, 20, 10, 20, 30, "A", "G", " ", true},
        {"F and G only: one sub-total in the mode of the last", righe({{"A00", "", "", "F"}, {"B00", "", "", "G"}}),
         0, 10, 20, 30, 0, 30, "G", " ", "G", false},
        {"H, A, G: H and A fill the two sub-totals, G enters neither nor the total",
         righe({{"X01", "", "", "H"}, {"A00", "", "", "A"}, {"B00", "", "", "G"}}), 20, 0, 30, 10, 20, 30, "H", "A", " ", true},
        {"a negative second sub-total keeps the labels hidden",
         righe({{"A00", "", "", "A"}, {"V07", "", "", "G"}}), 10, 0, -20, 10, -20, -10, "A", "G", " ", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        RigheTributi r = c.righe;
        // Amounts 10, 20, 30 in row order; the deducted VAT -20.
        for (int i = 0; i < kRigheTributi; ++i)
            if (!r[size_t(i)].libera())
                r[size_t(i)].Importo = r[size_t(i)].Codice == "V07" ? -20 : 10 * (i + 1);
        const TotaliTributi t = CalcolaTotaliTributi(r);
        EXPECT_DOUBLE_EQ(t.TotaleImpA, c.a);
        EXPECT_DOUBLE_EQ(t.TotaleImpF, c.f);
        EXPECT_DOUBLE_EQ(t.TotaleImpG, c.g);
        EXPECT_DOUBLE_EQ(t.SubTotImp[0], c.sub0);
        EXPECT_DOUBLE_EQ(t.SubTotImp[1], c.sub1);
        EXPECT_DOUBLE_EQ(t.TotaleImp, c.totale);
        EXPECT_EQ(t.SubTotPag[0], QLatin1Char(c.pag0[0]));
        EXPECT_EQ(t.SubTotPag[1], QLatin1Char(c.pag1[0]));
        EXPECT_EQ(t.TotalePag, QLatin1Char(c.modo[0]));
        EXPECT_EQ(t.SubTotaliVisibili, c.visibili);
    }
}

TEST(TaxRows, BetweenTheRecordAndTheRows) {
    TipoRecTributi rec;
    rec.Bol47Tributo[0] = "A00S";  // forced
    rec.Bol47Imponibile[0] = 250;
    rec.Bol47Aliquota[0] = 6.5;
    rec.Bol47Calcolo[0] = "%";
    rec.Bol47Importo[0] = 16.25;
    rec.Bol47Pagamento[0] = "F";
    rec.Bol47Tributo[1] = "X01";
    rec.Bol47Imponibile[1] = 0;
    rec.Bol47Aliquota[1] = 12;
    rec.Bol47Importo[1] = 0.5;
    rec.Bol47Pagamento[1] = "A";
    // A row whose base, rate and amount were never given shows them blank,
    // a rate of 0 as "0".
    rec.Bol47Tributo[3] = "B00";
    rec.Bol47Calcolo[3] = "%";
    rec.Bol47Tributo[4] = "C00";
    rec.Bol47Aliquota[4] = 0;
    const RigheTributi r = RigheDaRecord(rec);
    EXPECT_EQ(mostra(r), (QStringList{"0: A00 250,00 6,5% 16,25 F *", "1: X01 0,00 12 0,50 A", "3: B00  %  ", "4: C00  0  "}));
    EXPECT_EQ(r[2].Imponibile, std::nullopt);

    // Back: the forced mark in the code's fourth character, the rate split
    // from its suffix; a free row stores zeros and blanks.
    RigheTributi modificate = r;
    modificate[1].Aliquota = 5;
    modificate[1].Calcolo = QLatin1Char('X');
    modificate[3].Aliquota.reset();
    modificate[3].Calcolo = QLatin1Char(' ');
    modificate[2].Codice = "";
    modificate[2].Importo = 9;
    TipoRecTributi fuori;
    fuori.Bol47Importo[2] = 7;
    RigheInRecord(modificate, fuori);
    EXPECT_EQ(fuori.Bol47Tributo[0], QStringLiteral("A00S"));
    EXPECT_EQ(fuori.Bol47Aliquota[0], 6.5);
    EXPECT_EQ(fuori.Bol47Calcolo[0], QStringLiteral("%"));
    EXPECT_EQ(fuori.Bol47Importo[0], 16.25);
    EXPECT_EQ(fuori.Bol47Tributo[1], QStringLiteral("X01 "));
    EXPECT_EQ(fuori.Bol47Aliquota[1], 5);
    EXPECT_EQ(fuori.Bol47Calcolo[1], QStringLiteral("X"));
    EXPECT_EQ(fuori.Bol47Pagamento[1], QStringLiteral("A"));
    EXPECT_EQ(fuori.Bol47Importo[2], 0);
    // Blank stays blank, 0 stays 0.
    EXPECT_EQ(fuori.Bol47Aliquota[3], std::nullopt);
    EXPECT_EQ(fuori.Bol47Imponibile[3], std::nullopt);
    EXPECT_EQ(fuori.Bol47Importo[3], std::nullopt);
    EXPECT_EQ(fuori.Bol47Aliquota[4], 0);
}

// A rate goes from the record through the liquidation and back as the
// number it is, every digit kept (0.1 + 0.2 is 0.30000000000000004, which
// fifteen digits of text would make 0.3); so does the tariff's rate.
TEST(TaxRows, RatesKeepEveryDigitThroughTheLiquidation) {
    const double aliquota = 0.1 + 0.2;
    TipoRecTributi rec;
    rec.Bol47Tributo[0] = "X01";
    rec.Bol47Imponibile[0] = 1000;
    rec.Bol47Aliquota[0] = aliquota;
    rec.Bol47Calcolo[0] = "%";
    rec.Bol47Tributo[1] = "A00";
    DatiLiquidazione d = fattura1000();
    d.DazioTaric = aliquota;
    d.Righe = RigheDaRecord(rec);
    RigheInRecord(CalcolaLiquidazione(d, cerca).Righe, rec);
    ASSERT_EQ(rec.Bol47Tributo[0], QStringLiteral("A00 "));
    EXPECT_EQ(rec.Bol47Aliquota[0], aliquota);  // from the tariff
    EXPECT_EQ(rec.Bol47Importo[0], 3);          // 1000 × 0.30000000000000004% = 3.00
    EXPECT_EQ(rec.Bol47Aliquota[1], aliquota);  // as the record held it
    EXPECT_EQ(rec.Bol47Importo[1], 3);
}
