// The article block and the continuation sheets as lines: columns of the
// boxes, the crossed-out places, the box-47 bands and the summary.
#include "print/fogli_complementari.h"

#include <gtest/gtest.h>

namespace {

ArticoloDaStampare Articolo(int n, const char* codice, double importo, const char* modo) {
    ArticoloDaStampare a;
    a.articolo.Bol31Descrizione1 = QStringLiteral("MERCE %1").arg(n);
    a.articolo.Bol33Taric8 = "8471300000";
    a.articolo.Bol34POrigineA = "IT";
    a.articolo.Bol35Lordo = 12.5;
    a.articolo.Bol38Netto = 10;
    a.articolo.Bol31Descrizione[6] = "ULTIMA";
    a.tributi.Bol47Tributo[0] = codice;
    a.tributi.Bol47Imponibile[0] = 100;
    a.tributi.Bol47Aliquota[0] = 22;
    a.tributi.Bol47Calcolo[0] = "%";
    a.tributi.Bol47Importo[0] = importo;
    a.tributi.Bol47Pagamento[0] = modo;
    a.tributi.Bol47TotaleImp = importo;
    a.tributi.Bol47TotalePag = modo;
    return a;
}

std::vector<ArticoloDaStampare> Modello(int articoli) {
    std::vector<ArticoloDaStampare> v;
    for (int n = 1; n <= articoli; ++n) v.push_back(Articolo(n, n % 2 ? "A00" : "406", n * 10.0, n % 2 ? "A" : "G"));
    return v;
}

TEST(BloccoArticolo, ColumnsOfTheBoxes) {
    ArticoloDaStampare a = Articolo(1, "A00", 1, "A");
    a.articolo.Bol34POrigineA = "CN";
    a.articolo.Bol34POrigineB = "01";
    a.articolo.Bol36 = "12345";
    ContestoArticolo c;
    // No acceptance date: lines without a placeholder still print as they are.
    const PaginaStampa p = ComponiArticolo(a.articolo, 7, c);
    ASSERT_EQ(p.size(), 14u);
    EXPECT_EQ(p[0].testo, "");
    // 1-39 description, 40-42 article number, 46-53 and 55-56 the tariff code.
    EXPECT_EQ(p[1].testo.trimmed(), "MERCE 1" + QString(32, ' ') + "  7   84713000 00");
    EXPECT_EQ(p[1].testo.mid(39, 3), "  7");
    EXPECT_EQ(p[1].testo.mid(45, 11), "84713000 00");
    // 47-49 origin, 52-53 box 34b, 55-65 gross mass, 68-72 box 36.
    EXPECT_EQ(p[3].testo.mid(46, 3), "CN ");
    EXPECT_EQ(p[3].testo.mid(51, 2), "01");
    EXPECT_EQ(p[3].testo.mid(54, 11), "       12.5");
    EXPECT_EQ(p[3].testo.mid(67, 5), "12345");
    EXPECT_EQ(p[5].testo.mid(54, 11), "      10.00");
    EXPECT_EQ(p[8].testo.trimmed(), "ULTIMA");
}

// The masses print in their eleven columns, blank when blank and "0" for 0;
// the supplementary units in twelve, blank when blank or 0.
TEST(BloccoArticolo, MassesAndUnitsBlankZeroAndDecimals) {
    const struct {
        std::optional<double> lordo, netto, unita;
        const char* stampati;  // gross | net | units
    } casi[] = {{std::nullopt, std::nullopt, std::nullopt, "           |           |            "},
                {0.0, 0.0, 0.0, "          0|          0|            "},
                {12.5, 10.25, 3.0, "       12.5|      10.25|       3.00 "}};
    for (const auto& k : casi) {
        ArticoloDaStampare a = Articolo(1, "A00", 1, "A");
        a.articolo.Bol35Lordo = k.lordo;
        a.articolo.Bol38Netto = k.netto;
        a.articolo.Bol41SecondaUnita = k.unita;
        const PaginaStampa p = ComponiArticolo(a.articolo, 1, ContestoArticolo{});
        EXPECT_EQ(p[3].testo.mid(54, 11) + '|' + p[5].testo.mid(54, 11) + '|' + p[9].testo.mid(45, 12), k.stampati);
    }
}

TEST(BloccoArticolo, HomeOriginCondensedLineAndFreightMention) {
    ArticoloDaStampare a = Articolo(2, "A00", 1, "A");
    a.articolo.Bol31Descrizione[6] = "";
    a.articolo.RigheValore[0].Moneta = "USD";
    a.articolo.RigheValore[0].Importo = 1000;
    a.articolo.RigheValore[3].Importo = 12.5;
    a.articolo.Bol31Descrizione[1] = "~PICCOLO";
    ContestoArticolo c;
    c.numeroArticoli = 2;
    const PaginaStampa p = ComponiArticolo(a.articolo, 2, c);
    // An origin "IT" prints blank.
    EXPECT_EQ(p[3].testo.mid(46, 3), "   ");
    // The condensed line: the whole field, a closing marker, a blank and the boxes after it.
    EXPECT_EQ(p[3].compressa.trimmed(), "~PICCOLO");
    EXPECT_TRUE(p[3].testoFile.startsWith("~PICCOLO" + QString(65, ' ') + "~ "));
    EXPECT_EQ(p[3].testo.left(43), QString(43, ' '));
    EXPECT_EQ(p[3].colonnaCompressa, 12);  // 7 x 1.7
    EXPECT_EQ(p[8].compressa.trimmed(), "~Noli: CEE=12.5   Val.Merce: USD 1000");
}

TEST(FogliComplementari, SheetsPlacesAndCrossedOutBlocks) {
    struct Caso {
        int articoli;
        int fogli;
        const char* posti;  // per sheet: A article, X crossed out
    } casi[] = {{1, 0, ""}, {2, 1, "AXX"}, {4, 1, "AAA"}, {5, 2, "AAA AXX"}, {7, 2, "AAA AAA"}};
    TipoRecTestata t;
    TipoRecPiede piede;
    for (const Caso& k : casi) {
        const auto fogli = ComponiFogliComplementari(t, piede, 12, Modello(k.articoli), ContestoArticolo{});
        ASSERT_EQ(int(fogli.size()), k.fogli) << k.articoli;
        QStringList posti;
        for (const PaginaStampa& f : fogli) {
            ASSERT_EQ(f.size(), 68u);
            QString s;
            for (int b = 0; b < 3; ++b) s += f[6 + 14 * b + 7].testo.contains('*') ? 'X' : 'A';
            posti << s;
        }
        EXPECT_EQ(posti.join(' '), k.posti) << k.articoli;
    }
    const QStringList x = BloccoAnnullato();
    ASSERT_EQ(x.size(), 14);
    EXPECT_EQ(x[1], "--**--" + QString(60, ' ') + "--**--");
    EXPECT_EQ(x[7], QString(36, ' ') + "*");
    EXPECT_EQ(x[6], QString(30, ' ') + "--**----**--");
}

TEST(FogliComplementari, HeaderLinesAndBands) {
    TipoRecTestata t;
    t.BolSezioneDoganale = "123456";
    t.BolADescrizione[0] = "ACC. ?\?/?\?/????";
    t.Bol08Destinatario[2] = "DEST3";
    t.Bol03Casella2 = " 3";
    TipoRecPiede piede;
    piede.BolCDescrizione[0] = "C UNO";
    ContestoArticolo c;
    c.TestoDataAccettazione = "05/03/2026";
    const auto fogli = ComponiFogliComplementari(t, piede, 1234, Modello(5), c);
    ASSERT_EQ(fogli.size(), 2u);
    const PaginaStampa& f = fogli[0];
    EXPECT_EQ(f[0].testo, "( 1234)" + QString(51, ' ') + "123456");
    EXPECT_EQ(f[1].testo.trimmed(), "ACC. 05/03/2026");
    EXPECT_EQ(f[1].testo.indexOf("ACC"), 48);
    EXPECT_EQ(f[5].testo.mid(36, 5), " 2  3");
    EXPECT_EQ(fogli[1][5].testo.mid(36, 2), " 3");

    // First band: articles 2 and 3 side by side, their totals on line 9.
    const int banda1 = 6 + 42 + 1;
    EXPECT_EQ(f[banda1].testo, "406    100.00       22%     20.00 GA00    100.00       22%     30.00 A");
    EXPECT_EQ(f[banda1 + 8].testo, QString(22, ' ') + "      20.00 G" + ' ' + QString(22, ' ') + "      30.00 A");
    // Second band: article 4, the summary of articles 1 to 4 and box C from line 5.
    const int banda2 = banda1 + 10;
    EXPECT_EQ(f[banda2].testo.mid(35), "A00     40.00 A ");
    EXPECT_EQ(f[banda2 + 1].testo.mid(35), "406     60.00 G ");
    EXPECT_EQ(f[banda2 + 4].testo.mid(51).trimmed(), "C UNO");
    // Mixed methods: the grand total has no method.
    EXPECT_EQ(f[banda2 + 8].testo.mid(36, 15), "      100.00   ");
}

TEST(FogliComplementari, SummaryOfOneMethodShowsIt) {
    TipoRiepilogoTributi s;
    AccumulaArticolo(s, Articolo(1, "A00", 5, "A").tributi);
    AccumulaArticolo(s, Articolo(2, "B00", 7, "A").tributi);
    const QStringList c = ColonnaRiepilogo(s);
    EXPECT_EQ(c[8], "       12.00 A ");
    EXPECT_EQ(c[2], QString(16, ' '));
}

}  // namespace
