// The quick client entry: where the identifier goes, the new code, the field
// checks with their forcing box, CONFERMA's checks and a refused insert.
#include "data/inserimento_clienti.h"
#include "data/stato_dati.h"
#include "platform/db/workspace.h"
#include "reference/geography/agglocalita.h"
#include "search/insclie.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// Drives the quick client entry through InserisciAnagrafica and then reads the Clienti table back
// to see what was saved. A test puts an identifier or a name in the shared ClienteCorrente,
// registers a script for the form, and makes the call; in these tests the second argument is 1 for
// an identifier handed in and 2 for a name. The form writes the new client's code back into
// ClienteCorrente, where 0 means nothing was added. The row helper joins seven columns with bars,
// so one string compares a whole saved client and shows NULL as empty.
QString riga(const QString& where) {
    auto rs = stato::archivi.DbAnagrafica.openSnapshot(
        QStringLiteral("SELECT CliCodice || '|' || CliRagsoc || '|' || CliAcronimo || '|' || ifnull(CliNazione, '') || '|' || "
                       "ifnull(CliPartitaIva, '') || '|' || ifnull(CliCodiceFiscale, '') || '|' || ifnull(CliCap, '') AS r "
                       "FROM Clienti WHERE ") + where);
    return rs->eof() ? QStringLiteral("<none>") : rs->field(QStringLiteral("r")).toString();
}

// Each test starts with the nations, one province and three clients. ClienteCorrente is global, so
// it is cleared here before a test presets the field it needs.
class InsClieTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione) VALUES ('004', 'DE', 'GERMANIA'), "
                  "('005', 'IT', 'ITALIA')");
        ditta.sql("INSERT INTO PROVINCIE (CODICE, Descrizione) VALUES ('GE', 'GENOVA')");
        // The next code is expected to be 42, one above 41. The two high codes are there to show
        // that they are passed over: counting from the highest would give 2000000006.
        ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo) VALUES (41, 'ESISTENTE', 'ESISTENTE'), "
                  "(1999999999, 'REGISTRO', 'REGISTRO'), (2000000005, 'OLTRE', 'OLTRE')");
        stato::esiti.ClienteCorrente = TipoClienteCorrente{};
        InstallaAggLocalita();
    }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

// Needs no fixture, because ClienteDaCampi works on the fields alone. Digits go to the VAT number
// when the nation is IT or blank, and to the fiscal code for another nation; an identifier with
// letters goes to the fiscal code.
TEST(NuovoCliente, TheIdentifierGoesWhereItsNationAndFormSay) {
    const struct {
        const char* nome;
        QString nazione, identificativo, partitaIva, codiceFiscale;
    } casi[] = {
        {"national, all digits: a VAT number", "IT", "01234567897", "01234567897", ""},
        {"national, letters: a fiscal code", "IT", "RSSMRA80A01H501U", "", "RSSMRA80A01H501U"},
        {"foreign, all digits: a fiscal code", "DE", "123456789", "", "123456789"},
        {"no nation, all digits: a VAT number", "", " 01234567897 ", "01234567897", ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The indexes are those of the form's txt boxes: 1 nation, 2 identifier, 3 name, 7
        // postcode.
        CampiNuovoCliente campi;
        campi[1] = c.nazione;
        campi[2] = c.identificativo;
        campi[3] = QStringLiteral("ROSSI");
        // Seven characters on purpose: the postcode keeps the first five, 16123.
        campi[7] = QStringLiteral("1612300");
        const TipoClienteCorrente cl = ClienteDaCampi(campi, QString());
        EXPECT_EQ(cl.CliPartitaIva.testo().trimmed(), c.partitaIva);
        EXPECT_EQ(cl.CliCodiceFiscale.testo().trimmed(), c.codiceFiscale);
        EXPECT_EQ(cl.CliCap.testo(), QStringLiteral("16123"));
        // No code is given at this stage; it is assigned when the client is inserted.
        EXPECT_EQ(cl.CliCodice, 0);
    }
}

TEST_F(InsClieTest, AConsigneeHandedInByIdentifierIsAddedUnderTheNextCodeBelowTheRegistrysOwn) {
    stato::esiti.ClienteCorrente.CliCodiceFiscale = QStringLiteral("DE123456789");
    op.onShow("InsClie", [](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), "INSERIMENTO ANAGRAFICHE: DESTINATARI");
        EXPECT_EQ(d.get<TextBox>("txt", 1).text(), "");  // a consignee starts without a nation
        EXPECT_EQ(d.get<TextBox>("txt", 2).text().trimmed(), "DE123456789");
        EXPECT_FALSE(d.get<TextBox>("txt", 2).enabled());
        // The nation may be typed as its table code: 004 is turned into the ISO code DE, and the
        // description is shown beside it.
        d.focus("txt", 1).type("004");  // a full field moves on by itself
        EXPECT_EQ(d.get<TextBox>("txt", 1).text(), "DE");
        EXPECT_EQ(d.get<Label>("DesNaz").caption(), "GERMANIA");
        EXPECT_EQ(d.focusedName(), "txt(3)");  // the identifier handed in is passed over
        // Thirty-five letters fill the name, so the row read back can show that the acronym is cut
        // to the first twenty.
        d.type(QString(35, QLatin1Char('W')));
        d.click("CmdI", 0);
    });
    ASSERT_TRUE(InserisciAnagrafica(7, 1));
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 42);
    // The identifier holds letters and the nation is DE, so it is saved as a fiscal code and the
    // VAT column stays empty.
    EXPECT_EQ(riga("CliCodice = 42"), QStringLiteral("42|%1|%2|DE||DE123456789|").arg(QString(35, 'W'), QString(20, 'W')));
    // The insert must leave no transaction open on the workspace.
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
}

