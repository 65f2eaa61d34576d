#pragma once
// The count of the declaration search's list, made so that it holds up no
// other program's save for long and is told exact only when it was once
// the archive's.
//
// On the files a read holds the file's read lock while it runs, and in the
// rollback journal a save of any other program waits for it to end: a count
// that would read the whole table is made slice by slice of the headers'
// places in the file, each slice a read of its own of some milliseconds, so
// that a save waiting gets in between. Slices read at different moments sum
// to a total the archive may never have held when it changed meanwhile:
// the archive's mark is read before the first slice and after the last, and
// the count is exact only when it did not move. A criterion found through
// an index is counted whole when it lists few rows (a read as short as a
// slice); a broader one goes by the slices too, each read by its places
// whatever the criterion, since a criterion's index walked for a slice
// walks all of the criterion's rows to keep those of the slice. On the
// server a read holds up no save, and one statement reads one snapshot: it
// is counted whole, and exact.
#include "data/estrazioni_ricerca.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>

// What a count found of a search's list: the rows, the declarations among
// them, and the longest trimmed VAT numbers of the sender and the declarant.
struct ContoElenco {
    int righe = 0, bolle = 0, larghezzaPiva = 0, larghezzaDichiarante = 0;
};

// How a count is made: `lasciaSeMossa` gives it up as soon as the archive
// moves (a count made again because others wrote: while they write, any
// count would be out of date before it ends).
struct ModoConteggio {
    bool lasciaSeMossa = false;
};

// How long a count again for others' writes waits: until the archive has
// held still for `quieteMs`, and not before `nonPrimaMs` from the start.
struct QuieteArchivio {
    int quieteMs = 0;
    int nonPrimaMs = 0;
};

// What others' saves may cost the program in the background: the counts
// again they bring (with the new order of a list read by an order in hand,
// which such a count waits for) each wait, from the end of the last, this
// many times the time that one took: a sixth of one processor at most, so
// that the total follows soon once others stop, whatever the pace of
// others' saves.
inline constexpr int kPausaConteggio = 5;

// How long a count again for others' writes waits, learnt from the counts
// before it: others who save more often than a count lasts would have
// every count given up, each a waste, and others who save a little less
// often would have every save set off a whole count. After a count, given
// up or kept, the next begins no sooner than kPausaConteggio times that
// count's read from its end, so that counts again take no more than a
// sixth of the time whatever the pace of others' saves; after a count
// given up the archive must also have held still twice as long as before
// (at most 1.2 s), so that none begins at all while others save more often
// than that. A count kept brings the stillness asked back to its least.
// Once others stop, the total follows within six times a count's read.
class RitmoRiconti {
public:
    // The wait of a count again asked `dallUltimoMs` after the last count
    // again ended.
    QuieteArchivio attesa(qint64 dallUltimoMs = std::numeric_limits<qint64>::max()) const;
    void lasciato(qint64 durataMs);
    void tenuto(qint64 durataMs = 0);

private:
    static constexpr int kMinimaQuieteMs = 300;
    int quieteMs_ = kMinimaQuieteMs;
    qint64 lettoMs_ = 0;
};

struct ContoBolle {
    ContoElenco n;
    // The archive held still from before the count's first read to after
    // its last: the total is one the archive held.
    bool esatto = true;
    // Given up (lasciaSeMossa) because the archive moved: no total.
    bool lasciato = false;
    // How long the count read, its reads cut by their measure included and
    // its wait and rests left out, in milliseconds.
    qint64 durataMs = 0;
    // How many rows of the list come before the row asked for; -1 when
    // none was asked for, or the count was given up.
    int prima = -1;
};

// The count of ContaElencoBolle made a read at a time by whoever calls
// passo(): for a search that has no connection but its window's, so that
// the window answers between two reads. On either engine the headers are
// read slice by slice of their places; on the files a criterion found
// through its index with few rows is counted in one read. The count is
// exact when the archive's mark held still from before its first read to
// after its last.
class ConteggioAPassi {
public:
    ConteggioAPassi(const vk::db::Database& db, CriteriBolle criteri, const ModoConteggio& modo = {},
                    std::optional<QVariantList> ordine = std::nullopt);
    ~ConteggioAPassi();
    ConteggioAPassi(const ConteggioAPassi&) = delete;
    ConteggioAPassi& operator=(const ConteggioAPassi&) = delete;
    // One read; true once the count is made (or given up). The engine's
    // errors are thrown.
    // A read cut halfway (by a measure) leaves nothing of it: the next
    // passo() makes it again, narrower after stretta(), which is false
    // when the slice is as narrow as one gets (or there are no slices).
    // A count through the criterion's index that is cut again is given up
    // for the slices (stretta() true).
    bool passo();
    bool stretta();
    const ContoBolle& conto() const;

private:
    struct Stato;
    std::unique_ptr<Stato> s_;
};

// The measure of a count's slices, in headers: the time each aims at, in
// milliseconds, how many headers the first holds, and the fewest any holds
// but the last. A slice quicker than its aim makes the next wider, a
// slower one narrower. A test makes them smaller where its few
// declarations would fill one slice.
struct MisuraFette {
    double ms = 20;
    qint64 prima = 4096;
    qint64 minima = 256;
    // The longest a slice read apart holds the file by the clock, however
    // long its thread is kept from the processor (see PassoAParte).
    double tenutaMs = 100;
};
inline MisuraFette MisuraFetteBolle;

