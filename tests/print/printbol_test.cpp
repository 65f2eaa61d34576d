// The print dialog and the print runs of the continuation sheets: the
// dialog's options and buttons with the scripted operator, a preview run
// and a raw-route run handed to a stand-in PRTDOG program.
#include "common/stato.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/workspace.h"
#include "print/esecuzione_stampa.h"
#include "print/pagina_base.h"
#include "print/printbol.h"
#include "print/sistema_stampa.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"
#include "tests/support/checked_operator.h"
#include "tests/support/pdf_words.h"
#include "tests/support/tasti_qt.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QPrinterInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// Gives every test a data home, an ini file and a company of its own, and puts the process-wide
// print state back afterwards. The code under test reads its folders, its model and its print flag
// from the stato:: globals, so a test sets those first, runs the dialog or a print, then looks at
// the files left in stampe and at the same globals.
class PrintRun : public ::testing::Test {
protected:
    PrintRun() : xdgPrima(qgetenv("XDG_DATA_HOME")) {
        // The model's load sets the print folder: the private one under this data home.
        qputenv("XDG_DATA_HOME", casa.path().toUtf8());
        // The same folder that the print runs work out from XDG_DATA_HOME, so stampe finds their
        // files without asking them for the path.
        stato::impostazioni.CartellaUtente = stampe.path();
        stato::impostazioni.CartellaDati = dati.path();
        stato::impostazioni.FileIni = dati.file("vorkan.ini");
        // W95 is the starting point of each test. The raw-route tests write this file again with
        // WNT before their first print.
        dati.write("vorkan.ini", "[BASE]\r\nSISTEMA=W95\r\n");
        // Emptied here and in the destructor, so the system name one test worked with is not
        // carried into the next, whose ini may name another.
        stato::stampa.SistemaStampa.clear();
    }
    // Runs after the test body has ended, also when an ASSERT left it early, so the shared state
    // is put back on each way out.
    ~PrintRun() override {
        // The hooks the tests install capture locals of the test body by reference. Those are gone
        // by now, so a hook left in place would write to dead objects at the next print.
        stato::stampa.StampaModelloBaseRun = nullptr;
        stato::stampa.StampaComplementariRun = nullptr;
        stato::stampa.SistemaStampa.clear();
        qputenv("XDG_DATA_HOME", xdgPrima);
    }
    // Model 12 for consignee 345: `articoli` articles, article n paying
    // 10 x n under code A00 ("A") or 406 ("G") by turns.
    void modello(int articoli, const char* cumulativa = "U") {
        // The model and consignee numbers come back in the file names: 12 gives "0012" and 345
        // gives "000345", hence IMC0012000345 for the sheets and IMB0012000345 for the base page.
        company.sql("INSERT INTO ModelloBase (BolKey, Bol05Articoli, BolCumulativa, BolSpKdest, BolSezioneDoganale) "
                    "VALUES (12, ?, ?, 345, '123456')",
                    {articoli, QString(cumulativa)});
        // Article numbers start at 1. The base page holds article 1, so the continuation sheets
        // start from the row with n = 2.
        for (int n = 1; n <= articoli; ++n) {
            company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1) VALUES (12, ?, ?)",
                        {n, QStringLiteral("MERCE %1").arg(n)});
            // The amount is both the only tax row and the article total, so the sums are easy to
            // work out: with five articles A00 gets 10 + 30 + 50 = 90 and 406 gets 20 + 40 = 60.
            company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo1, Bol47Importo1, "
                        "Bol47Pagamento1, Bol47TotaleImp, Bol47TotalePag) VALUES (12, ?, ?, ?, ?, ?, ?)",
                        {n, n % 2 ? "A00" : "406", 10.0 * n, n % 2 ? "A" : "G", 10.0 * n, n % 2 ? "A" : "G"});
        }
        // Opened once the rows are in. Only the header and the footer are opened here: a test that
        // calls a print run directly, without the dialog, opens the articles and the taxes itself.
        ApriModelloBase();
        ApriModelloPiede();
        // The header must stand on row 12 and RifModello must name the same model, since the
        // dialog and the runs are given no model number as an argument.
        stato::archivi.RsModelloBase->seek("=", {12});
        stato::modello.RifModello = 12;
        stato::modello.RecTestata.BolCumulativa = cumulativa;
    }
    // Read in the constructor's initialiser list, before its body points the variable at casa;
    // read any later, it would hold the test's own folder.
    QByteArray xdgPrima;
    vk::test::TempFolder casa;
    vk::test::CompanyFixture company;
    vk::test::TempFolder dati;
    // A view of the print folder under casa: it makes nothing by itself and only keeps a
    // reference, so stampe has to be declared after casa. path() ends with a slash, which lets
    // file() simply append the name.
    struct CartellaStampe {
        const vk::test::TempFolder& casa;
        QString path() const { return casa.path() + "vorkan/stampe/"; }
        QString file(const QString& n) const { return path() + n; }
        // A file that does not exist reads as empty, with no failure. A test comparing two files
        // must therefore also check that they exist or have a size.
        QByteArray read(const QString& n) const {
            QFile f(file(n));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }
        void write(const QString& n, const QByteArray& b) const {
            // A test may put a file here before any print run has made the folder, and opening a
            // file does not create the folders above it.
            QDir().mkpath(path());
            QFile f(file(n));
            f.open(QIODevice::WriteOnly);
            f.write(b);
        }
    } stampe{casa};
};