TEST_F(InsClieTest, FieldErrorsAskWhetherToForceAndConfermaChecksEveryFieldAgain) {
    stato::esiti.ClienteCorrente.CliRagsoc = QStringLiteral("BIANCHI SRL");
    op.onShow("InsClie", [this](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), "INSERIMENTO ANAGRAFICHE: ESPORTATORI");
        EXPECT_EQ(d.get<TextBox>("txt", 1).text(), "IT");
        // A name handed in is locked, as the identifier is in the other mode.
        EXPECT_FALSE(d.get<TextBox>("txt", 3).enabled());
        // A VAT number with a wrong last digit: No goes back to it.
        op.expectBox(QStringLiteral("PARTITA IVA DEL CLIENTE ERRATA: CHECK-DIGIT=7"), vk::vbNo, "VORKAN - ERRORE (2)");
        d.focus("txt", 2).type("01234567890").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "txt(2)");
        // Ten characters: formally wrong, forced with Yes.
        op.expectBox(QString(9, QLatin1Char(' ')) + QStringLiteral("PARTITA IVA DEL CLIENTE FORMALMENTE ERRATA\n"), vk::vbYes, "VORKAN - ERRORE (2)");
        d.get<TextBox>("txt", 2).setText("0123456789");
        d.press(vbKeyReturn);
        // Forcing with Yes moves on, and the locked name, txt(3), is skipped.
        EXPECT_EQ(d.focusedName(), "txt(4)");
        // A province the table does not hold, typed and never left: CONFERMA
        // finds it (the forced identifier is asked again), and No keeps the form.
        d.focus("txt", 8).type("XX");
        // CONFERMA goes through the fields in order, so the box for field 2 must be expected
        // before the one for field 8.
        op.expectBox("FORMALMENTE ERRATA", vk::vbYes, "VORKAN - ERRORE (2)");
        op.expectBox("PROVINCIA ERRATA", vk::vbNo, "VORKAN - ERRORE (8)");
        d.click("CmdI", 0);
        EXPECT_EQ(d.focusedName(), "txt(8)");
        EXPECT_EQ(riga("CliRagsoc = 'BIANCHI SRL'"), "<none>");
        d.get<TextBox>("txt", 8).setText("GE");
        // A forced value is not remembered: each CONFERMA asks about it again, even when another
        // field stopped the one before.
        op.expectBox("FORMALMENTE ERRATA", vk::vbYes, "VORKAN - ERRORE (2)");
        d.click("CmdI", 0);
    });
    ASSERT_TRUE(InserisciAnagrafica(1, 2));
    // The forced ten digits are saved as typed, in the VAT column since they are all digits under
    // IT. The acronym is the name itself, being shorter than twenty.
    EXPECT_EQ(riga("CliRagsoc = 'BIANCHI SRL'"), "42|BIANCHI SRL|BIANCHI SRL|IT|0123456789||");
}

