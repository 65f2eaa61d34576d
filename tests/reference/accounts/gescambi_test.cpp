// The exchange rates: the rate in force at a date, the screen's list and
// dates, CONFERMA of the changed rates only (all or nothing), the order
// dragged and saved, the delete of a currency, and a missing rate asked for
// while an article is valued.
#include "reference/accounts/gescambi.h"

#include "common/date_serial.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "data/cambi_doganali.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "data/tabelle_manutenzione.h"
#include "editor/articles/calcoli_articolo.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"
#include "tests/support/temp_folder.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbNo;
using vk::vbOK;
using vk::vbYes;

namespace {

// Day first, then month, giving the serial number that CmbData stores: giorno(20, 3) is 45371,
// that is 20/03/2024. The seeded 32874 is 01/01/1990 in the same count.
double giorno(int g, int m, int a = 2024) { return SerialeDaData(QDate(a, m, g)); }

// CAMBIDOGANALI holds two kinds of row, and every test here depends on the difference. A row dated
// 32874 (01/01/1990) puts a currency in the list: its CmbCambio is the place in the order and its
// CmbNazione the country. A row with a later date is a real rate, in force from that day. Most
// tests script the screen through op, with Cmdc(0) to close, Cmdc(1) to confirm and Cmdc(3) to
// reorder, then read the table back.
class GesCambiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ORO has no ValutaCod, so no country claims XAU as its currency, while USD, JPY and GBP
        // each have one. The delete test relies on this.
        ditta.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES "
                  "('400', 'US', 'STATI UNITI', 'USD'), ('720', 'JP', 'GIAPPONE', 'JPY'), ('006', 'GB', 'REGNO UNITO', 'GBP'), "
                  "('999', 'XA', 'ORO', NULL)");
        // The list: JPY, USD, GBP, XAU; CHF names no country and is not listed.
        ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio, CmbNazione) VALUES "
                  "('JPY', 32874, 1, '720'), ('USD', 32874, 2, '400'), ('GBP', 32874, 3, '006'), ('XAU', 32874, 4, '999'), "
                  "('CHF', 32874, 0, '756')");
        // With the five list rows this makes nine rows in all. USD has two rates so that a date
        // between them can be tried; GBP and XAU have none, only their place in the list.
        ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES (?, ?, 1.08), (?, ?, 1.10), (?, ?, 160), (?, ?, 0.95)",
                  {"USD", giorno(10, 3), "USD", giorno(20, 3), "JPY", giorno(15, 3), "CHF", giorno(1, 4)});
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbTabelle, sql); }
    // The codes in the order shown. elenco() counts from 0 and the grid from 1, its row 0 being
    // the headings, so elenco()[2] is grid row 3.
    static QStringList codici(const GesCambi& f) {
        QStringList c;
        for (const auto& r : f.elenco()) c << r.codice;
        return c;
    }
    // The rate as shown, followed by its mark: a changed rate reads 150,000000M, an untouched one
    // just 160,000000.
    static QStringList cambi(const GesCambi& f) {
        QStringList c;
        for (const auto& r : f.elenco()) c << r.cambio + r.segno.trimmed();
        return c;
    }
    // The operator types a rate into row i of the grid and leaves the cell.
    static void scriviCambio(FormDriver& d, int riga, const QString& testo) {
        // Enter ends the editing, and only then is the text turned into a rate with six decimals
        // and marked M.
        d.clickLine("tdbgCambi", riga).type(testo).press(vbKeyReturn);
    }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(GesCambiTest, TheRateInForceAtADate) {
    auto rs = ApriTabellaManutenzione(ArchivioManutenzione::Tabelle, "CAMBIDOGANALI", "primaria");
    struct Caso {
        const char* valuta;
        double data;
        double cambio;  // 0: no rate
    };
    // The rate in force is the latest one dated on or before the day asked: USD on 15/03 still has
    // the 1.08 of 10/03, and on 20/03 already 1.10. JPY on 14/03 is one day too early. GBP and XAU
    // have just their list rows, whose 3 and 4 are places and must never come back as rates; the
    // 1990 case asks for the list date itself. Blanks and small letters in the code make no
    // difference.
    for (const Caso& c : {Caso{"USD", giorno(5, 3), 0}, Caso{"USD", giorno(10, 3), 1.08}, Caso{"USD", giorno(15, 3), 1.08},
                          Caso{"USD", giorno(20, 3), 1.10}, Caso{"USD", giorno(1, 6), 1.10}, Caso{" usd ", giorno(15, 3), 1.08},
                          Caso{"GBP", giorno(1, 6), 0}, Caso{"JPY", giorno(14, 3), 0}, Caso{"XAU", giorno(1, 6), 0},
                          Caso{"USD", giorno(1, 1, 1990), 0}}) {
        // Names the currency and the date in a failure message, since all the cases share the same
        // two checks.
        SCOPED_TRACE(std::string(c.valuta) + " " + DataDaSeriale(c.data).toString().toStdString());
        const auto riga = CambioInVigore(*rs, c.valuta, c.data);
        EXPECT_EQ(riga.has_value(), c.cambio > 0);
        if (riga) {
            EXPECT_DOUBLE_EQ(riga->CmbCambio, c.cambio);
        }
    }
}

