#pragma once
// The state that the screens share for the whole run, grouped by concern:
// the settings and company, the open databases, the errors and messages, the
// hand-over between a screen and the look-up or pop-up it opens, printing,
// the editing flags, the window placement and the platform services that
// tests replace. One user-interface thread reads and writes all of it.
//
// The model being edited and the look-ups' results are records of the data
// layer: they live beside them, in data/stato_dati.h, together with the one
// reset, stato::azzera(), that puts every structure back as at start-up.
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <QDate>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vk::ui {
class Form;
struct PrinterChoice;
}
class FolderBrowser;
class QFile;

using RecordsetPtr = std::unique_ptr<vk::db::Recordset>;

namespace stato {

// Settings and company, and the constants fixed by the start-up for the whole run.
struct Impostazioni {
    QString FileIni;
    QString DittaCorrente;
    QString TipoFlusso = QStringLiteral("I");
    QString PercorsoTabDog;
    QString CartellaAbbPrt;
    QString CartellaUtente;
    QString CartellaDati;
    QString PercorsoDogana;
    // The folder of the company's master data ("Completo.mdb").
    QString PercorsoCompleto;
    bool NuovoMessaggioIM = false;

    QString Spazio = QStringLiteral(" ");
    QString NazioneNazionale = QStringLiteral("IT");
    QString NazioneComunitaria = QStringLiteral("EU");
    QString Tabulatore = QStringLiteral("\t");

    bool SaltaControlloDocumenti = true;  // the documents dialog accepts at once
    bool ControlloTransito = false;       // no transport-document question for a transit
    // Background of look-up fields, colour of the focused field (BGR integers).
    std::array<int, 2> ColoriEvidenza{0xC0FFFF, 12632319};
    // "B": an error found on leaving an editor field waits for the confirmation pass.
    QString ModoControlli = QStringLiteral("B");
    // Document codes of the printer associations and print offsets, index 0 to 11.
    QStringList CodiciDocumento;
    QDate DataMinima{1990, 1, 1};
    // The main window's width and height at load, in twips.
    std::array<int16_t, 2> DimensioniPrincipale{};

    // The parameters form's values for the run. The VAT rate in force, in
    // percent, is set only by its confirmation (0 until then); a company
    // parameter that is not set is left alone in the settings file.
    double AliquotaIva = 0;
    std::array<std::optional<QString>, 16> ParametriDitta;
    QString StampantePdf;
    QString CartellaPdf;
    int16_t IndiceTimeoutPdf = 0;

    // The argument text of the next sibling-module launch; every launch attempt empties it.
    QString ParametriModulo;

    // The three tables of the box-7 check character (layout in
    // check_characters.h). They are data still to be supplied; while they
    // are empty the character is empty.
    QString PesiCin1;
    QString PesiCin2;
    QString CaratteriCin;
};

// The open databases, all in the default workspace, and the shared recordsets
// of the model tables, the catalogue, the company and reference tables: each
// one opened on first use by its open procedure (data/tabelle_condivise.h)
// and closed by its twin, with an open flag the callers test.
struct Archivi {
    vk::db::Database DbModelli;
    vk::db::Database DbAnagrafica;
    vk::db::Database DbTabelle;
    vk::db::Database DbStampanti;
    static vk::db::Workspace& WsModelli() { return vk::db::Workspace::defaultWorkspace(); }

    RecordsetPtr RsModelli;
    RecordsetPtr RsModelloBase;
    RecordsetPtr RsArticoli;
    RecordsetPtr RsTributi;
    RecordsetPtr RsPiede;
    RecordsetPtr RsDocAll;
    RecordsetPtr RsSerieSemplificata;
    RecordsetPtr RsAutorizzEDI;
    RecordsetPtr RsTabellaCorrente;
    RecordsetPtr RsStampanti;
    RecordsetPtr RsColori;
    // The declaration search's own snapshot; its owners open and close it.
    RecordsetPtr RsRicerca;

