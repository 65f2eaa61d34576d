// The delivery terms: the states ticked make STATO, each state's freight
// boxes its NOLI letters (read in either case, as the freight strip reads
// them), the patterns are kept as typed, and a term with no state is refused.
#include "reference/accounts/gesrese.h"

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

class GesReseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO RESE (CODICE, Descrizione, NOLI1, NOLI2, NOLI3, RIQ121, IVA2, STATO) VALUES "
                  "('FOB', 'FRANCO A BORDO', 'cE', 'ENC', '', '+F', '+F+E', '31')");
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbTabelle, sql); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

const QString kNessunoStato = QStringLiteral("IMPOSTARE LO STATO DEL LUOGO CONVENUTO");

}  // namespace

TEST_F(GesReseTest, ANewTermStoresItsStatesFreightLettersAndPatternsAsTyped) {
    op.expectBox("CODICE RESA INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.expectBox(kNessunoStato, vbOK, "");
    op.onShow("GesRese", [](FormDriver& d) {
        auto& f = static_cast<GesRese&>(d.form());
        EXPECT_EQ(f.caption(), "GESTIONE DELLE CONDIZIONI DI RESA");
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(f.frmStato(k).visible());
        d.type("cif").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO CONDIZIONI DI RESA");
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.type("Costo assicurazione nolo").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "chkNoli(0)");  // Enter moves on as Tab does
        d.click("chkNoli", 2).click("chkNoli", 0);  // Extra CEE, then Nazionale
        d.focus("Btxt", 2).type("+f+e").press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        d.press(vbKeyUp).press(vbKeyUp);  // from the first pattern Up goes to the description
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.click("Cmdv", 1);  // no state: refused, nothing written
        EXPECT_EQ(stato::messaggi.CampoErrato, 2);
        EXPECT_EQ(f.caption(), "INSERIMENTO CONDIZIONI DI RESA");
        d.click("chkStato", 2).click("chkStato", 0);
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE DELLE CONDIZIONI DI RESA");
        d.click("Cmdv", 0);
    });
    MostraGesRese();
    EXPECT_EQ(valore("SELECT CODICE || '|' || Descrizione || '|' || STATO || '|' || NOLI1 || '|' || NOLI2 || '|' || RIQ121 || '|' "
                     "|| RIQ461 || '|' AS v FROM RESE WHERE CODICE = 'CIF'"),
              "CIF|Costo assicurazione nolo|13|NE||+f+e||");
}

TEST_F(GesReseTest, AStoredTermShowsItsStatesAndLettersAndKeepsThemWithoutAState) {
    op.expectBox(kNessunoStato, vbOK, "");
    op.onShow("GesRese", [](FormDriver& d) {
        auto& f = static_cast<GesRese&>(d.form());
        d.type("FOB").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE CONDIZIONI DI RESA");
        EXPECT_EQ(f.Btxt(1).text(), "FRANCO A BORDO");
        // "31": states 1 and 3, the frame of state 2 hidden.
        EXPECT_EQ(f.chkStato(0).value(), vbChecked);
        EXPECT_EQ(f.chkStato(1).value(), vbUnchecked);
        EXPECT_EQ(f.chkStato(2).value(), vbChecked);
        EXPECT_FALSE(f.frmStato(1).visible());
        EXPECT_TRUE(f.frmStato(2).visible());
        // "cE": CEE and Extra CEE, as the freight strip takes them; "ENC": all three.
        EXPECT_EQ(f.chkNoli(0).value(), vbUnchecked);
        EXPECT_EQ(f.chkNoli(1).value(), vbChecked);
        EXPECT_EQ(f.chkNoli(2).value(), vbChecked);
        for (int j = 3; j < 6; ++j) EXPECT_EQ(f.chkNoli(j).value(), vbChecked);
        EXPECT_EQ(f.Btxt(2).text(), "+F");
        // Every state unticked: refused, the row keeps its values.
        d.click("chkStato", 0).click("chkStato", 2);
        EXPECT_FALSE(f.frmStato(0).visible());
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "VARIAZIONE CONDIZIONI DI RESA");
        // State 2 alone: the letters of every state are written, in upper case and in order.
        d.click("chkStato", 1);
        EXPECT_TRUE(f.frmStato(1).visible());
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    MostraGesRese();
    EXPECT_EQ(valore("SELECT STATO || '|' || NOLI1 || '|' || NOLI2 || '|' || NOLI3 || '|' || IVA2 AS v FROM RESE WHERE CODICE = 'FOB'"),
              "2|CE|NCE||+F+E");
}

TEST_F(GesReseTest, ADoubleClickOnTheKeyOpensNoLookUp) {
    op.onShow("GesRese", [](FormDriver& d) {
        auto& f = static_cast<GesRese&>(d.form());
        d.type("FO");
        f.doubleClick(f.Cod1);
        EXPECT_EQ(f.Cod1.text(), "FO");
        EXPECT_EQ(d.focusedName(), "Cod1");
        d.click("Cmdv", 0);
    });
    MostraGesRese();
}
