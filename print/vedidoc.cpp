/*
 * Shows a print file in a text box where the operator can zoom, edit, print and save it. Loading
 * reads the file named by stato::stampa.NomeFileStampa, strips the "~" markers when its name
 * starts with IM or EX, and then deletes the file, so from there on the box holds the working
 * text. Printing and saving both take their text from the box. The caption of Mv_mod tells locked
 * from unlocked, and a non-empty SegnoModifica makes leaving ask whether to save.
 */
#include "print/vedidoc.h"

#include "common/file_helpers.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "data/stato_dati.h"
#include "forms/dialogs/key_handling.h"
#include "common/stato.h"
#include "data/gestione_modello.h"
#include "platform/core/message_box.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>
#include <optional>

using namespace vk::ui;

// Two counts run side by side: posizione counts from 1 in the CR LF copy, while the spans count
// from 0 in the LF text. For "AB~CD~E" and a LF the markers are noted at 3 and 5, the span is {2,
// 2}, the copy is "ABCDE" with CR LF and the shown text "ABCDE" with LF. A marker itself advances
// neither count.
TestoPulito TogliMarcatori(const QString& contenuto) {
    TestoPulito t;
    QString riga;
    int32_t posizione = 1;
    int apertura = -1;  // where the open span starts in the shown text
    // Both texts grow here together, so they hold the same lines. The characters of the current
    // line wait in riga, which is why an offset in the shown text is t.testo.size() plus
    // riga.size().
    auto fineRiga = [&] {
        t.copia += riga + QStringLiteral("\r\n");
        t.testo += riga + QLatin1Char('\n');
        riga.clear();
    };
    for (int i = 0; i < contenuto.size(); ++i) {
        const QChar c = contenuto.at(i);
        if (c == QLatin1Char('~')) {
            t.posizioni.push_back(posizione);
            const int qui = int(t.testo.size() + riga.size());
            if (apertura < 0) {
                apertura = qui;
            } else {
                // Two markers with nothing between them close the span without storing it, so a
                // stored span has at least one character.
                if (qui > apertura) t.compressi.push_back({apertura, qui - apertura});
                apertura = -1;
            }
        } else if (c == QLatin1Char('\r')) {
            fineRiga();
            ++posizione;
            // A CR LF pair is one line end of two characters.
            if (i + 1 < contenuto.size() && contenuto.at(i + 1) == QLatin1Char('\n')) {
                ++i;
                ++posizione;
            }
        } else if (c == QLatin1Char('\n')) {
            fineRiga();
            posizione += 2;
        } else {
            riga += c;
            ++posizione;
        }
    }
    // Taken before the last line gets its line end, so that a span left open does not cover the
    // added LF: "A~BC" gives the span {1, 2} in the text "ABC" with LF. A file that already ends
    // with a line end gets no further empty line.
    const int fine = int(t.testo.size() + riga.size());
    if (!riga.isEmpty()) fineRiga();
    if (apertura >= 0 && fine > apertura) t.compressi.push_back({apertura, fine - apertura});
    return t;
}

