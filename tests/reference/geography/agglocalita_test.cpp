// The Italian places: the search by the beginning of the name, the key of
// place and postcode, the region list, the province check, the two look-ups
// and the hand-back to a caller that presets a place or a postcode.
#include "reference/geography/agglocalita.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbNo;
using vk::vbYes;

namespace {

// The tests run a whole session of the form as a script: SetUp seeds the tables and empties the
// search globals, op.onShow registers what to do once the form is up, and MostraAggLocalita shows
// it and so runs the script. Checks inside the script read the screen. Checks after the call read
// the rows left in LOCALITA and the values handed back in stato::ricerca. Boxes have to be
// expected before the key or click that raises them.
class LocalitaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RM and RO are the provinces of the seeded places. GE also serves as the valid province
        // of the new place and as the first code in the province look-up.
        ditta.sql("INSERT INTO PROVINCIE (CODICE, Descrizione) VALUES ('RM', 'ROMA'), ('RO', 'ROVIGO'), ('GE', 'GENOVA')");
        // ROMA is inserted with 00118 before 00100, so a search that followed insertion order
        // would show the wrong postcode. The 00100 row has a null prefix, and XYZ is a code that
        // the region list does not hold.
        ditta.sql("INSERT INTO LOCALITA (LocLocalita, LocCAP, LocProvincia, LocPrefisso, LocRegione) VALUES "
                  "('ROMA', '00118', 'RM', '06', 'LAZ'), ('ROMA', '00100', 'RM', NULL, 'LAZ'), "
                  "('ROVIGO', '45100', 'RO', '0425', 'XYZ'), ('GENOVA', '16100', 'GE', '010', 'LIG')");
        // These are globals that outlive the form. A place or postcode left by an earlier test
        // would act as a preset here and change what CONFERMA does.
        stato::ricerca.CapScelto.clear();
        stato::ricerca.LocalitaScelta.clear();
        stato::ricerca.ProvinciaScelta.clear();
    }
    // One NULL operand turns a whole SQL concatenation into NULL, so the prefix, the one column
    // seeded with a null, goes through ifnull. The marker also tells a null prefix from an empty
    // one.
    QString riga(const QString& localita, const QString& cap) const {
        return valoreSql(stato::archivi.DbTabelle,
                         QStringLiteral("SELECT LocLocalita || '|' || LocCAP || '|' || LocProvincia || '|' || "
                                        "ifnull(LocPrefisso, '<null>') || '|' || LocRegione AS v FROM LOCALITA "
                                        "WHERE LocLocalita = '%1' AND LocCAP = '%2'")
                             .arg(localita, cap));
    }
    // The inner query sorts before the rows are joined, so the two GENOVA rows read "16100,16121"
    // whichever was inserted first.
    QString righe(const QString& localita) const {
        return valoreSql(stato::archivi.DbTabelle,
                         QStringLiteral("SELECT group_concat(LocCAP, ',') AS v FROM "
                                        "(SELECT LocCAP FROM LOCALITA WHERE LocLocalita = '%1' ORDER BY LocCAP)")
                             .arg(localita));
    }
    // The cast is unchecked, so this holds only for the driver of an AggLocalita script. Scripts
    // for the look-ups opened from it reach their controls by name through get.
    static AggLocalita& form(FormDriver& d) { return static_cast<AggLocalita&>(d.form()); }

    vk::test::CompanyFixture ditta;
    // Declared after ditta, so it is built once the company data exists and destroyed before that
    // data goes.
    CheckedOperator op;
};

}  // namespace

