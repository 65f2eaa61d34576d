// The countries: the exact code before the codes it begins, the fields as
// typed, the document list with a code it does not hold, the currency list
// and the currency row saved with the country, the start key of a caller,
// the key look-up, and a refused write.
#include "reference/geography/aggnazioni.h"

#include "data/stato_dati.h"
#include "platform/db/workspace.h"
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

const char* const kInserisci = "NAZIONE INESISTENTE: INSERISCI";

// Each test seeds countries, documents and currencies, registers a script for the form and then
// calls MostraAggNazioni, which runs it. Saving a country can write two tables, NAZIONI and the
// currency list in CAMBIDOGANALI, so riga and valute read both back afterwards. CodiceRicerca is
// the caller's start key and has to be empty unless a test sets it, because the form searches for
// it as it opens.
class NazioniTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO DOCUMENTI (CODICE, Descrizione) VALUES ('EUR1', 'EUR.1'), ('FORMA', 'FORM A')");
        // Code 10 also begins 100 and 101, which separates an exact match from a match by
        // beginning. Country 10 has null and empty signs, 100 has a document missing from
        // DOCUMENTI and a currency missing from the list, and 101 has no document.
        ditta.sql("INSERT INTO NAZIONI (CODICE, Descrizione, CodiceISO, ValutaCod, StatoSigla, MonetaSigla, Documento) VALUES "
                  "('10', 'DIECI', 'DX', NULL, NULL, '', 'EUR1'), ('100', 'CENTO', 'CX', 'CXD', 'CE', 'C', 'VECCH'), "
                  "('101', 'CENTOUNO', 'CU', 'CUD', 'CU', 'U', ''), ('400', 'STATI UNITI', 'US', 'USD', 'USA', '$', 'FORMA')");
        // The list of currencies: dated 01/01/1990 (day 32874), each with its country.
        ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio, CmbNazione) VALUES "
                  "('USD', 32874, 1, '400'), ('C', 32874, 2, '100'), ('USD', 45000, 1.1, NULL)");
        stato::ricerca.CodiceRicerca.clear();
    }
    // The columns that can be null are marked, so that a null, an empty text and a value all read
    // differently. A code without a row gives "<nessuna>".
    QString riga(const QString& codice) const {
        return valoreSql(stato::archivi.DbTabelle,
                         QStringLiteral("SELECT Descrizione || '|' || CodiceISO || '|' || ifnull(ValutaCod, '<null>') || '|' || "
                                        "ifnull(StatoSigla, '<null>') || '|' || ifnull(MonetaSigla, '<null>') || '|' || "
                                        "ifnull(Documento, '<null>') AS v FROM NAZIONI WHERE CODICE = '%1'")
                             .arg(codice));
    }
    // Only rows of day 32874 make up the list, so the USD rate of day 45000 stays out. Each reads
    // code, rate, country: "C:2.0:100" is seeded, while a currency added with a country starts at
    // rate 0, as in "CXD:0.0:100".
    QString valute() const {
        return valoreSql(stato::archivi.DbTabelle,
                         QStringLiteral("SELECT group_concat(r, ',') AS v FROM (SELECT CmbCodice || ':' || CmbCambio || ':' || "
                                        "CmbNazione AS r FROM CAMBIDOGANALI WHERE CmbData = 32874 ORDER BY CmbCodice)"));
    }
    static AggNazioni& form(FormDriver& d) { return static_cast<AggNazioni&>(d.form()); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(NazioniTest, AnExactCodeComesBeforeTheCodesItBeginsAndADocumentNotListedIsShownAndKept) {
    op.onShow("AggNazioni", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.caption(), "GESTIONE DELLE NAZIONI");
        // One blank line and the two rows of DOCUMENTI. VECCH is not added to the list although a
        // country uses it.
        ASSERT_EQ(f.Combo1.listCount(), 3);
        EXPECT_EQ(f.Combo1.list(0), " ");
        EXPECT_EQ(f.Combo1.list(1), "EUR1");
        // "10" is taken exactly, while "1" is no code and gives the first one it begins, again 10.
        // Blanks around "101 " and " 4" are ignored, and the document shows even when the list
        // lacks it.
        const struct {
            const char* tipo;
            const char* codice;
            const char* descrizione;
            const char* documento;
        } casi[] = {{"10", "10", "DIECI", "EUR1"}, {"1", "10", "DIECI", "EUR1"}, {"100", "100", "CENTO", "VECCH"},
                    {"101 ", "101", "CENTOUNO", " "}, {" 4", "400", "STATI UNITI", "FORMA"}};
        for (const auto& c : casi) {
            SCOPED_TRACE(c.tipo);
            d.focus("Cod1");
            f.Cod1.setText(QString::fromLatin1(c.tipo));
            d.press(vbKeyReturn);
            EXPECT_EQ(f.caption(), "VARIAZIONE NAZIONI");
            EXPECT_EQ(f.Cod1.text(), c.codice);
            EXPECT_EQ(f.Btxt(1).text(), c.descrizione);
            EXPECT_EQ(f.Combo1.text(), c.documento);
            // ANNULLA returns to browse, which frees the key field for the next case.
            d.click("Cmdv", 3);
        }
        // A null or blank sign shows as one blank.
        d.focus("Cod1").type("10").press(vbKeyReturn);
        // Field 3 is a null ValutaCod and field 5 an empty MonetaSigla; the screen does not tell
        // them apart.
        EXPECT_EQ(f.Btxt(3).text(), " ");
        EXPECT_EQ(f.Btxt(5).text(), " ");
        d.click("Cmdv", 3);
        // The document that DOCUMENTI does not hold stays on a confirmation.
        d.focus("Cod1").type("100").press(vbKeyReturn).type("centinaio").click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE DELLE NAZIONI");
        d.click("Cmdv", 0);
    });
    MostraAggNazioni();
    // Only the description differs from the seeded row, put in upper case as it was typed. VECCH
    // is written back although no line of the list offers it.
    EXPECT_EQ(riga("100"), "CENTINAIO|CX|CXD|CE|C|VECCH");
    // CXD joined the list of currencies with the country.
    EXPECT_EQ(valute(), "C:2.0:100,CXD:0.0:100,USD:1.0:400");
}

