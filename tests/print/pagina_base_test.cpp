// The base page as lines: where the header, box 9, boxes 47 to 49, box B and
// box J stand, and the date texts of box 9.
#include "print/data_stampa.h"
#include "print/pagina_base.h"

#include <gtest/gtest.h>

namespace {

TEST(PaginaBase, Box9DatesGoToPlaceholdersOnly) {
    struct Caso {
        const char* nome;
        std::array<QString, 3> righe;
        const char* ps;
        std::array<QString, 3> attese;
    } casi[] = {
        {"simplified date first, then acceptance", {"PS ?\?/?\?/????", "ACC ?\?/?\?/????", "X ?\?/?\?/????"}, "01/02/2026",
         {"PS 01/02/2026", "ACC 05/03/2026", " "}},
        {"acceptance only", {"ACC ?\?/?\?/????", "NIENTE", "X ?\?/?\?/??"}, " ", {"ACC 05/03/2026", "NIENTE", " "}},
        // Lines without a placeholder print unchanged and use up no date.
        {"plain lines keep their text", {"RIGA UNO", "RIGA DUE", "D ?\?/?\?/????"}, " ", {"RIGA UNO", "RIGA DUE", "D 05/03/2026"}},
    };
    for (const Caso& c : casi) {
        const auto r = RigheRiquadro9(c.righe, c.ps, "05/03/2026");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i].trimmed(), c.attese[i].trimmed()) << c.nome << " " << i;
    }
}

TEST(PaginaBase, Boxes48And49) {
    EXPECT_EQ(TestoRiquadro48("G0001", "F0002"), "G0001-F0002      ");
    EXPECT_EQ(TestoRiquadro48("G0001", "G0001"), "G0001            ");
    EXPECT_EQ(TestoRiquadro49("S", "", 0), "S       ");
    EXPECT_EQ(TestoRiquadro49("S", "ABCDEFG", 46086), "S-ABC-D-050326");  // 05/03/2026
    EXPECT_EQ(TestoRiquadro49("N", "ABCD", 0), "N-ABC-D ");
}

TEST(PaginaBase, LinesAndColumns) {
    TipoRecTestata t;
    t.BolNostre = "NOSTRO RIF";
    t.BolSezioneDoganale = "123456";
    t.BolADescrizione[0] = "ACC ?\?/?\?/????";
    t.Bol05Articoli = 1;
    t.TestoRiquadro7 = "000042/X";
    t.Bol22MonetaFatturato = "USD";
    t.Bol22ImportoFatturato = 1000;
    t.Bol23Cambio = 1.1;
    TipoRecPiede p;
    p.BolBDescrizione[0] = "~CONDENSATA";
    p.BolBDescrizione[1] = "NORMALE";
    p.BolJriga[0] = "J UNO";
    ArticoloDaStampare a;
    a.articolo.Bol31Descrizione1 = "MERCE";
    a.tributi.Bol47Tributo[0] = "A00";
    a.tributi.Bol47Importo[0] = 22;
    a.tributi.Bol47Pagamento[0] = "A";
    a.tributi.Bol47TotaleImp = 22;
    a.tributi.Bol47TotalePag = "A";
    ContestoArticolo ca;
    ca.TestoDataAccettazione = "05/03/2026";
    ContestoBase c{12, "05/03/2026", "04/03/2026", 0};
    const PaginaStampa pg = ComponiPaginaBase(t, p, a, ca, c);
    ASSERT_EQ(pg.size(), 26u + 14u + 28u);
    EXPECT_EQ(pg[0].testo, "NOSTRO RIF" + QString(55, ' ') + "123456");
    EXPECT_EQ(pg[1].testo.mid(48), "ACC 05/03/2026" + QString(9, ' '));
    EXPECT_EQ(pg[7].testo.mid(37, 2), " 1");
    EXPECT_EQ(pg[7].testo.mid(54).trimmed(), "000042/X");
    EXPECT_EQ(pg[21].testo.mid(40, 22), "      1000.00      1.1");
    EXPECT_TRUE(pg[27].testo.startsWith("MERCE"));
    // Lower part: box 47 row 1 on line 2, the article total on line 10.
    const int basso = 40;
    EXPECT_TRUE(pg[basso + 1].testo.startsWith("A00"));
    EXPECT_EQ(pg[basso + 3].compressa, "~CONDENSATA" + QString(49, ' '));
    EXPECT_EQ(pg[basso + 3].testoFile, QString(36, ' ') + "~CONDENSATA" + QString(49, ' ') + "~");
    EXPECT_EQ(pg[basso + 3].colonnaCompressa, 73);
    EXPECT_EQ(pg[basso + 4].testo.mid(36), "NORMALE" + QString(28, ' '));
    EXPECT_EQ(pg[basso + 9].testo.mid(22, 13), "      22.00 A");
    EXPECT_EQ(pg[basso + 19].testo.left(1), "/");  // an empty second guarantee line
    // Box J with the smaller margin, the declaration date and the model key.
    EXPECT_EQ(pg[basso + 21].margine, 3);
    EXPECT_EQ(pg[basso + 21].testo.mid(55), "04/03/2026");
    EXPECT_EQ(pg[basso + 27].testo.mid(49), " ( 12)");
}