TEST_F(GesCambiTest, OpensOnTheLatestRateAndShowsTheRatesAtTheDateChosen) {
    op.onShow("GesCambi", [](FormDriver& d) {
        auto& f = static_cast<GesCambi&>(d.form());
        EXPECT_EQ(f.caption(), "(DEMO) GESTIONE CAMBI DOGANALI");
        EXPECT_EQ(f.LbData.value(), QDate(2024, 3, 20));  // CHF's later rate is not listed
        EXPECT_EQ(codici(f), QStringList({"JPY", "USD", "GBP", "XAU"}));
        // A currency without a rate shows a bare 0, unlike a zero that was typed, which is shown
        // as 0,000000.
        EXPECT_EQ(cambi(f), QStringList({"160,000000", "1,100000", "0", "0"}));
        EXPECT_EQ(f.tdbgCambi.textMatrix(1, GesCambi::Descrizione), "GIAPPONE");
        EXPECT_FALSE(f.Conferma.enabled());
        EXPECT_EQ(f.Ordina.caption(), "&RIORDINA");
        // Down in the date goes back a day at a time: at 15/03 USD has its rate of 10/03.
        d.focus("LbData");
        // Five days back from 20/03 is 15/03, the very day of JPY's rate, which therefore still
        // counts. The sixth Down reaches 14/03 and JPY drops to 0, while USD keeps its rate of
        // 10/03.
        for (int i = 0; i < 5; ++i) d.press(vbKeyDown);
        EXPECT_EQ(cambi(f), QStringList({"160,000000", "1,080000", "0", "0"}));
        d.press(vbKeyDown);
        EXPECT_EQ(cambi(f), QStringList({"0", "1,080000", "0", "0"}));
        d.click("Cmdc", 0);
    });
    MostraGesCambi();
}

TEST_F(GesCambiTest, ConfirmWritesOnlyTheChangedRatesAtTheDateShown) {
    op.onShow("GesCambi", [](FormDriver& d) {
        auto& f = static_cast<GesCambi&>(d.form());
        d.focus("LbData");
        for (int i = 0; i < 5; ++i) d.press(vbKeyDown);  // 15/03
        d.focus("tdbgCambi");
        scriviCambio(d, 3, "0.8512");  // the point types the locale's comma
        EXPECT_EQ(f.elenco()[2].cambio, "0,851200");
        EXPECT_EQ(f.elenco()[2].segno, "M");
        EXPECT_EQ(f.tdbgCambi.cellForeColor(3, GesCambi::Valore), vbRed);
        EXPECT_TRUE(f.Conferma.enabled());
        EXPECT_FALSE(f.Ordina.enabled());  // no reordering while rates wait
        scriviCambio(d, 2, "1,09");  // replaces USD's rate of 10/03 from 15/03 on
        scriviCambio(d, 4, "0");     // marked, never written
        EXPECT_EQ(f.elenco()[3].segno, "M");
        // Pasting gets round the filter on typed keys, so a text that is no number can reach the
        // cell. It becomes zero, and a zero is not written: JPY keeps its 160 in the table.
        setClipboardText("x");
        d.clickLine("tdbgCambi", 1).press(vbKeyV, vbCtrlMask).press(vbKeyReturn);  // no number: 0
        EXPECT_EQ(f.elenco()[0].cambio, "0,000000");
        // A confirm that succeeds leaves nothing waiting, so Conferma goes off and reordering is
        // allowed again.
        d.click("Cmdc", 1);
        EXPECT_FALSE(f.Conferma.enabled());
        EXPECT_TRUE(f.Ordina.enabled());
        EXPECT_EQ(f.elenco()[2].segno, "M");  // marks stay until the next reload
        d.click("Cmdc", 0);
    });
    MostraGesCambi();
    // GBP and USD are new rows of 15/03, and JPY is the seeded one, untouched by its zero. XAU has
    // no row here, because its zero was not written either.
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(CmbCodice || '=' || CmbCambio, ' ') AS v FROM "
                                    "(SELECT * FROM CAMBIDOGANALI WHERE CmbData = %1 ORDER BY CmbCodice)")
                         .arg(giorno(15, 3))),
              "GBP=0.8512 JPY=160.0 USD=1.09");
    // Nine seeded rows and two new ones. USD's rate of 10/03 is still there: the new rate was
    // added at its own date, not written over the old one.
    EXPECT_EQ(valore("SELECT count(*) AS v FROM CAMBIDOGANALI"), "11");  // two rows added
}