// With both runs replaced by recorders, this shows what the dialog starts and with which flag,
// without composing or printing anything.
TEST_F(PrintRun, DialogOptionsAndTheRunsTheyStart) {
    modello(1);
    QStringList eseguiti;
    // Each recorder notes FlagStampa at the moment it is called, so the check below covers the
    // order of the runs as well as the flag each one finds.
    stato::stampa.StampaModelloBaseRun = [&] { eseguiti << "base " + stato::stampa.FlagStampa; };
    stato::stampa.StampaComplementariRun = [&] { eseguiti << "fogli " + stato::stampa.FlagStampa; };
    CheckedOperator op;
    // The script is registered before MostraPrintBol, because that call returns only when the
    // dialog is done.
    op.onShow("PrintBol", [](FormDriver& d) {
        // A model not accepted yet: no date in the caption (never 30/12/1899).
        EXPECT_EQ(d.form().caption(), "STAMPA BOLLA 12");
        // One article: no continuation sheets to choose alone.
        EXPECT_EQ(d.get<OptionButton>("Option1", 2).caption(), "");
        // An empty caption alone would still leave an option that can be chosen, so the disabled
        // state is checked too.
        EXPECT_FALSE(d.get<OptionButton>("Option1", 2).enabled());
        // Choosing 3, then 1, then 3 shows that the preview button goes and comes back with the
        // option, and that the last choice is the one printed.
        d.click("Option1", 3);
        EXPECT_FALSE(d.get<CommandButton>("Command1", 2).visible());
        d.click("Option1", 1);
        EXPECT_TRUE(d.get<CommandButton>("Command1", 2).visible());
        d.click("Option1", 3);
        // Button 1 prints, button 0 leaves without printing and button 2 is the preview.
        d.click("Command1", 1);
    });
    MostraPrintBol();
    // Option 3 runs the base page first and the sheets second, both with "S", the flag of a real
    // print; a preview uses "V".
    EXPECT_EQ(eseguiti.join(", "), "base S, fogli S");
    EXPECT_EQ(stato::messaggi.CampoErrato, 0);
}

// The dialog drawn by Qt and driven by the keyboard only: the arrows choose
// among the options as the operator walks them (STAMPA UNICA hides
// VISUALIZZA, the others show it) and Alt+S prints the one chosen. The
// continuation sheets, printed on a machine without printers, are read
// back from their PDF; STAMPA UNICA runs both documents.
TEST_F(PrintRun, OptionsChosenByTheKeyboardArePrinted) {
    // With a printer installed the sheets would not go to the PDF that is read back at the end.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    // Three articles fill one sheet partly: 2 and 3 take the first two places. They also enable
    // option 2, which a model of one article leaves disabled.
    modello(3);
    installQtBackend();
    vk::test::MessaggiRegistrati messaggi;
    // The service is shared by the whole process and messaggi is a local, so it must be taken out
    // again before the test returns.
    vk::setMessageBoxService(&messaggi);
    QStringList avvisi;
    // Answers only the box that tells where the PDF went. Any other box gets nullopt and shows up
    // in messaggi.testi, which has to be empty at the end.
    messaggi.attesa = [&avvisi](const vk::MessageBoxRequest& r) -> std::optional<int> {
        if (r.title != "STAMPA SU FILE PDF") return std::nullopt;
        avvisi << r.text;
        return vk::vbOK;
    };
    struct Caso {
        std::vector<Qt::Key> tasti;
        int opzione;
        bool anteprima;  // VISUALIZZA offered
        QString eseguiti;  // the runs recorded; empty: the real continuation sheets
    };
    // The options start at 1 and wrap around. Down, Down, Up goes 2, 3, 2; Down, Down goes 2, 3;
    // Right, Left, Left goes 2, 1 and then round to 3.
    const Caso casi[] = {
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 2, true, ""},
        {{Qt::Key_Down, Qt::Key_Down}, 3, false, "base S, fogli S"},
        {{Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}, 3, false, "base S, fogli S"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.opzione);
        QStringList eseguiti;
        stato::stampa.StampaModelloBaseRun = [&] { eseguiti << "base " + stato::stampa.FlagStampa; };
        // Left null, the hook lets the real sheets run. Only the first case does so, which is why
        // exactly one PDF notice is expected after the loop.
        stato::stampa.StampaComplementariRun = nullptr;
        if (!c.eseguiti.isEmpty())
            stato::stampa.StampaComplementariRun = [&] { eseguiti << "fogli " + stato::stampa.FlagStampa; };
        // Filled in while the dialog is open and checked after it has closed, when its controls
        // can no longer be asked.
        int scelta = 0;
        bool anteprima = false;
        // A std::function and not a plain lambda, because it schedules itself again every 10 ms
        // until the dialog is on screen. It captures by reference, which holds because
        // MostraPrintBol does not return before the keys have been sent.
        std::function<void()> tasti = [&] {
            Form* f = activeForm();
            if (!f || f->name() != QLatin1String("PrintBol") || !windowOf(*f) || !windowOf(*f)->isVisible())
                return QTimer::singleShot(10, tasti);
            // Tab to the options (the chosen one, MODELLO BASE), then the arrows.
            for (int i = 0; i < 6 && (!f->activeControl() || f->activeControl()->kind() != Kind::OptionButton); ++i)
                vk::test::Tasto(*f, Qt::Key_Tab);
            for (Qt::Key k : c.tasti) vk::test::Tasto(*f, k);
            auto& dialogo = static_cast<PrintBol&>(*f);
            for (int i = 1; i <= 3; ++i)
                if (dialogo.Option1[size_t(i)]->value()) scelta = i;
            // Both sides are asked: the form's own visible flag and the widget the operator would
            // see.
            anteprima = dialogo.Command1[2]->visible() && widgetOf(*dialogo.Command1[2])->isVisible();
            // The focus has to follow the arrows, otherwise the next key would act on an option
            // other than the one chosen.
            EXPECT_EQ(QApplication::focusWidget(), widgetOf(*dialogo.Option1[size_t(scelta)]));
            // Has to come last, since it starts the print and ends the dialog that the lines above
            // are reading.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        };
        // Scheduled before the dialog opens, as MostraPrintBol blocks from then on; the timer
        // fires inside the dialog's own event loop.
        QTimer::singleShot(0, tasti);
        MostraPrintBol();
        EXPECT_EQ(scelta, c.opzione);
        EXPECT_EQ(anteprima, c.anteprima);
        // For the first case the list must be empty: choosing the sheets alone must not start the
        // base page, whose recorder is installed in each case.
        EXPECT_EQ(eseguiti.join(", "), c.eseguiti.isEmpty() ? QString() : c.eseguiti);
    }
    // The recorder refers to the eseguiti of the last loop round, which no longer exists.
    stato::stampa.StampaModelloBaseRun = nullptr;
    setBackend(nullptr);
    vk::setMessageBoxService(nullptr);
    EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();

    // The continuation sheet: articles 2 and 3 in their places, each at its line.
    ASSERT_EQ(avvisi.size(), 1);
    const QString pdf = stampe.file("IMC0012000345.pdf");
    ASSERT_TRUE(avvisi.front().endsWith(pdf)) << avvisi.front().toStdString();
    const vk::test::PdfPage pagina = vk::test::readPdfPage(pdf);
    const auto parolaA = [&pagina](const QString& testo, int riga, int colonna) {
        for (const vk::test::PdfWord& w : pagina.words)
            if (w.text == testo && std::abs(w.left - colonna / 10.0) < 0.03 && std::abs(w.top - riga / 6.0) < 0.05) return true;
        return false;
    };
    EXPECT_TRUE(parolaA("MERCE", 7, 7) && parolaA("2", 7, 13)) << pagina.describe().toStdString();
    EXPECT_TRUE(parolaA("MERCE", 7 + 14, 7) && parolaA("3", 7 + 14, 13)) << pagina.describe().toStdString();
    // Column 65 is the margin of 7 plus column 58 of the header line.
    EXPECT_TRUE(parolaA("123456", 0, 65)) << pagina.describe().toStdString();
}