namespace {

constexpr double kDimensioneDichiarazione = 10.5;
constexpr double kPasso = 0.75;
constexpr double kDimensioneCompressa = 7.5;

// The print files are UTF-8; a file that is not is read in the Windows code
// page, as the suite's other programs write it.
std::optional<QString> leggiFile(const QString& percorso) {
    // No value means that the file could not be opened; an empty file gives an empty string
    // instead. The UTF-8 attempt must come first, because its decoding errors are what reveals the
    // other encoding. Latin-1 stands in where Qt offers no windows-1252 decoder.
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray dati = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString testo = utf8.decode(dati);
    if (!utf8.hasError()) return testo;
    QStringDecoder windows("windows-1252");
    if (windows.isValid()) return QString(windows.decode(dati));
    return QString::fromLatin1(dati);
}

// QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write leaves
// an existing file of that name as it was. The result of write() need not be tested, since
// commit() returns false after a write error.
bool scriviFile(const QString& percorso, const QString& testo) {
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(testo.toUtf8());
    return f.commit();
}

// Pitch 10 on a page of 72 lines of 240 twips, 14400 twips wide.
bool stampaSuStampante(const QString& testo, const PrinterChoice& scelta) {
    // An output file wins over a printer name and makes a PDF; with neither, the default printer
    // is used. False tells the caller that the printer is not valid or that painting could not
    // begin or end.
    QPrinter printer(QPrinter::HighResolution);
    if (!scelta.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(scelta.outputFile);
    } else if (!scelta.printerName.isEmpty()) {
        printer.setPrinterName(scelta.printerName);
    }
    printer.setCopyCount(std::max(1, scelta.copies));
    // Positions are counted from the edge of the paper rather than from the printable area, which
    // the fixed margin and line height below rely on.
    printer.setFullPage(true);
    if (!printer.isValid()) return false;
    QPainter p;
    if (!p.begin(&printer)) return false;
    QFont font(familyFor(QStringLiteral("Courier New")));
    font.setPointSizeF(12);  // 10 characters to the inch
    p.setFont(font);
    // At 1200 dots per inch a twip is 0.833 points, so a line takes 200 points and the left margin
    // 300.
    const double punti = printer.resolution() / 1440.0;  // device points per twip
    const double altezzaRiga = 240 * punti;
    const double margine = 360 * punti;
    // The first line goes below the blank the page set-up prints.
    int riga = 1;
    // riga runs from 1 to 71 on a page. The first baseline lies at two line heights, 480 twips,
    // and the last at 72 line heights, 17280 twips or 12 inches. Lines are not wrapped: each one
    // is drawn at its own position, however long.
    for (const QString& linea : testo.split(QLatin1Char('\n'))) {
        if (riga >= 72) {
            printer.newPage();
            riga = 1;
        }
        p.drawText(QPointF(margine, altezzaRiga * (riga + 1)), linea);
        ++riga;
    }
    return p.end();
}

}  // namespace

VediDoc::VediDoc()
    : Form(QStringLiteral("VediDoc")),
      RichTextBox1(add<TextEditor>(QStringLiteral("RichTextBox1"))),
      Mv_end(addMenu(QStringLiteral("Mv_end"), QStringLiteral("&Uscita"))),
      Mv_save(addMenu(QStringLiteral("Mv_save"), QStringLiteral("&Salva con nome"))),
      Mv_prt(addMenu(QStringLiteral("Mv_prt"), QStringLiteral("stam&Pa"))),
      Mv_piu(addMenu(QStringLiteral("Mv_piu"), QStringLiteral("&+ Caratteri grandi"))),
      Mv_men(addMenu(QStringLiteral("Mv_men"), QStringLiteral("&- Caratteri piccoli"))),
      Mv_mod(addMenu(QStringLiteral("Mv_mod"), QStringLiteral("&Modifica"))),
      Mv_font(addMenu(QStringLiteral("Mv_font"), QStringLiteral("&Font"))) {
    setCaption(QStringLiteral("VISUALIZZAZIONE"));
    setBackColor(0x00404040);
    move(75, 1680, 11805, 7560);
    setKeyPreview(true);
    RichTextBox1.move(15, 15, 11683, 7530);
    // The menu bar's access keys, as Alt+letter (F2 leaves through Alt+U).
    Mv_end.setShortcut(vbKeyU, vbAltMask);
    Mv_save.setShortcut(vbKeyS, vbAltMask);
    Mv_prt.setShortcut(vbKeyP, vbAltMask);
    Mv_mod.setShortcut(vbKeyM, vbAltMask);
    Mv_font.setShortcut(vbKeyF, vbAltMask);

    Mv_end.onClick = [this] { esci(); };
    Mv_save.onClick = [this] { salvaConNome(); };
    Mv_prt.onClick = [this] { stampa(); };
    // The limits 12 and 6 can be reached exactly from the loaded size of 10.5: two steps of 0.75
    // up, six steps down.
    Mv_piu.onClick = [this] { cambiaDimensione(kPasso, 12); };
    Mv_men.onClick = [this] { cambiaDimensione(-kPasso, 6); };
    Mv_mod.onClick = [this] { modifica(); };
    Mv_font.onClick = [this] { scegliFont(); };
}

