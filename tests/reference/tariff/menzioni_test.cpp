// The coded mentions' maintenance: compressed lines and how they are stored
// and shown again, the movement among the lines, the code list with the
// mentions' texts, and what is left in RecMenz.
#include "reference/tariff/menzioni.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class MenzioniTest : public ::testing::Test {
protected:
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbModelli, sql); }
    static QString ripeti(char c, int n) { return QString(n, QLatin1Char(c)); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(MenzioniTest, CompressedLinesAreStoredWithTheirMarkAndComeBackCompressed) {
    op.expectBox("MENZIONE INESISTENTE: INSERISCI", vk::vbYes, "VORKAN - INSERIMENTO0");
    op.onShow("Menzioni", [](FormDriver& d) {
        auto& f = static_cast<Menzioni&>(d.form());
        EXPECT_EQ(f.caption(), "GESTIONE MENZIONI CODIFICATE");
        d.type("m1").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO MENZIONI");
        EXPECT_EQ(f.txt(1).text(), " ");  // the insert question leaves the lines as they are
        EXPECT_EQ(d.focusedName(), "txt(4)");  // Enter from the code moves down, past lines 1 to 3
        d.type("quarta");
        // Line 1 compressed takes 65 characters.
        d.focus("txt", 1).press(vbKeyF12);
        EXPECT_TRUE(f.Lcpx[0]->visible());
        EXPECT_EQ(f.txt(1).maxLength(), 65);
        EXPECT_EQ(f.txt(1).font().size, 7.5);
        EXPECT_EQ(f.StatusBar1.panelText(1), "F2=Uscita,   F12=Decomprimi riga");
        f.txt(1).setText(ripeti('A', 65));
        // Line 10 compressed takes 92; line 13 is compressed but left empty.
        d.focus("txt", 10).press(vbKeyF12);
        EXPECT_EQ(f.txt(10).maxLength(), 92);
        f.txt(10).setText(ripeti('B', 92));
        d.focus("txt", 13).press(vbKeyF12);
        // A plain line whose first character is "~" is stored as typed.
        d.focus("txt", 5);
        EXPECT_EQ(f.StatusBar1.panelText(1), "F2=Uscita,  F12=Comprimi riga");
        d.type("~tilde");
        d.click("CmdA", 1);
        EXPECT_EQ(f.caption(), "GESTIONE MENZIONI CODIFICATE");
        EXPECT_EQ(f.Cod1.text(), "M1");
        EXPECT_FALSE(f.Lcpx[0]->visible());  // cleared lines are plain again
        EXPECT_EQ(f.txt(1).maxLength(), 39);
        EXPECT_EQ(stato::esiti.RecMenz.MenzCodice, "M1");
        EXPECT_EQ(stato::esiti.RecMenz.Righe[0], QStringLiteral("~") + ripeti('A', 65));
        EXPECT_EQ(stato::esiti.RecMenz.Righe[12], ripeti(' ', 73));

        // Shown again: the marks become compressed lines without their "~".
        d.focus("Cod1").type("M1").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE MENZIONI ");
        EXPECT_EQ(f.txt(1).text(), ripeti('A', 65));
        EXPECT_TRUE(f.Lcpx[0]->visible());
        EXPECT_EQ(f.txt(1).font().size, 7.5);
        EXPECT_EQ(f.txt(5).text(), "TILDE");
        EXPECT_TRUE(f.Lcpx[4]->visible());
        EXPECT_EQ(f.txt(5).maxLength(), 72);  // typing can go on to the compressed width
        EXPECT_FALSE(f.Lcpx[12]->visible());  // the empty compressed line came back plain
        EXPECT_EQ(f.txt(4).text(), "QUARTA");
        // ANNULLA and another code: every line starts plain.
        d.click("CmdA", 3);
        EXPECT_FALSE(f.Lcpx[0]->visible());
        EXPECT_EQ(f.txt(1).font().size, 11.25);
        d.click("CmdA", 0);
    });
    MostraMenzioni();
    EXPECT_EQ(valore("SELECT Menz31Descrizione1 || '|' || Menz31Descrizione4 || '|' || Menz31Descrizione5 || '|' || "
                     "length(Menz44Descrizione2) || '|' || Menz44Descrizione5 AS v FROM TabellaMenzioni WHERE MenzCodice = 'M1'"),
              QStringLiteral("~") + ripeti('A', 65) + "|QUARTA|~TILDE|93|");
    // USCITA empties the code handed back, even after a save.
    EXPECT_EQ(stato::esiti.RecMenz.MenzCodice, QString());
}

TEST_F(MenzioniTest, DecompressingKeepsALongerTextWhichIsThenStoredPlain) {
    ditta.sql("INSERT INTO TabellaMenzioni (MenzCodice, Menz31Descrizione2) VALUES ('L', ?)", {QStringLiteral("~") + ripeti('C', 60)});
    op.onShow("Menzioni", [](FormDriver& d) {
        auto& f = static_cast<Menzioni&>(d.form());
        d.type("L").press(vbKeyReturn);
        d.focus("txt", 2).press(vbKeyF12);
        EXPECT_FALSE(f.Lcpx[1]->visible());
        EXPECT_EQ(f.txt(2).maxLength(), 43);
        EXPECT_EQ(f.txt(2).text(), ripeti('C', 60));
        EXPECT_EQ(f.StatusBar1.panelText(1), "F2=Uscita,   F12=Comprimi riga");
        d.click("CmdA", 1);
        d.click("CmdA", 0);
    });
    MostraMenzioni();
    EXPECT_EQ(valore("SELECT Menz31Descrizione2 AS v FROM TabellaMenzioni"), ripeti('C', 60));
}

TEST_F(MenzioniTest, UpAndDownStopOnlyOnLinesFourToTwelve) {
    ditta.sql("INSERT INTO TabellaMenzioni (MenzCodice) VALUES ('K')");
    op.onShow("Menzioni", [](FormDriver& d) {
        d.type("K").press(vbKeyUp);
        EXPECT_EQ(d.focusedName(), "txt(12)");
        d.press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "txt(4)");
        d.focus("txt", 13).press(vbKeyReturn);  // Enter is Down, in the last line too
        EXPECT_EQ(d.focusedName(), "txt(4)");
        d.focus("txt", 1).press(vbKeyUp);
        EXPECT_EQ(d.focusedName(), "txt(12)");
        d.press(vbKeyEscape);
        EXPECT_EQ(d.focusedName(), "txt(12)");
        // Typing is upper case, and a full line moves down as Down does.
        d.focus("txt", 9).type(QString(42, QLatin1Char('x')));
        EXPECT_EQ(d.focusedName(), "txt(9)");
        d.type("x");
        EXPECT_EQ(d.focusedName(), "txt(10)");
        EXPECT_EQ(d.get<TextBox>("txt", 9).text(), QString(43, QLatin1Char('X')));
        d.click("CmdA", 0);
    });
    MostraMenzioni();
}

