#pragma once
// CercaboM, the declaration search: the operator finds the company's
// declaration models by exporter, box 1, customs office, tariff and
// additional codes, country and the simplified-procedure register (code,
// numbers, dates), lists them one row per declaration or, with "Dettaglio
// Articoli", one row per matching article, sorts the list by a header click
// (left button ascending, right descending), and from a row opens the
// declaration in the header editor (Enter or a double click), prints it (S)
// or deletes it (C). F4 on the register field lists the registers.
//
// Caller protocol: show the form modally; afterwards stato::modello.RifModello
// holds the key of the declaration last made current in the grid (0 when
// none, and when it is no longer in the archive as the form closes, which
// is told). The header editor and the tariff search are reached through
// stato::schermi (the application installs them).
#include "forms/engine/form_engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "data/conteggio_bolle.h"
#include "data/estrazioni_ricerca.h"
#include "platform/ui/row_source.h"
#include "search/elenco_bolle.h"
#include "search/ricerca_comune.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/db_error.h"

class CercaboM : public vk::ui::Form {
public:
    CercaboM();
    ~CercaboM() override;

    // The criteria: 1 to 6, 19 to 23, 30 to 38 (see the field table).
    vk::ui::TextBox& Btxt(int n) const { return motore_.box(n); }

    vk::ui::Label& lbNaz = add<vk::ui::Label>(QStringLiteral("lbNaz"));
    vk::ui::TextBox& DesDogana = add<vk::ui::TextBox>(QStringLiteral("DesDogana"));
    vk::ui::TextBox& DesNazione = add<vk::ui::TextBox>(QStringLiteral("DesNazione"));
    vk::ui::CheckBox& ArticoliSN = add<vk::ui::CheckBox>(QStringLiteral("ArticoliSN"));
    vk::ui::CommandButton& CmdREstrai = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 2);
    vk::ui::CommandButton& CmdRSeleziona = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 1);
    vk::ui::CommandButton& CmdRUscita = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 0);
    vk::ui::Grid& GridRic = add<vk::ui::Grid>(QStringLiteral("GridRic"));
    vk::ui::PictureBox& Picture1 = add<vk::ui::PictureBox>(QStringLiteral("Picture1"));
    vk::ui::Label& TitoloSerie = add<vk::ui::Label>(QStringLiteral("Label3"), -1, &Picture1);
    vk::ui::ListBox& ListSerie = add<vk::ui::ListBox>(QStringLiteral("ListSerie"), -1, &Picture1);
    vk::ui::StatusBar& StatusBar1 = add<vk::ui::StatusBar>(QStringLiteral("StatusBar1"));

    // Runs the search on the criteria as they stand and fills the grid: its
    // first page at once, and the count (the whole list, the total) made
    // apart while the window goes on answering (the panel says that it is
    // being counted).
    void EstraiBolle();
    // The rows listed (read as the grid shows them).
    const RigheBolle* righe() const { return righe_.get(); }
    // Declarations counted by the last search.
    int totaleBolle() const { return TotaleBolle; }
    // The grid holds results (not the blank row).
    bool risultati() const { return righe_ && righe_->rowCount() > 0; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onResize() override;
    void onUnload(bool& cancel) override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    vk::fields::FieldTable tabella();
    vk::fields::FormEngine::Screen schermo();
    vk::fields::FormEngine::Options opzioni();
    void disponi();

    // Criteria.
    void PulisciCriteri();
    void entraCampo(int n);
    bool esciCampo(int n);
    void ControlloCampo(int n);
    void MostraErrore();
    void VerificaModello();
    void RicercaCampo(int n);
    void mettiTesto(vk::ui::TextBox& box, const QString& testo);

    // Grid.
    // The search; `soloOrdine` for a header click, which only orders the
    // rows anew.
    void estrai(bool soloOrdine);
    // The current row's declaration (and article) and its order key as
    // read; none on a row that stands for none.
    struct Ancora {
        int32_t chiave = 0, articolo = 0;
        QVariantList ordine;
    };
    Ancora ancora() const;
    // What a count made apart found: the count, whether it is exact (or
    // given up as the archive moved) and, for an anchor, its
    // order key as it now is (empty when it is no longer listed) and the
    // place where it, or the row that followed it, now is; or the list's
    // first rows, when only they were asked for; or the error; or that no
    // connection of its own could be opened (the server lets this user no
    // more in).
    struct Contate : EsitoAParte {
        ContoBolle n;
        QVariantList ordine;
        int posizione = -1;
        std::vector<RigaBolla> prima;
        // With the first rows, the list's order they were read by, and on a
        // server the archive's mark read before them (not read: none).
        std::shared_ptr<const ChiaviBolle> ordineRighe;
        MarcaArchivio marca{MarcaArchivio::Fonte::File, {}, false};
        // The wait asked gave way to other works apart (see worksWaiting).
        bool ceduta = false;
    };
    // What a work apart is asked: the count of the search `criteri` and the
    // place in it of `ancora` (when it stands for a declaration); with
    // `quiete` only the wait it says; with `primaPagina` only the list's
    // first rows.
    struct Richiesta {
        CriteriBolle criteri;
        Ancora ancora;
        ModoConteggio modo;
        std::optional<QuieteArchivio> quiete;
        bool primaPagina = false;
    };
    // The same on an open database (a stop, when given, between its
    // statements too).
    static Contate contaSu(const vk::db::Database& db, const Richiesta& richiesta, const vk::StopSignal* fermo);
    // Does the work asked apart, on a connection of its own, and hands what
    // it found to `fatto` from the event loop, once no event of the form is
    // under way, while the form is loaded. One work at a time: the one
    // under way is no longer wanted, and is stopped. Where no connection of
    // its own can be had, the work is done on the program's own once
    // handed back: a count a slice at a time between the window's events,
    // the first rows at once, no wait.
    void contaInDisparte(Richiesta richiesta, std::function<void(const Contate&)> fatto);
    // What the work apart found, back on the window's thread: asked again
    // when it gave way, made here when it had no connection, else told.
    void contataInDisparte(const Richiesta& richiesta, const std::shared_ptr<vk::StopSignal>& fermo,
                           const QElapsedTimer& chiesta, const std::function<void(const Contate&)>& fatto,
                           Contate& e);
    // The first rows on the program's own connection: the list's order a
    // slice at each turn of the event loop, then its first rows within a
    // turn's measure.
    void primeAPassi(const CriteriBolle& criteri, const std::shared_ptr<vk::StopSignal>& fermo,
                     const std::function<void(const Contate&)>& fatto);
    void primeDaOrdineAlTurno(const CriteriBolle& criteri, const std::shared_ptr<vk::StopSignal>& fermo,
                              const std::shared_ptr<Contate>& esito, const std::function<void(const Contate&)>& fatto);
    // The count on the program's own connection, a read at each turn of
    // the event loop, until done or stopped by `fermo`.
    void contaAPassi(const Richiesta& richiesta, std::shared_ptr<vk::StopSignal> fermo,
                     std::function<void(const Contate&)> fatto);
    void passoAPassi(std::shared_ptr<ConteggioAPassi> passi, std::shared_ptr<Contate> esito,
                     std::shared_ptr<vk::StopSignal> fermo, std::function<void(const Contate&)> fatto);
    // Stops the count under way, if any: its answer would be thrown away.
    void fermaConteggio();
    // The search's own writes (a delete, the header editor's save) would
    // wait for a count apart that reads the file, and fail past the wait:
    // the count is stopped first, and none begins until they are over; the
    // end tells whether a count was wanted meanwhile (the list is then
    // counted again).
    void sospendiConteggi();
    bool riprendiConteggi();
    // The grid draws again the rows of those pages (first place, length);
    // with `cursore`, the cursor on one of them stands for what it now shows.
    void ridisegna(const std::map<int, int>& pagine, bool cursore);
    // A new order made apart in place of the one that served while the
    // list was counted again: the rows read by it, the cursor on the
    // declaration it showed, where the new order puts it, and the count
    // that waited for it shown with it; none when it could not be made
    // (the total is then not known).
    void ordineRinnovato(std::shared_ptr<const ChiaviBolle> chiavi);
    // A count again of a list read by an order in hand, waiting for the new
    // order to be shown with it: its criteria, the mark before it, what it
    // counted, the declaration it was made around when that went from the
    // list (0 when none, or deleted by the search itself), and since when.
    struct ContoConOrdine {
        CriteriBolle criteri;
        MarcaArchivio versione;
        ContoBolle n;
        int32_t andata = 0;
        QElapsedTimer chiesto;
    };
    // The count shown with the new order `chiavi` that it waited for.
    void contoColNuovoOrdine(const ContoConOrdine& conto, const ChiaviBolle& chiavi);
    // The archive's mark looked at within the turn's measure, on a turn of
    // its own, after each page read and, on a server (whose pages are read
    // apart), every second while a counted list is shown: when others wrote, the list is counted again; when their
    // lock kept the look from being made, it is made again a moment later.
    void guardaVersione();
    void guardaPiuTardi(int ms, bool ripresa = false);
    // Whether the article conditions of `c` find many articles (see
    // MoltiArticoli), told within a moment's read.
    bool articoliMolti(const CriteriBolle& c);
    // The first page `prima` of the search `ricerca` (`letta` false when it
    // could not be read) shown, the list counted apart when there is more;
    // `soloOrdine` for a header click, which keeps a count still right.
    void mostraPrima(int ricerca, const CriteriBolle& criteri, const MarcaArchivio& versione, std::vector<RigaBolla> prima,
                     bool letta, bool soloOrdine);
    // The first page of the search `ricerca` read apart, and then shown.
    void leggiPrimaAParte(int ricerca, const CriteriBolle& criteri, const MarcaArchivio& versione, bool soloOrdine);
    // The first page of the search `ricerca`, read apart, arrived.
    void primaArrivata(int ricerca, const CriteriBolle& criteri, const MarcaArchivio& versione, bool soloOrdine, const Contate& e);
    // The first page's search `ricerca` counted apart, and its count then shown.
    void contaEstratte(int ricerca, const CriteriBolle& criteri, const std::vector<RigaBolla>& prima, const ContoElenco& n);
    // The count of the first page's search `ricerca` arrived (or failed:
    // Retry counts again, Cancel shows no number).
    void contateEstratte(int ricerca, const CriteriBolle& criteri, const std::vector<RigaBolla>& prima, const ContoElenco& n,
                         const Contate& e);
    // The rows `righe` shown with the count `conteggio`; its total told as
    // not exact (the archive changed while it was counted) unless `esatto`.
    void mostraRighe(const ContoElenco& conteggio, std::shared_ptr<RigheBolle> righe, bool esatto = true);
    // A broad list just counted for the operator's header press
    // (OrdinePrestoBolle): its order asked apart at once.
    void ordinePresto();
    // The list of the first page `prima` once its count `tutte` is known;
    // not counted, with what the first page knows of it (`n`) and no total.
    void mostraEstratte(const CriteriBolle& criteri, const std::vector<RigaBolla>& prima, const ContoElenco& n,
                        const std::optional<ContoBolle>& tutte);
    RigheBolle::Avvisi avvisi();
    // Runs `azione` once the event at hand is over and the window drawn.
    void poi(std::function<void()> azione);
    void chiediPagine(const vk::db::DbError& errore);
    void rileggiNonLette();
    // The rows read again as drawn, the view where it was, the cursor on `riga`.
    void rileggiSulPosto(int riga);
    // The declarations may have changed since they were counted: counted
    // again apart, and listed anew around the current row's declaration as
    // it now is, wherever it went; when it is gone, around the row that
    // followed it, and the operator told. For others' writes the count
    // waits until the archive holds still and is given up when it moves,
    // so that no count runs for nobody while others save more often than
    // one lasts; after the search's own write (`propria`) it is made at
    // once, and the declaration `detta` (deleted here, or told gone
    // already) is not told gone again.
    void riconta(bool propria = false, int32_t detta = 0);
    // Others wrote: counted again once the event at hand is over (and the
    // window drawn, `dopoDisegno`: a page is read while the grid is drawn),
    // unless a count again is already on its way.
    void ricontaPoi(bool dopoDisegno = true);
    // The count shown is no longer the archive's and none is on its way:
    // no total.
    void contoPerso();
    void riconta(bool propria, int32_t detta, const Ancora& ancora);
    // After the search's own write (or one it found), on the row `riga`
    // whose declaration was `a`: a long list counted stays, is read again
    // around the cursor and counted again apart; another is searched again.
    void dopoScrittura(int riga, const Ancora& a, int32_t detta);
    // The count `e`, made around the declaration `prima`, shown; when the
    // cursor went meanwhile `passi` rows on to the declaration `ora`, the
    // cursor is put on it again where the new count places it, without
    // counting the list again.
    void applicaRiconto(const CriteriBolle& criteri, const MarcaArchivio& versione, const Ancora& prima, const Contate& e,
                        const Ancora& ora, int passi, int32_t detta);
    // The row of the declaration `ora` in the list now shown, looked for
    // around row `vicino` among the rows read: none when it is not there
    // (gone, farther, or in rows still on their way).
    std::optional<int> rigaVicina(const Ancora& ora, int vicino);
    // The current row stands for a declaration that is still there; when it
    // is gone that is told and the list read again, and a row not read is
    // read again: false for either, and nothing is to act on it.
    bool bollaPresente(int riga);
    // Whether the declaration's header row is there; nothing when it could
    // not be read (told).
    std::optional<bool> bollaInArchivio(int32_t chiave);
    void ImpostaGriglia();
    void entraGriglia();
    void cambioRiga();
    // The declaration chosen and the status bar from the row under the
    // cursor as it now shows; rigaRiletta() after rows were read, when it
    // changed.
    void rigaCorrente();
    void rigaRiletta();
    int32_t chiaveRiga(int riga) const;
    int numeroRighe() const { return righe_ ? righe_->rowCount() : 0; }
    bool rigaRisultato(int riga) const { return riga >= 1 && riga <= numeroRighe(); }
    void riprendiRiga(int riga);
    // The cursor on the row the operator asked for (kUltimaRiga: the last),
    // the view from `cima`; a row past those the list shows while it is
    // counted is reached once its total is known (rigaVoluta_).
    void portaARiga(int voluta, int cima);
    static constexpr int kUltimaRiga = std::numeric_limits<int>::max();
    // The list shows its first rows while its total is on its way.
    bool totaleInArrivo() const;
    // The status bar's total: being counted, or the text told.
    void totaleInConteggio();
    void mostraTotale(const QString& testo);

    // Actions on the current row and the register list.
    void ApriBolla();
    void StampaBollaScelta();
    void CancellaBollaScelta();
    void CaricaElencoSerie();
    void entraElencoSerie();
    void scegliSerie();
    void esciElencoSerie();

    vk::fields::FormEngine motore_{*this, tabella(), schermo(), opzioni()};

    int CampoCorrente = 1;
    bool SaltaControllo = false;
    // The grid's wiring, keys and header-click order.
    GrigliaRicerca Griglia;
    bool SospendiGriglia = false;
    int RigaSalvata = 1, RigaInizioSalvata = 1;
    // The row of the declaration open in the header editor, while it is; 0 otherwise.
    int RigaDaEvidenziare = 0;
    int NumeroSerie = 0;
    int LarghezzaCodiceSerie = 10, LarghezzaDescrizioneSerie = 30;
    // Any count: a long list goes on counting past 32,767.
    int TotaleBolle = 0;
    std::shared_ptr<RigheBolle> righe_;  // the result rows, grid rows 1 on
    int ricerche_ = 0;  // searches run: a count that comes late is for the last one only
    bool perTestata_ = false;  // the list shown was sorted by a header's press
    // The criteria of the rows listed and their count, once counted, and
    // the archive's mark (VersioneArchivio) as it was before that count.
    std::optional<std::pair<CriteriBolle, ContoBolle>> contate_;
    // The count of the rows listed before a new search, kept aside while
    // its first rows are on their way: a new order of the same rows takes
    // it over, where the archive did not change meanwhile. It counts
    // nothing again meanwhile: it is not the list shown.
    std::optional<std::pair<CriteriBolle, ContoBolle>> contatePrima_;
    // The status bar says the total is being counted.
    bool inConteggio_ = false;
    MarcaArchivio versione_;
    // How long counts again wait, learnt from those given up.
    RitmoRiconti ritmo_;
    // The first rows of the search are being read apart.
    bool primaInArrivo_ = false;
    // The list's order made apart with the first rows of the search
    // `ordineRicerca_`: the lists of that search shown until it is counted
    // again read every page by it.
    std::shared_ptr<const ChiaviBolle> ordinePrima_;
    int ordineRicerca_ = 0;
    bool ricontoInAttesa_ = false, avvisoInAttesa_ = false;
    // The operator answered Cancel to rows that could not be read: others
    // that fail are not asked about, nor the archive looked at for a count
    // again, until he tries them again.
    bool nonLetteTaciute_ = false;
    std::optional<ContoConOrdine> contoConOrdine_;
    // A look at the archive's mark is due (guardaVersione).
    bool sguardoInAttesa_ = false;
    // A key the operator pressed while the list's first rows were on
    // their way (Ctrl+End, Ctrl+Home), done once they show.
    int tastoInAttesa_ = 0;
    // A row the operator asked for past the first rows of a list still
    // being counted, and the row the cursor was put on meanwhile: reached
    // when the total lands, if the cursor is still there.
    struct RigaVoluta {
        int voluta = 0, posta = 0;
    };
    std::optional<RigaVoluta> rigaVoluta_;
    int riconto_ = 0;  // recounts begun: the answer of an earlier one is dropped
    bool suNonLetta_ = false;  // the cursor is on a row not read
    std::shared_ptr<vk::StopSignal> conteggio_;  // the count made apart under way
    bool scrive_ = false, daContare_ = false;  // see sospendiConteggi
    // When the last count again ended, for the pace of the next.
    QElapsedTimer fineRiconto_;
    // Whether the article conditions find many articles, for the criteria
    // that last asked (a header click asks again of the same).
    std::optional<std::pair<CriteriBolle, bool>> molti_;
    // The server let the search no connection of its own: its counts are
    // made on the program's own until the search is opened again.
    bool senzaCollegamento_ = false;
    // The list's pages and order read apart.
    LettureAParte letture_{{[this] { return isLoaded() ? righe_ : nullptr; }, [this](std::function<void()> f) { post(std::move(f)); },
                            [this](const std::map<int, int>& pagine, bool cursore) { ridisegna(pagine, cursore); },
                            [this](std::shared_ptr<const ChiaviBolle> chiavi) { ordineRinnovato(std::move(chiavi)); },
                            &senzaCollegamento_}};
    std::shared_ptr<int> vivo_ = std::make_shared<int>(0);  // expires with the form
};
