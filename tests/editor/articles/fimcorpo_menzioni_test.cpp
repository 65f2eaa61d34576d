// The article form's MENZIONI button and its "&X CLI." button: the mention
// picked in the look-up over the description lines, and the client's tariff
// code taken into box 33.
#include "editor/articles/fimcorpo.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include "tests/editor/articles/articolo_prova.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// Fixture with one stored article, number 1 of model 1, spread over the article, tax and document
// tables. Its tests script the look-up windows in advance through op_, then drive the article form
// with mostra and read back the fields the look-up filled.
class ArticleFormPicks : public ArticoloProva {
protected:
    void SetUp() override {
        ArticoloProva::SetUp();
        stato::impostazioni.PercorsoDogana = company_.doganaPath();
        company_.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1) VALUES (1, 1, 'VITI')");
        company_.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo) VALUES (1, 1)");
        company_.sql("INSERT INTO ModelloDocAll (BolBaseRif, BolBaseArt, BolDocNum) VALUES (1, 1, 0)");
    }
};

}  // namespace

TEST_F(ArticleFormPicks, MenzioniAppliesThePickedMentionAndANewPickRemovesTheOldLines) {
    company_.sql("INSERT INTO TabellaMenzioni (MenzCodice, Menz31Descrizione2, Menz31Descrizione4, Menz44Descrizione1) VALUES "
                 "('M1', 'SECONDA', '~QUARTA', NULL), ('M2', NULL, NULL, 'NOTA 44')");
    // One script for each opening of the look-up, taken in order: M1, then M2, then leaving
    // without a choice. The first code is typed in lower case, yet the form records it as M1.
    op_.onShow("GesMenz", [](FormDriver& d) { d.type("m1").click("cmdRt", 0); });
    op_.onShow("GesMenz", [](FormDriver& d) { d.type("M2").click("cmdRt", 0); });
    op_.onShow("GesMenz", [](FormDriver& d) { d.click("cmdRt", 2); });
    mostra([this](FormDriver& d) {
        auto& f = static_cast<FimCorpo&>(d.form());
        d.click("CmdA", FimCorpo::Menzioni);
        EXPECT_EQ(testo(d, 6), "SECONDA");
        EXPECT_EQ(testo(d, 8), "QUARTA");
        EXPECT_TRUE(f.Lcpx[3]->visible());
        EXPECT_EQ(testo(d, 5), "VITI");  // a blank line of the mention leaves the article's line
        EXPECT_EQ(f.MenzioneApplicata, "M1");
        d.click("CmdA", FimCorpo::Menzioni);
        // M2 has no box 31 lines of its own, so the blanks here come from removing what M1 had
        // written.
        EXPECT_EQ(testo(d, 6), QString());
        EXPECT_EQ(testo(d, 8), QString());
        EXPECT_EQ(testo(d, 13), "NOTA 44");
        // Leaving the look-up without a choice changes nothing.
        d.click("CmdA", FimCorpo::Menzioni);
        EXPECT_EQ(testo(d, 13), "NOTA 44");
        EXPECT_EQ(f.MenzioneApplicata, "M2");
        d.click("CmdA", FimCorpo::Uscita);
    });
}

TEST_F(ArticleFormPicks, TheClientsTariffCodeFillsBox33) {
    company_.sql("INSERT INTO TARIC (CODICE, Descrizione) VALUES ('8471300000', 'ELABORATORI')");
    company_.sql("INSERT INTO TARICCLI (TcCliente, TcTaric) VALUES (42, '84713000')");
    // Has to equal TcCliente in the row above, since the look-up lists the codes of the client
    // named in the header.
    stato::modello.RecTestata.BolSpKdest = 42;
    op_.onShow("TaricCli", [](FormDriver& d) { d.doubleClickLine("GridRic", 1); });
    op_.onShow("TaricCli", [](FormDriver& d) { d.click("Cmde", 0); });
    mostra([this](FormDriver& d) {
        auto& f = static_cast<FimCorpo&>(d.form());
        EXPECT_EQ(f.cmdTarCli.caption(), "&X CLI.");
        d.click(f.cmdTarCli);
        // The client's row holds eight digits, which go to field 1; field 2 is completed with 00.
        EXPECT_EQ(testo(d, 1), "84713000");
        EXPECT_EQ(testo(d, 2), "00");
        EXPECT_EQ(stato::messaggi.CampoErrato, 0);
        // USCITA leaves box 33 as it is.
        d.get<TextBox>("txt", 2).setText(QStringLiteral("11"));
        // Alt+X comes from the & in the caption, so this second opening also tries the access key
        // in place of the click.
        d.press(vbKeyX, vbAltMask);
        EXPECT_EQ(testo(d, 2), "11");
        d.click("CmdA", FimCorpo::Uscita);
    });
}