TEST_F(InsClieTest, ANameLeftBlankIsCentredInTheErrorBox) {
    stato::esiti.ClienteCorrente.CliCodiceFiscale = QStringLiteral("RSSMRA80A01H501U");
    op.onShow("InsClie", [this](FormDriver& d) {
        // The message has 27 characters: (60 - 27) / 2 gives the 16 blanks in front of it.
        op.expectBox(QString(16, ' ') + "INDICARE LA RAGIONE SOCIALE\n" + QString(60, '_'), vk::vbNo, "VORKAN - ERRORE (3)");
        d.focus("txt", 3).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "txt(3)");
        d.click("CmdI", 1);
    });
    // The call returns true even when the form is left without saving, so a caller has to look at
    // the code, which stays 0.
    ASSERT_TRUE(InserisciAnagrafica(9, 1));
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 0);
    EXPECT_EQ(riga("CliCodiceFiscale = 'RSSMRA80A01H501U'"), "<none>");
}

TEST_F(InsClieTest, ARefusedInsertIsRolledBackAndReportedAndTheFormStaysOpen) {
    // The trigger makes the insert itself fail. ABORT undoes the statement but leaves the
    // surrounding transaction open in SQLite, so the form has to roll it back.
    ditta.sql("CREATE TEMP TRIGGER rifiuta BEFORE INSERT ON Clienti BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    stato::esiti.ClienteCorrente.CliRagsoc = QStringLiteral("VERDI");
    op.onShow("InsClie", [this](FormDriver& d) {
        op.expectBox("ANAGRAFICA CLIENTI", vk::vbOK, "VORKAN: ERRORE UPDATE");
        d.click("CmdI", 0);
        EXPECT_TRUE(d.form().isVisible());
        // Checked while the form is still open: the rollback must not wait for it to close.
        EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
        d.click("CmdI", 1);
    });
    ASSERT_TRUE(InserisciAnagrafica(7, 2));
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 0);
    EXPECT_EQ(riga("CliRagsoc = 'VERDI'"), "<none>");
}

TEST_F(InsClieTest, F4OnThePlaceOrPostcodeOpensThePlacesFormAndTakesBackWhatItHandsBack) {
    ditta.sql("INSERT INTO PROVINCIE (CODICE, Descrizione) VALUES ('RM', 'ROMA')");
    // Two postcodes for one place, with 00118 inserted first. The form hands back 00100, so the
    // order of insertion does not decide.
    ditta.sql("INSERT INTO LOCALITA (LocLocalita, LocCAP, LocProvincia, LocPrefisso, LocRegione) VALUES "
              "('ROMA', '00118', 'RM', '06', 'LAZ'), ('ROMA', '00100', 'RM', '06', 'LAZ')");
    stato::esiti.ClienteCorrente.CliRagsoc = QStringLiteral("NERI");
    op.onShow("InsClie", [this](FormDriver& d) {
        // The place as typed is preset: CONFERMA there hands back and closes.
        op.onShow("AggLocalita", [](FormDriver& l) {
            EXPECT_EQ(l.get<TextBox>("Cod1").text(), "ROM");
            EXPECT_EQ(l.get<TextBox>("Btxt", 1).text().trimmed(), "");
            l.press(vbKeyReturn).click("Cmdv", 1);
        });
        d.focus("txt", 6).type("ROM").press(vbKeyF4);
        op.check();
        // The place, the postcode and the province are replaced together, although F4 was pressed
        // on the place.
        EXPECT_EQ(d.get<TextBox>("txt", 6).text(), "ROMA");
        EXPECT_EQ(d.get<TextBox>("txt", 7).text(), "00100");
        EXPECT_EQ(d.get<TextBox>("txt", 8).text(), "RM");
        // The postcode as typed is preset; USCITA hands back nothing.
        op.onShow("AggLocalita", [](FormDriver& l) {
            EXPECT_EQ(l.get<TextBox>("Btxt", 1).text(), "00118");
            // Just the field F4 was pressed on is preset: the place is blank here even though
            // txt(6) holds ROMA.
            EXPECT_EQ(l.get<TextBox>("Cod1").text().trimmed(), "");
            l.click("Cmdv", 0);
        });
        d.focus("txt", 7);
        d.get<TextBox>("txt", 7).setText("00118");
        d.press(vbKeyF4);
        // After USCITA the three fields stay as they were, including the typed 00118, which
        // differs from the 00100 handed back before.
        EXPECT_EQ(d.get<TextBox>("txt", 6).text(), "ROMA");
        EXPECT_EQ(d.get<TextBox>("txt", 7).text(), "00118");
        EXPECT_EQ(d.get<TextBox>("txt", 8).text(), "RM");
        d.click("CmdI", 1);
    });
    ASSERT_TRUE(InserisciAnagrafica(1, 2));
}