TEST_F(NazioniTest, ANewCountryIsStoredAsTypedWithItsCurrencyAddedOnceAndNoneForTheEU) {
    // One box for each of the three new codes, 87, 88 and 89. All must be expected before the form
    // is shown.
    op.expectBox(kInserisci, vbYes, "VORKAN - INSERIMENTO0");
    op.expectBox(kInserisci, vbYes, "VORKAN - INSERIMENTO0");
    op.expectBox(kInserisci, vbYes, "VORKAN - INSERIMENTO0");
    op.onShow("AggNazioni", [](FormDriver& d) {
        auto& f = form(d);
        d.type("87").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO NAZIONI");
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        // The blank inside the name is kept. The second letter of "it" fills the ISO field, so the
        // focus reaches the currency without another Enter.
        d.type("it alia").press(vbKeyReturn).type("it");  // a full field moves on
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        EXPECT_EQ(f.StatusBar1.panelText(1), " F4=Ricerca");
        // The currency list: code, "-", country; Enter takes the line and moves on.
        d.press(vbKeyF4);
        ASSERT_TRUE(f.List1.visible());
        // Two lines for three seeded rows: the second USD row has another date.
        ASSERT_EQ(f.List1.listCount(), 2);
        EXPECT_EQ(f.List1.list(0), "C  -CENTO");
        EXPECT_EQ(f.List1.list(1), "USD-STATI UNITI");
        EXPECT_EQ(f.List1.listIndex(), -1);
        d.press(vbKeyDown).press(vbKeyReturn);
        EXPECT_FALSE(f.List1.visible());
        // The code is taken padded to three characters, as it stands in the line before the "-".
        EXPECT_EQ(f.Btxt(3).text(), "C  ");
        EXPECT_EQ(d.focusedName(), "Btxt(4)");
        // Opened again and left at once, the list gives its line again.
        d.focus("Btxt", 3);
        // A text that is in no line, to see that leaving the list overwrites it with the line
        // chosen the first time, even though F2 picks nothing.
        f.Btxt(3).setText("XXX");
        d.press(vbKeyF4).press(vbKeyF2);
        EXPECT_EQ(f.Btxt(3).text(), "C  ");
        f.Btxt(3).setText("EUR");
        d.focus("Btxt", 5).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Combo1");
        // The document can be typed as well as picked: X9 is not in DOCUMENTI and is stored all
        // the same.
        f.Combo1.setText("");
        d.type("x9").click("Cmdv", 1);
        // The same currency again adds nothing; the EU's code and a blank code none.
        d.focus("Cod1").type("88").press(vbKeyReturn).type("BIS");
        f.Btxt(3).setText("EUR");
        d.click("Cmdv", 1);
        d.focus("Cod1").type("89").press(vbKeyReturn).type("UE");
        f.Btxt(3).setText("EU");
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    MostraAggNazioni();
    // The code is stored as typed and not filled out to three digits, so nothing may stand under
    // 087.
    EXPECT_EQ(riga("087"), "<nessuna>");
    EXPECT_EQ(riga("87"), "IT ALIA|IT|EUR|||X9");
    // EUR entered the list with country 87. Country 88 has the same currency but neither adds a
    // row nor takes over the existing one, and EU of country 89 is absent.
    EXPECT_EQ(valute(), "C:2.0:100,EUR:0.0:87,USD:1.0:400");
}

TEST_F(NazioniTest, AStartKeyIsShownAtOnceAndNoToItsInsertionLeavesTheKeyUsable) {
    stato::ricerca.CodiceRicerca = "400";
    op.onShow("AggNazioni", [](FormDriver& d) {
        auto& f = form(d);
        // No key has been pressed yet: the start key is searched for while the form opens.
        EXPECT_EQ(f.caption(), "VARIAZIONE NAZIONI");
        EXPECT_EQ(f.Btxt(1).text(), "STATI UNITI");
        // The form empties the start key once it has taken it, so a later opening does not begin
        // from 400 again.
        EXPECT_EQ(stato::ricerca.CodiceRicerca, "");
        d.click("Cmdv", 0);
    });
    MostraAggNazioni();
    stato::ricerca.CodiceRicerca = "999";
    // The question comes up during opening, before the script gets control. After No the form has
    // to fall back to browse with the key field enabled, or the operator could not enter another
    // code.
    op.expectBox(kInserisci, vbNo, "VORKAN - INSERIMENTO0");
    op.onShow("AggNazioni", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.caption(), "GESTIONE DELLE NAZIONI");
        EXPECT_TRUE(f.Cod1.enabled());
        EXPECT_EQ(d.focusedName(), "Cod1");
        f.Cod1.setText("");
        d.type("40").press(vbKeyReturn);
        EXPECT_EQ(f.Cod1.text(), "400");
        d.click("Cmdv", 0);
    });
    // The exchange rates open it through the installed hook.
    InstallaAggNazioni();
    stato::schermi.MostraNazioni();
    // The hook is a global that InstallaAggNazioni fills, so it is set back to null for the tests
    // that follow.
    stato::schermi.MostraNazioni = nullptr;
}

