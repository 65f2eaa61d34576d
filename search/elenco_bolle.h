#pragma once
// The declaration search's list below its screen: the rows that a search
// found, read a page at a time as the grid shows them, each read on the
// window's thread held to a moment's work and, past it, read apart; the
// first rows and the place of a declaration to count. The screen shows
// what it answers, and decides when to count.
#include "data/chiavi_bolle.h"
#include "data/estrazioni_ricerca.h"
#include "platform/db/db_error.h"
#include "platform/ui/row_source.h"

#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// The first rows shown at once; the rest wait for the count.
inline constexpr int kRighePrimaPagina = 128;

// One result row of the grid: its 18 cell texts, the declaration's key and
// its article's number, its stored dates (day numbers, 0 for none), whether the register cell is
// drawn in red (a register beginning with "."), its place in the list's
// order (the values of ColonneOrdineBolle), and whether it was read at all:
// a row whose page could not be read shows so and stands for no
// declaration.
struct RigaBolla {
    QStringList celle;
    int32_t chiave = 0;
    int32_t articolo = 0;
    double dataDichiarazione = 0;
    double dataAccettazione = 0;
    bool registroRosso = false;
    QVariantList ordine;
    bool letta = true;
    // Not read yet: its page is being read apart, and shows so until then.
    bool inArrivo = false;
    // The declaration whose place this was in the list's order, gone since
    // the order was made: the row is blank and stands for none. `uscita`:
    // it is still in the archive, no longer among those the search finds.
    int32_t andata = 0;
    bool uscita = false;
};

// The row of the grid from the columns of one row of InterrogazioneBolle,
// read by name through `valore` (null when missing).
RigaBolla ComponiRigaBolla(const std::function<QVariant(const char* colonna)>& valore, bool esportazione);

// How a page of the list is read: by its place, or by the order key of a
// row read before, the rows after it (`Dopo`), before it (`Prima`) or on
// both sides of it at its place `posto` (`Intorno`), or by the keys of its
// rows, once the list's order is known (`PerChiavi`). Made on the window's
// thread, and read on whichever connection reads it.
struct LetturaPagina {
    // Ultime: the list's last rows, read as the first rows of the opposite
    // order (one row a declaration, every term of the order turned round),
    // so that no order of the whole list is needed for them.
    enum class Modo { PerPosto, Dopo, Prima, Intorno, PerChiavi, Ultime };
    Modo modo = Modo::PerPosto;
    CriteriBolle criteri;
    int primo = 0, quanti = 0;
    int righe = 0;  // the list's count, for a page read by its place
    QVariantList chiave;
    int posto = 0;
    ChiaviBolle chiavi;
};
// The read of the page [primo, primo + quanti) of the search `criteri` by
// the keys of its rows in the list's order `ordine`.
LetturaPagina LetturaPerChiavi(const CriteriBolle& criteri, const ChiaviBolle& ordine, int primo, int quanti);
// The rows of that page, a row left blank for each row gone since (its
// declaration's key in `andata`); `aParte` when read off the window's
// thread, where a read may take longer than a moment: each read held to
// the reads' measure of the clock, a page by its keys a piece at a time
// (PassoAParte). The engine's errors are thrown.
std::vector<RigaBolla> LeggiPagina(const vk::db::Database& db, const LetturaPagina& lettura, bool aParte = false);