TEST_F(PrintRun, UscitaRunsNothingAndRemovesTheRunFiles) {
    modello(2);
    // The exit button finds the files to delete through this name. The second file has the same
    // name with "~" added, and both must go.
    stato::stampa.NomeFileStampa = stampe.file("IMC0012000345");
    stampe.write("IMC0012000345", "x");
    stampe.write("IMC0012000345~", "x");
    CheckedOperator op;
    op.onShow("PrintBol", [](FormDriver& d) {
        // With a second article the option gets its caption, unlike the model of one article
        // above.
        EXPECT_EQ(d.get<OptionButton>("Option1", 2).caption(), "COMPLEMENTARI");
        d.click("Command1", 0);
    });
    MostraPrintBol();
    EXPECT_FALSE(QFile::exists(stampe.file("IMC0012000345")));
    EXPECT_FALSE(QFile::exists(stampe.file("IMC0012000345~")));
    // Leaving sets 1 where a print leaves 0, so the caller can tell the two apart.
    EXPECT_EQ(stato::messaggi.CampoErrato, 1);
}

// Five articles need two sheets: 2, 3 and 4 on the first, 5 alone on the second with its other two
// places crossed out. Indexes below are 72 times the sheet plus the line, both counted from 0.
TEST_F(PrintRun, PreviewOfTheSheetsWritesTheFileTheLayoutReturns) {
    modello(5);
    ApriModelloArticoli();
    ApriModelloTributi();
    stato::stampa.FlagStampa = "V";
    StampaComplementari();
    ASSERT_EQ(stato::stampa.NomeFileStampa, stampe.file("IMC0012000345"));
    QFile f(stato::stampa.NomeFileStampa);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> righe = f.readAll().split('\n');
    // Each line ends in LF, so splitting 144 lines gives 145 parts, the last one empty. The CR
    // stays at the end of each part, which is why the expected texts carry it.
    ASSERT_EQ(righe.size(), 2 * 72 + 1);  // two sheets of 72 lines, CR LF each
    // After the margin of 7, the model number and the blanks together fill 58 columns: "( 12)"
    // takes 5 and leaves 53. A longer number takes its columns from the blanks and the section
    // code stays where it is.
    EXPECT_EQ(righe[0], "       ( 12)" + QByteArray(53, ' ') + "123456\r");
    // The base page counts as form 1, so the sheets start at 2.
    EXPECT_EQ(righe[5], "       " + QByteArray(35, ' ') + "  2\r");   // box 3: form 2
    EXPECT_TRUE(righe[7].startsWith("       MERCE 2"));                  // article 2 in the first place
    EXPECT_EQ(righe[72 + 5], "       " + QByteArray(35, ' ') + "  3\r");
    EXPECT_TRUE(righe[72 + 7].startsWith("       MERCE 5"));
    EXPECT_EQ(righe[72 + 6 + 14 + 7], "       " + QByteArray(36, ' ') + "*\r");  // place 2 crossed out
    // Second band of sheet 2: the summary of articles 1 to 5 and its mixed-method total.
    EXPECT_EQ(righe[72 + 59].mid(7 + 35), "A00     90.00 A\r");
    EXPECT_EQ(righe[72 + 60].mid(7 + 35), "406     60.00 G\r");
    // 90 + 60. The total stands without a method letter because A and G are mixed.
    EXPECT_EQ(righe[72 + 67].mid(7 + 36).trimmed(), "150.00");
    // The sheet itself is composed in 68 lines; the rest up to 72 is filled with blank ones, so
    // the next sheet starts at the top of its form.
    EXPECT_EQ(righe[72 + 71], "\r");
}

