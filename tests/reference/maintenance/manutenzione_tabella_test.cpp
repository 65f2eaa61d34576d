// The maintenance form, driven by the scripted operator on two screens of
// different shapes: the customs offices (tab scheme, a blank name stored as
// empty text, the generic look-up handing back the name too) and the
// provinces (field scheme, a blank name stored as one blank); and a code's
// table that would not open, on a screen's own check and on a declared one.
#include "reference/accounts/aggoperatori.h"
#include "reference/geography/aggdogane.h"
#include "reference/geography/aggprov.h"
#include "reference/geography/agguffici.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbOK;
using vk::vbYes;
using vk::vbNo;

namespace {

class ManutenzioneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO DOGANE (CODICE, Descrizione) VALUES ('MIL1', 'MILANO 1'), ('ROM', 'ROMA'), ('TOR', 'TORINO')");
        ditta.sql("INSERT INTO PROVINCIE (CODICE, Descrizione) VALUES ('MI', 'MILANO'), ('TO', 'TORINO')");
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::messaggi.CampoErrato = 0;
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbTabelle, sql); }
    static ManutenzioneTabella& form(FormDriver& d) { return static_cast<ManutenzioneTabella&>(d.form()); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

const QString kDomandaDogana = QStringLiteral("UFFICIO DOGANALE INESISTENTE: INSERISCI");

}  // namespace

TEST_F(ManutenzioneTest, BrowseStateCountsTheRowsAndAKnownCodeOpensTheRow) {
    op.onShow("AggDogane", [this](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(d.focusedName(), "Cod1");
        EXPECT_EQ(f.caption(), "GESTIONE UFFICI DOGANALI ");
        EXPECT_EQ(f.StatusBar1.panelText(1), " F4=Ricerca");
        EXPECT_EQ(f.StatusBar1.panelText(2), " Record totali=3");
        EXPECT_FALSE(f.Conferma.visible());
        EXPECT_FALSE(f.Elimina.visible());
        EXPECT_FALSE(f.Annulla.visible());
        EXPECT_TRUE(f.Muoviti0.visible());
        d.type("rom").press(vbKeyReturn);
        EXPECT_EQ(f.Cod1.text(), "ROM");  // the key field is upper case
        EXPECT_EQ(f.caption(), "VARIAZIONE UFFICIO DOGANALE ");
        EXPECT_FALSE(f.Cod1.enabled());
        EXPECT_TRUE(f.Elimina.visible());
        EXPECT_EQ(f.Btxt(1).text(), "ROMA");
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.click("Cmdv", 0);
    });
    MostraAggDogane();
}

TEST_F(ManutenzioneTest, EmptyKeyIsRefusedAndNoKeepsBrowse) {
    op.expectBox("INDICARE UN CODICE DI UFFICIO DOGANALE", vbOK, "VORKAN - CODICE0");
    op.expectBox(kDomandaDogana, vbNo, "VORKAN - INSERIMENTO0");
    op.onShow("AggDogane", [](FormDriver& d) {
        auto& f = form(d);
        d.type("   ").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Cod1");
        d.type("NEW").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Cod1");
        EXPECT_TRUE(f.Cod1.enabled());
        EXPECT_EQ(f.Cod1.text(), "NEW");
        EXPECT_EQ(f.caption(), "GESTIONE UFFICI DOGANALI ");
        d.click("Cmdv", 0);  // USCITA with a key typed: no box
    });
    MostraAggDogane();
    EXPECT_EQ(valore("SELECT COUNT(*) AS v FROM DOGANE"), "3");
    ASSERT_EQ(op.boxes().size(), 2u);
    EXPECT_EQ(op.boxes()[0].buttons, vk::vbOKOnly);
    EXPECT_EQ(op.boxes()[0].icon, 0);
    EXPECT_EQ(op.boxes()[1].buttons, vk::vbYesNo);
    EXPECT_EQ(op.boxes()[1].icon, vk::vbQuestion);
    EXPECT_EQ(op.boxes()[1].defaultAnswer(), vbNo);
}

