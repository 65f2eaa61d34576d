// The offices of exit: the transport modes kept by position, the country
// checks that keep the ISO code, the mode checks, the start key and the
// hand-back of a confirmed key only, and a refused write.
#include "reference/geography/agguffici.h"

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

const char* const kNazioneErrata = "NAZIONALITA' DELL'UFFICIO ERRATA O NON INDICATA";

// As for the other geography forms, SetUp seeds the tables, a script drives the form while
// MostraAggUffici shows it, and riga reads the stored office afterwards. The boxes 15 to 22 hold
// the transport modes. CodiceRicerca works in both directions, as the caller's start key and as
// the confirmed key handed back, so it is emptied before each test.
class UfficiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The codes have three digits and the offices keep the ISO code, so a typed "4" must find
        // 004 and become DE.
        ditta.sql("INSERT INTO NAZIONI (CODICE, Descrizione, CodiceISO) VALUES ('004', 'GERMANIA', 'DE'), ('001', 'FRANCIA', 'FR'), ('086', 'ITALIA', 'IT')");
        ditta.sql("INSERT INTO TIPIMEZZO (CODICE, Descrizione) VALUES ('1', 'MARE'), ('2', 'FERROVIA'), ('3', 'STRADA')");
        // GE has a blank between its modes, which shows whether positions are kept on reading. GE1
        // has no modes at all, and its code begins with GE, so typing "ge" has to take the exact
        // match.
        ditta.sql("INSERT INTO UFFICIUSCITA (CODICE, Descrizione, DESCRIZIONEEDI, NAZIONE, CODDOGANA, MEZZI) VALUES "
                  "('GE', 'GENOVA PORTO', NULL, 'IT', '261101', '1 3'), ('GE1', 'GENOVA AER.', 'GENOVA AEROPORTO', 'IT', "
                  "'261102', NULL)");
        stato::ricerca.CodiceRicerca.clear();
    }
    // Blanks in MEZZI are turned into "_" because a blank between two modes would be hard to see
    // in a failed comparison. Country and customs code are joined without a separator, as in
    // "IT261101".
    std::string riga(const QString& codice) const {
        return valoreSql(stato::archivi.DbTabelle,
                         QStringLiteral("SELECT Descrizione || '|' || ifnull(DESCRIZIONEEDI, '<null>') || '|' || NAZIONE || "
                                        "CODDOGANA || '|' || ifnull(NAZIONE1, '') || ifnull(CODDOGANA1, '') || '|' || "
                                        "ifnull(NAZIONE3, '') || '|' || ifnull(replace(MEZZI, ' ', '_'), '<null>') AS v FROM UFFICIUSCITA "
                                        "WHERE CODICE = '%1'")
                             .arg(codice))
            .toStdString();
    }
    static AggUffici& form(FormDriver& d) { return static_cast<AggUffici&>(d.form()); }
    // Gives one character for each of the eight mode boxes and "_" for an empty or blank one, so
    // the position of a mode shows: "1 3" reads "1_3_____".
    static QString mezzi(AggUffici& f) {
        QString s;
        for (int i = 15; i <= 22; ++i) s += f.Btxt(i).text().trimmed().isEmpty() ? QStringLiteral("_") : f.Btxt(i).text();
        return s;
    }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST(MezziUfficio, TheBoxesGiveTheirModesInOrderWithoutZerosClosedByABlank) {
    // The blank and the "0" are dropped and the rest moves up, so 3, blank, 1, 0, 2 gives "312"
    // and the closing blank.
    EXPECT_EQ(MezziDaCaselle({"3", " ", "1", "0", "2", " ", " ", " "}), "312 ");
    // With no mode at all only the closing blank is left, never an empty text.
    EXPECT_EQ(MezziDaCaselle({"", "", "", "", "", "", "", ""}), " ");
    EXPECT_EQ(MezziDaCaselle({"1", " ", "3", "", "", "", "", ""}), "13 ");
}