TEST_F(PrintRun, OneArticleModelOpensNoSheetsFile) {
    modello(1);
    ApriModelloArticoli();
    ApriModelloTributi();
    stato::stampa.FlagStampa = "V";
    // Emptied first, so that a name found afterwards could only come from this run.
    stato::stampa.NomeFileStampa.clear();
    StampaComplementari();
    EXPECT_TRUE(stato::stampa.NomeFileStampa.isEmpty());
    EXPECT_TRUE(QDir(stampe.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PrintRun, RawRouteHandsItsOwnFileToPrtdog) {
    modello(2);
    ApriModelloArticoli();
    ApriModelloTributi();
    // Lower case on purpose beside the "WNT" of the next test: both have to select the raw route.
    dati.write("vorkan.ini", "[BASE]\r\nSISTEMA=wnt\r\n");
    const QString registro = dati.file("argomenti.txt");
    // The script appends its first two arguments to the log, one per line in brackets, since
    // printf repeats its format for each argument. The brackets would show a stray blank or an
    // empty argument.
    dati.write("PRTDOG.BAT", QStringLiteral("#!/bin/sh\nprintf '[%s]\\n' \"$1\" \"$2\" >> '%1'\n").arg(registro).toUtf8());
    // Adds the owner's execute permission to those the file already has, so that it can be started
    // as a program.
    QFile::setPermissions(dati.file("PRTDOG.BAT"), QFile::permissions(dati.file("PRTDOG.BAT")) | QFile::ExeOwner);
    // The continuation sheets go to "Ufficio" in letter quality; its model
    // resets with a sequence of its own.
    stato::servizi.ElencoStampanti = [] { return QStringList{"Ufficio", "Altra"}; };
    {
        // The row is written through a workspace of its own and closed before the run, so the
        // print finds it stored and nothing here still holds the file.
        vk::db::Workspace ws;
        ws.openDatabase(company.abbprtPath())
            .execute("INSERT INTO StampantiDogana VALUES ('BIMC','Continuazione','Ufficio','N',NULL,'S','N')");
        ws.closeAll();
    }
    // Links the printer to its model, and the next row links the model to its sequences. The run
    // has to follow both steps from "Ufficio" to "AGHI".
    company.sql("INSERT INTO MODELLICODA (Stampante, Modello) VALUES ('Ufficio', 'AGHI')");
    // Each group of three digits is one byte in decimal: 027064027082000 is 1B 40 1B 52 00,
    // 027080018 is 1B 50 12 and 027120001 is 1B 78 01. These 11 bytes must open the file, ahead of
    // the margin and the text.
    company.sql("INSERT INTO MODELLIESC (Modello, EscReset, Esc10cpi, EscQuality) "
                "VALUES ('AGHI', '027064027082000', '027080018', '027120001')");
    // A file of the earlier run still there: this run takes a name of its own.
    stampe.write("IMC0012000345", "precedente");
    stato::stampa.FlagStampa = "S";
    StampaComplementari();
    // The printer list and the current printer belong to the whole process, so both are reset
    // before later tests run.
    stato::servizi.ElencoStampanti = nullptr;
    RendiStampanteCorrente(QString());
    EXPECT_EQ(stato::stampa.NomeFileStampa, stampe.file("IMC0012000345_1"));
    EXPECT_EQ(stampe.read("IMC0012000345"), "precedente");
    // The print command runs on its own and the print does not wait for it, so the log is awaited
    // for up to 5 seconds.
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(registro) && t.elapsed() < 5000) QThread::msleep(20);
    // The shell creates the log before it has written to it, so the file existing does not yet
    // mean that both lines are there.
    QThread::msleep(100);
    // The command gets the full path of this run's file and the printer's name in capitals.
    EXPECT_EQ(dati.read("argomenti.txt"), QStringLiteral("[%1]\n[UFFICIO]\n").arg(stato::stampa.NomeFileStampa).toUtf8());
    // The raw file begins with the model's reset, the pitch and the letter quality.
    EXPECT_TRUE(stampe.read("IMC0012000345_1").startsWith(QByteArray("\x1b\x40\x1bR\x00\x1bP\x12\x1bx\x01       ( 12)", 23)));
}

// STAMPA UNICA on the raw route with the continuation sheets given up at
// their printer question: the base page, already handed to the print
// command, is still there when the command (slow to start) copies it.
TEST_F(PrintRun, ASinglePrintGivenUpAtTheSecondDocumentKeepsTheFirstFileForThePrintCommand) {
    modello(2);
    dati.write("vorkan.ini", "[BASE]\r\nSISTEMA=WNT\r\n");
    const QString copiato = dati.file("copiato");
    // The pause makes the command read the file well after the dialog has gone on to the second
    // document. The copy is written under another name and then renamed, so once it can be seen it
    // is complete and needs no further wait.
    dati.write("PRTDOG.BAT", QStringLiteral("#!/bin/sh\nsleep 0.5\ncat \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(copiato).toUtf8());
    QFile::setPermissions(dati.file("PRTDOG.BAT"), QFile::permissions(dati.file("PRTDOG.BAT")) | QFile::ExeOwner);
    stato::servizi.ElencoStampanti = [] { return QStringList{"Ufficio"}; };
    {
        // The two rows differ in the fourth value: with "N" the base page goes straight to its
        // printer, with "S" the sheets ask every time. The one question of this run therefore
        // belongs to the second document.
        vk::db::Workspace ws;
        ws.openDatabase(company.abbprtPath())
            .execute("INSERT INTO StampantiDogana VALUES ('BIMB','Base','Ufficio','N',NULL,'S','N'), "
                     "('BIMC','Continuazione','Ufficio','S',NULL,'S','N')");
        ws.closeAll();
    }
    CheckedOperator op;
    op.onShow("PrintBol", [](FormDriver& d) {
        d.click("Option1", 3);
        d.click("Command1", 1);
    });
    // No printer chosen, which is the operator's cancel.
    op.answerPrinter(std::nullopt);
    MostraPrintBol();
    op.check();
    stato::servizi.ElencoStampanti = nullptr;
    RendiStampanteCorrente(QString());
    const QString base = stampe.file("IMB0012000345");
    // The abandoned sheets must not leave their own name here: it still points to the base page's
    // file.
    EXPECT_EQ(stato::stampa.NomeFileStampa, base);
    // A blank flag is the mark that a print was given up.
    EXPECT_EQ(stato::stampa.FlagStampa, " ");
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(copiato) && t.elapsed() < 5000) QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(base));
    QFile f(copiato);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), stampe.read("IMB0012000345"));
    // Without this, two empty files would compare equal on the line above.
    EXPECT_GT(f.size(), 0);
}