TEST_F(GesCambiTest, AFailedConfirmWritesNothingAndKeepsTheRatesTyped) {
    // A temporary trigger exists only on the connection that made it, so it can stop the screen's
    // writes only because the screen uses that same connection. It refuses inserts of JPY and
    // nothing else.
    ditta.sql("CREATE TEMP TRIGGER no_yen BEFORE INSERT ON CAMBIDOGANALI WHEN NEW.CmbCodice = 'JPY' "
              "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    op.expectBox("Errore in aggiornamento cambi:", vbOK, "SELKOR - ERRORE N. 0");
    op.onShow("GesCambi", [this](FormDriver& d) {
        auto& f = static_cast<GesCambi&>(d.form());
        d.focus("tdbgCambi");
        // USD already has a row dated 20/03, so its change is an update that the table accepts.
        // JPY's last row is of 15/03, so a rate at 20/03 has to be inserted and meets the trigger.
        scriviCambio(d, 2, "1,25");  // USD of 20/03, updated first
        scriviCambio(d, 1, "150");   // JPY at 20/03, refused
        d.click("Cmdc", 1);
        EXPECT_TRUE(op.boxes().back().text.endsWith("nessun cambio aggiornato!"));
        EXPECT_EQ(cambi(f), QStringList({"150,000000M", "1,250000M", "0", "0"}));
        EXPECT_TRUE(f.Conferma.enabled());
        // Still 1.1 and not 1.25: the refusal of JPY took USD's accepted change back with it.
        EXPECT_EQ(valore(QStringLiteral("SELECT CmbCambio AS v FROM CAMBIDOGANALI WHERE CmbCodice = 'USD' AND CmbData = %1")
                             .arg(giorno(20, 3))),
                  "1.1");
        // The operator confirms again once the table takes them.
        ditta.sql("DROP TRIGGER no_yen");
        // Nothing is typed again. The second confirm works because the marks and the rates
        // outlived the failed one.
        d.click("Cmdc", 1);
        d.click("Cmdc", 0);
    });
    MostraGesCambi();
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(CmbCodice || '=' || CmbCambio, ' ') AS v FROM "
                                    "(SELECT * FROM CAMBIDOGANALI WHERE CmbData = %1 ORDER BY CmbCodice)")
                         .arg(giorno(20, 3))),
              "JPY=150.0 USD=1.25");
}