TEST_F(MenzioniTest, TheCodeListShowsEveryMentionWithItsTextsAndOpensOnTheFirst) {
    ditta.sql("INSERT INTO TabellaMenzioni (MenzCodice, Menz31Descrizione1, Menz44Descrizione1) VALUES "
              "('B2', '~STRETTA', 'NOTA'), ('A1', 'UNO', NULL), ('C3', NULL, NULL)");
    op.expectBox("CONFERMI LA CANCELLAZIONE DELLA MENZIONE", vk::vbYes, "VORKAN - ELIMINAZIONE0");
    op.onShow("Menzioni", [](FormDriver& d) {
        auto& f = static_cast<Menzioni&>(d.form());
        d.type("C").press(vbKeyF4);
        ASSERT_TRUE(f.List1.visible());
        EXPECT_EQ(f.List1.lines(), (QStringList{"A1               - UNO", "B2               - ~STRETTANOTA",
                                                "C3               - "}));
        EXPECT_EQ(f.List1.listIndex(), 0);  // the first, whatever was typed
        d.press(vbKeyDown).press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE MENZIONI ");
        EXPECT_EQ(f.Cod1.text(), "B2");
        EXPECT_EQ(f.txt(9).text(), "NOTA");
        d.click("CmdA", 2);
        EXPECT_EQ(f.caption(), "GESTIONE MENZIONI CODIFICATE");
        d.click("CmdA", 0);
    });
    MostraMenzioni();
    EXPECT_EQ(valore("SELECT group_concat(MenzCodice) AS v FROM TabellaMenzioni"), "A1,C3");
}
