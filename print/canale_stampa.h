#pragma once
// The output channel of the printed forms. The page composers hand it
// finished lines; it only writes them: into the raw print file (with the
// printer's control sequences on a real print, as preview text otherwise)
// and, on the printer-object route, into pages of positioned lines that
// DisegnaPagine puts through Qt's printer support (a CUPS queue, or a PDF
// file when the machine has no printer). The raw file of a real print on the
// raw route is handed to the data folder's PRTDOG program.
#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

// The control sequences of the chosen printer; ESC/P unless the printer's
// model stores others.
struct TipoSequenzeStampante {
    QByteArray EscReset{"\x1b\x40"};
    QByteArray Esc10cpi{"\x1bP\x12"};
    QByteArray Esc12cpi{"\x1bM\x12"};
    QByteArray Esc15cpi{"\x1bg\x12"};
    QByteArray Esc17cpi{"\x1bP\x0f"};
    QByteArray Esc20cpi{"\x1bM\x0f"};
    QByteArray EscDraft{"\x1bx\x00", 3};
    QByteArray EscQuality{"\x1bx\x01"};
};

// A stored sequence: up to twelve groups of three decimal digits, each the
// code of one character; a blank group ends it, a group that is no number
// gives the character 0.
QByteArray DecodificaSequenza(const QString& testo);

// One line of a composed page: its text at fixed columns. A row that
// carries a condensed text has three forms: `testoFile`, the raw file's line
// with its pair of "~" markers; `testo`, the normal-pitch part the printer
// object prints; `compressa`, the condensed text beginning with its "~",
// printed over it from column `colonnaCompressa` (in condensed characters).
// `margine` is the left margin of the line in characters.
struct RigaPagina {
    QString testo;
    QString compressa = {};
    QString testoFile = {};
    int colonnaCompressa = 0;
    int margine = 7;
};
using PaginaStampa = std::vector<RigaPagina>;

// A line placed on a printer-object page: the line number (in line heights
// from the top edge), the column of its first character and its pitch.
struct TestoPosizionato {
    double riga = 0;
    int colonna = 0;
    int passo = 10;
    QString testo;
};

// One run's channel: the print state of a single document.
class CanaleStampa {
public:
    // flag "S" real print, "V" preview; sistema "WNT" raw route, else printer object.
    CanaleStampa(QString flag, QString sistema);

    // Page set-up: lines per page and, on the raw route of a real print, the
    // control prefix of the first line (reset, pitch, quality "S" or "N").
    void ImpostaPagina(int passo, int righe, const TipoSequenzeStampante& sequenze, const QString& qualita);
    // The top offset of each page, in lines (fractions kept on the printer object).
    void SaltaRigheIniziali(double righe);
    void StampaRiga(const QString& testo, int margine);
    void StampaRigaOggetto(const QString& testo, int margine);
    void ScriviRigaFile(const QString& testo, int margine);
    void StampaRigaCompressa(const QString& testo, int colonnaCompressa);
    // Fills the raw file's page with empty lines up to the page length and
    // starts a new printer-object page.
    void ChiudiPagina();

    // A whole composed page, condensed rows as three calls.
    void ScriviPagina(const PaginaStampa& pagina, double righeIniziali);

    bool rottaOggetto() const;
    // The raw file's bytes: Windows code page, CR LF line ends.
    const QByteArray& contenutoFile() const { return file_; }
    const std::vector<std::vector<TestoPosizionato>>& pagineOggetto() const { return pagine_; }

private:
    void scrivi(const QByteArray& riga);

    QString flag_;
    QString sistema_;
    int righePagina_ = 72;
    int passo_ = 10;  // the page's pitch, in characters per inch
    double rigaCorrente_ = 0;
    int righeFile_ = 0;  // lines of the current page in the file
    QByteArray prefisso_;
    QByteArray file_;
    std::vector<std::vector<TestoPosizionato>> pagine_{1};
};

// The raw file name of one document: "IMB" base page or "IMC" continuation
// sheets, the last four characters of the model key zero-filled to six, and
// the consignee's client code zero-filled to six (12 and 345 give
// IMB0012000345).
QString NomeFileStampaDocumento(const QString& prefisso, int32_t rifModello, int32_t clienteDestinatario);

// The port the hand-off program gets: the printer's port in upper case when
// it names a parallel or serial port or a network share, else the printer's
// device name in upper case (a CUPS queue name).
QString PortaStampa(const QString& porta, const QString& nomeDispositivo);

// The hand-off program of the data folder: "PRTDOG.pif" when present, else
// "PRTDOG.BAT"; empty when neither exists.
QString ProgrammaConsegna(const QString& cartellaDati);

// Starts the hand-off program with the file and the port as its two
// arguments (an argument list, no shell) and does not wait for it. Shows
// " Manca il file PRTDOG.BAT - Contattare TALMO" when the data folder has no
// PRTDOG.BAT, and the starting error when it cannot start. True when started.
bool InviaStampaPorta(const QString& cartellaDati, const QString& file, const QString& porta);

// Puts printer-object pages on paper: a named printer, or a PDF file when
// `filePdf` is given or no printer is installed. Pages are 10 x 12 inches,
// line height 1/6 inch, DejaVu Sans Mono placed at the page's pitch so every
// column keeps its place. No blank sheet follows the last page.
// One page's lines on a painter whose device has `dpi` dots per inch, with
// the fonts of each pitch made once for the whole print on that device
// (`caratteri`, filled as pitches first appear; the fonts of one device).
class QPainter;
struct CarattereStampa {
    QFont font;
    double ascesa = 0;
};
using CaratteriStampa = std::map<int, CarattereStampa>;
void DisegnaPagina(QPainter& painter, const std::vector<TestoPosizionato>& pagina, double dpi, CaratteriStampa& caratteri);
void DisegnaPagina(QPainter& painter, const std::vector<TestoPosizionato>& pagina, double dpi);
bool DisegnaPagine(const std::vector<std::vector<TestoPosizionato>>& pagine, const QString& stampante,
                   const QString& filePdf);