void VediDoc::onLoad() {
    // The form is centred across the screen and stands on its lower edge. The text must be in the
    // box before CancellaFileStampa runs, because that call removes the file it is read from.
    move((screenWidth() - width()) / 2, screenHeight() - height());
    CaricaDocumento();
    CancellaFileStampa();
}

void VediDoc::onActivate() { RichTextBox1.setFocus(); }

void VediDoc::onResize() {
    // Leaves 20 units free at each side: a client width of 11805 gives a box of 11765 at 20. The
    // lower bound of 0 keeps a very small window from asking for a negative size.
    const int larghezza = std::max(0, scaleWidth() - 40);
    RichTextBox1.move((scaleWidth() - larghezza) / 2, RichTextBox1.top(), larghezza, std::max(0, scaleHeight() - 40));
}

void VediDoc::CaricaDocumento() {
    // The first two letters of the file name, in capitals, choose the treatment, so "im" and "IM"
    // count alike.
    const QString prefisso = PrefissoNomeFile(stato::stampa.NomeFileStampa).left(2).toUpper();
    Font font = RichTextBox1.font();
    font.name = QStringLiteral("Courier New");
    QString testo;
    PosizioniCompressi.clear();
    // The system's own print files carry condensed markers: shown from a
    // clean copy. Any other file is shown as it is. An unreadable file
    // leaves the box empty, without a message.
    if (prefisso == QLatin1String("IM") || prefisso == QLatin1String("EX")) {
        if (const auto contenuto = leggiFile(stato::stampa.NomeFileStampa)) {
            TestoPulito pulito = TogliMarcatori(*contenuto);
            // A failed write of the twin is passed over: the text shown comes from memory and does
            // not depend on it.
            scriviFile(stato::stampa.NomeFileStampa + QLatin1Char('~'), pulito.copia);
            testo = pulito.testo;
            PosizioniCompressi = std::move(pulito.compressi);
        }
    } else if (const auto contenuto = leggiFile(stato::stampa.NomeFileStampa)) {
        testo = *contenuto;
        // The box works with LF line ends; TogliMarcatori already delivers them for the other kind
        // of file.
        testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    DimensioneBase = 9.0;
    font.size = kDimensioneDichiarazione;
    RichTextBox1.setFont(font);
    RichTextBox1.setText(testo);
    // The spans are offsets into the text just set, so they belong after setText with that same
    // text.
    ApplicaCaratteriPiccoli();
    RichTextBox1.setLocked(true);
    Mv_font.setEnabled(false);
    Mv_mod.setEnabled(true);
    Mv_mod.setCaption(QStringLiteral("&Modifica"));
    SegnoModifica.clear();
    RichTextBox1.setSelStart(0);
    TitoloBase = QStringLiteral("VISUALIZZAZIONE BOLLA DOGANALE") + QString(7, QLatin1Char(' ')) + stato::stampa.NomeFileStampa;
    aggiornaTitolo();
}

// The condensed spans in small print; the text stays plain text.
void VediDoc::ApplicaCaratteriPiccoli() {
    std::vector<TextEditor::SizedSpan> piccoli;
    for (const SpanCompresso& s : PosizioniCompressi) piccoli.push_back({s.inizio, s.lunghezza, kDimensioneCompressa});
    RichTextBox1.setSizedSpans(std::move(piccoli));
}

void VediDoc::aggiornaTitolo() {
    // Three points above or below the base size of 9 make 100%: the loaded 10.5 reads 50%, 12
    // reads 100% and 6 reads -100%.
    Zoom = int(std::lround(100 * (RichTextBox1.font().size - DimensioneBase) / 3));
    setCaption(TitoloBase + QStringLiteral("      ZOOM= %1%").arg(Zoom) + SegnoModifica);
}

void VediDoc::cambiaDimensione(double passo, double limite) {
    Font font = RichTextBox1.font();
    // The test is for equality, so it stops the zoom when a step lands on the limit itself. 0.75
    // is exact in binary, and steps from 10.5 meet both limits without rounding.
    if (font.size != limite) font.size += passo;
    RichTextBox1.setFont(font);
    aggiornaTitolo();
    RichTextBox1.setFocus();
}

void VediDoc::modifica() {
    // The caption is the state, so its text must match the one set in CaricaDocumento and below.
    // Unlocking already marks the text as modified, before a key is pressed; locking again keeps
    // the mark, and leaving still asks.
    if (Mv_mod.caption() == QLatin1String("&Modifica")) {
        RichTextBox1.setLocked(false);
        Mv_font.setEnabled(true);
        Mv_mod.setCaption(QStringLiteral("&Blocca"));
        SegnoModifica = QStringLiteral("       (Modificato)");
        aggiornaTitolo();
    } else {
        RichTextBox1.setLocked(true);
        Mv_font.setEnabled(false);
        Mv_mod.setCaption(QStringLiteral("&Modifica"));
    }
}

void VediDoc::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    // Mv_font is enabled just while the text is unlocked, so it serves as the test for editing
    // here. A key that TastiForm turns into 0 sets no mark.
    if (keyCode && Mv_font.enabled()) {
        SegnoModifica = QStringLiteral("       (Modificato)");
        aggiornaTitolo();
    }
}

