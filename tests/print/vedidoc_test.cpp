// The preview viewer: the clean text and its condensed spans, opening a
// preview, zoom, the modified mark, saving as plain text and printing.
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/ui/qt_backend.h"
#include "print/vedidoc.h"
#include "tests/data/stampa_qt.h"
#include "tests/support/checked_operator.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbCancel;
using vk::vbNo;
using vk::vbYes;

namespace {

// Each span is written as start+length with blanks between, so a whole vector is compared as one
// string and a failure prints readably. An empty vector gives an empty string.
QString spans(const std::vector<SpanCompresso>& s) {
    QStringList out;
    for (const SpanCompresso& x : s) out << QStringLiteral("%1+%2").arg(x.inizio).arg(x.lunghezza);
    return out.join(' ');
}
QString posizioni(const std::vector<int32_t>& p) {
    QStringList out;
    for (int32_t x : p) out << QString::number(x);
    return out.join(' ');
}

// Two ways of counting are checked side by side. Spans start from 0 in the text with LF ends,
// while positions start from 1 and count two characters for a line end. In "X\r\n~ab~\r\n" the a
// is therefore at 2 in its span but at 4 in the positions, and the second marker gives 6, the
// place just after the b. A marker left open runs to the end of the text without the line end that
// gets added, and two adjacent markers give positions but no span.
TEST(PreviewMarkers, MarkersAreFoundAndRemovedLineEndsCountTwo) {
    struct Caso {
        const char* file;
        const char* testo;
        const char* posizioni;
        const char* spans;
    } casi[] = {
        {"ABC~defgh~IJ\r\n", "ABCdefghIJ\n", "4 9", "3+5"},
        {"X\r\n~ab~\r\n", "X\nab\n", "4 6", "2+2"},
        // A line ending in LF alone is a line end of two characters too.
        {"X\n~ab~\n", "X\nab\n", "4 6", "2+2"},
        {"senza marcatori\r\nriga 2\r\n", "senza marcatori\nriga 2\n", "", ""},
        {"aperto~fino alla fine", "apertofino alla fine\n", "7", "6+14"},
        {"~~vuoto", "vuoto\n", "1 1", ""},
    };
    for (const Caso& c : casi) {
        const TestoPulito t = TogliMarcatori(QString::fromLatin1(c.file));
        EXPECT_EQ(t.testo, QString::fromLatin1(c.testo)) << c.file;
        // The copy differs from the clean text in its line ends alone, CRLF for LF. It is the text
        // the positions count in.
        EXPECT_EQ(t.copia, QString(t.testo).replace("\n", "\r\n")) << c.file;
        EXPECT_EQ(posizioni(t.posizioni), c.posizioni) << c.file;
        EXPECT_EQ(spans(t.compressi), c.spans) << c.file;
    }
}

TEST(PreviewMarkers, EverySpanIsKeptHoweverManyThePageHolds) {
    QString file;
    // The number is padded to two digits, so every cleaned line has the same 11 characters, line
    // end included. The last span then starts at 44 * 11 + 4 = 488, and a drift that builds up
    // from line to line would show there.
    for (int i = 0; i < 45; ++i) file += QStringLiteral("r%1 ~cond~ x\r\n").arg(i, 2, 10, QLatin1Char('0'));
    const TestoPulito t = TogliMarcatori(file);
    ASSERT_EQ(t.compressi.size(), 45u);
    EXPECT_EQ(t.posizioni.size(), 90u);
    const SpanCompresso ultimo = t.compressi.back();
    EXPECT_EQ(t.testo.mid(ultimo.inizio, ultimo.lunghezza), "cond");
    EXPECT_TRUE(t.testo.endsWith("r44 cond x\n"));
}

// The viewer takes its input from global state: the file name, the print flag and the print
// service. The fixture sets these up, and each test writes a preview, queues the operator's
// answers and then drives the form with a script.
class Viewer : public ::testing::Test {
protected:
    Viewer() {
        stato::impostazioni.CartellaUtente = dir.path();
        stato::stampa.FlagStampa = "V";
        // Stands in for the printer: it records the text before giving its result, so a refused
        // print is listed too. The result is read at each call, which lets a script change it
        // halfway through.
        stato::servizi.StampaTestoSemplice = [this](const QString& testo, const PrinterChoice&) {
            stampati << testo;
            return stampaRiesce;
        };
    }
    // The service is global and its lambda holds this fixture's address, so it must be cleared
    // before the fixture goes.
    ~Viewer() override { stato::servizi.StampaTestoSemplice = nullptr; }
    void anteprima(const QString& nome, const QByteArray& contenuto) {
        dir.write(nome, contenuto);
        stato::stampa.NomeFileStampa = dir.file(nome);
    }
    // The script has to be registered first, because showModal returns once the form is closed.
    // Each script must therefore end with something that closes the viewer, and the last check
    // confirms that it did.
    void mostra(CheckedOperator& op, ScriptedOperator::Script script) {
        op.onShow("VediDoc", std::move(script));
        VediDoc f;
        f.showModal();
        EXPECT_FALSE(f.isLoaded());
    }
    vk::test::TempFolder dir;
    QStringList stampati;
    bool stampaRiesce = true;
};

TEST_F(Viewer, OpensAPreviewWithoutMarkersAndDeletesItsFiles) {
    anteprima("IM000001.txt", "BOLLA ~condensato~ fine\r\nriga 2\r\n");
    CheckedOperator op;
    mostra(op, [this](FormDriver& d) {
        auto& f = static_cast<VediDoc&>(d.form());
        EXPECT_EQ(f.RichTextBox1.text(), "BOLLA condensato fine\nriga 2\n");
        EXPECT_EQ(spans(f.compressi()), "6+10");
        EXPECT_TRUE(f.RichTextBox1.locked());
        // The sizes and percentages seen here fit (size - 9) / 3 * 100: 10.5 points is 50%, 12 is
        // 100% and 6 is -100%.
        EXPECT_EQ(f.RichTextBox1.font().size, 10.5);
        EXPECT_FALSE(f.Mv_font.enabled());
        EXPECT_EQ(f.caption(), "VISUALIZZAZIONE BOLLA DOGANALE       " + stato::stampa.NomeFileStampa + "      ZOOM= 50%");
        // The file is gone while the viewer is still open, so from here on the text exists in the
        // box alone. The name stays in the global state and still serves the caption.
        EXPECT_FALSE(QFile::exists(stato::stampa.NomeFileStampa));
        EXPECT_FALSE(QFile::exists(stato::stampa.NomeFileStampa + "~"));
        // Zoom: up to 12 points (100%), down to 6 (-100%), no further.
        d.menu("Mv_piu").menu("Mv_piu");
        EXPECT_EQ(f.zoom(), 100);
        d.menu("Mv_piu");
        EXPECT_EQ(f.RichTextBox1.font().size, 12);
        // A step is 0.75 points, so 8 steps lead from 12 down to 6. The other two must change
        // nothing.
        for (int i = 0; i < 10; ++i) d.menu("Mv_men");
        EXPECT_EQ(f.RichTextBox1.font().size, 6);
        EXPECT_TRUE(f.caption().endsWith("ZOOM= -100%"));
        d.press(vbKeyF2);
    });
    EXPECT_TRUE(op.boxes().empty());
}

// The condensed spans are drawn in 7.5-point characters, the rest at the
// box's size, in the model and in the real editor widget; the text stays
// plain text.
TEST_F(Viewer, CondensedSpansAreDrawnSmall) {
    anteprima("IM000009.txt", "ABC~defgh~IJ\r\nriga ~2~\r\n");
    CheckedOperator op;
    mostra(op, [](FormDriver& d) {
        auto& f = static_cast<VediDoc&>(d.form());
        const TextEditor& box = f.RichTextBox1;
        // The clean text is "ABCdefghIJ\nriga 2\n": 3 and 7 are the two ends of the first span and
        // 16 is the digit 2. The next list takes the neighbours, 2 and 8 around the span and 15
        // before the digit, to catch a span that is off by one.
        for (int i : {3, 7, 16}) EXPECT_EQ(box.sizeAt(i), 7.5) << i;
        for (int i : {0, 2, 8, 9, 11, 15}) EXPECT_EQ(box.sizeAt(i), 10.5) << i;
        d.menu("Mv_piu");
        EXPECT_EQ(box.sizeAt(4), 7.5);
        EXPECT_EQ(box.sizeAt(0), 11.25);
        d.press(vbKeyF2);
    });

    installQtBackend();
    anteprima("IM000010.txt", "ABC~defgh~IJ\r\n");
    {
        VediDoc f;
        f.show();
        auto* editor = qobject_cast<QPlainTextEdit*>(widgetOf(f.RichTextBox1));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->toPlainText(), "ABCdefghIJ\n");
        // A cursor without a selection reports the format of the character before it, hence i + 1
        // to read character i.
        const auto punti = [editor](int i) {
            QTextCursor c(editor->document());
            c.setPosition(i + 1);
            return c.charFormat().fontPointSize();
        };
        for (int i = 3; i < 8; ++i) EXPECT_EQ(punti(i), 7.5) << i;
        // Ordinary characters may carry no size of their own, and Qt then reports 0 instead of
        // 10.5. The check is therefore that they are not small, and the base size is read from the
        // widget's font below.
        for (int i : {0, 2, 8, 9}) EXPECT_NE(punti(i), 7.5) << i;
        EXPECT_EQ(editor->font().pointSizeF(), 10.5);
        f.unload();
    }
    // These settings outlive the test, so they are put back to null once the form has been
    // unloaded and destroyed.
    setBackend(nullptr);
    vk::setMessageBoxService(nullptr);
    setCommonDialogs(nullptr);
}