TEST_F(GesCambiTest, NoRateIsWrittenAtTheListDateOrBefore) {
    op.expectBox("DATA DEI CAMBI ERRATA: INDICARE UNA DATA SUCCESSIVA AL 01/01/1990", vbOK, "SELKOR - ERRORE N. 0");
    op.onShow("GesCambi", [](FormDriver& d) {
        auto& f = static_cast<GesCambi&>(d.form());
        // The date reserved for the list. A rate of 7 written here for JPY would replace its
        // place, 1, and upset the order of the currencies.
        f.LbData.setValue(QDate(1990, 1, 1));
        d.focus("tdbgCambi");
        scriviCambio(d, 1, "7");
        d.click("Cmdc", 1);
        EXPECT_EQ(d.focusedName(), "LbData");
        EXPECT_TRUE(f.Conferma.enabled());
        d.click("Cmdc", 0);
    });
    MostraGesCambi();
    // JPY still has place 1, and the next check finds the same five list rows as before.
    EXPECT_EQ(valore("SELECT CmbCambio AS v FROM CAMBIDOGANALI WHERE CmbCodice = 'JPY' AND CmbData = 32874"), "1");
    EXPECT_EQ(valore("SELECT count(*) AS v FROM CAMBIDOGANALI WHERE CmbData <= 32874"), "5");
}