TEST_F(ManutenzioneTest, InsertChangeAndDeleteWithEachTablesBlankPolicy) {
    // A code that is the beginning of an existing one is a new code.
    op.expectBox(kDomandaDogana, vbYes, "VORKAN - INSERIMENTO0");
    op.expectBox("CONFERMI LA CANCELLAZIONE DELL'UFFICIO DOGANALE", vbNo, "VORKAN - ELIMINAZIONE0");
    op.expectBox("CONFERMI LA CANCELLAZIONE DELL'UFFICIO DOGANALE", vbYes, "VORKAN - ELIMINAZIONE0");
    op.onShow("AggDogane", [](FormDriver& d) {
        auto& f = form(d);
        d.type(" MI ").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO UFFICIO DOGANALE");
        EXPECT_TRUE(f.Conferma.visible());
        EXPECT_FALSE(f.Elimina.visible());
        EXPECT_EQ(f.Btxt(1).text(), "");
        d.type("   ").click("Cmdv", 1);
        EXPECT_EQ(d.focusedName(), "Cod1");
        EXPECT_EQ(f.Cod1.text(), " MI ");  // the confirmed code stays
        EXPECT_EQ(f.StatusBar1.panelText(2), " Record totali=4");
        // Change the row, then ELIMINA answered No and Yes.
        d.focus("Cod1").type("ROM").press(vbKeyReturn).type("ROMA 2").click("Cmdv", 1);
        d.focus("Cod1").type("TOR").press(vbKeyReturn).click("Cmdv", 2);
        EXPECT_EQ(f.caption(), "VARIAZIONE UFFICIO DOGANALE ");
        EXPECT_EQ(f.Btxt(1).text(), "TORINO");
        d.click("Cmdv", 2);
        EXPECT_EQ(f.Cod1.text(), " ");
        EXPECT_TRUE(f.Cod1.enabled());
        d.click("Cmdv", 0);
    });
    MostraAggDogane();
    EXPECT_EQ(valore("SELECT Descrizione AS v FROM DOGANE WHERE CODICE = 'MI'"), "");
    EXPECT_EQ(valore("SELECT Descrizione AS v FROM DOGANE WHERE CODICE = 'MIL1'"), "MILANO 1");
    EXPECT_EQ(valore("SELECT Descrizione AS v FROM DOGANE WHERE CODICE = 'ROM'"), "ROMA 2");
    EXPECT_EQ(valore("SELECT COUNT(*) AS v FROM DOGANE WHERE CODICE = 'TOR'"), "0");

    // The provinces write a blank name as one blank, and hand the key back.
    op.expectBox("PROVINCIA INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.onShow("AggProv", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.Cod1.text(), "TO");  // the caller's start key
        d.focus("Cod1").type("na").press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.press(vbKeyUp);  // one field: Up stays on it
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    stato::ricerca.CodiceRicerca = QStringLiteral("TO");
    MostraAggProv();
    // One blank, written right-trimmed as every text, reads back empty.
    EXPECT_EQ(valore("SELECT Descrizione AS v FROM PROVINCIE WHERE CODICE = 'NA'"), "");
    EXPECT_EQ(stato::ricerca.CodiceRicerca, "NA");
}

TEST_F(ManutenzioneTest, BrowseButtonsWalkTheTableInKeyOrder) {
    op.onShow("AggDogane", [](FormDriver& d) {
        auto& f = form(d);
        d.click("Muoviti", 1);  // "&-  <" on a blank key: nothing
        EXPECT_TRUE(f.Cod1.enabled());
        EXPECT_EQ(f.Btxt(1).text(), " ");
        d.click("Muoviti", 0);
        EXPECT_EQ(f.Cod1.text(), "MIL1");
        EXPECT_EQ(f.caption(), "VARIAZIONE UFFICIO DOGANALE ");
        EXPECT_TRUE(f.Muoviti0.visible());
        d.click("Muoviti", 0).click("Muoviti", 0);
        EXPECT_EQ(f.Cod1.text(), "TOR");
        d.click("Muoviti", 0);  // past the last row: the row stays
        EXPECT_EQ(f.Cod1.text(), "TOR");
        EXPECT_EQ(f.Btxt(1).text(), "TORINO");
        d.click("Muoviti", 1);
        EXPECT_EQ(f.Btxt(1).text(), "ROMA");
        d.click("Cmdv", 3);  // ANNULLA
        EXPECT_EQ(f.Cod1.text(), " ");
        EXPECT_EQ(f.caption(), "GESTIONE UFFICI DOGANALI ");
        d.click("Cmdv", 0);
    });
    MostraAggDogane();
}

TEST_F(ManutenzioneTest, RefusedWriteAndDeleteKeepTheModeAndTheTypedValues) {
    ditta.sql("CREATE TEMP TRIGGER rifiuta_inserimento BEFORE INSERT ON DOGANE WHEN NEW.CODICE = 'BAD' "
              "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    ditta.sql("CREATE TEMP TRIGGER rifiuta_cancellazione BEFORE DELETE ON DOGANE "
              "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    op.expectBox(kDomandaDogana, vbYes);
    op.expectBox("UFFICIO DOGANALE BAD", vbOK, "VORKAN: ERRORE UPDATE");
    op.expectBox("CONFERMI LA CANCELLAZIONE", vbYes);
    op.expectBox("NON CANCELLO ROM", vbOK, "VORKAN: ERRORE DELETE");
    op.onShow("AggDogane", [](FormDriver& d) {
        auto& f = form(d);
        d.type("BAD").press(vbKeyReturn).type("NUOVO UFFICIO").click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "INSERIMENTO UFFICIO DOGANALE");
        EXPECT_FALSE(f.Cod1.enabled());
        EXPECT_EQ(f.Cod1.text(), "BAD");
        EXPECT_EQ(f.Btxt(1).text(), "NUOVO UFFICIO");
        d.click("Cmdv", 3);
        d.focus("Cod1").type("ROM").press(vbKeyReturn).click("Cmdv", 2);
        EXPECT_EQ(f.caption(), "VARIAZIONE UFFICIO DOGANALE ");
        EXPECT_EQ(f.Cod1.text(), "ROM");
        EXPECT_EQ(f.Btxt(1).text(), "ROMA");
        d.click("Cmdv", 0);
    });
    MostraAggDogane();
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_EQ(valore("SELECT COUNT(*) AS v FROM DOGANE"), "3");
}

TEST_F(ManutenzioneTest, LookUpFillsKeyAndNameAndIsRefusedOnADisabledKey) {
    op.onShow("AggDogane", [](FormDriver& d) {
        auto& f = form(d);
        d.type("RO");
        d.press(vbKeyF4);
        EXPECT_EQ(f.Cod1.text(), "ROM");
        EXPECT_EQ(f.Btxt(1).text(), "ROMA");
        EXPECT_EQ(f.caption(), "GESTIONE UFFICI DOGANALI ");
        EXPECT_EQ(d.focusedName(), "Cod1");
        // Until the key field is entered again, leaving it checks nothing.
        d.press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "GESTIONE UFFICI DOGANALI ");
        // Entered again and left, it shows the row; its key field, now
        // disabled, opens no look-up.
        d.focus("Cod1").press(vbKeyReturn);
        EXPECT_FALSE(f.Cod1.enabled());
        d.press(vbKeyF4);
        EXPECT_EQ(f.Cod1.text(), "ROM");
        d.click("Cmdv", 0);
    });
    op.onShow("GesTab", [](FormDriver& d) { d.click("cmdRt", 0); });
    MostraAggDogane();
}