// The declarations a search found, read a page at a time when the grid
// shows or reads them: a list of any length costs the pages on screen and
// those scrolled to, not every row. A page next to one read already is read
// from that page's last (or first) row on, in the list's order, so that
// rows that others delete or add meanwhile shift none of the rows listed.
class RigheBolle : public vk::ui::RowSource {
public:
    // What the list tells its form: a page read, a page that could not be
    // read (its rows then show that they were not read, and are read again
    // after rileggi()); a page whose read would keep the window's thread
    // more than a moment (a broad list in an order that no index gives, or
    // far into it): the list's order is then to be made apart, once, and
    // handed back through chiaviArrivate(), after which every page is read
    // by its keys (`chiavi`); and a page read by its keys that the measure
    // still cut: it is to be read apart, and handed back through
    // arrivata() (`aParte`). A page that a new order in place of the one
    // that served (chiaviArrivate) reads anew, one the list held before it
    // came, is told as `riletta` in place of `letta`: no move of the
    // operator's had it read.
    // Each is told once the event at hand is over (through `poi`), never
    // from inside the grid's drawing that read the page.
    struct Avvisi {
        std::function<void()> letta;
        std::function<void()> riletta;
        std::function<void(const vk::db::DbError&)> nonLetta;
        std::function<void(const LetturaPagina&)> aParte;
        std::function<void()> chiavi;
        std::function<void(std::function<void()>)> poi;
    };
    // `righe` rows of the search `criteri`, the first of them `prima` (read
    // already); `posizione` the place of the row of order key `chiave`, -1
    // when none is known.
    RigheBolle(CriteriBolle criteri, int righe, std::vector<RigaBolla> prima, Avvisi avvisi, int posizione = -1,
               QVariantList chiave = {});
    int rowCount() const override { return righe_; }
    QString text(int row, int col) const override { return riga(row).celle.value(col); }
    // The rows are read as the grid asks for them: asking changes what the
    // list holds, whatever the grid's interface says.
    int foreColor(int row, int col) const override;
    // The row (row counts from 0); an empty one when it is gone.
    const RigaBolla& riga(int row) const;
    int pagesRead() const { return letture_; }
    // Whether some rows could not be read; rileggi() lets them be read again
    // when next asked for.
    bool nonLette() const { return nonLette_; }
    void rileggi();
    // The page from `primo` read apart; with an error, not read.
    void arrivata(int primo, std::vector<RigaBolla> righe);
    void nonArrivata(int primo, const vk::db::DbError& errore);
    // Whether a page is on its way.
    bool inArrivo() const { return !chieste_.empty(); }
    const CriteriBolle& criteri() const { return criteri_; }
    // The list's order made apart: the pages that waited for it are read
    // again, by their keys, when next shown; their places and lengths are
    // returned, for the grid to draw them again. With an error, they show
    // as not read.
    // An order made apart in place of one that only served meanwhile
    // (ordineDaRifare()) replaces it whole: every row is read again by the
    // new one, and the list has as many rows as it holds.
    std::map<int, int> chiaviArrivate(std::shared_ptr<const ChiaviBolle> chiavi);
    std::map<int, int> chiaviNonArrivate(const vk::db::DbError& errore);
    bool conChiavi() const { return ordine_ != nullptr; }
    const std::shared_ptr<const ChiaviBolle>& ordine() const { return ordine_; }
    // The order of a list shown before (made before others' writes, or the
    // search's own, were counted): the pages are read by its keys, each row
    // showing its declaration as it now is and a row gone left blank, until
    // a new order, asked apart at once, replaces it (or could not be made).
    void serveOrdine(std::shared_ptr<const ChiaviBolle> ordine);
    bool ordineDaRifare() const { return ordine_ && daRifare_; }
    // The search's own delete of the declaration `chiave`: its rows leave
    // the order in hand, the rows after them move up, and the list has that
    // many rows less. False without an order, or when it holds none of them.
    bool togli(int32_t chiave);
    // A page asked apart that is no longer to be read (others came after
    // it): asked again when next shown.
    void lasciata(int primo);
    // The pages that hold the rows [primo, primo + quanti) are read anew
    // by the program, not brought by the operator: their next read is
    // told as such (Avvisi::riletta).
    void rilette(int primo, int quanti);
    // The last rows are no more to be read as the first of the opposite
    // order (their read would not fit the window's measure, and nothing
    // reads them apart): they wait for the list's order as any page.
    void senzaUltime() { senzaUltime_ = true; }

private:
    std::vector<RigaBolla> pagina(int primo, int quanti);
    // Tells the form through avvisi_.poi.
    void avvisa(std::function<void()> avviso);
    // How the page [primo, primo + quanti) is read, from the rows known.
    LetturaPagina lettura(int primo, int quanti) const;
    // Keeps the order keys of the first and last rows of `righe`, read from `primo` on.
    void segnaChiavi(int primo, const std::vector<RigaBolla>& righe);
    // Tells the form of the page from `primo` read (or read anew).
    void dettaLetta(int primo);
    // The page [primo, primo + quanti), asked apart and not read: shown so
    // until the rows are read again (rileggi).
    void segnaNonLetta(int primo, int quanti);
    CriteriBolle criteri_;
    int righe_;
    std::vector<RigaBolla> prima_;
    Avvisi avvisi_;
    int posizione_;
    QVariantList chiave_;
    // The order keys of the first and last rows of each page read, by place.
    std::map<int, QVariantList> chiavi_;
    // Pages asked apart, and those arrived, by their first place.
    std::map<int, int> chieste_;
    // The list's order, once made apart; whether it has been asked for;
    // whether it only serves until the next (serveOrdine).
    std::shared_ptr<const ChiaviBolle> ordine_;
    bool chiaviChieste_ = false;
    // How far into the list (rows passed over from its nearer end) a page
    // found by its place was when the measure cut its read; -1 when none
    // was. A page as far or farther would be cut as well: it waits for the
    // order without being tried.
    int tagliataA_ = -1;
    bool senzaUltime_ = false;
    bool daRifare_ = false;
    std::map<int, std::vector<RigaBolla>> arrivate_;
    // The pages held before a new order replaced the one that served, or
    // shown where a count again landed, not read anew since, by their first
    // place.
    std::set<int> daRileggere_;
    bool nonLette_ = false;
    int letture_ = 0;
    std::unique_ptr<vk::ui::PageCache<std::vector<RigaBolla>>> pagine_;
};