// A document whose association names no printer, or asks every time, asks
// the operator in a printer dialog captioned with the document's code; a
// cancel prints nothing.
TEST_F(PrintRun, ThePrinterQuestionNamesTheDocument) {
    modello(2);
    ApriModelloArticoli();
    ApriModelloTributi();
    stato::servizi.ElencoStampanti = [] { return QStringList{"Ufficio"}; };
    {
        vk::db::Workspace ws;
        // Only BIMC gets a row. BIMB asks because no printer is named for it, BIMC because its row
        // says to ask each time.
        ws.openDatabase(company.abbprtPath())
            .execute("INSERT INTO StampantiDogana VALUES ('BIMC','Continuazione','Ufficio','S',NULL,'S','N')");
        ws.closeAll();
    }
    for (const char* codice : {"BIMB", "BIMC"}) {
        CheckedOperator op;
        op.answerPrinter(std::nullopt);
        // Set again in each round, since a cancelled question leaves the flag blank.
        stato::stampa.FlagStampa = "S";
        if (QString(codice) == "BIMB") StampaModelloBase();
        else StampaComplementari();
        EXPECT_TRUE(op.log().contains(QStringLiteral("dialog printer: STAMPANTE PER %1").arg(codice)))
            << op.log().join('\n').toStdString();
        EXPECT_EQ(stato::stampa.TitoloStampa, QStringLiteral("STAMPANTE PER %1").arg(codice));
        EXPECT_EQ(stato::stampa.FlagStampa, " ");
    }
    stato::servizi.ElencoStampanti = nullptr;
    // Both questions were cancelled, and neither run may have left so much as an empty file.
    EXPECT_TRUE(QDir(stampe.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PrintRun, PreviewOfTheBasePage) {
    modello(1);
    ApriModelloArticoli();
    ApriModelloTributi();
    stato::stampa.FlagStampa = "V";
    StampaModelloBase();
    ASSERT_EQ(stato::stampa.NomeFileStampa, stampe.file("IMB0012000345"));
    const QList<QByteArray> righe = stampe.read("IMB0012000345").split('\n');
    // One page of 72 lines, plus the empty part after the last LF.
    ASSERT_EQ(righe.size(), 72 + 1);
    EXPECT_EQ(righe[0], QByteArray(7 + 65, ' ') + "123456\r");
    EXPECT_TRUE(righe[27].startsWith("       MERCE 1"));
    EXPECT_TRUE(righe[41].startsWith("       A00"));  // box 47, row 1
    EXPECT_EQ(righe[67], QByteArray(3 + 49, ' ') + " ( 12)\r");
}

// Every printed box of the header and the footer comes from the column the
// operator stored it in: a row with a distinct value in each printed column,
// loaded as the print loads it, puts each value at its own line and column
// (preview file: margin 7, box J 3; the lower part follows the 14 lines of
// the article block). A column read into another box's member moves a value.
TEST_F(PrintRun, EveryPrintedBoxShowsItsOwnStoredColumn) {
    struct Casella {
        const char* colonna;
        QVariant valore;
        int riga;  // line of the upper part, or 100 + line of the lower part
        // Counted from 1 and without the margin, as the boxes are laid out on the form.
        int colonnaStampa;
        QString atteso = {};  // the printed text when it is not the value itself
    };
    // Some entries check a piece of a joined text. The number 4321 prints as "004321/X" from
    // column 55, so the X of Bol07CIN falls on column 62. In the same way Bol48's "G1234-F5678"
    // from column 38 puts the F part on 44.
    const Casella testata[] = {
        {"BolNostre", "NOSTRE-RIF", 1, 1},
        {"BolSezioneDoganale", "SEZ01", 1, 66},
        {"BolADescrizione1", "A-UNO", 2, 49},
        {"Bol02SpeditorePiva", "PIVA-SPED", 3, 18},
        {"BolADescrizione2", "A-DUE", 3, 49},
        {"Bol02Speditore1", "SPED-UNO", 4, 1},
        {"Bol01Formulario", "IM4", 4, 37},
        {"Bol01Dichiarazione", "D", 4, 41},
        {"Bol01Transito", "TR1", 4, 43},
        {"BolADescrizione3", "A-TRE", 4, 49},
        {"Bol02Speditore2", "SPED-DUE", 5, 1},
        {"BolADescrizione4", "A-QUATTRO", 5, 49},
        {"Bol02Speditore3", "SPED-TRE", 6, 1},
        {"Bol03Casella1", "31", 6, 37},
        {"Bol03Casella2", "32", 6, 40},
        {"Bol04Distinta", "44", 6, 46},
        {"Bol02Speditore4", "SPED-QUATTRO", 7, 1},
        {"Bol02Speditore5", "SPED-CINQUE", 8, 1},
        {"Bol05Articoli", 1, 8, 39, "1"},
        {"Bol06TotaleColli", 66, 8, 48, "66"},
        {"Bol07numero", 4321, 8, 55, "004321/X"},
        {"Bol07CIN", "X", 8, 62},
        {"Bol08DestinatarioPiva", "PIVA-DEST", 9, 18},
        {"Bol08Destinatario1", "DEST-UNO", 10, 1},
        {"Bol09Descrizione2", "NOVE-DUE", 10, 37},
        {"Bol08Destinatario2", "DEST-DUE", 11, 1},
        {"Bol09Descrizione3", "NOVE-TRE", 11, 37},
        {"Bol08Destinatario3", "DEST-TRE", 12, 1},
        {"Bol09Descrizione4", "NOVE-QUATTRO", 12, 37},
        {"Bol08Destinatario4", "DEST-QUATTRO", 13, 1},
        {"Bol08Destinatario5", "DEST-CINQUE", 14, 1},
        {"Bol10PPrimaDestinazione", "P10", 14, 37},
        {"Bol11PTransazione", "P11", 14, 44},
        {"Bol13PAC", "PAC13", 14, 66},
        {"Bol14DichiarantePiva", "PIVA-DICH", 15, 18},
        {"Bol14DichiaranteTRap", 2, 16, 1, "2"},
        {"Bol14Dichiarante1", "DICH-UNO", 16, 3},
        {"Bol15PSpedizione", "SPEDIZIONE", 16, 37},
        {"Bol15CasellaA", "15A", 16, 56},
        {"Bol15CasellaB", "5B", 16, 61},
        {"Bol17CasellaA", "17A", 16, 65},
        {"Bol17CasellaB", "7B", 16, 70},
        {"Bol14Dichiarante2", "DICH-DUE", 17, 1},
        {"Bol14Dichiarante3", "DICH-TRE", 18, 1},
        {"Bol16POrigine", "ORIGINE", 18, 37},
        {"Bol17PDestinazione", "DESTINAZIONE", 18, 55},
        {"Bol18MezzoPartenza", "MEZZO-PARTENZA", 20, 1},
        {"Bol18Nazione", "N18", 20, 29},
        {"Bol19Ctr", "C", 20, 34},
        {"Bol20ResaCoDice", "R20", 20, 37},
        {"Bol20ResaLuogo", "LUOGO-RESA", 20, 41},
        {"Bol20ResaStato", "RS", 20, 71},
        {"Bol21MezzoFrontiera", "MEZZO-FRONTIERA", 22, 1},
        {"Bol21Nazione", "N21", 22, 33},
        {"Bol22MonetaFatturato", "M22", 22, 37},
        {"Bol24Transazione1", "7", 22, 64},
        {"Bol24Transazione2", "8", 22, 66},
        {"Bol25TrasportoFrontiera", "5", 24, 2},
        {"Bol26TrasportoInterno", "6", 24, 11},
        {"Bol27LuogoCarico", "CARICO", 24, 19},
        {"Bol28Descrizione1", "VENTOTTO-UNO", 24, 37},
        {"Bol28Descrizione2", "VENTOTTO-DUE", 25, 37},
        {"Bol29UfficioUscita", "USCITA", 26, 1},
        {"Bol30Localizzazione", "LOCALIZZ", 26, 19},
        {"Bol28Descrizione3", "VENTOTTO-TRE", 26, 37},
        {"BolContoDebitoG", "G1234", 102, 38, "G1234-F5678"},
        {"BolContoDebitoF", "F5678", 102, 44},
        {"BolDFS", "N", 102, 55, "N-WXY-Z"},
    };
    // Bol49Magazzino comes from this table but prints behind the header's "N-", at column 57. Its
    // value "WXYZ" is split into "WXY-Z", so the whole box reads "N-WXY-Z".
    const Casella piede[] = {
        {"Bol49Magazzino", "WXYZ", 102, 57, "WXY-Z"},
        {"BolBDescrizione1", "B-UNO", 104, 37},
        {"BolBDescrizione2", "B-DUE", 105, 37},
        {"BolBDescrizione3", "B-TRE", 106, 37},
        {"BolBDescrizione4", "B-QUATTRO", 107, 37},
        {"BolBDescrizione5", "B-CINQUE", 108, 37},
        {"BolBDescrizione6", "B-SEI", 109, 37},
        {"BolBDescrizione7", "B-SETTE", 110, 37},
        {"Bol50ObbligatoPiva", "PIVA-OBBL", 111, 18},
        {"Bol50Descrizione1", "CINQUANTA-UNO", 112, 1},
        {"BolCDescrizione1", "C-UNO", 112, 49},
        {"Bol50Descrizione2", "CINQUANTA-DUE", 113, 1},
        {"BolCDescrizione2", "C-DUE", 113, 49},
        {"Bol50Descrizione3", "CINQUANTA-TRE", 114, 1},
        {"BolCDescrizione3", "C-TRE", 114, 49},
        {"Bol50Rappresentante", "RAPPRESENTANTE", 115, 10},
        {"BolCDescrizione4", "C-QUATTRO", 115, 49},
        {"Bol50Luogo", "LUOGO-CINQUANTA", 116, 9},
        {"BolCDescrizione5", "C-CINQUE", 116, 49},
        {"Bol51Ufficio1", "UFF-1", 118, 1},
        {"Bol51Ufficio2", "UFF-2", 118, 14},
        {"Bol51Ufficio3", "UFF-3", 118, 27},
        {"Bol51Ufficio4", "UFF-4", 118, 40},
        {"Bol51Ufficio5", "UFF-5", 118, 53},
        {"Bol51Ufficio6", "UFF-6", 118, 66},
        {"Bol52Garanzia", "GARANZIA", 119, 1},
        {"Bol52Garanzia2", "GARANZIA-DUE", 120, 1},
        {"Bol52GaranziaCoDice", "GC", 120, 46},
        {"Bol53UfficioDestinazione", "UFF-DEST", 120, 49},
        {"Bol54Luogo", "LUOGO-54", 121, 53},
        {"BolJriga1", "J-UNO", 122, 1},
        {"BolJriga2", "J-DUE", 123, 1},
        {"BolJriga3", "J-TRE", 124, 1},
        {"Bol54Firma1", "FIRMA-UNO", 124, 51},
        {"BolJriga4", "J-QUATTRO", 125, 1},
        {"Bol54Firma2", "FIRMA-DUE", 125, 51},
        {"BolJriga5", "J-CINQUE", 126, 1},
        {"Bol54Firma3", "FIRMA-TRE", 126, 51},
        {"BolJriga6", "J-SEI", 127, 1},
        {"Bol54Firma4", "FIRMA-QUATTRO", 127, 51},
        {"BolJriga7", "J-SETTE", 128, 1},
    };
    // A generic lambda, because the two tables are arrays of different lengths and therefore of
    // different types.
    auto inserisci = [&](const QString& tabella, const QString& chiave, const auto& caselle) {
        // The key column takes the literal 12 and each box a "?", so valori holds the box values
        // alone, in the order of their columns.
        QStringList colonne{chiave}, segnaposti{"12"};
        QVariantList valori;
        for (const Casella& c : caselle) {
            colonne << c.colonna;
            segnaposti << "?";
            valori << c.valore;
        }
        company.sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, colonne.join(", "), segnaposti.join(", ")),
                    valori);
    };
    inserisci("ModelloBase", "BolKey", testata);
    inserisci("ModelloPiede", "BolBaseRif", piede);
    // An article with nothing but its keys: its block prints without a description but keeps its
    // 14 lines, so the lower part stays in its place.
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (12, 1)");
    // The same opening steps as modello(), which is not used here because the test inserts the
    // header row itself, with its own columns.
    ApriModelloBase();
    ApriModelloPiede();
    ApriModelloArticoli();
    ApriModelloTributi();
    stato::archivi.RsModelloBase->seek("=", {12});
    stato::modello.RifModello = 12;
    stato::stampa.FlagStampa = "V";
    StampaModelloBase();
    // No consignee is stored in this model, so its part of the name is a plain 0 without padding:
    // "0012" and then "0".
    ASSERT_EQ(stato::stampa.NomeFileStampa, stampe.file("IMB00120"));
    const QList<QByteArray> righe = stampe.read("IMB00120").split('\n');
    ASSERT_EQ(righe.size(), 72 + 1);
    auto verifica = [&](const auto& caselle) {
        for (const Casella& c : caselle) {
            const bool sotto = c.riga > 100;
            const int indice = sotto ? 26 + 14 + c.riga - 101 : c.riga - 1;
            const int margine = sotto && c.riga >= 122 ? 3 : 7;
            const QString atteso = c.atteso.isEmpty() ? c.valore.toString() : c.atteso;
            const QString riga = QString::fromLatin1(righe[indice]);
            // Both counts start at 1, hence the -1: the section code at column 66 is looked for at
            // 7 + 66 - 1 = 72. Only the length of the expected text is compared, so what follows
            // it on the line does not matter.
            EXPECT_EQ(riga.mid(margine + c.colonnaStampa - 1, atteso.size()).toStdString(), atteso.toStdString())
                << c.colonna << " on line " << c.riga << ": " << riga.toStdString();
        }
    };
    verifica(testata);
    verifica(piede);
}

