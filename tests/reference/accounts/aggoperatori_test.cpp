// The operators: a new row's fixed columns, the checks of the traffic type,
// the customs office and the model (in the application's flow), the model
// list, the operator list, and the blank stored for an empty field.
#include "reference/accounts/aggoperatori.h"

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

// The operators screen is scripted from the first code typed to the closing click, and the tests
// then read TabellaOperatore to see what was really stored. The seeded rows are shared by every
// test, so the list positions and record counts expected below follow from them. The application's
// state (stato::) is global: a test that depends on the current model sets or clears it before the
// screen is shown.
class AggOperatoriTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three import models and one export model. The tests run in the import flow, so EXPORT-A
        // exists and must still be refused. ZETA has a NULL name, which the list has to show as
        // blank.
        ditta.sql("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome) VALUES ('I', 'IMPORT-A', 'IMPORTAZIONI A'), "
                  "('I', 'IMPORT-B', 'IMPORTAZIONI B'), ('I', 'ZETA', NULL), ('E', 'EXPORT-A', 'ESPORTAZIONI')");
        ditta.sql("INSERT INTO DOGANE (CODICE, Descrizione) VALUES ('076100', 'GENOVA')");
        // AB is also the beginning of ABC, so a search for AB has two matches. Only two columns
        // are filled; the others stay NULL until a confirm writes them.
        ditta.sql("INSERT INTO TabellaOperatore (OpeCodice, OpeDescrizione) VALUES ('AB', 'ANNA BIANCHI'), ('ABC', 'ALDO BRUNI')");
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbAnagrafica, sql); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(AggOperatoriTest, ANewOperatorGetsBlanksAndTheFixedColumns) {
    op.expectBox("CODICE OPERATORE INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.onShow("AggOperatori", [](FormDriver& d) {
        auto& f = static_cast<AggOperatori&>(d.form());
        EXPECT_EQ(f.caption(), "GESTIONE OPERATORI");
        d.type("rs").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO OPERATORE");
        // Two Downs go from field 1 to field 3, the traffic type, and leave field 2 blank on the
        // way. Unlike a branch's name, the description is stored in capitals.
        d.type("rossi").press(vbKeyDown).press(vbKeyDown).type("e");
        d.focus("Btxt", 1).press(vbKeyUp);  // from field 1 Up goes to the last document slot
        EXPECT_EQ(d.focusedName(), "Btxt(19)");
        d.press(vbKeyReturn);  // Enter in the last field moves on to CONFERMA
        EXPECT_EQ(d.focusedName(), "Cmdv(1)");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "GESTIONE OPERATORI");
        // The two seeded operators plus RS, so the total is counted again after the insert.
        EXPECT_EQ(f.StatusBar1.panelText(2), " Record totali=3");
        d.click("Cmdv", 0);
    });
    MostraAggOperatori();
    // An empty place between two bars is an empty string. A NULL in any of these columns would
    // turn the whole joined value into NULL, so the comparison also proves that the blanks were
    // written.
    EXPECT_EQ(valore("SELECT OpeDescrizione || '|' || OpeReparto || '|' || OpeIE || '|' || OpeFilialeAppartenenza || '|' || "
                     "OpeDocumento12 || '|' || OpeTraffico || '|' || OpeLingua1 || OpeLingua12 || '|' || OpeFirmaBitmap || '|' || "
                     "Opefinestra10 || '|' || OpeCorrispondente || OpeAbilitaCosti || '|' || OpecostoTratta AS v "
                     "FROM TabellaOperatore WHERE OpeCodice = 'RS'"),
              "ROSSI||E|||D|11|F||00|0.0");
}

