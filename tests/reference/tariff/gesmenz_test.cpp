// The mentions' look-up: the list that follows the search text, the long-list
// question, what CONFERMA and USCITA hand back, and a table that is missing.
#include "reference/tariff/gesmenz.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "platform/db/workspace.h"
#include "tests/support/altro_programma.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vk::ui;

namespace {

class GesMenzTest : public ::testing::Test {
protected:
    void SetUp() override {
        stato::impostazioni.PercorsoDogana = ditta.doganaPath();
        ditta.sql("INSERT INTO TabellaMenzioni (MenzCodice, Menz31Descrizione1, Menz31Descrizione3, Menz44Descrizione2) VALUES "
                  "('AB', 'PRIMA', NULL, 'FINE'), ('AB1', '~STRETTA', 'TERZA', NULL), ('ABZZZ', 'ULTIMA', NULL, NULL), "
                  "('ABZZZ1', 'OLTRE', NULL, NULL), ('AC', 'ALTRA', NULL, NULL), ('A', 'CORTA', NULL, NULL), "
                  "('0123456789', 'PIENA', NULL, NULL)");
    }
    // Shows the look-up on a start code and runs the script in it.
    bool mostra(const QString& inizio, ScriptedOperator::Script script) {
        stato::esiti.RecMenz = MenzioneVuota();
        stato::esiti.RecMenz.MenzCodice = inizio;
        op.onShow("GesMenz", std::move(script));
        return MostraGesMenz();
    }
    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(GesMenzTest, TheListFollowsTheSearchTextWithCodesPaddedToOneColumn) {
    mostra(QString(), [](FormDriver& d) {
        auto& f = static_cast<GesMenz&>(d.form());
        EXPECT_EQ(f.caption(), "(PRANEL)            RICERCA TABELLA:  MENZIONI CODIFICATE");
        EXPECT_EQ(f.CodTab.maxLength(), 10);
        EXPECT_EQ(stato::ricerca.LarghezzeRicerca[0], 10);
        EXPECT_EQ(d.focusedName(), "CodTab");
        EXPECT_EQ(f.Lista.listCount(), 7);
        EXPECT_EQ(f.Lista.list(0), "0123456789  - PIENA");  // a full-width code: one blank
        // Lower-case text finds the upper-case codes; the upper end "ab" + "zzz" is included.
        d.type("ab");
        EXPECT_EQ(f.Lista.lines(), (QStringList{"AB          - PRIMAFINE", "AB1         - ~STRETTATERZA",
                                                "ABZZZ       - ULTIMA"}));
        EXPECT_TRUE(f.cmdRtSeleziona.visible());
        d.type("'");
        EXPECT_EQ(f.Lista.listCount(), 0);  // an apostrophe is a character like any other
        EXPECT_FALSE(f.cmdRtSeleziona.visible());
        d.click("cmdRt", 2);
    });
}

TEST_F(GesMenzTest, ConfermaHandsBackTheSelectedOrFirstMentionAndUscitaNone) {
    mostra(QString(), [](FormDriver& d) {
        d.type("ab1").press(vbKeyReturn);  // one line: X SELEZIONA is hidden, Enter goes to CONFERMA
        EXPECT_EQ(d.focusedName(), "cmdRt(0)");
        d.click("cmdRt", 0);
    });
    const auto& m = stato::esiti.RecMenz;
    EXPECT_EQ(m.MenzCodice, "AB1");
    EXPECT_EQ(m.Righe[0], QStringLiteral("~STRETTA").leftJustified(66));
    EXPECT_EQ(m.Righe[2], QStringLiteral("TERZA").leftJustified(73));
    EXPECT_EQ(m.Righe[9], QString(93, QLatin1Char(' ')));  // null: a blank line

    // A start code opens on the list with its first line selected; Enter confirms it.
    mostra(QStringLiteral("AB"), [](FormDriver& d) {
        auto& f = static_cast<GesMenz&>(d.form());
        EXPECT_EQ(d.focusedName(), "Lista");
        EXPECT_EQ(f.cmdRtSeleziona.caption(), "&X RICERCA");
        d.press(vbKeyDown).press(vbKeyReturn);
    });
    EXPECT_EQ(stato::esiti.RecMenz.MenzCodice, "AB1");

    mostra(QStringLiteral("AB"), [](FormDriver& d) { d.click("cmdRt", 2); });
    EXPECT_EQ(stato::esiti.RecMenz.MenzCodice, QString());
    mostra(QString(), [](FormDriver& d) { d.type("X").click("cmdRt", 0); });  // empty list: nothing
    EXPECT_EQ(stato::esiti.RecMenz.MenzCodice, QString());
}

TEST_F(GesMenzTest, PastFiftyLinesTheOperatorIsAskedOnceYesAndEachTimeNo) {
    for (int i = 0; i < 60; ++i) ditta.sql("INSERT INTO TabellaMenzioni (MenzCodice) VALUES (?)", {QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'))});
    const QString domanda = QStringLiteral("OLTRE 50 ELEMENTI: ESTRAGGO TUTTO?");
    op.expectBox(domanda, vk::vbNo, "ELENCO LUNGO");
    op.expectBox(domanda, vk::vbNo, "ELENCO LUNGO");
    op.expectBox(domanda, vk::vbYes, "ELENCO LUNGO");
    mostra(QString(), [](FormDriver& d) {
        auto& f = static_cast<GesMenz&>(d.form());
        EXPECT_EQ(f.Lista.listCount(), 50);
        d.type("M");  // 60 codes: asked again, No
        EXPECT_EQ(f.Lista.listCount(), 50);
        d.press(vbKeyBack);  // asked again, Yes: every row, and never asked again
        EXPECT_EQ(f.Lista.listCount(), 67);
        d.type("M");
        EXPECT_EQ(f.Lista.listCount(), 60);
        d.click("cmdRt", 2);
    });
}

TEST_F(GesMenzTest, AMissingTableIsReportedAndNoDialogShows) {
    ditta.sql("DROP TABLE TabellaMenzioni");
    op.expectBox(QString(), vk::vbCancel, "ERRORE IN APERTURA TABELLA MENZIONI");
    stato::esiti.RecMenz.MenzCodice = QStringLiteral("AB");
    EXPECT_FALSE(MostraGesMenz());
    EXPECT_EQ(stato::esiti.RecMenz.MenzCodice, QString());
}

// CONFERMA on a listed mention while another program holds "dogana.mdb":
// the mention that cannot be read is asked about as the table that would
// not open, and after Cancel nothing is handed back, never an empty mention
// taken for the one chosen.
TEST_F(GesMenzTest, AMentionThatCannotBeReadIsAskedAboutAndNothingHandedBack) {
    std::unique_ptr<vk::test::AltroProgramma> altro;
    stato::archivi.WsModelli().setBusyTimeout(300);
    op.expectBox("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA", vk::vbCancel, "ERRORE IN APERTURA TABELLA MENZIONI");
    mostra(QStringLiteral("AB1"), [&](FormDriver& d) {
        auto& f = static_cast<GesMenz&>(d.form());
        ASSERT_EQ(f.Lista.listCount(), 1);
        altro = std::make_unique<vk::test::AltroProgramma>(ditta.doganaPath(), QString());
        ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
        d.click("cmdRt", 0);
    });
    stato::archivi.WsModelli().setBusyTimeout(5000);
    EXPECT_EQ(stato::esiti.RecMenz.MenzCodice, QString());
}