TEST_F(GesCambiTest, RowsDraggedIntoANewOrderAreSavedBySalvaOrdine) {
    op.expectBox("Errore in salvataggio ordine:", vbOK, "SELKOR - ERRORE N. 0");
    op.onShow("GesCambi", [this](FormDriver& d) {
        auto& f = static_cast<GesCambi&>(d.form());
        Grid& g = f.tdbgCambi;
        // A height 10 units below the top of the given row. Row 0 is the headings, so y(0) is a
        // drop outside the list.
        const auto y = [&g](int riga) { return riga * g.rowHeight() + 10; };
        // The same button enters the ordering mode and, pressed again, saves. While the mode lasts
        // the order lives on the screen only.
        d.click("Cmdc", 3);
        EXPECT_TRUE(f.ordinamento());
        EXPECT_EQ(f.Ordina.caption(), "&SALVA ORDINE");
        EXPECT_TRUE(f.LbOrdina.visible());
        EXPECT_FALSE(f.CmdValute.enabled());
        EXPECT_TRUE(f.Ripristina.enabled());
        // Row 4 dropped on row 2: the rows between move down one place.
        f.mouseDown(g, vbLeftButton, 0, 1000, y(4));
        // From JPY, USD, GBP, XAU the last goes to second place, and USD and GBP each slip down by
        // one.
        f.mouseUp(g, vbLeftButton, 0, 1000, y(2));
        EXPECT_EQ(codici(f), QStringList({"JPY", "XAU", "USD", "GBP"}));
        // Dropped on itself, or on the headings: nothing moves.
        f.mouseDown(g, vbLeftButton, 0, 1000, y(3));
        f.mouseUp(g, vbLeftButton, 0, 1000, y(3));
        f.mouseDown(g, vbLeftButton, 0, 1000, y(3));
        f.mouseUp(g, vbLeftButton, 0, 1000, y(0));
        EXPECT_EQ(codici(f), QStringList({"JPY", "XAU", "USD", "GBP"}));
        // Row 1 dropped on row 3: the rows between move up; then Ctrl+Down moves it once more.
        f.mouseDown(g, vbLeftButton, 0, 1000, y(1));
        f.mouseUp(g, vbLeftButton, 0, 1000, y(3));
        EXPECT_EQ(codici(f), QStringList({"XAU", "USD", "JPY", "GBP"}));
        // The row just dropped is the current one, so Ctrl+Down takes JPY from third place to
        // fourth, past GBP.
        d.press(vbKeyDown, vbCtrlMask);
        EXPECT_EQ(codici(f), QStringList({"XAU", "USD", "GBP", "JPY"}));
        // XAU is first on the screen but still has place 4 in the table: dragging writes nothing.
        EXPECT_EQ(valore("SELECT CmbCambio AS v FROM CAMBIDOGANALI WHERE CmbCodice = 'XAU' AND CmbData = 32874"), "4");
        // A refused save keeps the order on screen, still to be saved.
        ditta.sql("CREATE TEMP TRIGGER no_usd BEFORE UPDATE ON CAMBIDOGANALI WHEN NEW.CmbCodice = 'USD' "
                  "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
        // USD is second both before and after, yet the save writes its row too, so the trigger
        // stops it. XAU must then still read 4, because the places are saved all together or not
        // at all.
        d.click("Cmdc", 3);
        EXPECT_TRUE(f.ordinamento());
        EXPECT_EQ(valore("SELECT CmbCambio AS v FROM CAMBIDOGANALI WHERE CmbCodice = 'XAU' AND CmbData = 32874"), "4");
        ditta.sql("DROP TRIGGER no_usd");
        d.click("Cmdc", 3);
        EXPECT_FALSE(f.ordinamento());
        EXPECT_EQ(f.Ordina.caption(), "&RIORDINA");
        EXPECT_FALSE(f.LbOrdina.visible());
        EXPECT_TRUE(f.CmdValute.enabled());
        EXPECT_EQ(codici(f), QStringList({"XAU", "USD", "GBP", "JPY"}));
        d.click("Cmdc", 0);
    });
    MostraGesCambi();
    // The places are numbered again from 1 in the order shown. CHF is not in the list, so the save
    // leaves its 0 alone.
    EXPECT_EQ(valore("SELECT group_concat(CmbCodice || '=' || CAST(CmbCambio AS INTEGER), ' ') AS v FROM "
                     "(SELECT * FROM CAMBIDOGANALI WHERE CmbData = 32874 ORDER BY CmbCambio, CmbCodice)"),
              "CHF=0 XAU=1 USD=2 GBP=3 JPY=4");
}

TEST_F(GesCambiTest, ACurrencyInUseIsNotDeleted) {
    // A second country with USD, so that the refusal has to name every country that uses the
    // currency and not just the first.
    ditta.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('401', 'PR', 'PORTORICO', 'USD')");
    // XAU gets a rate besides its list row, so that the delete has two rows to remove.
    ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('XAU', ?, 0.0005)", {giorno(1, 3)});
    op.expectBox("CODICE  'USD'  NON CANCELLABILE, USATO DA: \n400 - STATI UNITI\n401 - PORTORICO\n", vbOK, "");
    op.expectBox("CONFERMI LA CANCELLAZIONE DEL CODICE  'XAU'\nE DI TUTTI I SUOI CAMBI", vbNo, "CANCELLAZIONE CODICE");
    op.expectBox("CONFERMI LA CANCELLAZIONE DEL CODICE  'XAU'", vbYes, "CANCELLAZIONE CODICE");
    op.onShow("GesCambi", [this](FormDriver& d) {
        auto& f = static_cast<GesCambi&>(d.form());
        d.focus("tdbgCambi").clickLine("tdbgCambi", 2).press(vbKeyDelete);
        EXPECT_EQ(stato::ricerca.CodiceRicerca, "USD");
        // The list row and the two rates, all still there after the refusal.
        EXPECT_EQ(valore("SELECT count(*) AS v FROM CAMBIDOGANALI WHERE CmbCodice = 'USD'"), "3");
        d.clickLine("tdbgCambi", 4).press(vbKeyDelete);  // No: nothing changes
        EXPECT_EQ(codici(f).size(), 4);
        // No second click is needed: after the No the row is still the current one, and Delete
        // asks the same question again.
        d.press(vbKeyDelete);
        EXPECT_EQ(codici(f), QStringList({"JPY", "USD", "GBP"}));
        d.click("Cmdc", 0);
    });
    MostraGesCambi();
    // Both the list row and the rate of 01/03 are gone.
    EXPECT_EQ(valore("SELECT count(*) AS v FROM CAMBIDOGANALI WHERE CmbCodice = 'XAU'"), "0");
    const auto& testi = op.boxes();
    ASSERT_GE(testi.size(), 1u);
    EXPECT_TRUE(testi.front().title.isEmpty());
}

TEST_F(GesCambiTest, WindowKeepsItsWidthAndItsPlaceInTheSettings) {
    vk::test::TempFolder cartella;
    stato::impostazioni.FileIni = cartella.file("VorkanIm.ini");
    // One good value and one that cannot be used: 300 is taken as the left edge, while 99999 is
    // over 32767, the most a signed 16-bit number holds, so the top falls back to 10.
    ScriviIni(stato::impostazioni.FileIni, "CAMBI", "LAYOUTL", QStringLiteral("300"));
    ScriviIni(stato::impostazioni.FileIni, "CAMBI", "LAYOUTT", QStringLiteral("99999"));  // off a 16-bit number: default
    op.onShow("GesCambi", [](FormDriver& d) {
        auto& f = static_cast<GesCambi&>(d.form());
        EXPECT_EQ(f.left(), 300);
        EXPECT_EQ(f.top(), 10);
        EXPECT_EQ(f.width(), 7870);
        // The width cannot be changed, so 9000 goes back to 7870; a height of 2000 is below the
        // minimum and becomes 3900. The grid must still end inside the window at that height.
        f.windowResized(9000, 2000);
        EXPECT_EQ(f.width(), 7870);
        EXPECT_EQ(f.height(), 3900);
        EXPECT_LE(f.tdbgCambi.top() + f.tdbgCambi.height(), f.scaleHeight());
        // F2 closes the screen here in place of Cmdc(0), and the size and place are in the
        // settings file once the call has returned.
        d.press(vbKeyF2);
    });
    MostraGesCambi();
    EXPECT_EQ(LeggiIni(stato::impostazioni.FileIni, "CAMBI", "LAYOUTW"), "7870");
    EXPECT_EQ(LeggiIni(stato::impostazioni.FileIni, "CAMBI", "LAYOUTH"), "3900");
}

TEST_F(GesCambiTest, CancelOnATableThatWillNotOpenClosesTheScreen) {
    ditta.sql("DROP TABLE CAMBIDOGANALI");
    // The first answer tries again and meets the same failure, the second gives up. Both boxes
    // come before any form exists, so no script is registered.
    op.expectBox("", vk::vbRetry, "ERRORE IN APERTURA TABELLA CAMBI DOGANALI");
    op.expectBox("", vk::vbCancel, "ERRORE IN APERTURA TABELLA CAMBI DOGANALI");
    MostraGesCambi();  // no form is shown
    EXPECT_EQ(op.boxes().size(), 2u);
}

// The valuation of an article whose invoice currency has no rate at the
// acceptance date: the rates open at that date, the operator types the rate,
// and the valuation goes on with it.
TEST_F(GesCambiTest, AMissingRateIsAskedForAtTheAcceptanceDateAndUsed) {
    ditta.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
              "('A00', 'D', '+', '', 'S', 'N', 'N', 'N', 'N')");
    // The statistical value of the term's place state is the invoice.
    ditta.sql("INSERT INTO RESE (CODICE, Descrizione, DAZIO2, IVA2, RIQ462) VALUES ('EXW', 'FRANCO FABBRICA', '+F', '+F', '+F')");
    // Connects the rates screen to the hook in stato::schermi, through which the valuation can
    // open it. The hook is global, so it is cleared again at the end.
    InstallaGestioneCambi();
    // GBP has no rate at any date, so the lookup cannot fall back on an older one. The day also
    // differs from 20/03, the latest rate, which shows that the screen opens at the date it was
    // given.
    stato::modello.DataAccettazioneScelta = giorno(18, 3);
    op.onShow("GesCambi", [](FormDriver& d) {
        auto& f = static_cast<GesCambi&>(d.form());
        EXPECT_EQ(f.LbData.value(), QDate(2024, 3, 18));
        EXPECT_EQ(f.elenco()[2].codice, "GBP");
        d.focus("tdbgCambi");
        scriviCambio(d, 3, "0,8");
        d.click("Cmdc", 1).click("Cmdc", 0);
    });
    // The country's code, not the currency's: 006 leads to GBP through NAZIONI.
    QString moneta = QStringLiteral("006");
    ErroreDati errore;
    // This call does not return until the screen it opens has been closed; the 0,8 confirmed in
    // the script is then found as the rate in force.
    const double cambio = CambioDoganale(moneta, stato::modello.DataAccettazioneScelta, errore);
    EXPECT_DOUBLE_EQ(cambio, 0.8);

    ApriTributi();
    stato::modello.RecTestata.Bol20ResaCoDice = "EXW";
    stato::esiti.RecResa.StatoResaScelto = 1;
    // The invoice amount in GBP with the rate just obtained; the valuation works from this rate
    // and does not look it up again here.
    stato::modello.RecArticolo.RigheValore[0] = {"006", 800, cambio, {}};
    LiquidaArticolo();
    ChiudiTributi();
    // The rate counts foreign units for one unit of the home currency, so the amount is divided by
    // it: 800 / 0.8 = 1000. Multiplying would give 640.
    EXPECT_EQ(stato::modello.RecArticolo.ValoreStatistico, 1000);  // 800 GBP at 0.8
    stato::schermi.MostraGestioneCambi = nullptr;
}