TEST_F(AggOperatoriTest, TrafficOfficeAndModelAreChecked) {
    // The model being edited. It is second among the import models, which is why the list further
    // down opens with index 1 selected.
    stato::modello.TipoDichiarazione.DicCodice = QStringLiteral("IMPORT-B");
    // One box for each refusal, in the order the script provokes them. In the numbered titles the
    // number is the index of the Btxt at fault: 3 traffic type, 4 customs office, 5 model.
    op.expectBox("INDICARE IL TIPO DI TRAFFICO:\nI=IMPORT, E=EXPORT", vbOK, "VORKAN - ERRORE N. 3");
    op.expectBox("SEZIONE DOGANALE INESISTENTE", vbOK, "VORKAN - ERRORE N. 4");
    op.expectBox("MODELLO DI BOLLA INESISTENTE", vbOK, "VORKAN - ERRORE N. 5");
    op.expectBox("NESSUN MODELLO IMPORT PER LA RADICE IMPOSTATA", vbOK, "");
    op.onShow("AggOperatori", [](FormDriver& d) {
        auto& f = static_cast<AggOperatori&>(d.form());
        d.type("AB").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE OPERATORE");
        EXPECT_EQ(f.Btxt(1).text(), "ANNA BIANCHI");
        d.press(vbKeyDown).press(vbKeyDown).type("x").press(vbKeyDown);  // refused
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        // The new key replaces the refused x without a Backspace, since the field then reads just
        // I.
        d.type("i").press(vbKeyDown);
        EXPECT_EQ(f.Btxt(3).text(), "I");
        EXPECT_EQ(d.focusedName(), "Btxt(4)");
        d.type("99").press(vbKeyDown);  // no such office
        EXPECT_EQ(d.focusedName(), "Btxt(4)");
        d.type("076100");  // the last digit fills the field and moves on
        EXPECT_EQ(d.focusedName(), "Btxt(5)");
        d.type("EXPORT-A").press(vbKeyDown);  // a model of the other flow
        EXPECT_EQ(d.focusedName(), "Btxt(5)");
        // F4 with a root no model begins with.
        d.press(vbKeyF4);
        EXPECT_FALSE(f.Picture2.visible());
        // F4 on a blank field: every model of the flow, the one being edited selected.
        for (int i = 0; i < 8; ++i) d.press(vbKeyBack);
        d.press(vbKeyF4);
        ASSERT_TRUE(f.Picture2.visible());
        EXPECT_EQ(d.focusedName(), "DicCod");
        ASSERT_EQ(f.DicCod.listCount(), 3);
        // The code is padded to 20 characters before the dash, so the names line up whatever the
        // length of the code.
        EXPECT_EQ(f.DicCod.list(0), QStringLiteral("IMPORT-A            -IMPORTAZIONI A"));
        EXPECT_EQ(f.DicCod.list(2), QStringLiteral("ZETA                -"));
        EXPECT_EQ(f.DicCod.listIndex(), 1);
        // Up goes from IMPORT-B at 1 to IMPORT-A at 0; Enter copies the code only, closes the
        // panel and gives the focus back to the field.
        d.press(vbKeyUp).press(vbKeyReturn);
        EXPECT_FALSE(f.Picture2.visible());
        EXPECT_EQ(f.Btxt(5).text(), "IMPORT-A");
        EXPECT_EQ(d.focusedName(), "Btxt(5)");
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    MostraAggOperatori();
    EXPECT_EQ(valore("SELECT OpeIE || '|' || Opedogana || '|' || Opedichiarante || '|' || OpeTraffico AS v FROM TabellaOperatore "
                     "WHERE OpeCodice = 'AB'"),
              "I|076100|IMPORT-A|D");
    // Modified, not created: the columns of a new row stay unwritten.
    EXPECT_EQ(valore("SELECT OpeFirmaBitmap AS v FROM TabellaOperatore WHERE OpeCodice = 'AB'"), "<null>");
}

TEST_F(AggOperatoriTest, ConfirmRefusesAModelOfTheOtherFlowAndTheModelListFillsTheTraffic) {
    op.expectBox("ATTENZIONE NON ESISTE IL MODELLO INDICATO IN IMPORT", vbOK, "");
    op.onShow("AggOperatori", [](FormDriver& d) {
        auto& f = static_cast<AggOperatori&>(d.form());
        // F4 on the code lists the operators, the last one beginning with the text selected.
        d.type("AB").press(vbKeyF4);
        ASSERT_TRUE(f.List1.visible());
        EXPECT_EQ(f.List1.list(1), "ABC   - ALDO BRUNI");
        EXPECT_EQ(f.List1.listIndex(), 1);
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(1).text(), "ALDO BRUNI");
        d.focus("Btxt", 5);
        d.press(vbKeyF4).press(vbKeyReturn);  // the first model; the blank traffic type takes the flow
        EXPECT_EQ(f.Btxt(3).text(), "I");
        EXPECT_EQ(f.Btxt(5).text(), "IMPORT-A");
        // The text is set by code, so no key or list has checked it. The box expected is the one
        // of CONFERMA, with its own wording, not the one shown on leaving the field.
        f.Btxt(5).setText("EXPORT-A");
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "VARIAZIONE OPERATORE");
        d.click("Cmdv", 0);
    });
    MostraAggOperatori();
    // The dash stands for NULL: the refused confirm stored neither EXPORT-A nor the IMPORT-A
    // picked before it.
    EXPECT_EQ(valore("SELECT OpeDescrizione || '|' || coalesce(Opedichiarante, '-') AS v FROM TabellaOperatore WHERE OpeCodice = 'ABC'"),
              "ALDO BRUNI|-");
}