TEST(Regioni, CodesAndNamesConvertBothWaysAndAnythingElseGivesEmptyText) {
    // Mode 1 turns a code into a name and mode 2 a name into a code. The blanks around VAL are
    // ignored, while LAZ in mode 2 gives nothing because it is a code and not a name.
    const struct {
        int modo;
        const char* testo;
        const char* atteso;
    } casi[] = {
        {1, "LAZ", "LAZIO"},     {1, " VAL ", "VALLE D'AOSTA"}, {1, "FRI", "FRIULI - VENEZIA GIULIA"},
        {1, "XYZ", ""},          {1, " ", ""},                  {2, "TRENTO", "TRE"},
        {2, "EMILIA ROMAGNA", "EMI"}, {2, " ", ""},             {2, "LAZ", ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(ConvertiRegione(c.modo, QString::fromLatin1(c.testo)), QString::fromLatin1(c.atteso));
    }
    // The table's own order, not sorted.
    EXPECT_STREQ(Regioni()[6].nome, "LIGURIA");
    // LAZIO standing after LIGURIA is what tells this order from an alphabetical one.
    EXPECT_STREQ(Regioni()[7].nome, "LAZIO");
    EXPECT_STREQ(Regioni()[19].codice, "VEN");
}

TEST_F(LocalitaTest, TheBeginningOfANameShowsTheFirstPlaceAtItsLowestPostcode) {
    op.onShow("AggLocalita", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.caption(), "GESTIONE DELLE LOCALITA' ITALIANE");
        EXPECT_EQ(f.StatusBar1.panelText(2), " Record totali=4");
        ASSERT_EQ(f.Combo1.listCount(), 21);
        EXPECT_EQ(f.Combo1.list(0), " ");
        EXPECT_EQ(f.Combo1.list(7), "LIGURIA");
        EXPECT_EQ(f.Combo1.list(8), "LAZIO");
        d.type("ro").press(vbKeyReturn);  // typed in upper case; Enter moves on as Tab
        EXPECT_EQ(f.caption(), "VARIAZIONE LOCALITA'");
        EXPECT_EQ(d.focusedName(), "Combo1");
        // Three rows begin with RO. Name order puts ROMA before ROVIGO, and postcode order puts
        // 00100 before 00118.
        EXPECT_EQ(f.Cod1.text(), "ROMA");
        EXPECT_EQ(f.Btxt(1).text(), "00100");
        EXPECT_EQ(f.Btxt(2).text(), "RM");
        // This is the description of province RM read from PROVINCIE. It only happens to equal the
        // name of the place.
        EXPECT_EQ(f.DesProv.caption(), "ROMA");
        EXPECT_EQ(f.Btxt(3).text(), " ");  // a null prefix
        EXPECT_EQ(f.Combo1.text(), "LAZIO");
        // The global holds the text that was typed, not the name of the place that was found.
        EXPECT_EQ(stato::ricerca.LocalitaScelta, "RO");
        // ANNULLA: the key field shows again the text it was last left with,
        // and the browse buttons walk place and postcode in key order from it.
        d.click("Cmdv", 3);
        EXPECT_EQ(f.Cod1.text(), "RO");
        // Browsing starts from the text RO, which is no row's key, so the first step forward lands
        // on the first key after it.
        d.click("Muoviti", 0);
        EXPECT_EQ(f.Cod1.text() + f.Btxt(1).text(), "ROMA00100");
        d.click("Muoviti", 0);
        EXPECT_EQ(f.Cod1.text() + f.Btxt(1).text(), "ROMA00118");
        EXPECT_EQ(f.Btxt(3).text(), "06");
        d.click("Muoviti", 0).click("Muoviti", 0);  // the last row stays
        EXPECT_EQ(f.Cod1.text(), "ROVIGO");
        EXPECT_EQ(f.Combo1.text(), " ");  // a code that names no region
        // Three steps back from ROVIGO: ROMA at 00118, ROMA at 00100, then GENOVA.
        d.click("Muoviti", 1).click("Muoviti", 1).click("Muoviti", 1);
        EXPECT_EQ(f.Cod1.text() + f.Btxt(1).text(), "GENOVA16100");
        EXPECT_EQ(f.Combo1.text(), "LIGURIA");
        // USCITA closes the form, which lets MostraAggLocalita return. A script that confirms
        // without a preset still needs it at the end.
        d.click("Cmdv", 0);
    });
    // The script above runs inside this call, so it has to be registered first.
    MostraAggLocalita();
}

TEST_F(LocalitaTest, ANewPlaceIsCheckedAndStoredAndTheScreenStaysWithoutAPreset) {
    op.onShow("AggLocalita", [this](FormDriver& d) {
        auto& f = form(d);
        // ROMAGNANO begins with ROMA, but the search looks for names that begin with the typed
        // text and not the other way round. The seeded ROMA rows therefore do not match and the
        // place counts as new.
        op.expectBox("LOCALITA' INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
        d.type("ROMAGNANO").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO LOCALITA' ITALIANE");
        EXPECT_EQ(d.focusedName(), "Combo1");
        d.clickLine("Combo1", 12).press(vbKeyReturn);  // PIEMONTE
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        op.expectBox("C.A.P. FORMALMENTE ERRATO O NON INDICATO", vk::vbOK, "VORKAN - ERRORE N. 1");
        // Four digits are not a postcode, so Enter raises the error and the focus stays in the
        // field.
        d.type("2806").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        // Emptied first so that the five digits typed next are the whole content. The fifth one
        // fills the field and moves the focus without Enter.
        d.get<TextBox>("Btxt", 1).setText("");
        d.type("28070");  // the full field moves on
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        EXPECT_EQ(f.StatusBar1.panelText(1), " F4=Ricerca");
        op.expectBox("PROVINCIA INESISTENTE", vk::vbOK, "VORKAN - ERRORE N. 2");
        // The second letter fills the field, which is enough to start the province check without
        // Enter. NO is not among the three seeded provinces.
        d.type("no");
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        // Setting the text directly does not move the focus as typing does, so Enter is needed to
        // run the check and go on.
        d.get<TextBox>("Btxt", 2).setText("GE");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.DesProv.caption(), "GENOVA");
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        d.press(vbKeyReturn);  // the last field sends Tab: CONFERMA
        EXPECT_EQ(d.focusedName(), "Cmdv(1)");
        d.click("Cmdv", 1);
        // No preset: back to browse, the confirmed place kept.
        EXPECT_EQ(f.caption(), "GESTIONE DELLE LOCALITA' ITALIANE");
        EXPECT_EQ(f.Cod1.text(), "ROMAGNANO");
        EXPECT_EQ(d.focusedName(), "Cod1");
        EXPECT_EQ(f.StatusBar1.panelText(2), " Record totali=5");
        EXPECT_EQ(stato::ricerca.CapScelto, "");
        EXPECT_EQ(stato::ricerca.LocalitaScelta, "");
        // Without a preset the place and postcode come back empty, but the province of the
        // confirmed row stays in its global.
        EXPECT_EQ(stato::ricerca.ProvinciaScelta, "GE");
        d.click("Cmdv", 0);
    });
    MostraAggLocalita();
    // The empty prefix is written as one blank, which the store keeps right-trimmed.
    EXPECT_EQ(riga("ROMAGNANO", "28070"), "ROMAGNANO|28070|GE||PIE");
}

