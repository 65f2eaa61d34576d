// Box-47 totals of the model: the arithmetic over the articles' rows, and the
// wrapper on the stored tax rows of a small company.
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "editor/header/totali47.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/data/company_fixture.h"

#include <gtest/gtest.h>

namespace {

TotaliTributiArticolo riga(double a, double f, double g, const char* c0 = " ", double i0 = 0, const char* c1 = " ",
                           double i1 = 0) {
    TotaliTributiArticolo r;
    r.impA = a;
    r.impF = f;
    r.impG = g;
    r.codici = {QString::fromLatin1(c0), QString::fromLatin1(c1)};
    r.importi = {i0, i1};
    return r;
}

}  // namespace

TEST(Box47Totals, SumsPerModeSlotsGrandTotalAndSingleMode) {
    struct Caso {
        const char* nome;
        std::vector<TotaliTributiArticolo> righe;
        double a, f, g;
        const char* slot1;
        double imp1;
        const char* slot2;
        double imp2;
        double totale;
        const char* modo;
    };
    const std::vector<Caso> casi = {
        {"no articles", {}, 0, 0, 0, " ", 0, " ", 0, 0, " "},
        // 100.50 + 20.25 = 120.75, all in A.
        {"only A", {riga(100.50, 0, 0), riga(20.25, 0, 0)}, 120.75, 0, 0, " ", 0, " ", 0, 120.75, "A"},
        // A 10 and F 5: two modes, no single one; 10 + 5 = 15.
        {"A and F", {riga(10, 0, 0), riga(0, 5, 0)}, 10, 5, 0, " ", 0, " ", 0, 15, " "},
        // E on two articles: 7 + 3 = 10 in slot 1, the only mode.
        {"another mode only", {riga(0, 0, 0, "E", 7), riga(0, 0, 0, " ", 0, "E", 3)}, 0, 0, 0, "E", 10, " ", 0, 10, "E"},
        // Slots in article order (within an article 0 before 1): E, then H;
        // the third code K has no slot but its 4 still counts: 1+2+4 = 7.
        {"three other modes",
         {riga(0, 0, 0, "E", 1, "H", 2), riga(0, 0, 0, "K", 4)},
         0, 0, 0, "E", 1, "H", 2, 7, " "},
        // Codes A, F, G in the sub-total columns are not other modes.
        {"main codes in the slots are skipped", {riga(0, 0, 8, "A", 99, "G", 99)}, 0, 0, 8, " ", 0, " ", 0, 8, "G"},
        // Negative A does not count as a mode; E's slot counts whatever its amount: -2 + 0 = -2.
        {"negative mode total", {riga(-2, 0, 0, "E", 0)}, -2, 0, 0, "E", 0, " ", 0, -2, "E"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const Totali47 t = SommaTotali47(c.righe);
        EXPECT_DOUBLE_EQ(t.impA, c.a);
        EXPECT_DOUBLE_EQ(t.impF, c.f);
        EXPECT_DOUBLE_EQ(t.impG, c.g);
        EXPECT_EQ(t.codici[0], QString::fromLatin1(c.slot1));
        EXPECT_DOUBLE_EQ(t.importi[0], c.imp1);
        EXPECT_EQ(t.codici[1], QString::fromLatin1(c.slot2));
        EXPECT_DOUBLE_EQ(t.importi[1], c.imp2);
        EXPECT_DOUBLE_EQ(t.totale, c.totale);
        EXPECT_EQ(t.pagamento, QString::fromLatin1(c.modo));
    }
}

TEST(Box47Totals, ReadsTheStoredRowsOfTheOpenModel) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    // Model 5: articles 1 and 3 have rows (2 is a gap); model 6 must not count.
    company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47TotaleImpA, Bol47TotaleImpF, "
                "Bol47TotaleImpG, Bol47SubTotPag0, Bol47SubTotImp0, Bol47SubTotPag1, Bol47SubTotImp1) VALUES "
                "(5, 1, 100.10, NULL, 0, 'E', 5.5, NULL, NULL), (5, 3, 50, 0, 0, '', 0, 'E', 4.5), "
                "(6, 1, 999, 999, 999, 'H', 999, NULL, NULL)");
    stato::modello.RifModello = 5;
    stato::modello.StatoArticoli.NumeroArticoli = 3;
    stato::modello.RecTestata.BolCumulativa = QStringLiteral("N");
    ASSERT_EQ(CalcolaTotali47().numero, 0);
    EXPECT_DOUBLE_EQ(stato::modello.RecTestata.BolTotaleImpA, 150.10);
    EXPECT_DOUBLE_EQ(stato::modello.RecTestata.BolTotaleImpF, 0);
    EXPECT_EQ(stato::modello.RecTestata.SubTotaliPagamento[0].testo(), QStringLiteral("E"));
    EXPECT_DOUBLE_EQ(stato::modello.RecTestata.SubTotaliImporto[0], 10);
    EXPECT_DOUBLE_EQ(stato::modello.RecTestata.BolTotaleImp, 160.10);
    EXPECT_EQ(stato::modello.RecTestata.BolTotalePag.testo(), QStringLiteral(" "));  // A and E

    // A model of kind "*" keeps every total zero and blank.
    stato::modello.RecTestata.BolCumulativa = QStringLiteral("*");
    ASSERT_EQ(CalcolaTotali47().numero, 0);
    EXPECT_DOUBLE_EQ(stato::modello.RecTestata.BolTotaleImp, 0);
    EXPECT_EQ(stato::modello.RecTestata.SubTotaliPagamento[0].testo(), QStringLiteral(" "));

    // A read that fails is returned for the caller to tell, and leaves the
    // totals as they were.
    stato::modello.RecTestata.BolCumulativa = QStringLiteral("N");
    stato::modello.RecTestata.BolTotaleImp = 77;
    company.sql("DROP TABLE ModelloTributi");
    const ErroreDati errore = CalcolaTotali47();
    EXPECT_NE(errore.numero, 0);
    EXPECT_EQ(errore.testo, QStringLiteral("ERRORE NEL CALCOLO DEI TOTALI DEL RIQUADRO 47\n%1: Tabella o query \"ModelloTributi\" inesistente nell'archivio")
                                .arg(errore.numero));
    EXPECT_FALSE(errore.descrizione.isEmpty());
    EXPECT_EQ(errore.stile, vk::vbOKOnly | vk::vbCritical);
    EXPECT_TRUE(errore.titolo.isEmpty());
    EXPECT_DOUBLE_EQ(stato::modello.RecTestata.BolTotaleImp, 77);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}