    bool RsModelliAperto = false;
    bool RsModelloBaseAperto = false;
    bool RsArticoliAperto = false;
    bool RsTributiAperto = false;
    bool RsPiedeAperto = false;
    bool RsDocAllAperto = false;
    bool RsSerieSemplificataAperto = false;
    bool RsAutorizzEDIAperto = false;
    bool RsStampantiAperto = false;
    bool RsColoriAperto = false;
    // The article editor's own recordset on the tax codes (TRIBUTI), open
    // while the editor is loaded.
    RecordsetPtr RsCodiciTributo;
    bool CodiciTributoAperti = false;
    // 0 closed, 1 the table named by TabellaCorrente, 2 the query StringaSql.
    uint8_t ModoTabellaCorrente = 0;

    // The plain files open by number (common/file_helpers.h), with the
    // record length each was opened with (0: none).
    struct ArchivioNumerato {
        std::shared_ptr<QFile> file;
        int16_t lunghezzaRecord = 0;
    };
    std::map<int16_t, ArchivioNumerato> ArchiviNumerati;
};

// Errors and the answer of the last message box.
struct Messaggi {
    int16_t CampoErrato = 0;
    int16_t CodiceErrore = 0;
    QString TestoMessaggio;
    int16_t RispostaMsg = 0;
};

// What a screen hands to the look-up or pop-up it opens, and what comes back.
struct Ricerca {
    // How the next screen was called: a one-byte code it tests (the client
    // search and the viewer test "!" and "%"; the menus set others).
    uint8_t ModoChiamata = 0;
    QString TabellaCorrente;
    QString StringaSql;
    // The debit account chosen in its search (or the only one found); blank when none.
    QString CodiceFidoScelto;
    QString CodiceRicerca;
    QString DescrizioneRicerca;
    bool TabellaAperta = false;
    int16_t RispostaElencoLungo = 7;
    // The look-up was asked for with F4, a double click or a menu entry: the
    // dialog keeps the focus in its search box.
    bool RicercaDaF4 = false;
    // The column widths of the open look-up dialog: code, description.
    std::array<int16_t, 2> LarghezzeRicerca{};

    // The package type chosen in EleColli: code and description (empty when
    // none), and false when that type does not admit a zero value.
    QString CodiceCollo;
    QString DescrizioneCollo;
    bool FlagCollo = true;
    // The first package code of the packages pop-up at its last close, kept
    // for the run: it fills an article whose first code is blank.
    QString UltimoCodiceCollo;

    // The answer of CkNCdoc, one entry per code in the order DOCUM1S,
    // DOCUM1N, DOCUM2S, DOCUM2N: empty (blank code, or the form left with
    // USCITA), or the code in five characters followed by "S" when that
    // document was chosen, "N" when not.
    std::array<QString, 4> DocumentiScelti;

    // The go-to-box pop-up: where it opens (screen twips) and the box it
    // hands back (0: none); the editors raise SaltaAttivazione before showing
    // it so that their own activation handlers skip the return.
    int16_t SaltaTop = 0;
    int16_t SaltaLeft = 0;
    uint8_t RiquadroScelto = 0;
    bool SaltaAttivazione = false;

    // Box-7 check character: the number given to CalcolaCin and the character it hands back.
    QString NumeroCin;
    QString CinCalcolato = QStringLiteral(" ");

