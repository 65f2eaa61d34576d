// The client search: its criteria, grid, sorting, messages and hand-back.
#include "data/stato_dati.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "data/ricerca_clienti.h"
#include "search/cercacli.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// The cast is unchecked: it holds only while the form on show is a Cercacli, so call this only
// inside a script registered under that name.
Cercacli& form(FormDriver& d) { return static_cast<Cercacli&>(d.form()); }

// The codes listed, from the grid's second row on (the first is always empty).
QStringList codici(const Grid& g) {
    // Row 0 holds the headings and row 1 is empty, so a grid of two rows gives an empty list. The
    // codes are padded on the left in the grid; trimming lets the tests compare plain numbers.
    QStringList out;
    for (int r = 2; r < g.rows(); ++r) out << g.textMatrix(r, 0).trimmed();
    return out;
}

// Each test registers its script with op.onShow and then calls CercaCliente, which runs the script
// while the search is on show. The script has to end by closing the form, either with a choice or
// with CmdR(0), because the checks after the call need it to return. Message boxes are announced
// with expectBox before the step that raises them.
class CercacliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The nations carry both a numeric and an ISO code: the nation field test types 004 and
        // expects DE, while the clients below hold the ISO code.
        ditta.sql(
            "INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione) VALUES ('004', 'DE', 'GERMANIA'), "
            "('005', 'IT', 'ITALIA')");
        // The rows are chosen to tell criteria apart. Clients 1, 3 and 1234567 share the VAT
        // prefix 0123, but 3 is German. Client 2 has only a fiscal code and a null telephone.
        // Clients 5 and 6 differ just where a percent sign and an underscore would act as SQL
        // wildcards. Only 1 and 1234567 have a CliContabile. A change here shifts the expected
        // lists of several tests.
        ditta.sql(
            "INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliIndirizzo, CliLocalita, CliCap, CliProvincia, "
            "CliNazione, CliPartitaIva, CliCodiceFiscale, CliTelefono, CliContabile) VALUES "
            "(1, 'ROSSI SPA', 'ROSSI', 'VIA ROMA 1', 'MILANO', '20100', 'MI', 'IT', '01234567890', '', '02 1111', "
            "'C001'), "
            "(2, 'ROSSINI SRL', 'ROSSINI', 'VIA PO 2', 'MILANO', '20121', 'MI', 'IT', '', 'RSSMRA80A01F205X', NULL, "
            "''), "
            "(3, 'BIANCHI GMBH', 'BIANCHI', 'HAUPTSTR. 3', 'BERLIN', '10115', '', 'DE', '01234999999', '', '', ''), "
            "(4, 'L''ORSO \"D''ORO\"', 'ORSO', 'VIA MONTE 4', 'TORINO', '10121', 'TO', 'IT', '09876543210', '', '', "
            "''), "
            "(5, '100% PURO_X', 'PURO', '', 'ROMA', '00100', 'RM', 'IT', '', 'PRUXXX70A01H501Y', '', ''), "
            "(6, '100X PUROAX', 'PUROAX', '', 'ROMA', '00100', 'RM', 'IT', '', 'PRXXXX70A01H501Y', '', ''), "
            "(1234567, 'ZETA SNC', 'ZETA', '', 'BARI', '70100', 'BA', 'IT', '01234555555', '', '', 'C002')");
        // This state is global and outlives a test, so a client chosen in an earlier test would
        // otherwise still be here.
        stato::esiti.ClienteCorrente = TipoClienteCorrente{};
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
    }

    // Members are destroyed in reverse order, so the operator goes before the company it works on.
    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