TEST_F(LocalitaTest, ANewPostcodeForAShownPlaceAddsARowAndDeletionTakesOnlyTheShownOne) {
    op.onShow("AggLocalita", [this](FormDriver& d) {
        auto& f = form(d);
        // The first Enter finds the place and stops on the region; the second goes on to the
        // postcode.
        d.type("GENOVA").press(vbKeyReturn).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        // The postcode is part of the key, so confirming with another one inserts a second row
        // instead of changing the shown one. The fields not touched, such as prefix 010, go into
        // the new row as displayed.
        d.get<TextBox>("Btxt", 1).setText("16121");
        d.clickLine("Combo1", 0);  // no region
        d.click("Cmdv", 1);
        EXPECT_EQ(righe("GENOVA"), "16100,16121");
        EXPECT_EQ(riga("GENOVA", "16121"), "GENOVA|16121|GE|010|");
        // The region was blanked on screen before confirming, yet the row first shown keeps LIG:
        // only the new row took the change.
        EXPECT_EQ(riga("GENOVA", "16100"), "GENOVA|16100|GE|010|LIG");
        // Deleting the place shown at its lowest postcode leaves the other.
        d.focus("Cod1").type("GEN").press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(1).text(), "16100");
        // Answering No has to leave both the row and the variation mode, so the same row can be
        // deleted by the second click without a new search.
        op.expectBox("CONFERMI LA CANCELLAZIONE DELLA LOCALITA'", vbNo, "VORKAN - ELIMINAZIONE0");
        d.click("Cmdv", 2);
        EXPECT_EQ(f.caption(), "VARIAZIONE LOCALITA'");
        op.expectBox("CONFERMI LA CANCELLAZIONE DELLA LOCALITA'", vbYes, "VORKAN - ELIMINAZIONE0");
        d.click("Cmdv", 2);
        // The deletion goes by place and postcode together. By name alone it would have taken
        // 16121 as well.
        EXPECT_EQ(righe("GENOVA"), "16121");
        // The key field shows again the text it was last left with.
        EXPECT_EQ(f.Cod1.text(), "GEN");
        EXPECT_EQ(f.caption(), "GESTIONE DELLE LOCALITA' ITALIANE");
        d.click("Cmdv", 0);
    });
    MostraAggLocalita();
}

TEST_F(LocalitaTest, KeysMoveAmongTheThreeFieldsAndOnlyTheKeyAndProvinceHaveLookUps) {
    op.onShow("AggLocalita", [this](FormDriver& d) {
        auto& f = form(d);
        // F4 on the key field: the place search starts from the text typed;
        // the place chosen is shown at its lowest postcode.
        op.onShow("GesLocalita", [](FormDriver& g) {
            EXPECT_EQ(g.get<TextBox>("CodTab").text(), "RO");
            g.doubleClickLine("Lista", 1);  // ROMA at 00118
        });
        d.type("RO").press(vbKeyF4);
        EXPECT_EQ(f.caption(), "VARIAZIONE LOCALITA'");
        EXPECT_EQ(f.Cod1.text(), "ROMA");
        EXPECT_EQ(f.Btxt(1).text(), "00100");
        // After a choice in the look-up the focus lands on the postcode, whereas Enter on a found
        // key stops at the region.
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        EXPECT_EQ(stato::ricerca.LocalitaScelta, "ROMA");
        op.check();
        // F4 on the postcode, the prefix or the region opens nothing.
        d.press(vbKeyF4).press(vbKeyUp);
        // Up from the first of the three fields wraps round to the last; Down from there wraps
        // back to the first.
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        d.press(vbKeyF4).press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.focus("Combo1").press(vbKeyF4);
        EXPECT_EQ(f.Btxt(1).text(), "00100");
        // F4 on the province: the provinces' look-up, its choice and description.
        op.onShow("GesTab", [](FormDriver& g) {
            // GesTab serves several tables, and this global tells it which one to list.
            EXPECT_EQ(stato::ricerca.TabellaCorrente, "PROVINCIE");
            g.click("cmdRt", 0);
        });
        d.focus("Btxt", 2);
        // The RM of the shown row is blanked first, so the GE seen below can only come from the
        // look-up.
        f.Btxt(2).setText("  ");
        d.press(vbKeyF4);
        EXPECT_EQ(f.Btxt(2).text(), "GE");
        EXPECT_EQ(f.DesProv.caption(), "GENOVA");
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        d.click("Cmdv", 0);
    });
    MostraAggLocalita();
    EXPECT_EQ(riga("ROMA", "00100"), "ROMA|00100|RM|<null>|LAZ");  // USCITA writes nothing
}