// The first rows of the search `c`, and one more to tell whether there
// are more. The engine's errors are thrown.
std::vector<RigaBolla> LeggiPrimeRighe(const vk::db::Database& db, const CriteriBolle& c);
// The same rows read apart, where on the window's thread they would take
// more than a moment (a broad list in an order no index gives), from any
// thread: no whole order is made for them. On the server the engine's own
// first rows; on the files each slice of the headers' first rows in the
// list's order (the engine sorts the slice alone), merged in the engine's
// own comparison, then read by their keys. A stop of `fermo` fails the next
// read; the engine's errors are thrown.
std::vector<RigaBolla> LeggiPrimeRigheAParte(const vk::db::Database& db, const CriteriBolle& c, const vk::StopSignal* fermo);

// The order key of the declaration `chiave` (and article) as it now is
// (empty when it is no longer listed) into `ordine`, and the key whose
// place a count is to find: that one, or, gone, its key as read (`letto`),
// whose place the row that followed it takes; none when `chiave` is 0.
std::optional<QVariantList> PostoDaContare(const vk::db::Database& db, const CriteriBolle& c, int32_t chiave, int32_t articolo,
                                           const QVariantList& letto, QVariantList& ordine);

// Runs `lettura` on the program's own session on the window's thread
// within the turn's measure (LeggiEntroMisura), then `poi` with its error,
// if any; while the measure does not let it, again at a later turn of the
// window's loop (the next timer's, after a turn whose measure was spent
// before it; a moment later, after one that cut it), as long as `vale` says it is
// still wanted. Where the window has no loop, none waits: it is read at
// once.
void LeggiAlTurno(std::function<void()> lettura, std::function<void(const std::optional<vk::db::DbError>&)> poi,
                  std::function<bool()> vale);

// A connection of its own to `luogo` for a work apart; none when it is
// refused (the server's limit of connections for this user, or for all),
// and the work is then done on the program's own connection instead.
std::unique_ptr<ArchivioAParte> ApriArchivioAParte(const LuogoArchivio& luogo, const std::shared_ptr<vk::StopSignal>& fermo);