// ROSSI matches ROSSI SPA and ROSSINI SRL, so client 1 stands on row 2 and client 2 on row 3. A
// choice returns the client's code and fills ClienteCorrente; every other way out returns 0.
TEST_F(CercacliTest, ANameHandedInListsAtOnceAndTheChoiceComesBack) {
    const struct {
        const char* nome;
        std::function<void(FormDriver&)> script;
        int32_t atteso;
    } casi[] = {
        {"double click on a client", [](FormDriver& d) { d.doubleClickLine("GridRic", 3); }, 2},
        {"X SELEZIONA, Down, Enter",
         [](FormDriver& d) {
             // The first press chooses nothing: it moves the focus to the grid, on the first
             // client, and turns the button into the way back to the criteria. Down then goes from
             // row 2 to row 3, and Enter takes client 2.
             d.click("CmdR", 1);
             EXPECT_EQ(d.focusedName(), "GridRic");
             EXPECT_EQ(d.get<Grid>("GridRic").row(), 2);
             EXPECT_EQ(d.get<CommandButton>("CmdR", 1).caption(), "&X RICERCA");
             d.press(vbKeyDown).press(vbKeyReturn);
         },
         2},
        {"USCITA", [](FormDriver& d) { d.clickLine("GridRic", 2).click("CmdR", 0); }, 0},
        {"F2 in a field", [](FormDriver& d) { d.press(vbKeyF2); }, 0},
        {"the empty first row, then USCITA",
         [this](FormDriver& d) {
             // The empty row is no choice: it raises the message and leaves the form open, so the
             // script must close it itself.
             op.expectBox("Nessuna anagrafica da selezionare!", vk::vbOK, "RICERCA ANAGRAFICHE");
             d.doubleClickLine("GridRic", 1);
             EXPECT_TRUE(d.form().isLoaded());
             d.click("CmdR", 0);
         },
         0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The search has already run when the script starts, because a name was handed in. CmdR(2)
        // stays hidden until a row is clicked.
        op.onShow("Cercacli", [&](FormDriver& d) {
            Grid& g = d.get<Grid>("GridRic");
            EXPECT_EQ(d.get<TextBox>("Btxt", 3).text(), "ROSSI");
            EXPECT_EQ(codici(g), (QStringList{"1", "2"}));
            EXPECT_EQ(g.textMatrix(1, 0), "");
            EXPECT_TRUE(d.get<CommandButton>("CmdR", 1).visible());
            EXPECT_EQ(d.get<CommandButton>("CmdR", 1).caption(), "&X SELEZIONA");
            EXPECT_FALSE(d.get<CommandButton>("CmdR", 2).visible());
            EXPECT_TRUE(d.get<OptionButton>("Option1", 2).value());
            c.script(d);
        });
        EXPECT_EQ(CercaCliente(QString(), QStringLiteral("ROSSI")), c.atteso);
        // ClienteCorrente is not reset between cases. The third case follows two that left client
        // 2 here, and still expects code 0 and the name handed in, so each call has to set both
        // afresh.
        EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, c.atteso);
        if (c.atteso == 2) {
            EXPECT_EQ(stato::esiti.ClienteCorrente.CliRagsoc.trimmed(), "ROSSINI SRL");
            EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodiceFiscale.trimmed(), "RSSMRA80A01F205X");
        } else {
            // Left without a choice: what the caller put in stays.
            EXPECT_EQ(stato::esiti.ClienteCorrente.CliRagsoc.trimmed(), "ROSSI");
        }
        // Checked inside the loop so that a failure carries the name of its case.
        op.check();
    }
}

TEST_F(CercacliTest, GridColumnsAndCaption) {
    op.onShow("Cercacli", [](FormDriver& d) {
        EXPECT_TRUE(form(d).caption().startsWith("(DEMO) RICERCA ANAGRAFICHE TOTALI       "))
            << form(d).caption().toStdString();
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        Grid& g = d.get<Grid>("GridRic");
        // Two rows are the headings and the empty row.
        EXPECT_EQ(g.rows(), 2);  // nothing handed in: no search yet
        d.click("CmdR", 3);
        // With no criteria every client is listed, in numeric order of code. By name client 5
        // would come first, and as plain text 1234567 would stand right after 1.
        EXPECT_EQ(codici(g), (QStringList{"1", "2", "3", "4", "5", "6", "1234567"}));
        const QStringList intestazioni{"CODICE",
                                       "P.IVA/COD.FISC.",
                                       "          RAGIONE SOCIALE",
                                       "             INDIRIZZO",
                                       " CAP",
                                       "             LOCALITA'",
                                       "PV",
                                       "NAZ",
                                       "   TELEFONO"};
        // The leading spaces are part of the headings and are compared too.
        for (int c = 0; c < 9; ++c) EXPECT_EQ(g.textMatrix(0, c), intestazioni[c]);
        EXPECT_EQ(g.colWidth(2), 3800);
        EXPECT_EQ(g.colAlignment(6), vbCenter);
        // Codes are padded to six characters: five spaces and the 1.
        EXPECT_EQ(g.textMatrix(2, 0), "     1");
        EXPECT_EQ((QStringList{g.textMatrix(2, 1), g.textMatrix(2, 2), g.textMatrix(2, 3), g.textMatrix(2, 4),
                               g.textMatrix(2, 5), g.textMatrix(2, 6), g.textMatrix(2, 7), g.textMatrix(2, 8)}),
                  (QStringList{"01234567890", "ROSSI SPA", "VIA ROMA 1", "20100", "MILANO", "MI", "IT", "02 1111"}));
        EXPECT_EQ(g.textMatrix(3, 1), "RSSMRA80A01F205X");  // no VAT number: the fiscal code
        EXPECT_EQ(g.textMatrix(3, 8), "");  // a null telephone
        EXPECT_EQ(g.textMatrix(8, 0), "1234567");  // seven digits: not padded
        d.click("CmdR", 0);
    });
    CercaCliente(QString(), QString());
}