// The box is a plain-text editor: the chosen font applies to the whole text.
void VediDoc::scegliFont() {
    const auto scelto = commonDialogs().chooseFont(RichTextBox1.font());
    if (!scelto) return;
    // The caret is read before the font changes and put back afterwards. The title follows, since
    // the chosen size changes the zoom figure.
    const int cursore = RichTextBox1.caret();
    RichTextBox1.setFont(*scelto);
    RichTextBox1.setSelStart(cursore);
    aggiornaTitolo();
}

void VediDoc::stampa() {
    // Whether there is a selection is settled before the dialog opens. FlagStampa becomes "S" once
    // a printer is chosen, even if the print then fails. A StampaTestoSemplice service, when set,
    // replaces the built-in printing.
    const bool selezione = RichTextBox1.selLength() > 0;
    const auto scelta = commonDialogs().choosePrinter(PrinterChoice{});
    if (!scelta) return;
    stato::stampa.FlagStampa = QStringLiteral("S");
    const QString testo = selezione ? RichTextBox1.selText() : RichTextBox1.text();
    const bool fatto = stato::servizi.StampaTestoSemplice ? stato::servizi.StampaTestoSemplice(testo, *scelta) : stampaSuStampante(testo, *scelta);
    if (!fatto) vk::MsgBox(QStringLiteral("Errore nel settaggio della stampante"), vk::vbOKOnly);
}

bool VediDoc::salvaConNome() {
    const FileRequest richiesta{QStringLiteral("GESTIONE DOCUMENTI DOGANALI"), stato::impostazioni.CartellaUtente, stato::stampa.NomeFileStampa,
                          QStringLiteral("Testi liberi (*.txt *.TXT)")};
    const auto nome = commonDialogs().saveFile(richiesta);
    if (!nome) return false;
    // A text that could not be written is not a saved one: the viewer stays
    // open with it unless the operator tries again and succeeds.
    while (!scriviFile(*nome, RichTextBox1.text()))
        if (ErroreArchivio(75, *nome) != 0) return false;
    // The mark is cleared once the text is on disk, before the form unloads. False means that the
    // operator cancelled the dialog or gave up after a failed write.
    SegnoModifica.clear();
    unload();
    return true;
}

void VediDoc::esci() {
    if (!SegnoModifica.isEmpty()) {
        const int r = vk::MsgBox(QStringLiteral("FILE MODIFICATO: VUOI SALVARLO?"),
                                 vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton2, QStringLiteral("FILE MODIFICATO"));
        if (r == vk::vbYes) {
            // salvaConNome closes the form itself when it succeeds; when it does not, returning
            // here keeps the viewer open with the text. The No answer, which is the default
            // button, goes on to close without saving.
            salvaConNome();
            return;
        }
    }
    // The files were already removed at load; this second call takes care of one that is still
    // there.
    CancellaFileStampa();
    unload();
}

void CancellaFileStampa() {
    for (const QString& nome : FileStampaDaCancellare())
        if (EsisteArchivio(nome, 0)) QFile::remove(nome);
}