TEST_F(LocalitaTest, APresetPlaceIsHandedBackByConfermaAndNothingByUscita) {
    stato::ricerca.LocalitaScelta = QStringLiteral("ROMA");
    // A blank postcode counts as none given. The place alone is the preset, and the search shows
    // its lowest postcode.
    stato::ricerca.CapScelto = QStringLiteral(" ");
    op.onShow("AggLocalita", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_TRUE(f.preimpostato());
        EXPECT_EQ(f.Cod1.text(), "ROMA");
        // The preset only fills the key field; the row is read when Enter leaves it.
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(1).text(), "00100");
        d.get<TextBox>("Btxt", 3).setText("06");
        // With a preset, CONFERMA saves, hands the values back and closes the form too, so no
        // USCITA follows.
        d.click("Cmdv", 1);
    });
    MostraAggLocalita();
    EXPECT_EQ(stato::ricerca.LocalitaScelta, "ROMA");
    EXPECT_EQ(stato::ricerca.CapScelto, "00100");
    EXPECT_EQ(stato::ricerca.ProvinciaScelta, "RM");
    EXPECT_EQ(riga("ROMA", "00100"), "ROMA|00100|RM|06|LAZ");

    // The globals still hold ROMA and 00100 from the first run, so this run starts with a preset
    // as well. USCITA has to empty them, or the caller would take its own values for a choice.
    op.onShow("AggLocalita", [](FormDriver& d) { d.click("Cmdv", 0); });
    MostraAggLocalita();
    EXPECT_EQ(stato::ricerca.LocalitaScelta + stato::ricerca.CapScelto + stato::ricerca.ProvinciaScelta, "");
}

TEST_F(LocalitaTest, APresetPostcodeAloneShowsItAndAnEmptyKeyIsRefused) {
    // The blank place leaves the postcode as the only preset. No seeded row has 28070, so it can
    // only be shown as it was given.
    stato::ricerca.LocalitaScelta = QStringLiteral(" ");
    stato::ricerca.CapScelto = QStringLiteral("28070");
    op.onShow("AggLocalita", [this](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.Btxt(1).text(), "28070");
        EXPECT_EQ(f.Cod1.text().trimmed(), "");
        op.expectBox("INDICARE UNA LOCALITA'", vk::vbOK, "VORKAN - CODICE0");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Cod1");
        // A new place empties the preset postcode.
        op.expectBox("LOCALITA' INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
        d.type("NOVALESA").press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(1).text(), "");
        // F2 leaves the form as USCITA does, and the preset is emptied in the same way.
        d.press(vbKeyF2);
    });
    MostraAggLocalita();
    EXPECT_EQ(stato::ricerca.LocalitaScelta + stato::ricerca.CapScelto + stato::ricerca.ProvinciaScelta, "");
}

TEST_F(LocalitaTest, ATableThatCannotOpenLeavesTheCallersValuesAlone) {
    ditta.sql("DROP TABLE LOCALITA");
    // A value that no other line here sets, so any write to the field would show.
    stato::messaggi.CampoErrato = 7;
    stato::ricerca.LocalitaScelta = QStringLiteral("ROMA");
    stato::ricerca.ProvinciaScelta = QStringLiteral("RM");
    op.expectBox("", vk::vbCancel, "ERRORE IN APERTURA TABELLA LOCALITA'");
    // No script is registered for the form, since a table that does not open must stop it before
    // it shows. The caller's values survive here, unlike on USCITA, which empties them.
    MostraAggLocalita();
    EXPECT_EQ(stato::messaggi.CampoErrato, 7);
    EXPECT_EQ(stato::ricerca.LocalitaScelta, "ROMA");
    EXPECT_EQ(stato::ricerca.ProvinciaScelta, "RM");
}