TEST_F(CercacliTest, CriteriaSelectTheClients) {
    // An empty string leaves that criterion unused. Option 0 lists the clients without a
    // CliContabile, option 1 those with one, and option 2 both.
    const struct {
        const char* nome;
        QString identificativo, ragione, cap, provincia, nazione;
        int opzione;
        QStringList attesi;
    } casi[] = {
        {"VAT number prefix", "0123", "", "", "", "", 2, {"1", "3", "1234567"}},
        {"eleven digits", "01234567890", "", "", "", "", 2, {"1"}},
        {"fiscal code", "RSSMRA80A01F205X", "", "", "", "", 2, {"2"}},
        {"foreign nation: the identifier is a VAT number", "0123", "", "", "", "DE", 2, {"3"}},
        {"a letter identifier with a foreign nation", "RSS", "", "", "", "DE", 2, {}},
        {"name, postcode and province", "", "ROSSI", "201", "MI", "", 2, {"1", "2"}},
        {"a percent sign and an underscore are plain characters", "", "100% PURO_", "", "", "", 2, {"5"}},
        {"quotes are matched as typed", "", "L'ORSO \"D'", "", "", "", 2, {"4"}},
        {"operational", "", "", "", "", "", 0, {"2", "3", "4", "5", "6"}},
        {"accounting", "", "", "", "", "", 1, {"1", "1234567"}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        op.onShow("Cercacli", [&](FormDriver& d) {
            d.get<TextBox>("Btxt", 2).setText(c.identificativo);
            d.get<TextBox>("Btxt", 3).setText(c.ragione);
            d.get<TextBox>("Btxt", 4).setText(c.cap);
            d.get<TextBox>("Btxt", 5).setText(c.provincia);
            d.get<TextBox>("Btxt", 6).setText(c.nazione);
            // An option click searches at once; "Tutti" is already on.
            if (c.opzione == 2)
                d.click("CmdR", 3);
            else
                d.click("Option1", c.opzione);
            EXPECT_EQ(codici(d.get<Grid>("GridRic")), c.attesi);
            // The selection button shows only when there is something to select.
            EXPECT_EQ(d.get<CommandButton>("CmdR", 1).visible(), !c.attesi.isEmpty());
            d.click("CmdR", 0);
        });
        CercaCliente(QString(), QString());
        op.check();
    }
}

TEST_F(CercacliTest, NationIsCheckedWhenLeft) {
    op.onShow("Cercacli", [this](FormDriver& d) {
        TextBox& nazione = d.get<TextBox>("Btxt", 6);
        // The third character fills the field and moves on, which checks it.
        d.focus("Btxt", 6).type("004");
        EXPECT_EQ(nazione.text(), "DE");  // the numeric code becomes the ISO code
        EXPECT_EQ(d.focusedName(), "Btxt(2)");

        // Down leaves the field and so triggers the check. An unknown code raises the message, and
        // both the focus and the typed text stay for correction.
        op.expectBox("CODICE NAZIONE ERRATO", vk::vbOK, "VORKAN - ERRORE N. 6");
        d.focus("Btxt", 6).type("ZZ").press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(6)");
        EXPECT_EQ(nazione.text(), "ZZ");
        // Checked before the button press, so that the message is tied to the Down key.
        op.check();
        // A press on a button spares the field its check.
        d.click("CmdR", 3);
        // ZZ is still in the field and counts as a criterion, so no client matches.
        EXPECT_EQ(codici(d.get<Grid>("GridRic")), QStringList{});
        d.click("CmdR", 0);
    });
    CercaCliente(QString(), QString());
}

TEST_F(CercacliTest, KeysMoveAmongTheFields) {
    op.onShow("Cercacli", [](FormDriver& d) {
        // The arrow keys go round Btxt(2) to Btxt(6) in a ring, and the form opens on Btxt(2).
        d.press(vbKeyUp);
        EXPECT_EQ(d.focusedName(), "Btxt(6)");  // from the identifier back to the nation
        d.press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");  // and from the nation on to the identifier
        // Each Enter moves on one field: from 2 to 3, then to 4.
        d.press(vbKeyReturn).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(4)");
        d.press(vbKeyHome);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        // Here Enter and Down part ways: Down wraps to the identifier, Enter leaves the ring for
        // the search button.
        d.focus("Btxt", 6).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "CmdR(3)");  // Enter in the nation field goes on to ESTRAI
        d.focus("Btxt", 5).type("mi");
        EXPECT_EQ(d.get<TextBox>("Btxt", 5).text(), "MI");
        d.type("x");  // the third character fills the field and moves on
        EXPECT_EQ(d.focusedName(), "Btxt(6)");
        d.click("CmdR", 0);
    });
    CercaCliente(QString(), QString());
}