// What a read apart hands back besides what it read: the engine's error,
// or that no connection of its own could be had (the work is then the
// program's own connection's, once handed back).
struct EsitoAParte {
    std::optional<vk::db::DbError> errore;
    bool senzaCollegamento = false;
};

// Where a work apart hands back what it did: `poi` runs an action once the
// event at hand is over; `vivo` expires with whoever asked, and `ancora`
// (looked at only while `vivo` stands) says whether it still wants it.
struct RitornoAParte {
    std::weak_ptr<int> vivo;
    std::function<void(std::function<void()>)> poi;
    std::function<bool()> ancora;
    bool valido(const vk::StopSignal& fermo) const { return !vivo.expired() && !fermo.stopped() && (!ancora || ancora()); }
};

// Runs `lavoro` on the thread apart, then `fatto` on the window's thread
// once the event at hand is over; neither when `fermo` is stopped first,
// and `fatto` only while the asker still wants it, looked at as the work
// ends and again as it is handed.
void InDisparte(std::function<void()> lavoro, std::function<void()> fatto, std::shared_ptr<vk::StopSignal> fermo, RitornoAParte ritorno);

// The same for a read of `luogo` on a connection of its own (none with
// `senza`): `leggi` fills an `R` (an EsitoAParte), the engine's errors
// caught there, and `fatto` gets it.
template <class R>
void LeggiInDisparte(const LuogoArchivio& luogo, bool senza, std::shared_ptr<vk::StopSignal> fermo, RitornoAParte ritorno,
                     std::function<void(const vk::db::Database&, R&)> leggi, std::function<void(R&)> fatto) {
    auto esito = std::make_shared<R>();
    InDisparte(
        [esito, luogo, senza, fermo, leggi = std::move(leggi)] {
            const std::unique_ptr<ArchivioAParte> archivio = senza ? nullptr : ApriArchivioAParte(luogo, fermo);
            if (!archivio) {
                esito->senzaCollegamento = true;
                return;
            }
            try {
                leggi(archivio->db(), *esito);
            } catch (const vk::db::DbError& e) {
                esito->errore = e;
            }
        },
        [esito, fatto = std::move(fatto)] { fatto(*esito); }, fermo, std::move(ritorno));
}

// How many rows a list holds at least for its order to be made apart as
// soon as it is counted, before any page needs it: the far pages of a list
// so broad are past a moment's read, and wait for that order, seconds at
// a million declarations, unless it is made by the time the operator
// scrolls. A test makes it smaller.
struct OrdinePresto {
    int righe = 50000;
};
inline OrdinePresto OrdinePrestoBolle;

// The reads apart for the list a form shows, one at a time: its order (its
// rows' keys), once asked, before any page, and so the new order of a list
// whose order in hand a count again found no longer the archive's
// (RigheBolle::serveOrdine), which the count waits for: it comes at the
// counts again's own pace; then the pages asked, the newest first, a few
// at most waiting (those the scroll bar passed on its way are asked again
// if the grid draws them again). Each on a connection
// of its own; where the server lets the search none, on the program's own:
// the order a slice at each turn of the window's loop, within its measure,
// and a page (read by its keys, a moment's read) at once. What is read is
// handed to the rows it was asked for, while they are still those shown.
class LettureAParte {
public:
    struct Schermo {
        // The rows the form shows; none once it is unloaded.
        std::function<std::shared_ptr<RigheBolle>()> righe;
        // Runs an action once the event at hand is over.
        std::function<void(std::function<void()>)> poi;
        // The grid draws again the rows of those pages (first place,
        // length); `cursore`: and the cursor, on one of them, stands for the
        // declaration it now shows.
        std::function<void(const std::map<int, int>& pagine, bool cursore)> ridisegna;
        // A new order replaces the one that served meanwhile: the form puts
        // it in place (RigheBolle::chiaviArrivate), the cursor on the
        // declaration it showed; none when it could not be made.
        std::function<void(std::shared_ptr<const ChiaviBolle>)> rinnova;
        // The server let the search no connection of its own: nor is it
        // asked again (each refusal is a line in its log). Shared with the
        // form's counts.
        bool* senzaCollegamento = nullptr;
    };
    explicit LettureAParte(Schermo schermo);
    ~LettureAParte();
    LettureAParte(const LettureAParte&) = delete;
    LettureAParte& operator=(const LettureAParte&) = delete;

