/*
 * Drives the certificate choice form with a scripted operator against a small CERTIFICATI table.
 * The fixture fills the table and the article's record, a test sets the DOCUM codes in
 * stato::esiti.RecTaric, and mostra loads the document slots and shows the form. The script runs
 * while showModal is waiting; the answer is then read from stato::ricerca.DocumentiScelti. Both
 * records are global, so the codes must be set before mostra and the answer read before the next
 * showing.
 */
#include "forms/dialogs/ckncdoc.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class CertificateChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO CERTIFICATI (CODICE, Descrizione) VALUES ('C100', 'CERTIFICATO DI ORIGINE'), "
                  "('C200', 'LICENZA DI IMPORTAZIONE'), ('N300', 'CERTIFICATO SANITARIO'), ('N400', '  ')");
        // Clears the whole global record first, so DOCUM codes set by an earlier test cannot reach
        // this one.
        stato::esiti.RecTaric = {};
        stato::esiti.RecTaric.CODICE = "8471300000";
        stato::esiti.RecTaric.Descrizione = "MACCHINE AUTOMATICHE ";
        stato::esiti.RecTaric.DESCRIZIONE2 = " PORTATILI";
        stato::esiti.RecTaric.DESCRIZIONE3 = "";
    }
    // Shows the form over the article's documents, as the documents pop-up does.
    void mostra(const QStringList& documenti, std::function<void(FormDriver&)> script) {
        // The script must be registered first, because showModal returns only after the form has
        // closed.
        op.onShow("CkNCdoc", std::move(script));
        modulo.MskLeft(1060);
        modulo.MskTop(1020);
        // The form is reused between showings, so all fifteen slots are rewritten: those past the
        // end of the list get an empty string and no earlier document stays behind. Slots count
        // from 1, the list from 0.
        for (int i = 1; i <= 15; ++i) {
            modulo.plDocInd(int16_t(i));
            modulo.plDocDes(i <= documenti.size() ? documenti[i - 1] : QString());
        }
        modulo.showModal();
    }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
    CkNCdoc modulo;
};

}  // namespace

TEST_F(CertificateChoiceTest, ProposesTheDocumentTheArticleHolds) {
    stato::esiti.RecTaric.DOCUM1S = "C100";
    stato::esiti.RecTaric.DOCUM1N = "C200";
    const struct {
        const char* nome;
        QStringList documenti;
        int proposta;  // option selected when the form opens
    } casi[] = {
        {"neither held", {"X1", "", "X2"}, 0},
        {"the second code only", {"X1", "C200"}, 2},
        {"both: the lower slot wins", {"", "", "C200", "", "C100"}, 2},
        {"both, first code lower", {"C100", "C200"}, 1},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        mostra(c.documenti, [&](FormDriver& d) {
            auto& f = static_cast<CkNCdoc&>(d.form());
            EXPECT_TRUE(f.Option1(c.proposta).value());
            // Confirms without touching the options, so the answer comes from the proposal alone.
            d.click("Command1", 0);
        });
        EXPECT_EQ(stato::ricerca.DocumentiScelti[0], c.proposta == 1 ? "C100 S" : "C100 N");
        EXPECT_EQ(stato::ricerca.DocumentiScelti[1], c.proposta == 2 ? "C200 S" : "C200 N");
        op.check();
    }
}

TEST_F(CertificateChoiceTest, OnePairFormAndItsAnswer) {
    stato::esiti.RecTaric.DOCUM1S = "C100";
    stato::esiti.RecTaric.DOCUM1N = "ZZZ";   // not in CERTIFICATI
    stato::esiti.RecTaric.DOCUM2N = "N300";  // alone: always the one presented
    mostra({}, [](FormDriver& d) {
        auto& f = static_cast<CkNCdoc&>(d.form());
        EXPECT_EQ(f.caption(), "DOCUMENTI/CERTIFICATI SULLA BOLLA");
        EXPECT_EQ(f.left(), 1060);
        EXPECT_EQ(f.top(), 1020);
        // The description parts are joined with one space after each trimmed part, which leaves
        // one at the end.
        EXPECT_EQ(f.Label1.caption(), "8471300000 = MACCHINE AUTOMATICHE PORTATILI ");
        EXPECT_EQ(f.Option1(1).caption(), "CERTIFICATO DI ORIGINE");
        EXPECT_EQ(f.Option1(2).caption(), "???");
        EXPECT_EQ(f.lbCod(1).caption().trimmed(), "C100");
        EXPECT_FALSE(f.Frame1Seconda.visible());
        EXPECT_EQ(f.height(), 1335 + 480 + 375 + 420);
        EXPECT_EQ(f.Command1Conferma.top(), f.scaleHeight() - 375 - 20);
        d.click("Option1", 1).click("Command1", 0);
    });
    EXPECT_EQ(stato::ricerca.TabellaCorrente, "CERTIFICATI");
    // The answers follow the order 1S, 1N, 2S, 2N. A code is padded to four characters before the
    // space and the letter, so ZZZ gives two spaces; an empty code leaves its entry empty.
    EXPECT_EQ(stato::ricerca.DocumentiScelti, (std::array<QString, 4>{"C100 S", "ZZZ  N", "", "N300 S"}));
}

TEST_F(CertificateChoiceTest, TwoPairsAndUscita) {
    stato::esiti.RecTaric.DOCUM1S = "C100";
    stato::esiti.RecTaric.DOCUM1N = "C200";
    stato::esiti.RecTaric.DOCUM2S = "N300";
    stato::esiti.RecTaric.DOCUM2N = "N400";  // blank description
    mostra({"N400"}, [](FormDriver& d) {
        auto& f = static_cast<CkNCdoc&>(d.form());
        EXPECT_TRUE(f.Frame1Seconda.visible());
        EXPECT_EQ(f.height(), 1335 + 480 + 1335 + 375 + 360);
        EXPECT_EQ(f.Option1(4).caption(), "CERTIFICATO SANITARIO");
        EXPECT_EQ(f.Option1(5).caption(), "???");
        // Options 3 to 5 serve the second pair as 0 to 2 serve the first: holding N400 selects 5,
        // while the first pair stays on 0, neither.
        EXPECT_TRUE(f.Option1(5).value());
        EXPECT_TRUE(f.Option1(0).value());
        d.click("Command1", 0);
    });
    EXPECT_EQ(stato::ricerca.DocumentiScelti, (std::array<QString, 4>{"C100 N", "C200 N", "N300 N", "N400 S"}));

    // USCITA drops the option just clicked and also empties the answer left by the showing above.
    mostra({"N400"}, [](FormDriver& d) { d.click("Option1", 1).click("Command1", 1); });
    EXPECT_EQ(stato::ricerca.DocumentiScelti, (std::array<QString, 4>{}));
}

TEST_F(CertificateChoiceTest, OnlyTheSecondPairLeavesTheFirstFrameOutOfReach) {
    stato::esiti.RecTaric.DOCUM2S = "N300";
    stato::esiti.RecTaric.DOCUM2N = "C100";
    mostra({}, [](FormDriver& d) {
        auto& f = static_cast<CkNCdoc&>(d.form());
        EXPECT_TRUE(f.Frame1Prima.visible());
        EXPECT_FALSE(f.Option1(1).canFocus());
        EXPECT_TRUE(f.Frame1Seconda.visible());
        d.click("Option1", 4);
        d.click("Command1", 0);
    });
    EXPECT_EQ(stato::ricerca.DocumentiScelti, (std::array<QString, 4>{"", "", "N300 S", "C100 N"}));
}