// With no printer installed, each real print goes to a PDF of its own in
// the print folder, and the operator is told its full path once.
TEST_F(PrintRun, WithoutPrintersEachRunHasItsOwnPdfAndTellsWhere) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    stato::stampa.FlagStampa = "S";
    // Empty records are enough: the test is about file names and messages, not about what is on
    // the page.
    TipoRecTestata t;
    TipoRecPiede p;
    ArticoloDaStampare a;
    const PaginaStampa pagina = ComponiPaginaBase(t, p, a, ContestoArticolo{}, ContestoBase{12, "05/03/2026", "05/03/2026", 0});
    // No model is loaded here, so the folder is made by hand before a name is sought in it.
    QDir().mkpath(stampe.path());
    QStringList pdf;
    for (int run = 0; run < 2; ++run) {
        vk::ScopedMessageBoxes boxes;
        // The name is chosen before the print, so the path that the message has to show is known
        // in advance.
        const QString file = NomeFileStampaRun(stampe.path(), "IMB0012000345");
        pdf << file + ".pdf";
        boxes.expect(pdf.back(), vk::vbOK, "STAMPA SU FILE PDF");
        ASSERT_TRUE(EseguiStampa(kCodiceBase, {pagina}, file)) << boxes.problems().join(QChar(10)).toStdString();
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.endsWith("\n" + pdf.back()));
        QFile::remove(file);  // the raw file gone, its PDF still counts
    }
    // The second run gets "_1" although the first raw file was removed: a PDF of the same name is
    // enough to make a name taken.
    EXPECT_EQ(pdf, QStringList({stampe.file("IMB0012000345.pdf"), stampe.file("IMB0012000345_1.pdf")}));
    for (const QString& f : pdf) EXPECT_TRUE(QFile(f).exists()) << f.toStdString();
}