TEST_F(UfficiTest, ModesAreKeptByPositionAndANullColumnShowsOneBlank) {
    op.onShow("AggUffici", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.caption(), "GESTIONE UFFICI DI USCITA");
        d.type("ge").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE UFFICI DI USCITA");
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        EXPECT_EQ(f.Btxt(2).text(), " ");
        EXPECT_EQ(mezzi(f), "1_3_____");
        // Up from the first field reaches the last mode, Enter there goes to CONFERMA.
        d.press(vbKeyUp);
        // Up wraps from the first field to the last mode box.
        EXPECT_EQ(d.focusedName(), "Btxt(22)");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Cmdv(1)");
        d.click("Cmdv", 1);
        // A null MEZZI shows eight empty boxes; "0" is taken without a look-up and stored as nothing.
        d.focus("Cod1").type("GE1").press(vbKeyReturn);
        EXPECT_EQ(mezzi(f), "________");
        const char* caselle[] = {"3", " ", "1", "0", "2", " ", " ", " "};
        // Setting the texts directly skips the checks made on leaving a field, so the "0" is first
        // met by those of CONFERMA.
        for (int i = 0; i < 8; ++i) f.Btxt(15 + i).setText(QLatin1String(caselle[i]));
        d.click("Cmdv", 1);
        d.focus("Cod1").type("GE1").press(vbKeyReturn);
        // The modes were entered in boxes 15, 17 and 19 and come back in the first three, because
        // saving closes the gaps.
        EXPECT_EQ(mezzi(f), "312_____");
        d.click("Cmdv", 0);
    });
    MostraAggUffici();
    // GE was confirmed without any change, yet "1 3" has become "13" and the null description an
    // empty one: the row is rewritten from the screen and not compared with what was read.
    EXPECT_EQ(riga("GE"), "GENOVA PORTO||IT261101|||13");
    EXPECT_EQ(riga("GE1"), "GENOVA AER.|GENOVA AEROPORTO|IT261102|||312");
}

TEST_F(UfficiTest, CountriesBecomeTheirIsoCodeAndUnknownCountriesAndModesAreRefused) {
    op.onShow("AggUffici", [this](FormDriver& d) {
        auto& f = form(d);
        d.type("GE").press(vbKeyReturn);
        d.focus("Btxt", 3);
        f.Btxt(3).setText("4");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(3).text(), "DE");
        // An ISO code is accepted as it is and a country code is replaced by its ISO code. EU
        // passes although NAZIONI has no such country, and a blank passes in field 12.
        const struct {
            int campo;
            const char* testo;
            const char* atteso;
        } accettati[] = {{8, "FR", "FR"}, {8, "1", "FR"}, {10, "EU", "EU"}, {12, " ", " "}};
        for (const auto& c : accettati) {
            SCOPED_TRACE(c.testo);
            d.focus("Btxt", c.campo);
            f.Btxt(c.campo).setText(QString::fromLatin1(c.testo));
            d.press(vbKeyReturn);
            EXPECT_EQ(f.Btxt(c.campo).text(), c.atteso);
            EXPECT_EQ(d.focusedName(), QStringLiteral("Btxt(%1)").arg(c.campo + 1));
        }
        // The number in the title is the index of the refused field, here 12 and below 17 and 3.
        op.expectBox(kNazioneErrata, vbOK, "VORKAN - ERRORE N. 12");
        d.focus("Btxt", 12);
        f.Btxt(12).setText("ZZ");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(12)");
        op.check();
        // Emptied again because CONFERMA checks every field and would stop here before reaching
        // the cases below.
        f.Btxt(12).setText("");
        op.expectBox("TERZO TIPO MEZZO ERRATO", vbOK, "VORKAN - ERRORE N. 17");
        // Box 17 is the third of the modes that begin at 15, and 7 is not one of the three codes
        // in TIPIMEZZO.
        d.focus("Btxt", 17).type("7").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(17)");
        op.check();
        // CONFERMA checks every field again: the wrong country typed past the checks is refused.
        f.Btxt(17).setText("2");
        f.Btxt(3).setText("ZZ");
        op.expectBox(kNazioneErrata, vbOK, "VORKAN - ERRORE N. 3");
        d.click("Cmdv", 1);
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        EXPECT_EQ(f.caption(), "VARIAZIONE UFFICI DI USCITA");
        op.check();
        f.Btxt(3).setText("DE");
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    MostraAggUffici();
    // DE and FR are the ISO codes put in place of 4 and 1. The modes were 1 in box 15 and 2 in box
    // 17, stored without the gap.
    EXPECT_EQ(riga("GE"), "GENOVA PORTO||DE261101|FR||12");
}

TEST_F(UfficiTest, TheCallersCodeIsInsertedAndOnlyAConfirmedKeyIsHandedBack) {
    // The box-29 check: an office missing from the table.
    stato::ricerca.CodiceRicerca = "LIVORNO";
    op.expectBox("UFFICIO DI USCITA INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.onShow("AggUffici", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.Cod1.text(), "LIVORNO");
        // The start key only fills the key field. Enter does the search and raises the question
        // expected above.
        d.press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO UFFICI DI USCITA");
        d.type("livorno porto").click("Cmdv", 1);
        // CONFERMA leaves the form open even with a caller's key, so USCITA has to close it. The
        // key confirmed before is still handed back.
        d.click("Cmdv", 0);
    });
    EXPECT_TRUE(MostraAggUffici());
    EXPECT_EQ(stato::ricerca.CodiceRicerca, "LIVORNO");
    EXPECT_EQ(riga("LIVORNO"), "LIVORNO PORTO|||||");
    // From the menu: a mode chosen in its look-up, a country checked, a key
    // looked up, and no CONFERMA: nothing comes back.
    stato::ricerca.CodiceRicerca.clear();
    op.onShow("AggUffici", [this](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.Cod1.text().toStdString(), "");
        d.type("GE").press(vbKeyReturn);
        op.onShow("GesTab", [](FormDriver& g) {
            EXPECT_EQ(stato::ricerca.TabellaCorrente, "TIPIMEZZO");
            g.doubleClickLine("Lista", 1);
        });
        d.focus("Btxt", 16).press(vbKeyF4);
        EXPECT_EQ(f.Btxt(16).text(), "2");
        op.check();
        d.focus("Btxt", 3);
        f.Btxt(3).setText("1");
        d.press(vbKeyReturn);
        d.click("Cmdv", 0);
    });
    MostraAggUffici();
    // The search for GE, the mode look-up and the country check must not leave their own codes in
    // the global, or the caller would take one of them for a confirmed office.
    EXPECT_EQ(stato::ricerca.CodiceRicerca, "");
    EXPECT_EQ(riga("GE"), "GENOVA PORTO|<null>|IT261101|||1_3");
}