    // The places form: a caller presets the postcode or the place (a preset
    // makes its CONFERMA hand back and close); it hands back postcode, place
    // and province, all three empty when it was left with USCITA.
    QString CapScelto;
    QString LocalitaScelta;
    QString ProvinciaScelta;
};

struct Stampa {
    QString NomeFileStampa;
    // The print file last handed to the print command (the data folder's
    // PRTDOG program), which copies it at its own pace: never deleted here.
    QString FileConsegnato;
    // The print choice of the print dialogs: "S" printer, "V" preview, "I", blank none.
    QString FlagStampa = QStringLiteral(" ");
    // The one caption remembered by Ctrl+F8 (the print dialog keeps its title here too).
    QString TitoloStampa;
    // "WNT": raw print files with control sequences sent to the printer port;
    // "W95": through the printer object. Empty until first read.
    QString SistemaStampa;
    // The printer a screen last made current; empty for the system's default.
    QString StampanteCorrente;
    // The runs the print dialog starts for the base pages and for the
    // continuation sheets; unset, the print layer's own.
    std::function<void()> StampaModelloBaseRun;
    std::function<void()> StampaComplementariRun;
};

// Editing state shared by the key handler and the editors.
struct Modifica {
    bool ControlloCampoSingolo = true;
    bool ShiftPremuto = false;
    bool CtrlPremuto = false;
    bool AltPremuto = false;
    QString TestoInEntrata;
    // The article form is loaded (TESTATA only hides it), and it was left
    // with PIEDE: the header editor then opens the footer.
    bool ArticoliCaricati = false;
    bool ApriPiedeDaArticoli = false;
    // The last delivery term told missing by the liquidation, whether a blank
    // term on an article with a value was told since the article form was
    // loaded, and whether the missing room for a "405" row was told, so that
    // the liquidations that follow on every field do not tell them again (F9
    // tells a blank term every time).
    QString ResaSegnalata;
    bool ResaVuotaSegnalata = false;
    bool Riga405Segnalata = false;
};

// The taskbar as last measured: top and left in pixels, height and width in
// twips, side 0 bottom, 1 right, 2 top, 3 left. Read only by PosizionaForm.
struct PosizioneTaskbar {
    int32_t top = 0;
    int32_t left = 0;
    int32_t altezza = 0;
    int32_t larghezza = 0;
    uint8_t lato = 0;
};

struct Finestre {
    // The main window; it sets itself here when it loads. With none, forms
    // are placed against the screen's work area.
    vk::ui::Form* Startup = nullptr;
    // The forms kept loaded between showings: the footer editor while the
    // header editor holds it, the article editor (TESTATA only hides it),
    // and the field selections of header, articles and footer.
    std::shared_ptr<vk::ui::Form> Piede;
    std::shared_ptr<vk::ui::Form> Articoli;
    std::array<std::shared_ptr<vk::ui::Form>, 3> SelezioneCampi;
    PosizioneTaskbar Taskbar;
    // The resizable list forms that keep their layout: the last window state
    // seen, and the guard that keeps a size forced by a resize from forcing it again.
    int StatoFinestra = 0;
    bool RidimensionaInCorso = false;
};

// The screen as placement sees it: its size and the part of it that panels
// and docks leave free, all in twips.
struct MisureSchermo {
    int larghezza = 0;
    int altezza = 0;
    QRect areaLavoro;
};

// What the helpers ask of the desktop; the application installs them and
// tests put stand-ins here.
struct Servizi {
    // What the forced exit does once the operator has said yes: the
    // application ends at once, nothing saved.
    std::function<void()> UscitaForzata;
    // The device names of the installed printers, in the system's order.
    std::function<QStringList()> ElencoStampanti;
    // Hands an address to the desktop's browser.
    std::function<bool(const QUrl&)> AperturaIndirizzoWeb;
    // Reads the window layer's screen.
    std::function<MisureSchermo()> LeggiSchermo;
    // The folder-browse dialog (none: every browse counts as cancelled).
    FolderBrowser* SfogliaCartelle = nullptr;
    // The fonts of a printer; unset, the printing layer asks the printer itself.
    std::function<QStringList(const QString& stampante)> FontStampante;
    // Prints a plain text on the printer chosen; unset, the viewer's own printing.
    std::function<bool(const QString& testo, const vk::ui::PrinterChoice& stampante)> StampaTestoSemplice;
    // Called in the middle of a write, where a test stops the program or
    // puts a failure, as a crash would: inside the articles' insertion and
    // deletion, after the rows and before the header's count; and between
    // the box-7 counter's advance and the header's write.
    std::function<void()> DopoRigheArticoli;
    std::function<void()> DopoAvanzamentoContatore;
    // Called when a model's rows have been found and are about to be held,
    // where a test puts another operator's save.
    std::function<void()> PrimaDelBloccoModello;
};

inline Impostazioni impostazioni;
inline Archivi archivi;
inline Messaggi messaggi;
inline Ricerca ricerca;
inline Stampa stampa;
inline Modifica modifica;
inline Finestre finestre;
inline Servizi servizi;

}  // namespace stato