// An empty date pattern ("/  /", ".  .") prints blank on every line the
// date placeholders go through, whether or not the line holds "??"; a zero
// date prints blank, never as the first day of the day count.
TEST(PaginaBase, EmptyDatePatternsAndZeroDatesPrintBlank) {
    TipoRecTestata t;
    t.BolADescrizione[0] = "SCAD.   /  /";
    t.BolADescrizione[1] = "ACC ?\?/?\?/???? RIF .  .";
    t.Bol09Descrizione[0] = "FATT. N. 1 DEL   /  /";
    t.Bol05Articoli = 1;
    t.BolDFS = "S";
    t.BolDataPS = 0;  // a simplified procedure with no date yet
    t.BolNumeroPS = 5;
    TipoRecPiede p;
    p.Bol50Luogo = "MILANO LI   /  /";
    ArticoloDaStampare a;
    a.articolo.Bol31Descrizione1 = "MERCE DEL   /  /";
    a.articolo.Bol44Descrizione1 = "DOC. .  . 12";
    ContestoArticolo ca;
    ca.TestoDataAccettazione = "05/03/2026";
    ContestoBase c{12, "05/03/2026", TestoDataStampa(0), 0};
    const PaginaStampa pg = ComponiPaginaBase(t, p, a, ca, c);
    QStringList testi;
    for (const RigaPagina& r : pg) testi << r.testo + r.testoFile + r.compressa;
    const QString tutto = testi.join('\n');
    EXPECT_FALSE(tutto.contains("/  /")) << tutto.toStdString();
    EXPECT_FALSE(tutto.contains(".  .")) << tutto.toStdString();
    EXPECT_FALSE(tutto.contains("1899")) << tutto.toStdString();
    EXPECT_TRUE(tutto.contains("ACC 05/03/2026 RIF"));
    EXPECT_TRUE(tutto.contains("FATT. N. 1 DEL"));
    EXPECT_TRUE(tutto.contains("MILANO LI"));
    EXPECT_TRUE(tutto.contains("MERCE DEL"));
    EXPECT_TRUE(tutto.contains("PREAVVISO N. 5"));
    EXPECT_EQ(TestoDataStampa(0), " ");
    EXPECT_EQ(TestoDataStampa(46086), "05/03/2026");

    // The continuation sheets' header lines too.
    std::vector<ArticoloDaStampare> articoli(4, a);
    for (const PaginaStampa& foglio : ComponiFogliComplementari(t, p, 12, articoli, ca))
        for (const RigaPagina& r : foglio) {
            EXPECT_FALSE(r.testo.contains("/  /")) << r.testo.toStdString();
            EXPECT_FALSE(r.testo.contains(".  .")) << r.testo.toStdString();
        }
}

// A declaration with no date at all (no acceptance, declaration or
// simplified-procedure date): the lines with date placeholders print blank,
// and no "/" of a date is left on the base page or the continuation sheets.
TEST(PaginaBase, NoDateLeavesNoSlashOnThePages) {
    TipoRecTestata t;
    t.BolADescrizione[0] = "SCAD. ?\?/?\?/????";
    t.BolADescrizione[1] = "ACC ?\?/?\?/??";
    t.Bol09Descrizione[0] = "FATT. N. 1 DEL ?\?/?\?/????";
    t.Bol05Articoli = 4;
    t.BolDFS = "S";
    TipoRecPiede p;
    p.Bol52Garanzia2 = "G";  // a blank box 52 prints its own "/"
    ArticoloDaStampare a;
    a.articolo.Bol44Descrizione1 = "DOC. ?\?/?\?/????";
    ContestoArticolo ca;
    ca.TestoDataAccettazione = " ";
    const ContestoBase c{12, " ", TestoDataStampa(0), 0};
    std::vector<PaginaStampa> pagine{ComponiPaginaBase(t, p, a, ca, c)};
    const std::vector<ArticoloDaStampare> articoli(4, a);
    for (PaginaStampa& foglio : ComponiFogliComplementari(t, p, 12, articoli, ca)) pagine.push_back(std::move(foglio));
    EXPECT_EQ(pagine.size(), 2u);
    for (const PaginaStampa& pagina : pagine)
        for (const RigaPagina& r : pagina) {
            const QString riga = r.testo + r.testoFile + r.compressa;
            EXPECT_FALSE(riga.contains('/')) << riga.toStdString();
        }
}

}  // namespace