TEST_F(InsClieTest, APlacesFormThatCannotOpenLeavesTheFieldsAsTyped) {
    ditta.sql("DROP TABLE LOCALITA");
    stato::esiti.ClienteCorrente.CliRagsoc = QStringLiteral("NERI");
    // A province handed back by an earlier call.
    stato::ricerca.ProvinciaScelta = QStringLiteral("GE");
    op.onShow("InsClie", [this](FormDriver& d) {
        d.focus("txt", 7);
        d.get<TextBox>("txt", 7).setText("16100");
        d.focus("txt", 6).type("GENOVA");
        op.expectBox("", vk::vbCancel, "ERRORE IN APERTURA TABELLA LOCALITA'");
        d.press(vbKeyF4);
        EXPECT_EQ(d.get<TextBox>("txt", 6).text(), "GENOVA");
        EXPECT_EQ(d.get<TextBox>("txt", 7).text(), "16100");
        EXPECT_EQ(d.get<TextBox>("txt", 8).text(), "");
        d.click("CmdI", 1);
    });
    ASSERT_TRUE(InserisciAnagrafica(1, 2));
}

// The provinces' table would not open: Annulla on its box is no wrong
// province, neither on leaving the field nor at CONFERMA, which then saves
// nothing and goes back to the field; once the table is back, CONFERMA saves.
TEST_F(InsClieTest, AnnullaOnAProvincesTableThatWouldNotOpenIsNoWrongProvince) {
    // Renamed rather than dropped, so that the script can bring the table back with its rows while
    // the form is open.
    ditta.sql("ALTER TABLE PROVINCIE RENAME TO PROVINCIE_ALTROVE");
    stato::esiti.ClienteCorrente.CliRagsoc = QStringLiteral("NERI");
    op.onShow("InsClie", [this](FormDriver& d) {
        d.focus("txt", 8);
        d.get<TextBox>("txt", 8).setText("GE");
        op.expectBox("", vk::vbCancel, "ERRORE IN APERTURA TABELLA PROVINCIE");
        d.press(vbKeyTab);
        EXPECT_EQ(d.focusedName(), "CmdI(0)");
        // CONFERMA checks the province again and so meets the missing table a second time, which
        // needs a box of its own.
        op.expectBox("", vk::vbCancel, "ERRORE IN APERTURA TABELLA PROVINCIE");
        d.click("CmdI", 0);
        EXPECT_EQ(d.focusedName(), "txt(8)");
        EXPECT_EQ(riga("CliRagsoc = 'NERI'"), "<none>");
        ditta.sql("ALTER TABLE PROVINCIE_ALTROVE RENAME TO PROVINCIE");
        // The same form, with GE still in its field, now saves without a box and closes, so the
        // script needs no USCITA.
        d.click("CmdI", 0);
    });
    ASSERT_TRUE(InserisciAnagrafica(7, 2));
    EXPECT_NE(riga("CliRagsoc = 'NERI'"), "<none>");
}