TEST_F(Viewer, OtherFilesAreShownAsTheyAreAndAMissingFileGivesAnEmptyBox) {
    anteprima("libero.txt", "testo ~libero~\r\n");
    CheckedOperator op;
    mostra(op, [](FormDriver& d) {
        auto& f = static_cast<VediDoc&>(d.form());
        // The markers stay and no span is made, unlike in the files of the other tests, whose
        // names start with IM.
        EXPECT_EQ(f.RichTextBox1.text(), "testo ~libero~\n");
        EXPECT_TRUE(f.compressi().empty());
        d.menu("Mv_end");
    });
    // The name is set without writing a file. No box is queued either, so the viewer has to open
    // empty without a message.
    stato::stampa.NomeFileStampa = dir.file("IMnessuno.txt");
    mostra(op, [](FormDriver& d) {
        EXPECT_EQ(static_cast<VediDoc&>(d.form()).RichTextBox1.text(), "");
        d.menu("Mv_end");
    });
}

TEST_F(Viewer, UnlockingMarksTheTextAndLeavingAsksToSave) {
    anteprima("IM000002.txt", "riga\r\n");
    CheckedOperator op;
    // The answers follow the order of the script: the first Mv_end takes Yes and then a cancelled
    // save dialog, the second takes No.
    op.expectBox("FILE MODIFICATO: VUOI SALVARLO?", vbYes, "FILE MODIFICATO");
    op.answerSave(std::nullopt);
    op.expectBox("FILE MODIFICATO: VUOI SALVARLO?", vbNo, "FILE MODIFICATO");
    mostra(op, [](FormDriver& d) {
        auto& f = static_cast<VediDoc&>(d.form());
        d.menu("Mv_mod");
        EXPECT_FALSE(f.RichTextBox1.locked());
        EXPECT_TRUE(f.Mv_font.enabled());
        EXPECT_EQ(f.Mv_mod.caption(), "&Blocca");
        EXPECT_TRUE(f.caption().endsWith("ZOOM= 50%       (Modificato)"));
        // Locking again does not take the mark away, and nothing has been typed either: unlocking
        // alone is enough for the question on leaving.
        d.menu("Mv_mod");
        EXPECT_TRUE(f.RichTextBox1.locked());
        EXPECT_EQ(f.Mv_mod.caption(), "&Modifica");
        EXPECT_TRUE(f.caption().endsWith("(Modificato)"));
        // Yes with the save cancelled stays; No leaves.
        d.menu("Mv_end");
        EXPECT_TRUE(f.isLoaded());
        d.menu("Mv_end");
    });
}

