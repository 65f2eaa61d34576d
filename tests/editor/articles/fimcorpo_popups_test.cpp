// The article form opens its pop-ups: the documents when it keeps an
// article, the invoice value on F4 in the invoice amount, and after
// QUADRATURA the squaring errors or the totals.
#include "data/stato_dati.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/fimcorpo.h"
#include "platform/core/message_box.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include "tests/editor/articles/articolo_prova.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::test::CompanyFixture;

namespace {

class ArticlePopUps : public ArticoloProva {
protected:
    void SetUp() override {
        ArticoloProva::SetUp();
        company_.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo, Bol38Netto) "
                     "VALUES (1, 1, 'VITI', 10, 8)");
        company_.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo) VALUES (1, 1)");
        company_.sql("INSERT INTO CERTIFICATI (CODICE, Identificativo, Trasporto) VALUES ('N730', 1, 1)");
    }
    void TearDown() override {
        stato::schermi.ScriviNoloTestata = {};
        ArticoloProva::TearDown();
    }
};

}  // namespace

TEST_F(ArticlePopUps, KeepingTheArticleAsksForItsDocumentsAndStoresThem) {
    bool aperto = false;
    op_.onShow("GesNctsA", [&aperto](FormDriver& d) {
        aperto = true;
        // A type left with Enter shows its row and goes to its first detail asked.
        d.type("n730").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(4)"));
        d.type("CMR 77");
        d.click("CONFERMA");
    });
    mostra([](FormDriver& d) { d.click("CmdA", 0); });
    EXPECT_TRUE(aperto);
    auto rs = stato::archivi.DbModelli.openSnapshot(
        QStringLiteral("SELECT BolDocNum, BolDocCod1, BolDocDes1 FROM ModelloDocAll WHERE BolBaseRif = 1 AND BolBaseArt = 1"), {});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->field(QStringLiteral("BolDocNum")).toInt(), 1);
    EXPECT_EQ(rs->field(QStringLiteral("BolDocCod1")).toString(), QStringLiteral("N730"));
    EXPECT_EQ(rs->field(QStringLiteral("BolDocDes1")).toString(), QStringLiteral("CMR 77"));
}

TEST_F(ArticlePopUps, F4OnTheInvoiceAmountOpensTheInvoiceValue) {
    mostra([this](FormDriver& d) {
        d.focus("txt", 32).type("150");
        op_.onShow("GesFatt", [](FormDriver& f) {
            // The pop-up reads the amount as the form holds it.
            EXPECT_EQ(f.get<TextBox>("Ftxt", 2).text(), QStringLiteral("150,00"));
            f.focus("Ftxt", 2);
            f.get<TextBox>("Ftxt", 2).setText(QStringLiteral("200"));
            f.click("CONFERMA");
        });
        d.press(vbKeyF4);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(32)"));
        EXPECT_EQ(stato::modello.RecArticolo.RigheValore[0].Importo, 200);
        EXPECT_TRUE(d.get<TextBox>("txt", 32).text().trimmed().startsWith(QStringLiteral("200"))) 
            << d.get<TextBox>("txt", 32).text().toStdString();
        d.click("CmdA", 9);
    });
}

TEST_F(ArticlePopUps, QuadraturaShowsTheTotalsOrTheirErrors) {
    // Nothing declared: the totals display follows the declared totals.
    mostra([this](FormDriver& d) {
        op_.onShow("TotalGes", [](FormDriver& t) { t.click("USCITA"); });
        op_.onShow("TotalOk", [](FormDriver& t) {
            EXPECT_EQ(t.form().caption(), QStringLiteral("VALORI TOTALI DELLA BOLLA"));
            t.click("CORREGGI GLI ARTICOLI");
        });
        d.click("CmdA", 10);
        d.click("CmdA", 9);
    });

    // Two articles declared, one computed: the squaring errors, whose forced
    // freight goes to the header through its hook.
    stato::modello.TotaliDichiarati.BolTotQuadrArtic = 2;
    stato::modello.TotaliDichiarati.BolTotQuadrNolo = 100;
    QString nolo;
    stato::schermi.ScriviNoloTestata = [&nolo](const QString& t) { nolo = t; };
    mostra([this](FormDriver& d) {
        op_.onShow("TotalGes", [](FormDriver& t) { t.click("USCITA"); });
        op_.onShow("TotalErr", [](FormDriver& t) {
            EXPECT_EQ(t.form().caption(), QStringLiteral("ERRORI DI QUADRATURA"));
            t.click("FORZA I CALCOLATI");
        });
        d.click("CmdA", 10);
        d.click("CmdA", 9);
    });
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrArtic, 1);
    EXPECT_EQ(nolo, QStringLiteral("0"));
}