TEST_F(AggOperatoriTest, CancelOnTheModelsThatWillNotOpenClosesTheScreen) {
    ditta.sql("DROP TABLE TabellaModelli");
    // Retry tries the opening again and fails again, as the table is still gone; Cancel then gives
    // up. Two boxes in all, and the call returns without a form.
    op.expectBox("", vk::vbRetry, "ERRORE IN APERTURA TABELLA MODELLI");
    op.expectBox("", vk::vbCancel, "ERRORE IN APERTURA TABELLA MODELLI");
    MostraAggOperatori();  // no form is shown
    EXPECT_EQ(op.boxes().size(), 2u);
}

TEST_F(AggOperatoriTest, AModelLeftWithoutATrafficTypeSendsTheFocusToTheTrafficType) {
    op.expectBox("INDICARE IL TIPO DI TRAFFICO:\nI=IMPORT, E=EXPORT", vbOK, "VORKAN - ERRORE N. 3");
    op.onShow("AggOperatori", [](FormDriver& d) {
        auto& f = static_cast<AggOperatori&>(d.form());
        d.type("AB").press(vbKeyReturn);
        // The model can only be checked against a flow, so with field 3 blank the traffic type is
        // asked for first. The model typed is kept, and is the one stored at the end.
        d.focus("Btxt", 5).type("IMPORT-B").press(vbKeyDown);  // field 3 never entered
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        d.type("i").press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(4)");
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE OPERATORI");
        d.click("Cmdv", 0);
    });
    MostraAggOperatori();
    EXPECT_EQ(valore("SELECT OpeIE || '|' || Opedichiarante AS v FROM TabellaOperatore WHERE OpeCodice = 'AB'"), "I|IMPORT-B");
}

TEST_F(AggOperatoriTest, ADoubleClickOnTheOfficeOrTheModelLooksItUpAsF4Does) {
    // The current model decides the line selected in the list. With none set, Enter further down
    // takes the first line, IMPORT-A; a leftover IMPORT-B would move the selection to the second.
    stato::modello.TipoDichiarazione.DicCodice.clear();
    op.onShow("AggOperatori", [this](FormDriver& d) {
        auto& f = static_cast<AggOperatori&>(d.form());
        d.type("AB").press(vbKeyReturn);
        // The lookup opens inside the double click on the office, so its script has to be
        // registered before that click. g drives the lookup's form while d still belongs to the
        // operators screen.
        op.onShow("GesTab", [](FormDriver& g) {
            EXPECT_EQ(stato::ricerca.TabellaCorrente, "DOGANE");
            g.doubleClickLine("Lista", 0);
        });
        f.doubleClick(f.Btxt(4));
        EXPECT_EQ(f.Btxt(4).text(), "076100");
        op.check();
        f.doubleClick(f.Btxt(5));
        ASSERT_TRUE(f.Picture2.visible());
        EXPECT_EQ(d.focusedName(), "DicCod");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(5).text(), "IMPORT-A");
        EXPECT_EQ(f.Btxt(3).text(), "I");
        d.click("Cmdv", 0);
    });
    MostraAggOperatori();
}