TEST_F(Viewer, SavesTheEditedTextAsPlainTextAndCloses) {
    anteprima("IM000003.txt", "BOLLA ~c~ è\r\n");
    const QString salvato = dir.file("documento.txt");
    CheckedOperator op;
    op.answerSave(salvato);
    mostra(op, [](FormDriver& d) {
        auto& f = static_cast<VediDoc&>(d.form());
        d.menu("Mv_mod");
        // The caret goes after the final line end, so the typed word forms a line of its own in
        // the saved file.
        f.RichTextBox1.setSelStart(f.RichTextBox1.text().size());
        d.type("nota");
        // There is no Mv_end after this and no question is queued: a successful save closes the
        // viewer by itself, even with the text marked as modified.
        d.menu("Mv_save");
    });
    EXPECT_EQ(QString::fromUtf8(dir.read("documento.txt")), "BOLLA c è\nnota");
}

TEST_F(Viewer, AFailedSaveSaysSoAndKeepsTheViewerOpen) {
    anteprima("IM000004.txt", "riga\r\n");
    CheckedOperator op;
    // The folder "manca" is never created, so the write has to fail.
    op.answerSave(dir.file("manca/documento.txt"));
    op.expectBox("Errore di accesso al percorso/file", vbCancel);
    mostra(op, [](FormDriver& d) {
        d.menu("Mv_save");
        EXPECT_TRUE(d.form().isLoaded());
        d.menu("Mv_end");
    });
}