TEST_F(UfficiTest, ARefusedWriteIsRolledBackReportedAndKeepsTheMode) {
    // GE1 exists, so confirming it is an update and meets the trigger. An insert would pass.
    ditta.sql("CREATE TEMP TRIGGER rifiuta BEFORE UPDATE ON UFFICIUSCITA BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    op.expectBox("UFFICIO DI USCITA GE1", vbOK, "VORKAN: ERRORE UPDATE");
    op.onShow("AggUffici", [](FormDriver& d) {
        auto& f = form(d);
        d.type("GE1").press(vbKeyReturn).type("SAVONA");
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "VARIAZIONE UFFICI DI USCITA");
        // The typed name stays on screen in variation mode, so the operator can try again without
        // entering it anew.
        EXPECT_EQ(f.Btxt(1).text(), "SAVONA");
        d.click("Cmdv", 0);
    });
    MostraAggUffici();
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    // A refused write does not count as a confirmation, so the key is not handed back.
    EXPECT_EQ(stato::ricerca.CodiceRicerca, "");
    EXPECT_EQ(riga("GE1"), "GENOVA AER.|GENOVA AEROPORTO|IT261102|||<null>");
}

TEST_F(UfficiTest, ADoubleClickOnACountryFieldLooksTheCountryUpAsF4Does) {
    op.onShow("AggUffici", [this](FormDriver& d) {
        auto& f = form(d);
        d.type("GE").press(vbKeyReturn);
        // Emptied first, so the code seen afterwards can only come from the look-up.
        f.Btxt(8).setText(QString());
        op.onShow("GesTab", [](FormDriver& g) {
            EXPECT_EQ(stato::ricerca.TabellaCorrente, "NAZIONI");
            g.doubleClickLine("Lista", 0);
        });
        f.doubleClick(f.Btxt(8));
        // The look-up puts in the country code, 001, and not FR. The ISO code takes its place when
        // the field is checked on leaving it, and here the focus is still in it.
        EXPECT_EQ(f.Btxt(8).text(), "001");
        EXPECT_EQ(d.focusedName(), "Btxt(8)");
        op.check();
        d.click("Cmdv", 0);
    });
    MostraAggUffici();
}
