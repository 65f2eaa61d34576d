// What the geography screens add to the maintenance form: the EU offices'
// two fields written trimmed in upper case, the customs offices' look-up
// that empties the name when left without a choice, the provinces' start key.
#include "reference/geography/aggdogane.h"
#include "reference/geography/aggprov.h"
#include "reference/geography/aggufcee.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbYes;

namespace {

class GeografiaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO DOGANE (CODICE, Descrizione) VALUES ('ROM', 'ROMA')");
        ditta.sql("INSERT INTO UFFICICEE (CODICE, Descrizione, RIQ51) VALUES ('DE001', 'HAMBURG', 'DE004700')");
        // The search slots are global and outlive a test. A key left behind by an earlier test
        // could otherwise decide what the next screen opens with.
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbTabelle, sql); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(GeografiaTest, EuOfficeFieldsAreUpperCaseTrimmedAndEnterReachesConfirm) {
    // The box and the script are queued before MostraAggUfCee, because both are used up while that
    // call runs. Only FR002 needs the insert question, since DE001 is already in the table.
    op.expectBox("UFFICIO CEE INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.onShow("AggUfCee", [](FormDriver& d) {
        auto& f = static_cast<AggUfCee&>(d.form());
        EXPECT_EQ(f.caption(), "GESTIONE UFFICI DOGANALI CEE");
        d.type("fr002").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO UFFICIO CEE");
        // Both texts go in with small letters, and the name also with blanks around it. The query
        // after the form closes must find "LE HAVRE" and "FR00".
        d.type("  le havre ").press(vbKeyReturn).type("fr00").press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");  // Up and Down do nothing here
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Cmdv(1)");
        d.press(vbKeyReturn);  // Enter on CONFERMA presses it
        EXPECT_EQ(f.caption(), "GESTIONE UFFICI DOGANALI CEE");
        d.focus("Cod1").type("DE001").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE UFFICIO CEE ");
        EXPECT_EQ(f.Btxt(2).text(), "DE004700");
        d.click("Cmdv", 0);
    });
    MostraAggUfCee();
    EXPECT_EQ(valore("SELECT Descrizione || '|' || RIQ51 AS v FROM UFFICICEE WHERE CODICE = 'FR002'"), "LE HAVRE|FR00");
}

TEST_F(GeografiaTest, CustomsOfficeLookUpLeftWithoutChoiceEmptiesTheName) {
    // The look-up opens from inside the other script, on F4, so its own script must be queued
    // first. This one leaves it without a choice.
    op.onShow("GesTab", [](FormDriver& d) { d.click("cmdRt", 2); });
    op.onShow("AggDogane", [](FormDriver& d) {
        auto& f = static_cast<AggDogane&>(d.form());
        d.type("XY").press(vbKeyF4);
        EXPECT_EQ(f.Cod1.text(), "XY");
        EXPECT_EQ(f.Btxt(1).text(), "");
        d.click("Cmdv", 0);
    });
    MostraAggDogane();
}

TEST_F(GeografiaTest, ProvincesOpenWithoutAStartKeyAndWithOne) {
    for (const char* inizio : {"", "RM"}) {
        SCOPED_TRACE(inizio);
        stato::ricerca.CodiceRicerca = QString::fromLatin1(inizio);
        op.onShow("AggProv", [inizio](FormDriver& d) {
            auto& f = static_cast<AggProv&>(d.form());
            // The comparison is trimmed, so a key box holding only blanks also passes for the
            // empty start key.
            EXPECT_EQ(f.Cod1.text().trimmed(), QString::fromLatin1(inizio));
            EXPECT_EQ(f.caption(), "PROVINCIE ITALIANE");
            EXPECT_EQ(f.Cod1.maxLength(), 2);
            EXPECT_EQ(f.Btxt(1).maxLength(), 20);
            d.click("Cmdv", 0);
        });
        MostraAggProv();
        // Called inside the loop, so whatever it reports carries the start key named by
        // SCOPED_TRACE.
        op.check();
    }
}

TEST_F(GeografiaTest, TableThatCannotOpenClosesAfterCancel) {
    ditta.sql("DROP TABLE UFFICICEE");
    op.expectBox("", vk::vbCancel, "ERRORE IN APERTURA TABELLA UFFICICEE");
    // No script is queued for the form: the error box is the only answer prepared, and CampoErrato
    // is what the caller can read afterwards.
    MostraAggUfCee();
    EXPECT_EQ(stato::messaggi.CampoErrato, 1);
}