// A field's code table would not open, its box left with Annulla, on a
// screen's own check (the offices of exit's transport modes) and on one its
// description declares (the operator's customs office): no field error on
// leaving the field, which moves on; CONFERMA saves nothing and goes back to
// it with no error box; once the table is back, CONFERMA saves the code.
TEST_F(ManutenzioneTest, AnnullaOnACodeTableThatWouldNotOpenIsNoFieldError) {
    ditta.sql("INSERT INTO TIPIMEZZO (CODICE, Descrizione) VALUES ('2', 'FERROVIA')");
    ditta.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione) VALUES ('086', 'IT', 'ITALIA')");
    ditta.sql("INSERT INTO DOGANE (CODICE, Descrizione) VALUES ('261101', 'MILANO')");
    ditta.sql("INSERT INTO UFFICIUSCITA (CODICE, Descrizione, NAZIONE, CODDOGANA) VALUES ('GE', 'GENOVA PORTO', 'IT', '261101')");
    ditta.sql("INSERT INTO TabellaOperatore (OpeCodice, OpeDescrizione, OpeIE) VALUES ('AB', 'ANNA BIANCHI', 'I')");
    const struct {
        const char* schermo;
        std::function<void()> mostra;
        const char* chiave;
        int campo;
        const char* codice;
        const char* tabella;
        const vk::db::Database& archivio;
        const char* salvato;  // the stored code, as "v"
    } casi[] = {
        {"AggUffici", [] { MostraAggUffici(); }, "GE", 15, "2", "TIPIMEZZO", stato::archivi.DbTabelle,
         "SELECT MEZZI AS v FROM UFFICIUSCITA WHERE CODICE = 'GE'"},
        {"AggOperatori", MostraAggOperatori, "AB", 4, "261101", "DOGANE", stato::archivi.DbAnagrafica,
         "SELECT Opedogana AS v FROM TabellaOperatore WHERE OpeCodice = 'AB'"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.schermo);
        const QString tabella = QLatin1String(c.tabella);
        const QString titolo = QStringLiteral("ERRORE IN APERTURA TABELLA ") + tabella;
        ditta.sql(QStringLiteral("ALTER TABLE %1 RENAME TO ALTROVE").arg(tabella));
        op.onShow(QLatin1String(c.schermo), [&](FormDriver& d) {
            auto& f = form(d);
            d.type(c.chiave).press(vbKeyReturn);
            d.focus("Btxt", c.campo);
            f.Btxt(c.campo).setText(QLatin1String(c.codice));
            op.expectBox("", vk::vbCancel, titolo);
            d.press(vbKeyReturn);
            EXPECT_EQ(d.focusedName(), QStringLiteral("Btxt(%1)").arg(c.campo + 1));
            op.expectBox("", vk::vbCancel, titolo);
            d.click("Cmdv", 1);
            EXPECT_EQ(d.focusedName(), QStringLiteral("Btxt(%1)").arg(c.campo));
            EXPECT_FALSE(valoreSql(c.archivio, QLatin1String(c.salvato)).startsWith(QLatin1String(c.codice)));
            ditta.sql(QStringLiteral("ALTER TABLE ALTROVE RENAME TO %1").arg(tabella));
            d.click("Cmdv", 1);
            d.click("Cmdv", 0);
        });
        c.mostra();
        op.check();
        EXPECT_TRUE(valoreSql(c.archivio, QLatin1String(c.salvato)).startsWith(QLatin1String(c.codice)));
    }
}