TEST_F(CercacliTest, HeaderPressSortsOnceForEachColumnAndButton) {
    op.onShow("Cercacli", [this](FormDriver& d) {
        Cercacli& f = form(d);
        Grid& g = d.get<Grid>("GridRic");
        // A header press is sent as a press and a release at the same point; x decides the column.
        auto premi = [&](int x, int pulsante) {
            f.mouseDown(g, pulsante, 0, x, 100);
            f.mouseUp(g, pulsante, 0, x, 100);
        };
        // Columns 0 and 1 take 730 and 1800, so column 2 starts at 2530 and, being 3800 wide, ends
        // at 6330. The point 2630 lies inside it.
        const int nome = 730 + 1800 + 100;  // inside column 2
        d.click("CmdR", 3);
        // The right button sorts downwards, the left one upwards. The code breaks ties in the same
        // direction.
        premi(nome, vbRightButton);
        EXPECT_EQ(codici(g), (QStringList{"1234567", "2", "1", "4", "3", "6", "5"}));
        EXPECT_TRUE(stato::ricerca.StringaSql.endsWith("ORDER BY CliRagsoc DESC, CliCodice DESC")) << stato::ricerca.StringaSql.toStdString();
        // The same press again does not search: a client added meanwhile stays out.
        ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo) VALUES (8, '000 PRIMO', '000 PRIMO')");
        premi(nome, vbRightButton);
        // Nine rows are the headings, the empty row and the seven clients of the first search; a
        // new search would have made ten.
        EXPECT_EQ(g.rows(), 9);
        // The column is the same but the button differs, so this press does search. It brings in
        // client 8, whose name sorts first.
        premi(nome, vbLeftButton);
        EXPECT_EQ(codici(g).first(), "8");
        premi(99999, vbLeftButton);  // right of every column: the last one
        EXPECT_TRUE(stato::ricerca.StringaSql.endsWith("ORDER BY CliTelefono ASC, CliCodice ASC")) << stato::ricerca.StringaSql.toStdString();
        d.click("CmdR", 0);
    });
    CercaCliente(QString(), QString());
    op.check();

    // With no client listed a press only puts the grid in grid mode.
    op.onShow("Cercacli", [this](FormDriver& d) {
        Grid& g = d.get<Grid>("GridRic");
        // The table has clients, but no search has run in this form, so nothing is listed. The
        // press raises the message and leaves the rows and the focus as they were.
        op.expectBox("Nessuna anagrafica trovata!", vk::vbOK, "RICERCA ANAGRAFICHE");
        d.form().mouseDown(g, vbLeftButton, 0, 100, 100);
        EXPECT_EQ(g.rows(), 2);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        d.click("CmdR", 0);
    });
    CercaCliente(QString(), QString());
}

TEST_F(CercacliTest, AQuestionEveryThreeHundredClients) {
    // Codes 100 to 742 make 643 clients, clear of the codes from SetUp. That is past 600 and short
    // of 900, so a full extraction asks exactly twice.
    ditta.sql(
        "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 742) "
        "INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo) SELECT i, 'MOLTI ' || i, 'MOLTI' FROM n");
    for (int risposta : {vk::vbYes, vk::vbNo}) {
        SCOPED_TRACE(risposta);
        // The name handed in starts the search inside CercaCliente, so the answers must be ready
        // before the call. No at the first question keeps the 300 clients already extracted and
        // ends the search there.
        op.expectBox("Estratti 300 clienti! Continuo", risposta, "RICERCA CLIENTI");
        if (risposta == vk::vbYes) op.expectBox("Estratti 600 clienti! Continuo", vk::vbYes, "RICERCA CLIENTI");
        op.onShow("Cercacli", [&](FormDriver& d) {
            EXPECT_EQ(d.get<Grid>("GridRic").rows(), 2 + (risposta == vk::vbYes ? 643 : 300));
            d.click("CmdR", 0);
        });
        CercaCliente(QString(), QStringLiteral("MOLTI"));
        op.check();
    }
}