TEST_F(NazioniTest, TheKeyLookUpShowsTheCountryChosenAndLeftWithoutChoiceEmptiesTheName) {
    op.onShow("AggNazioni", [this](FormDriver& d) {
        auto& f = form(d);
        op.onShow("GesTab", [](FormDriver& g) {
            EXPECT_EQ(stato::ricerca.TabellaCorrente, "NAZIONI");
            EXPECT_EQ(g.get<TextBox>("CodTab").text(), "4");
            g.doubleClickLine("Lista", 0);
        });
        d.type("4").press(vbKeyF4);
        EXPECT_EQ(f.caption(), "VARIAZIONE NAZIONI");
        EXPECT_EQ(f.Cod1.text(), "400");
        EXPECT_EQ(f.Btxt(1).text(), "STATI UNITI");
        op.check();
        d.click("Cmdv", 3);
        // Button 2 leaves the look-up without a choice. The typed key stays as it was and only the
        // description is emptied, so Enter can still search for it.
        op.onShow("GesTab", [](FormDriver& g) { g.click("cmdRt", 2); });
        d.focus("Cod1").type("4").press(vbKeyF4);
        EXPECT_EQ(f.Cod1.text(), "4");
        EXPECT_EQ(f.Btxt(1).text(), "");
        EXPECT_EQ(d.focusedName(), "Cod1");
        op.check();
        // F4 elsewhere than the key and the currency opens nothing.
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Cod1.text(), "400");
        d.focus("Btxt", 2).press(vbKeyF4);
        EXPECT_FALSE(f.List1.visible());
        d.click("Cmdv", 0);
    });
    MostraAggNazioni();
}

TEST_F(NazioniTest, ARefusedCurrencyRowRollsTheCountryBackAndKeepsTheMode) {
    // The trigger makes the currency insert fail while the change to the country itself is
    // allowed. A temporary trigger exists only for the connection that created it, so the form has
    // to write through the same one.
    ditta.sql("CREATE TEMP TRIGGER rifiuta BEFORE INSERT ON CAMBIDOGANALI BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    op.expectBox("NAZIONE 400", vbOK, "VORKAN: ERRORE UPDATE");
    op.onShow("AggNazioni", [](FormDriver& d) {
        auto& f = form(d);
        d.type("400").press(vbKeyReturn).type("USA");
        // USN is not in the currency list, so saving must insert it and meets the trigger. With
        // the seeded USD no row would be added and the save would succeed.
        f.Btxt(3).setText("USN");
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "VARIAZIONE NAZIONI");
        EXPECT_EQ(f.Btxt(1).text(), "USA");
        EXPECT_EQ(f.Btxt(3).text(), "USN");
        d.click("Cmdv", 0);
    });
    MostraAggNazioni();
    // The rollback has to close the transaction too; one left open would take in the writes that
    // come after it.
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    // The typed USA and USN are still on the screen, but the stored row is the seeded one in every
    // column read here.
    EXPECT_EQ(riga("400"), "STATI UNITI|US|USD|USA|$|FORMA");
}

TEST_F(NazioniTest, ADoubleClickOnTheCurrencyOpensItsListAndOnTheKeyNothing) {
    op.onShow("AggNazioni", [](FormDriver& d) {
        auto& f = form(d);
        f.doubleClick(f.Cod1);  // no look-up opens
        EXPECT_EQ(d.focusedName(), "Cod1");
        d.type("400").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE NAZIONI");
        f.doubleClick(f.Btxt(2));  // no look-up of its own
        EXPECT_FALSE(f.List1.visible());
        f.doubleClick(f.Btxt(3));
        ASSERT_TRUE(f.List1.visible());
        // The list takes the focus as it opens, so the Down and Enter that follow act on it and
        // not on the currency field.
        EXPECT_EQ(d.focusedName(), "List1");
        d.press(vbKeyDown).press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(3).text(), "C  ");
        EXPECT_EQ(d.focusedName(), "Btxt(4)");
        d.click("Cmdv", 0);
    });
    MostraAggNazioni();
}
