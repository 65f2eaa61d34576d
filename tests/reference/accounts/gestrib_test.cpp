// The tax codes: the customs code (the code itself when blank, a code of the
// table when a row is changed), the type list, the sign and base combos,
// and a stored type the list does not know, kept as it is.
#include "reference/accounts/gestrib.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbOK;
using vk::vbYes;

namespace {

class GesTribTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO TRIBUTI (CODICE, Descrizione, Tributo, tipo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4, Segno) VALUES "
                  "('A00', 'DAZIO', 'A00', 'X', 'N', 'N', 'S', 's', NULL, NULL), "
                  "('B00', 'IVA', 'B00', 'I', 'N', 'N', 'N', 'N', 'N', '+')");
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbTabelle, sql); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(GesTribTest, ANewCodeTakesItsOwnCustomsCodeAndTheCombosValues) {
    op.expectBox("CODICE TRIBUTO INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.onShow("GesTrib", [](FormDriver& d) {
        auto& f = static_cast<GesTrib&>(d.form());
        EXPECT_EQ(f.caption(), "GESTIONE DEI TRIBUTI");
        d.type("C10").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO CODICE TRIBUTO");
        EXPECT_EQ(f.cmbTipo.text(), " ");
        EXPECT_EQ(f.cmbSegno.text(), "+");
        EXPECT_EQ(f.cmbBasi(0).text(), "NO");
        d.type("Diritti vari").press(vbKeyDown);  // Down goes to the customs code ...
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        d.press(vbKeyDown);  // ... and back
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.press(vbKeyReturn).press(vbKeyReturn);  // the customs code left blank takes the code itself
        EXPECT_EQ(f.Btxt(2).text(), "C10");
        EXPECT_EQ(d.focusedName(), "cmbTipo");
        d.clickLine("cmbTipo", 2);  // " IVA ... I"
        d.focus("cmbSegno").press(vbKeyBack);  // emptied
        d.focus("cmbBasi", 2).press(vbKeyBack).press(vbKeyBack).type("Si");
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE DEI TRIBUTI");
        d.click("Cmdv", 0);
    });
    MostraGesTrib();
    EXPECT_EQ(valore("SELECT Descrizione || '|' || Tributo || '|' || tipo || '|' || MkBase0 || MkBase1 || MkBase2 || MkBase3 || MkBase4 "
                     "|| '|' || Segno || '|' AS v FROM TRIBUTI WHERE CODICE = 'C10'"),
              "Diritti vari|C10|I|NNSNN||");
}

TEST_F(GesTribTest, AChangedCodeNeedsACustomsCodeOfTheTableAndKeepsAnUnknownType) {
    op.expectBox("TRIBUTO NON INDICATO O INESISTENTE", vbOK, "VORKAN - ERRORE N. 2");
    op.onShow("GesTrib", [](FormDriver& d) {
        auto& f = static_cast<GesTrib&>(d.form());
        d.type("A00").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE TRIBUTO");
        // The type "X" is not in the list: shown as it is.
        EXPECT_TRUE(f.cmbTipo.text().endsWith('X'));
        EXPECT_EQ(f.cmbBasi(2).text(), "SI");
        EXPECT_EQ(f.cmbBasi(3).text(), "NO");  // a stored "s" is not "S"
        EXPECT_EQ(f.cmbBasi(4).text(), "NO");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        d.press(vbKeyBack).press(vbKeyBack).press(vbKeyBack).type("ZZZ").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");  // refused
        d.press(vbKeyBack).press(vbKeyBack).press(vbKeyBack).type("B00").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "cmbTipo");
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    MostraGesTrib();
    EXPECT_EQ(valore("SELECT Tributo || '|' || tipo || '|' || MkBase2 || MkBase3 || MkBase4 || '|' || Segno AS v FROM TRIBUTI "
                     "WHERE CODICE = 'A00'"),
              "B00|X|SNN|+");
}

TEST_F(GesTribTest, ARefusedWriteIsReportedAndKeepsTheModeAndTheTextTyped) {
    ditta.sql("CREATE TEMP TRIGGER no_tributi BEFORE UPDATE ON TRIBUTI BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    op.expectBox("TABELLA TRIBUTI", vbOK, "VORKAN: ERRORE UPDATE");
    op.onShow("GesTrib", [](FormDriver& d) {
        auto& f = static_cast<GesTrib&>(d.form());
        d.type("b00").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE TRIBUTO");
        d.press(vbKeyEnd).type(" NAZIONALE");
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "VARIAZIONE TRIBUTO");
        EXPECT_EQ(f.Btxt(1).text(), "IVA NAZIONALE");
        d.click("Cmdv", 0);
    });
    MostraGesTrib();
    EXPECT_EQ(valore("SELECT Descrizione AS v FROM TRIBUTI WHERE CODICE = 'B00'"), "IVA");
}

TEST_F(GesTribTest, TheCodeChosenInTheLookUpIsShownOnceTheKeyFieldIsLeft) {
    op.onShow("GesTab", [](FormDriver& g) { g.doubleClickLine("Lista", 1); });
    op.onShow("GesTab", [](FormDriver& g) { g.doubleClickLine("Lista", 0); });
    op.onShow("GesTrib", [](FormDriver& d) {
        auto& f = static_cast<GesTrib&>(d.form());
        f.doubleClick(f.Cod1);  // a double click on the key opens nothing
        d.press(vbKeyF4);
        EXPECT_EQ(f.Cod1.text(), "B00");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE TRIBUTO");
        EXPECT_EQ(f.Btxt(1).text(), "IVA");
        EXPECT_EQ(f.cmbTipo.text().right(1), "I");
        // On the customs code a double click is its F4.
        f.Btxt(2).setText(QString());
        f.doubleClick(f.Btxt(2));
        EXPECT_EQ(f.Btxt(2).text(), "A00");
        d.click("Cmdv", 0);
    });
    MostraGesTrib();
}