TEST_F(CercacliTest, ModificaStartsTheClientRegistryOnTheRowLeft) {
    // A stand-in module that logs its arguments.
    const QString programma = ditta.folder().file("Clienti");
    // The script appends its arguments to a log named after its own path, which is where the loop
    // below looks for it.
    ditta.folder().write("Clienti", "#!/bin/sh\necho \"$*\" >> \"$0.log\"\n");
    QFile::setPermissions(programma, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // FileIni must be set before ScriviIni, which writes to the file it names. The APPLICATIVI
    // entry gives the path of the program to start.
    stato::impostazioni.FileIni = ditta.folder().file("VorkanIm.ini");
    ditta.folder().write("VorkanIm.ini", "[BASE]\nDITTA=DEMO\n");
    ScriviIni(stato::impostazioni.FileIni, QStringLiteral("APPLICATIVI"), QStringLiteral("Clienti"), programma);

    op.onShow("Cercacli", [](FormDriver& d) {
        // Row 3 is client 2, hence "I 2" in the log.
        d.clickLine("GridRic", 3);
        EXPECT_TRUE(d.get<CommandButton>("CmdR", 2).visible());
        d.click("CmdR", 2);
        EXPECT_TRUE(d.form().isLoaded());  // the search stays open
        // The stand-in has ended: the next start is a new one.
        ScriviIni(stato::impostazioni.FileIni, QStringLiteral("Clienti"), QStringLiteral("HANDLE"), QString());
        // The empty row has no client, so the program is started with code 0.
        d.clickLine("GridRic", 1).click("CmdR", 2);
        d.click("CmdR", 0);
    });
    CercaCliente(QString(), QStringLiteral("ROSSI"));

    QStringList avvii;
    QElapsedTimer t;
    t.start();
    // The programs run on their own and may write after the form has closed, so the log is read
    // again every 20 ms until it has two lines. After five seconds the loop gives up and the
    // comparison below shows what did arrive.
    while (avvii.size() < 2 && t.elapsed() < 5000) {
        QThread::msleep(20);
        QFile log(programma + QStringLiteral(".log"));
        if (log.open(QIODevice::ReadOnly))
            avvii = QString::fromLocal8Bit(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(avvii, (QStringList{"I 2", "I 0"}));
    // The path is global and points into this test's folder, so it must not stay set for later
    // tests.
    stato::impostazioni.FileIni.clear();
}

TEST_F(CercacliTest, AnIdentifierHandedInAndTheWindowsSizeKept) {
    op.onShow("Cercacli", [](FormDriver& d) {
        // The first argument goes to Btxt(2), as the name goes to Btxt(3), and it too starts the
        // search at once.
        EXPECT_EQ(d.get<TextBox>("Btxt", 2).text(), "RSSMRA80A01F205X");
        EXPECT_EQ(codici(d.get<Grid>("GridRic")), QStringList{"2"});
        // Never smaller than 11900 x 6000 inside; the grid takes the inside below its top.
        Form& f = d.form();
        // Both measures are below the minimum, so both are raised; the next resize is above it in
        // both and is kept.
        f.windowResized(8000, 4000);
        EXPECT_EQ(f.scaleWidth(), 11900);
        EXPECT_EQ(f.scaleHeight(), 6000);
        f.windowResized(13000, 7000);
        const Grid& g = d.get<Grid>("GridRic");
        EXPECT_EQ(g.width(), f.scaleWidth());
        EXPECT_EQ(g.top() + g.height(), f.scaleHeight());
        d.click("CmdR", 0);
    });
    EXPECT_EQ(CercaCliente(QStringLiteral("RSSMRA80A01F205X"), QString()), 0);
    op.check();

    // The next search opens where and as large as the last one was left.
    op.onShow("Cercacli", [](FormDriver& d) {
        // The form was closed in between, so the size has to be kept from one call of CercaCliente
        // to the next.
        EXPECT_EQ(d.form().width(), 13000);
        EXPECT_EQ(d.form().height(), 7000);
        d.click("CmdR", 0);
    });
    CercaCliente(QString(), QString());
}