// One read apart of a count or an order made slice by slice (`passo`, one
// slice, true once all is read), held to MisuraFetteBolle.tenutaMs of the
// clock: a read past it is cut and lets the file go at once, so that a
// save of another program waiting for it gets in, and its slice is read
// again, narrower (`stretta`). Every try is held to that same measure,
// however often it was cut: no read of the program's holds the file
// longer, whatever the other threads do; a read at its narrowest (a
// moment's work) is made again as it is, and gets through once its thread
// has the processor for that moment. A read that may be more than a
// moment's work is made in pieces that each are a moment's at their
// narrowest, and what a piece read is kept when the next is cut. Made on a
// connection apart (one an Interruption stands on; on another nothing is
// cut). The engine's errors are thrown.
//
// The thread that reads runs at the program's own priority, so that it
// is never kept from the processor while it holds the file; what bounds
// its share of a processor it shares with the window's thread is its
// pace: after each read, cut or not, it rests kRitmoAParte times the part
// of the read it was kept from the processor (others wanted it: its wait
// to run, as the system counts it, not its wait for a server's answer), at
// most that many times the processor time it spent, so that alone on a
// processor it reads at full speed, and beside a thread that wants the
// processor all along it takes about a fifth of it. A stop of `fermo`
// ends the rest at once.
inline constexpr int kRitmoAParte = 3;
// That rest, in milliseconds, after a read that took `orologioMs` of the
// clock and `filoMs` of its thread's processor time, `attesaMs` of the
// clock waiting for a processor where the system tells it (else all of
// the clock but the processor time is taken for that wait).
double RiposoAParte(double orologioMs, double filoMs, std::optional<double> attesaMs);
bool PassoAParte(const std::function<bool()>& passo, const std::function<bool()>& stretta,
                 const vk::StopSignal* fermo = nullptr);
// A read apart of a moment's work that has no pieces (the archive's mark,
// a declaration by its key), held and paced the same way: cut, it is made
// again whole, within the same measure.
void LeggiAParte(const std::function<void()>& lettura, const vk::StopSignal* fermo = nullptr);

// The headers' places walked a slice at a time, in order, each slice
// beginning at a header and holding a number of headers that the time of
// the one before allows. Measured in headers, not in places: places evenly
// spaced (a program that numbers its rows by thousands) would leave a
// width in places a few headers wide, and places far apart (others'
// programs give them as they like) would leave empty slices that widen
// the next until one of them held a whole block of headers, which a save
// would wait for. A slice's time is that of its headers, however far
// apart their places are.
class FetteBolle {
public:
    // `indietro` walks them from the last place to the first.
    explicit FetteBolle(const vk::db::Database& db, bool indietro = false);
    bool finite() const { return finite_; }
    // The slice to read next: where it ends is looked up here, when a
    // slice was read or narrowed since (a look-up cut by a measure is made
    // again by the next call, nothing of it kept).
    const FettaBolle& fetta();
    // The slice was read in `ms`: the next one, if any, from the header
    // after it, as many headers wide as that time allows (at most four
    // times as many, so that a slice quick for a reason of its own never
    // makes the next hold the file long). Reads nothing.
    void letta(double ms);
    // The slice was cut before its end (a read held to a measure): read
    // again, narrower; false when it is as narrow as a slice gets. Reads
    // nothing. No slice after it is ever as wide again: the slices that
    // follow hold at most the headers halfway from the widest one read
    // since (or half the one cut) to the narrowest one cut, so that a width
    // the measure cut is not tried again turn after turn, each try spending
    // a turn's measure for nothing, while the slices stay as wide as what
    // was read tells.
    bool stretta();

private:
    // The slice from its first header (its last, walked back): to the
    // header before the one that begins the next, or to the last place
    // (the first) when none does.
    void taglia();
    // The slice's place the walk reaches first (its first, walked back its
    // last), and the other.
    qint64& inizio() { return indietro_ ? fetta_.finoA : fetta_.da; }
    qint64& termine() { return indietro_ ? fetta_.da : fetta_.finoA; }
    bool daTagliare_ = false;
    bool indietro_ = false;
    const vk::db::Database& db_;
    MisuraFette misura_;
    qint64 fine_ = 0, prossima_ = 0;
    FettaBolle fetta_;
    qint64 bolle_ = 0;
    // The headers of the narrowest slice cut (none cut: no bound), and of
    // the widest read whole since.
    qint64 tagliata_ = std::numeric_limits<qint64>::max();
    qint64 lettaAlPiu_ = 0;
    bool finite_ = false;
};

// Waits on `db`, from any thread, as `quiete` says: true once waited; false
// when `cedi`, looked at between two looks at the mark, said to give way
// (the wait is then to be taken up again, the archive's stillness from its
// start). A stop of `fermo` ends the wait with the error an interrupted
// statement gives; the engine's errors are thrown. The mark to compare
// with is the caller's own: on the files each connection numbers the
// archive's changes its own way.
bool AttendiQuieteArchivio(const vk::db::Database& db, const QuieteArchivio& quiete, const vk::StopSignal* fermo = nullptr,
                           const std::function<bool()>& cedi = {});
// The count of the search `criteri` on `db`, from any thread, and, with
// `ordine`, the place of the row of that order key (ContoBolle::prima) in
// the same reads. A stop of `fermo` fails its next statement; the engine's
// errors are thrown.
ContoBolle ContaElencoBolle(const vk::db::Database& db, const CriteriBolle& criteri, const ModoConteggio& modo = {},
                            const vk::StopSignal* fermo = nullptr, const std::optional<QVariantList>& ordine = std::nullopt);