    // A page of `righe` to read apart, and their order to make apart.
    // `presto`: asked before any page needs it (a broad list just shown,
    // whose far pages will): the pages asked meanwhile go first, the order
    // under way stopped for them and made again from its start after them,
    // until a page needs it.
    void pagina(const std::shared_ptr<RigheBolle>& righe, const LetturaPagina& lettura);
    void ordine(const std::shared_ptr<RigheBolle>& righe, bool presto = false);
    // Stops the read under way, if any. With `riprendi` (a write of the
    // search's own, which would wait for it): its page is asked again when
    // the grid draws it, and its order made again from its start; none
    // begins until riprendi(). Without: nothing asked is read.
    void ferma(bool riprendi);
    void riprendi();
    // The order of the search `criteri` made on the program's own session,
    // a slice at each turn of the window's loop within its measure, until
    // `fermo` stops it; then handed to `fatto` (none, and the error, when a
    // read failed).
    using FattoOrdine = std::function<void(std::shared_ptr<const ChiaviBolle>, const std::optional<vk::db::DbError>&)>;
    void ordinaAPassi(const CriteriBolle& criteri, std::shared_ptr<vk::StopSignal> fermo, FattoOrdine fatto);

private:
    void passoOrdine(std::shared_ptr<OrdinaChiaviBolle> passi, std::shared_ptr<vk::StopSignal> fermo, FattoOrdine fatto);
    void prossima();
    // Whether the list shown has its order read before any page.
    bool ordinePrima(const std::shared_ptr<RigheBolle>& mostrata) const;
    void leggiOrdine(const std::shared_ptr<RigheBolle>& righe);
    // A page read apart, then handed to its list while that is shown.
    void leggiPagina(const std::weak_ptr<RigheBolle>& righe, const LetturaPagina& l);
    void consegnaPagina(const std::weak_ptr<RigheBolle>& righe, const LetturaPagina& l,
                        const std::shared_ptr<vk::StopSignal>& fermo, std::vector<RigaBolla> lette,
                        const std::optional<vk::db::DbError>& errore);
    // A page on the program's own connection, where none of its own was to
    // be had.
    void paginaAlTurno(const std::shared_ptr<RigheBolle>& righe, const LetturaPagina& l,
                       const std::shared_ptr<vk::StopSignal>& fermo);
    RitornoAParte ritorno(std::function<bool()> ancora = {});
    bool mostrate(const std::shared_ptr<RigheBolle>& r) const { return r && r == schermo_.righe(); }
    // After the work `fermo`, the next one, if `fermo` is still the one under way.
    void dopo(const std::shared_ptr<vk::StopSignal>& fermo) {
        if (inCorso_ == fermo) prossima();
    }
    Schermo schermo_;
    // Pages asked, oldest first; the list whose order is asked.
    std::vector<std::pair<std::weak_ptr<RigheBolle>, LetturaPagina>> pagine_;
    std::weak_ptr<RigheBolle> ordine_;
    bool ordinePresto_ = false;
    // The work under way: its stop, and the page it reads (none for the order).
    std::shared_ptr<vk::StopSignal> inCorso_;
    std::optional<std::pair<std::weak_ptr<RigheBolle>, LetturaPagina>> pagina_;
    bool sospese_ = false;
    std::shared_ptr<int> vivo_ = std::make_shared<int>(0);
};
