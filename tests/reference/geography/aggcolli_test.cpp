// The package types: the packing kind in two flags and the zero-count flag,
// the kind kept from one row to the next, the form's own code list, the
// columns of other programs kept, and a refused write.
#include "reference/geography/aggcolli.h"

#include "data/stato_dati.h"
#include "platform/db/workspace.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbOK;
using vk::vbYes;

namespace {

class ColliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO TabellaTipoColli (TclCodice, TclDescrizioneLingua1, TclDescrizioneLingua6, TclPalette, "
                  "TclContainer, TclCassaMobile, TclAmmessoZeroValore) VALUES "
                  "('CT', 'CARTONI', 'CT', 0, 0, 1, 0), ('PL', 'PALLET', NULL, 1, 1, 0, 1), ('RF', NULL, 'VR', 0, 1, 0, 1)");
    }
    QString riga(const QString& codice) const {
        return valoreSql(stato::archivi.DbAnagrafica,
                         QStringLiteral("SELECT ifnull(TclDescrizioneLingua1, '<null>') || '|' || ifnull(TclDescrizioneLingua6, '<null>') "
                                        "|| '|' || TclPalette || TclContainer || ifnull(TclCassaMobile, 'n') || TclAmmessoZeroValore "
                                        "AS v FROM TabellaTipoColli WHERE TclCodice = '%1'")
                             .arg(codice));
    }
    static AggColli& form(FormDriver& d) { return static_cast<AggColli&>(d.form()); }
    static int kind(AggColli& f) {
        for (int k = 0; k < 3; ++k)
            if (f.opzione(QStringLiteral("Option1"), k).value()) return k;
        return -1;
    }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(ColliTest, TheKindIsReadFromTheFlagsWrittenWithTheZeroCountFlagAndKeptForANewType) {
    op.expectBox("TIPO COLLO INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.onShow("AggColli", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.caption(), "GESTIONE TIPI COLLI");
        EXPECT_EQ(kind(f), 0);  // packed when the form opens
        // Both flags: unpacked wins; confirming drops the bulk flag.
        d.type("pl").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE TIPO COLLO ");
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        EXPECT_EQ(f.Btxt(1).text(), "PALLET");
        EXPECT_EQ(kind(f), 1);
        d.click("Cmdv", 1);
        EXPECT_EQ(f.Cod1.text(), "PL");
        d.focus("Cod1").type("CT").press(vbKeyReturn).click("Cmdv", 1);
        d.focus("Cod1").type("RF").press(vbKeyReturn);
        EXPECT_EQ(kind(f), 2);
        EXPECT_EQ(f.Btxt(2).text(), "VR");
        // ANNULLA, then a new code: the kind last shown, the description emptied, the customs code kept.
        d.click("Cmdv", 3).focus("Cod1").type("sc").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO TIPO COLLO");
        EXPECT_EQ(kind(f), 2);
        EXPECT_EQ(f.Btxt(1).text(), "");
        // The tab scheme: a full field does not move on; Enter does.
        d.type("sacchi").press(vbKeyReturn).type("sa");
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        d.click("Option1", 0).click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE TIPI COLLI");
        d.click("Cmdv", 0);
    });
    MostraAggColli();
    EXPECT_EQ(riga("PL"), "PALLET||1001");
    EXPECT_EQ(riga("SC"), "SACCHI|SA|0000");
    // The movable-case flag another program set stays.
    EXPECT_EQ(riga("CT"), "CARTONI|CT|0010");
}

TEST_F(ColliTest, TheCodeListShowsEveryTypeAndItsChoiceIsLookedUp) {
    op.onShow("AggColli", [](FormDriver& d) {
        auto& f = form(d);
        d.press(vbKeyF4);
        ASSERT_TRUE(f.List1.visible());
        ASSERT_EQ(f.List1.listCount(), 3);
        EXPECT_EQ(f.List1.list(0), "CT   -CARTONI                       -CT");
        EXPECT_EQ(f.List1.list(2), "RF   -                              -VR");
        EXPECT_EQ(f.List1.listIndex(), 0);  // the first line selected
        d.press(vbKeyDown).press(vbKeyReturn);
        EXPECT_FALSE(f.List1.visible());
        EXPECT_EQ(f.Cod1.text(), "PL");
        EXPECT_EQ(f.caption(), "VARIAZIONE TIPO COLLO ");
        // F4 on a description field opens nothing; after browsing the key field is disabled and F4 is refused.
        d.press(vbKeyF4);
        EXPECT_FALSE(f.List1.visible());
        d.click("Cmdv", 3).click("Muoviti", 0);
        EXPECT_EQ(f.Cod1.text(), "CT");
        EXPECT_FALSE(f.Cod1.enabled());
        d.press(vbKeyF4);
        EXPECT_FALSE(f.List1.visible());
        EXPECT_EQ(f.Cod1.text(), "CT");
        d.click("Cmdv", 0);
    });
    MostraAggColli();
}

TEST_F(ColliTest, ARefusedWriteIsRolledBackReportedAndKeepsTheMode) {
    ditta.sql("CREATE TEMP TRIGGER rifiuta BEFORE UPDATE ON TabellaTipoColli BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    op.expectBox("TIPO COLLI CT", vbOK, "VORKAN: ERRORE UPDATE");
    op.onShow("AggColli", [](FormDriver& d) {
        auto& f = form(d);
        d.type("CT").press(vbKeyReturn);
        d.get<TextBox>("Btxt", 1).setText("SCATOLE");
        d.click("Option1", 2).click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "VARIAZIONE TIPO COLLO ");
        EXPECT_EQ(f.Btxt(1).text(), "SCATOLE");
        EXPECT_EQ(kind(f), 2);
        d.click("Cmdv", 0);
    });
    MostraAggColli();
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_EQ(riga("CT"), "CARTONI|CT|0010");
}