TEST_F(Viewer, PrintsTheSelectionOrTheWholeText) {
    anteprima("IM000005.txt", "uno\r\ndue\r\n");
    CheckedOperator op;
    // One answer for each Mv_prt in the script: cancelled, whole text, selection, and the print
    // that fails.
    op.answerPrinter(std::nullopt).answerPrinter(PrinterChoice{}).answerPrinter(PrinterChoice{}).answerPrinter(PrinterChoice{});
    op.expectBox("Errore nel settaggio della stampante");
    mostra(op, [this](FormDriver& d) {
        auto& f = static_cast<VediDoc&>(d.form());
        d.menu("Mv_prt");
        EXPECT_TRUE(stampati.isEmpty());
        d.menu("Mv_prt");
        // The second number is the end, not a length: 4 to 7 in "uno\ndue\n" is "due" without its
        // line end.
        f.RichTextBox1.setSelection(4, 7);
        d.menu("Mv_prt");
        stampaRiesce = false;
        d.menu("Mv_prt");
        d.menu("Mv_end");
    });
    // The cancelled choice left nothing. The second "due" comes from the failed print, which still
    // used the selection.
    EXPECT_EQ(stampati, (QStringList{"uno\ndue\n", "due", "due"}));
}

TEST_F(Viewer, ThePrintReachesARealPdfFile) {
    // Removes the recording service set by the fixture, so that the print goes through to a real
    // file.
    stato::servizi.StampaTestoSemplice = nullptr;
    anteprima("IM000006.txt", "BOLLA DOGANALE\r\n");
    const QString pdf = dir.file("stampa.pdf");
    PrinterChoice scelta;
    scelta.outputFile = pdf;
    CheckedOperator op;
    op.answerPrinter(scelta);
    mostra(op, [](FormDriver& d) { d.menu("Mv_prt").menu("Mv_end"); });
    EXPECT_TRUE(dir.read("stampa.pdf").startsWith("%PDF"));
}

// The print file and its "~" twin go once the print is done, unless a
// catalogue user asked for the "I" print choice; a file already gone is
// passed over without a word.
TEST(PrintFiles, GoOnceThePrintIsDoneUnlessACatalogueUserKeepsThem) {
    vk::test::TempFolder cartella;
    vk::ScopedMessageBoxes boxes;
    struct Caso {
        const char* utente;
        const char* scelta;
        bool restano;
    };
    // Both conditions are needed to keep the files: the second case lacks the user and the third
    // lacks the "I".
    for (const Caso& c : {Caso{"000012", "I", true}, Caso{"", "I", false}, Caso{"000012", "S", false}}) {
        // Both files are written again for each case, since the case before may have deleted them.
        cartella.write("IMB000001", "x");
        cartella.write("IMB000001~", "x");
        stato::stampa.NomeFileStampa = cartella.file("IMB000001");
        stato::modello.TipoDichiarazione.DicUtenteCod = QLatin1String(c.utente);
        stato::stampa.FlagStampa = QLatin1String(c.scelta);
        CancellaFileStampa();
        EXPECT_EQ(QFile::exists(stato::stampa.NomeFileStampa), c.restano) << c.utente << c.scelta;
        EXPECT_EQ(QFile::exists(stato::stampa.NomeFileStampa + "~"), c.restano) << c.utente << c.scelta;
    }
    // Makes sure the file is missing before the next call. With the user cleared as well, that
    // call has to attempt the deletion and stay silent.
    QFile::remove(stato::stampa.NomeFileStampa);
    stato::modello.TipoDichiarazione.DicUtenteCod.clear();
    CancellaFileStampa();
    EXPECT_TRUE(boxes.shown().empty());
    // The state is global, so the name and the flag are emptied for the tests that follow.
    stato::stampa.NomeFileStampa.clear();
    stato::stampa.FlagStampa.clear();
}

}  // namespace
