// The certificates: the five particulars as option pairs and the four tick
// boxes written as numbers, the short code list, the placement and the web
// consultation that drops the row being edited.
#include "reference/tariff/aggdocum.h"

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

// The code and the answers to come are set up first, because MostraAggDocum plays the whole script
// before the table can be read back. Each script is tied to a form's name, and a box that should
// appear has to be expected beforehand.
class AggDocumTest : public ::testing::Test {
protected:
    void SetUp() override {
        // N935 mixes the values a particular can hold: 1 is obligatory, 2 is optional, and 0 or
        // null leaves both buttons of the pair off. The null in Quantita is there to show that it
        // is read, and later stored, as 0.
        ditta.sql("INSERT INTO CERTIFICATI (CODICE, DescRidotta, Descrizione, NAZIONE, Anno, Identificativo, Quantita, "
                  "Unimisura, Deroga, Postuma, Trasporto, Accise) VALUES "
                  "('N935', 'FATTURA', 'FATTURA COMMERCIALE', 0, 2, 1, NULL, 0, 1, 0, 0, 1), "
                  "('N705', 'POLIZZA', 'POLIZZA DI CARICO', 1, 1, 1, 0, 0, 0, 0, 1, 0), "
                  "('C400', 'CERT', 'CERTIFICATO', 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    }
    // Reads back one value from the tables' database; the queries name their result v.
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbTabelle, sql); }

    vk::test::CompanyFixture ditta;
    // Declared after the fixture's data, so it is destroyed before the company folder it worked
    // on.
    CheckedOperator op;
};

}  // namespace

TEST_F(AggDocumTest, ShowsAndWritesTheParticularsAndTheTickBoxes) {
    op.onShow("AggDocum", [](FormDriver& d) {
        auto& f = static_cast<AggDocum&>(d.form());
        EXPECT_EQ(f.left(), 0);  // no position given: the top left corner
        EXPECT_EQ(f.top(), 0);
        // Enter on a code the table holds loads its row and turns the caption from management to
        // variation.
        d.type("N935").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE DEL CERTIFICATO");
        EXPECT_EQ(f.Btxt(2).text(), "FATTURA COMMERCIALE");
        EXPECT_FALSE(f.optObblig[0]->value());
        EXPECT_FALSE(f.optFacolt[0]->value());
        EXPECT_TRUE(f.optFacolt[1]->value());
        EXPECT_TRUE(f.optObblig[2]->value());
        EXPECT_FALSE(f.optObblig[3]->value() || f.optFacolt[3]->value());  // null reads as 0
        EXPECT_EQ(f.chkDeroga.value(), vbChecked);
        EXPECT_TRUE(f.chkDeroga.font().bold);
        EXPECT_EQ(f.chkDeroga.foreColor(), 0x0040C0);
        EXPECT_EQ(f.chkPostuma.foreColor(), 0x00C000);
        EXPECT_EQ(f.chkAccisa.value(), vbChecked);
        // Turn the country obligatory, the year from optional to obligatory, and tick transport.
        d.click(*f.optObblig[0]).click(*f.optObblig[1]).click(f.chkTrasporto).click(f.chkDeroga);
        EXPECT_FALSE(f.optFacolt[1]->value());
        // Button 1 stores the row and goes back to waiting for a code with the form still open;
        // button 0 then leaves it.
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE CERTIFICATI");
        EXPECT_FALSE(f.optObblig[0]->value());  // cleared for the next code
        d.click("Cmdv", 0);
    });
    MostraAggDocum();
    // Country goes 0 to 1, year 2 to 1, identification stays 1, the null quantity becomes 0 and
    // the unit stays 0: 11100. Deroga was ticked, so its click clears it, Postuma stays 0,
    // transport becomes 1 and excise stays 1: 0011. A column left null would make the whole joined
    // text null.
    EXPECT_EQ(valore("SELECT NAZIONE || Anno || Identificativo || Quantita || Unimisura || '|' || Deroga || Postuma || "
                     "Trasporto || Accise AS v FROM CERTIFICATI WHERE CODICE = 'N935'"),
              "11100|0011");
}

TEST_F(AggDocumTest, NewCodeStartsWithNothingAskedAndKeepsTheShortDescriptionsCase) {
    // The two boxes come in this order: the insert question on Enter after the unknown code, then
    // the refusal of the empty short description.
    op.expectBox("CODICE DEL CERTIFICATO INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.expectBox("INDICARE LA DESCRIZIONE DEL CERTIFICATO", vbOK, "VORKAN - ERRORE N. 1");
    op.onShow("AggDocum", [](FormDriver& d) {
        auto& f = static_cast<AggDocum&>(d.form());
        // The key is raised to upper case as it is entered, unlike the short description typed
        // below.
        d.type("y9999").press(vbKeyReturn);
        EXPECT_EQ(f.Cod1.text(), "Y9999");
        EXPECT_EQ(f.caption(), "INSERIMENTO DEL CERTIFICATO");
        d.press(vbKeyReturn);  // an empty short description is refused
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        // The refusal left the focus in Btxt(1), so the text lands there. Btxt(2) stays empty, and
        // the row is stored all the same.
        d.type("Fattura pro forma").click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    MostraAggDocum();
    // Nothing sits between the two bars because the long description is empty; the nine zeros are
    // the five particulars and the four tick boxes, written as 0 and not left null.
    EXPECT_EQ(valore("SELECT DescRidotta || '|' || Descrizione || '|' || NAZIONE || Anno || Identificativo || Quantita || "
                     "Unimisura || Deroga || Postuma || Trasporto || Accise AS v FROM CERTIFICATI WHERE CODICE = 'Y9999'"),
              "Fattura pro forma||000000000");
}

TEST_F(AggDocumTest, CodeListShowsFourCharactersAndWebDropsTheEdit) {
    stato::impostazioni.FileIni = ditta.folder().file("VorkanIm.ini");
    // Button 4 finds no address in the settings, says so and opens GesParam, which needs its own
    // script although it appears from inside AggDocum's.
    op.expectBox("Indirizzo WEB per consultazione OnLine non indicato");
    op.onShow("GesParam", [](FormDriver& d) { d.click("&USCITA"); });
    op.onShow("AggDocum", [](FormDriver& d) {
        auto& f = static_cast<AggDocum&>(d.form());
        d.type("N").press(vbKeyF4);
        ASSERT_EQ(f.List1.listCount(), 3);
        EXPECT_EQ(f.List1.list(0), "C400 CERTIFICATO");
        // The list runs in code order, not in the order of insertion: C400, N705, N935.
        EXPECT_EQ(f.List1.listIndex(), 2);  // N935, the last code beginning with N
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Cod1.text(), "N935");
        EXPECT_EQ(f.caption(), "VARIAZIONE DEL CERTIFICATO");
        // Typed but never stored, so the query at the end must still find FATTURA.
        d.focus("Btxt", 1).type("CAMBIATA");
        d.click("Cmdv", 4);
        EXPECT_EQ(f.caption(), "GESTIONE CERTIFICATI");
        EXPECT_TRUE(f.Cod1.enabled());
        EXPECT_EQ(f.Cod1.text(), "N935");
        d.click("Cmdv", 0);
    });
    MostraAggDocum(1060, 1020);
    EXPECT_EQ(valore("SELECT DescRidotta AS v FROM CERTIFICATI WHERE CODICE = 'N935'"), "FATTURA");
}