TEST_F(PrintRun, BasePageOnPaperIsOnePdfPageWithBoxesInPlace) {
    stato::stampa.FlagStampa = "S";
    dati.write("vorkan.ini", "[BASE]\r\nSISTEMA=W95\r\n");
    TipoRecTestata t;
    t.BolSezioneDoganale = "123456";
    TipoRecPiede p;
    ArticoloDaStampare a;
    a.articolo.Bol31Descrizione1 = "MERCE";
    const PaginaStampa pagina = ComponiPaginaBase(t, p, a, ContestoArticolo{}, ContestoBase{12, "05/03/2026", "05/03/2026", 0});
    const QString pdf = dati.file("base.pdf");
    // The PDF's path is passed in, so this test asks for no message box and has no need to be
    // skipped where printers are installed.
    ASSERT_TRUE(EseguiStampa(kCodiceBase, {pagina}, dati.file("IMB0012000345"), pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.startsWith("%PDF"));
    // The character after "/Type /Page" is part of each pattern, so that the "/Type /Pages" node
    // of the page tree is not counted as a page.
    EXPECT_EQ(b.count("/Type /Page\n") + b.count("/Type /Page\r") + b.count("/Type /Page/") + b.count("/Type /Page "), 1);

    // The same lines painted: box A's section code on line 1 from column
    // 7 + 66, article 1's description on line 28 from column 8 (the first line stands at the top edge).
    CanaleStampa canale("S", "W95");
    canale.ImpostaPagina(10, 72, TipoSequenzeStampante{}, QString());
    canale.ScriviPagina(pagina, 0);
    // At 96 dots to the inch this is 10 by 12 inches: 100 columns of 9.6 pixels and 72 lines of
    // 16.
    QImage img(960, 1152, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter painter(&img);
        DisegnaPagina(painter, canale.pagineOggetto()[0], 96);
    }
    // True if at least one pixel in the rectangle is darker than mid-grey. The right and bottom
    // edges are left out, so neighbouring cells do not share pixels.
    auto inchiostro = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(img.pixel(x, y)) < 128) return true;
        return false;
    };
    // Column 72 counted from 0, the margin of 7 plus 65: pixels 691 to 700 of the first line.
    EXPECT_TRUE(inchiostro(72 * 96 / 10, 0, 73 * 96 / 10, 16));         // "1" of the section code
    // Stops 2 pixels short, so the soft edge of the "1" is not taken for text before it.
    EXPECT_FALSE(inchiostro(0, 0, 72 * 96 / 10 - 2, 16));               // nothing before it
    EXPECT_TRUE(inchiostro(7 * 96 / 10, 27 * 16, 8 * 96 / 10, 28 * 16));  // "M" of MERCE
}

