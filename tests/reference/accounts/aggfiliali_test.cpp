// The branches: the head office named by field 2 must exist (or be the
// branch itself), its name is shown beside it, and every code column
// that names the head office is written with it.
#include "reference/accounts/aggfiliali.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbNo;
using vk::vbOK;
using vk::vbYes;

namespace {

// The branch screen is driven end to end: a test queues the boxes it expects, registers a script
// for the screen, calls MostraAggFiliali, which runs that script, and reads the stored row back by
// SQL. Boxes and script must be in place before the call, because the form is finished with when
// it returns. ditta is declared before op, so the company data outlives the operator.
class AggFilialiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A chain of head offices: MA names MI, MI names GE and GE names itself. MA must therefore
        // show MILANO, one step up, and not GENOVA.
        ditta.sql("INSERT INTO TabellaFiliale (FilFiliale, FilDescrizione, FilCodiceSede) VALUES "
                  "('GE', 'GENOVA', 'GE'), ('MI', 'MILANO', 'GE'), ('MA', 'MALPENSA', 'MI')");
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbAnagrafica, sql); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

const QString kSedeErrata = QStringLiteral("CODICE FILIALE DELLA SEDE ERRATO O NON INDICATO");

}  // namespace

TEST_F(AggFilialiTest, HeadOfficeMustExistAndIsWrittenIntoEveryCodeColumn) {
    op.expectBox("CODICE FILIALE INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.expectBox(kSedeErrata, vbOK, "VORKAN - ERRORE N. 2");
    op.onShow("AggFiliali", [](FormDriver& d) {
        auto& f = static_cast<AggFiliali&>(d.form());
        EXPECT_EQ(f.caption(), "GESTIONE FILIALI");
        d.type("to").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO FILIALE");
        d.type("Torino").press(vbKeyReturn);  // the name keeps its case
        EXPECT_EQ(f.Btxt(1).text(), "Torino");
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        // Up leaves the field backwards, which shows that the check does not depend on going
        // forward with Enter.
        d.type("zz").press(vbKeyUp);  // an unknown head office keeps the focus
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        EXPECT_EQ(f.Btxt(2).text(), "ZZ");
        d.press(vbKeyBack).press(vbKeyBack).type("mi").press(vbKeyUp);
        EXPECT_EQ(f.txtSede.text(), "MILANO");
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    MostraAggFiliali();
    // Seven code columns follow the name, so MI must appear seven times. In SQL a NULL joined with
    // || makes the whole result NULL, so a single column left unwritten fails the comparison.
    EXPECT_EQ(valore("SELECT FilDescrizione || '|' || FilCodiceSede || FilChiFattura || FilChiFaContabilita || "
                     "FilAChiTrasferiscoDogana || FilAchiTrasferiscoDocumenti || FilAchiTrasferiscoFatture || "
                     "FilAChiTrasferiscoContabilita AS v FROM TabellaFiliale WHERE FilFiliale = 'TO'"),
              "Torino|MIMIMIMIMIMIMI");
}

TEST_F(AggFilialiTest, ConfirmChecksEveryFieldAndABranchMayBeItsOwnHeadOffice) {
    op.expectBox("CODICE FILIALE INESISTENTE: INSERISCI", vbYes);
    op.expectBox(kSedeErrata, vbOK, "VORKAN - ERRORE N. 2");
    op.expectBox("INDICARE LA DESCRIZIONE DELLA FILIALE", vbOK, "VORKAN - ERRORE N. 1");
    op.onShow("AggFiliali", [](FormDriver& d) {
        auto& f = static_cast<AggFiliali&>(d.form());
        d.type("BO").press(vbKeyReturn).type("BOLOGNA").press(vbKeyReturn);
        d.click("Cmdv", 1);  // field 2 blank: refused even though never left
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        EXPECT_EQ(f.caption(), "INSERIMENTO FILIALE");
        // BO is not in the table yet: it is accepted because it equals the code of the branch
        // being inserted.
        d.type("BO");
        // End puts the caret after the last letter, so the seven Backspaces remove the whole of
        // BOLOGNA.
        d.focus("Btxt", 1).press(vbKeyEnd);
        for (int i = 0; i < 7; ++i) d.press(vbKeyBack);
        d.click("Cmdv", 1);  // the name, emptied, is refused too
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.type("BOLOGNA").click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE FILIALI");
        d.click("Cmdv", 0);
    });
    MostraAggFiliali();
    EXPECT_EQ(valore("SELECT FilCodiceSede AS v FROM TabellaFiliale WHERE FilFiliale = 'BO'"), "BO");
}

TEST_F(AggFilialiTest, CodeListSelectsTheLastMatchAndPicksIntoTheKeyField) {
    op.onShow("AggFiliali", [](FormDriver& d) {
        auto& f = static_cast<AggFiliali&>(d.form());
        // The list holds the whole table sorted by code (GE, MA, MI), not just the codes with M;
        // the text typed only chooses the selected line. From MI at index 2, Up reaches MA at
        // index 1.
        d.type("M").press(vbKeyF4);
        ASSERT_TRUE(f.List1.visible());
        ASSERT_EQ(f.List1.listCount(), 3);
        EXPECT_EQ(f.List1.list(0), "GE - GENOVA");
        EXPECT_EQ(f.List1.listIndex(), 2);  // MI, the last code beginning with M
        d.press(vbKeyUp).press(vbKeyReturn);
        EXPECT_FALSE(f.List1.visible());
        EXPECT_EQ(f.Cod1.text(), "MA");
        EXPECT_EQ(f.caption(), "VARIAZIONE FILIALE");
        EXPECT_EQ(f.Btxt(1).text(), "MALPENSA");
        EXPECT_EQ(f.txtSede.text(), "MILANO");
        d.click("Cmdv", 0);
    });
    MostraAggFiliali();
}