// A real print of the base page from the dialog, with the keys, while
// another program holds the counters' file ("tabdog.mdb", after the session
// has used it): the numbering asks Retry or Cancel. Cancel prints nothing and
// numbers nothing; Retry once the program has let go numbers and prints.
TEST_F(PrintRun, ARealPrintWithTheCountersHeldAsksAndGivenUpPrintsNothing) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    modello(1);
    // The last import number used is 41, so the first one given out must be 42.
    company.sql("INSERT INTO TabellaAutorizzEDI (Ditta, CODICE, unico, UltimoIm, UltimoEx) VALUES ('DEMO', 'AUT01', 'N', 41, 7)");
    // Ties the model to the counter row just inserted; the numbering looks for the counter by this
    // authorisation.
    company.sql("UPDATE ModelloBase SET Bol07Autorizzazione = 'AUT01' WHERE BolKey = 12");
    // Opens a new snapshot at each call, so it sees what is stored now and not what the session
    // read earlier.
    const auto valore = [](const char* sql) {
        auto rs = stato::archivi.DbModelli.openSnapshot(QString::fromLatin1(sql));
        return rs->field(rs->fieldName(0)).toInt();
    };
    // Also makes the session use the counters before the other program takes hold of them, which
    // is the situation to be tested.
    ASSERT_EQ(valore("SELECT UltimoIm FROM TabellaAutorizzEDI"), 41);
    vk::test::AltroProgramma altro(company.tabdogPath(), QString());
    // The wait for a held file is cut to 200 ms so the question comes quickly; the end of the test
    // sets it to 5000.
    stato::archivi.WsModelli().setBusyTimeout(200);
    installQtBackend();
    vk::test::MessaggiRegistrati messaggi;
    vk::setMessageBoxService(&messaggi);
    // The order matters: the round with Cancel must leave the counter at 41, or the round with
    // Retry would not get 42.
    for (const int risposta : {int(vk::vbCancel), int(vk::vbRetry)}) {
        SCOPED_TRACE(risposta);
        QStringList chiesti, avvisi;
        messaggi.attesa = [&](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.title == "STAMPA SU FILE PDF") {
                avvisi << r.text;
                return vk::vbOK;
            }
            if (r.title != "ERRORE IN APERTURA NUMERATORI") return std::nullopt;
            EXPECT_EQ(r.buttons, vk::vbRetryCancel);
            EXPECT_TRUE(r.text.startsWith("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA")) << r.text.toStdString();
            chiesti << r.title;
            // The file is released while the box is being answered, so the repeated attempt finds
            // it free and no second question follows.
            if (risposta == vk::vbRetry) altro.libera();
            return risposta;
        };
        ASSERT_TRUE(altro.blocca()) << altro.errore().toStdString();
        std::function<void()> tasti = [&] {
            Form* f = activeForm();
            if (!f || f->name() != QLatin1String("PrintBol") || !windowOf(*f) || !windowOf(*f)->isVisible())
                return QTimer::singleShot(10, tasti);
            // If no widget has the focus yet, the key goes to the window itself.
            QWidget* w = QApplication::focusWidget();
            QTest::keyClick(w ? w : windowOf(*f), Qt::Key_S, Qt::AltModifier);
        };
        QTimer::singleShot(0, tasti);
        MostraPrintBol();
        // After Cancel the file is still held, and the queries below could not read the counter.
        altro.libera();
        EXPECT_EQ(chiesti, QStringList{"ERRORE IN APERTURA NUMERATORI"});
        EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
        // Emptied so that a box nobody expected fails its own round only.
        messaggi.testi.clear();
        if (risposta == vk::vbCancel) {
            EXPECT_TRUE(avvisi.isEmpty());
            EXPECT_FALSE(QFile::exists(stampe.file("IMB0012000345.pdf")));
            // Given up, the numbering must leave no trace in the counter, in the stored header or
            // in the record in memory.
            EXPECT_EQ(valore("SELECT UltimoIm FROM TabellaAutorizzEDI"), 41);
            EXPECT_EQ(valore("SELECT Bol07numero FROM ModelloBase WHERE BolKey = 12"), 0);
            EXPECT_EQ(stato::modello.RecTestata.Bol07numero, 0);
        } else {
            EXPECT_EQ(avvisi.size(), 1);
            EXPECT_TRUE(QFile::exists(stampe.file("IMB0012000345.pdf")));
            EXPECT_EQ(valore("SELECT UltimoIm FROM TabellaAutorizzEDI"), 42);
            // The header row must carry the very number the counter moved to.
            EXPECT_EQ(valore("SELECT Bol07numero FROM ModelloBase WHERE BolKey = 12"), 42);
        }
    }
    // The handler refers to variables of the last loop round.
    messaggi.attesa = nullptr;
    stato::archivi.WsModelli().setBusyTimeout(5000);
    setBackend(nullptr);
    vk::setMessageBoxService(nullptr);
}

// VISUALIZZA from the dialog, with the keys, while another program holds
// the models' file after the session has read it: the preview cannot be
// composed (the base page: the model's in-use check not read; the sheets:
// the articles not read, asked about and left with Annulla). No viewer
// opens: nothing was composed to show, print or save.
TEST_F(PrintRun, APreviewNotComposedOpensNoViewer) {
    // Two articles, so that the COMPLEMENTARI option is enabled and can be reached with the arrow.
    modello(2);
    ApriModelloArticoli();
    ApriModelloTributi();
    vk::test::AltroProgramma altro(company.doganaPath(), QString());
    stato::archivi.WsModelli().setBusyTimeout(200);
    installQtBackend();
    vk::test::MessaggiRegistrati messaggi;
    vk::setMessageBoxService(&messaggi);
    struct Caso {
        int opzione;         // MODELLO BASE 1, COMPLEMENTARI 2
        const char* titolo;  // the box that tells it
        int pulsanti;
    } casi[] = {
        {2, "ERRORE IN LETTURA TABELLA ARTICOLI", vk::vbRetryCancel},
        {1, "", vk::vbOKOnly},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.opzione);
        QStringList chiesti;
        messaggi.attesa = [&](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.title != QLatin1String(c.titolo)) return std::nullopt;
            EXPECT_EQ(r.buttons, c.pulsanti);
            EXPECT_TRUE(r.text.startsWith("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA")) << r.text.toStdString();
            chiesti << r.text;
            // Leaves each box without trying again: Cancel where there is a choice, OK where there
            // is none.
            return r.buttons == vk::vbRetryCancel ? vk::vbCancel : vk::vbOK;
        };
        ASSERT_TRUE(altro.blocca()) << altro.errore().toStdString();
        // The keys once the dialog shows; a viewer that opens is noted and closed.
        bool visore = false, premuto = false;
        // A repeating timer, unlike the single shots above, because it has to go on watching for a
        // viewer after the keys have been sent.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            Form* f = activeForm();
            if (f && f->name() == QLatin1String("VediDoc")) {
                visore = true;
                // Closes a viewer that should not be there, so the test fails on the flag instead
                // of waiting for someone to close the window.
                f->unload();
                return;
            }
            // premuto lets the keys through once; the timer keeps firing while the dialog is open.
            if (premuto || !f || f->name() != QLatin1String("PrintBol") || !windowOf(*f) || !windowOf(*f)->isVisible()) return;
            premuto = true;
            for (int i = 0; i < 6 && (!f->activeControl() || f->activeControl()->kind() != Kind::OptionButton); ++i)
                vk::test::Tasto(*f, Qt::Key_Tab);
            // MODELLO BASE is chosen when the dialog opens, so one Down reaches the sheets and the
            // base page needs no arrow.
            if (c.opzione == 2) vk::test::Tasto(*f, Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
        });
        timer.start(10);
        MostraPrintBol();
        timer.stop();
        altro.libera();
        // Exactly one box: the failure is told, and told only once.
        EXPECT_EQ(chiesti.size(), 1);
        EXPECT_FALSE(visore);
        EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
        messaggi.testi.clear();
    }
    messaggi.attesa = nullptr;
    stato::archivi.WsModelli().setBusyTimeout(5000);
    setBackend(nullptr);
    vk::setMessageBoxService(nullptr);
}

}  // namespace
