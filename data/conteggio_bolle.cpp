#include "data/conteggio_bolle.h"

#include "common/null_values.h"
#include "platform/db/db_error.h"
#include "platform/db/interruption.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

// A criterion's index is trusted with a count whole up to this many rows,
// a read about as long as a slice.
constexpr int kEntroIndice = 10000;
// How often the mark is read while waiting for the archive to hold still.
constexpr int kSguardoMs = 50;

void avanti(const vk::StopSignal* fermo) {
    if (fermo && fermo->stopped()) throw vk::db::DbError(vk::db::errInterrupted, QStringLiteral("interrupted"));
}

int numero(const vk::db::Recordset& rs, const char* colonna) { return int(NullNumero(rs.field(QLatin1String(colonna)))); }

void aggiungi(ContoElenco& n, const ContoElenco& altre) {
    n.righe += altre.righe;
    n.bolle += altre.bolle;
    n.larghezzaPiva = std::max(n.larghezzaPiva, altre.larghezzaPiva);
    n.larghezzaDichiarante = std::max(n.larghezzaDichiarante, altre.larghezzaDichiarante);
}

void aggiungi(ContoElenco& n, const vk::db::Recordset& rs) {
    aggiungi(n, ContoElenco{numero(rs, "Righe"), numero(rs, "Bolle"), numero(rs, "LarghezzaPiva"), numero(rs, "LarghezzaDichiarante")});
}

// Whether the plan of `q` reads the headers' table whole (a scan of the
// table or of one of its indexes, or a walk of the declaration dates'
// index over every dated declaration, which is no criterion), rather than
// finding its rows through a criterion's index.
bool leggeTutto(const vk::db::Database& db, const Interrogazione& q) {
    auto rs = ApriEstrazione(db, PianoEstrazione(q));
    for (; !rs->eof(); rs->moveNext()) {
        const QString passo = rs->field(QStringLiteral("detail")).toString();
        if (passo == QLatin1String("SCAN b") || passo.startsWith(QLatin1String("SCAN b ")) ||
            (passo.startsWith(QLatin1String("SEARCH b ")) && passo.endsWith(QLatin1String("(BolDataDichiarazione>?)"))))
            return true;
    }
    return false;
}

// The narrowest slice, in headers: a moment's read however slow.
constexpr qint64 kFettaMinima = 16;

}  // namespace

FetteBolle::FetteBolle(const vk::db::Database& db, bool indietro) : indietro_(indietro), db_(db), misura_(MisuraFetteBolle) {
    misura_.minima = std::max<qint64>(1, misura_.minima);
    bolle_ = std::max(misura_.minima, misura_.prima);
    auto estremi = ApriEstrazione(db, EstremiBolle());
    const QVariant prima = estremi->field(QStringLiteral("Prima")), ultima = estremi->field(QStringLiteral("Ultima"));
    finite_ = prima.isNull() || ultima.isNull();
    if (finite_) return;
    fine_ = indietro_ ? prima.toLongLong() : ultima.toLongLong();
    inizio() = indietro_ ? ultima.toLongLong() : prima.toLongLong();
    taglia();
}

void FetteBolle::letta(double ms) {
    if (termine() == fine_) {
        finite_ = true;
        return;
    }
    lettaAlPiu_ = std::max(lettaAlPiu_, bolle_);
    const double bolle = double(bolle_) * misura_.ms / std::max(0.1, ms);
    const qint64 entro = tagliata_ == std::numeric_limits<qint64>::max()
                             ? 4 * bolle_
                             : std::min(4 * bolle_, lettaAlPiu_ + (tagliata_ - lettaAlPiu_) / 2);
    const qint64 alPiu = std::max(std::min(kFettaMinima, misura_.minima), entro);
    bolle_ = std::clamp(qint64(std::min(bolle, double(alPiu))), std::min(misura_.minima, alPiu), alPiu);
    inizio() = prossima_;
    daTagliare_ = true;
}

bool FetteBolle::stretta() {
    const qint64 minima = std::min(kFettaMinima, misura_.minima);
    tagliata_ = std::min(tagliata_, bolle_);
    // A slice read wider than the one cut no longer tells what fits.
    lettaAlPiu_ = std::min(lettaAlPiu_, tagliata_ / 2);
    if (bolle_ <= minima) return false;
    bolle_ = std::max(minima, bolle_ / 4);
    daTagliare_ = true;
    return true;
}

const FettaBolle& FetteBolle::fetta() {
    if (daTagliare_) {
        taglia();
        daTagliare_ = false;
    }
    return fetta_;
}

void FetteBolle::taglia() {
    const Interrogazione dopo = indietro_ ? BollaPrecedente(inizio(), bolle_) : ProssimaBolla(inizio(), bolle_);
    const QVariant prossima = ApriEstrazione(db_, dopo)->field(QStringLiteral("Prossima"));
    if (prossima.isNull() || (indietro_ ? prossima.toLongLong() < fine_ : prossima.toLongLong() > fine_)) {
        termine() = fine_;
        return;
    }
    prossima_ = prossima.toLongLong();
    termine() = indietro_ ? prossima_ + 1 : prossima_ - 1;
}

namespace {

// The processor time the calling thread has used, in milliseconds.
double tempoDelFilo() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// How long the calling thread has waited for a processor while it could
// run (the scheduler's run-queue delay), in milliseconds; none where the
// system does not tell it.
std::optional<double> attesaDelFilo() {
    std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
    if (!f) return std::nullopt;
    unsigned long long corsa = 0, attesa = 0;
    const int letti = std::fscanf(f, "%llu %llu", &corsa, &attesa);
    std::fclose(f);
    if (letti != 2) return std::nullopt;
    return double(attesa) / 1e6;
}

// The rest after a read apart that took `orologioMs` of the clock and
// `filoMs` of its thread's processor time, `attesaMs` of it waiting for a
// processor where the system tells it (see PassoAParte).
void riposa(double orologioMs, double filoMs, std::optional<double> attesaMs, const vk::StopSignal* fermo) {
    // The window's thread never rests: its reads are held to its turn's measure.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return;
    const double pausa = RiposoAParte(orologioMs, filoMs, attesaMs);
    QElapsedTimer orologio;
    orologio.start();
    constexpr qint64 kSguardoStopNs = 5000000;
    for (qint64 manca = qint64(pausa * 1e6); manca > 0 && !(fermo && fermo->stopped());
         manca = qint64(pausa * 1e6) - orologio.nsecsElapsed())
        QThread::usleep(ulong(std::min(manca, kSguardoStopNs) / 1000));
}

}  // namespace

double RiposoAParte(double orologioMs, double filoMs, std::optional<double> attesaMs) {
    // Kept from the processor: the wait for it, not the wait for the
    // answer of a server (or of a disk), which takes nobody's processor
    // and would have a read apart on a server rest about three times its
    // work for nothing.
    const double fuori = attesaMs ? std::max(0.0, *attesaMs) : std::max(0.0, orologioMs - filoMs);
    return kRitmoAParte * std::min(std::max(0.0, filoMs), fuori);
}

bool PassoAParte(const std::function<bool()>& passo, const std::function<bool()>& stretta, const vk::StopSignal* fermo) {
    // The same measure for every try: a read given longer each time it is
    // cut would hold the file that long while a save waits, and its thread
    // may be kept from the processor however long it is given.
    const double ms = std::max(1.0, MisuraFetteBolle.tenutaMs);
    for (;;) {
        QElapsedTimer orologio;
        orologio.start();
        const double filo = tempoDelFilo();
        const std::optional<double> attesa = attesaDelFilo();
        const auto riposo = [&] {
            const std::optional<double> ora = attesa ? attesaDelFilo() : std::nullopt;
            riposa(double(orologio.nsecsElapsed()) / 1e6, tempoDelFilo() - filo, ora ? std::optional<double>(*ora - *attesa) : std::nullopt,
                   fermo);
        };
        const vk::db::WallLimit misura(ms);
        try {
            const bool fatto = passo();
            riposo();
            return fatto;
        } catch (const vk::db::DbError& e) {
            if (!misura.ended(e)) throw;
        }
        riposo();
        // Narrower where it can be; at its narrowest (a moment's work) the
        // same read again, once its thread has the processor.
        stretta();
        avanti(fermo);
    }
}

void LeggiAParte(const std::function<void()>& lettura, const vk::StopSignal* fermo) {
    PassoAParte(
        [&] {
            lettura();
            return true;
        },
        [] { return false; }, fermo);
}

namespace {

constexpr int kMassimaQuieteMs = 1200;

}  // namespace

QuieteArchivio RitmoRiconti::attesa(qint64 dallUltimoMs) const {
    QuieteArchivio q;
    q.quieteMs = quieteMs_;
    const qint64 pausa = kPausaConteggio * lettoMs_;
    q.nonPrimaMs = int(dallUltimoMs >= pausa ? 0 : pausa - std::max<qint64>(0, dallUltimoMs));
    return q;
}

void RitmoRiconti::lasciato(qint64 durataMs) {
    lettoMs_ = std::max<qint64>(0, durataMs);
    quieteMs_ = std::min(2 * quieteMs_, kMassimaQuieteMs);
}

void RitmoRiconti::tenuto(qint64 durataMs) {
    *this = RitmoRiconti{};
    lettoMs_ = std::max<qint64>(0, durataMs);
}

bool AttendiQuieteArchivio(const vk::db::Database& db, const QuieteArchivio& quiete, const vk::StopSignal* fermo,
                           const std::function<bool()>& cedi) {
    QElapsedTimer dall_inizio, ferma;
    dall_inizio.start();
    ferma.start();
    MarcaArchivio segno;
    LeggiAParte([&] { segno = VersioneArchivio(db); }, fermo);
    // The server's snapshot, the mark of a company without whole counters,
    // moves with a write in any database of the server, and on a busy server
    // would never hold still: only the pause is waited for then, and the
    // list counted again after it, as before the archive had a mark of its own.
    const qint64 quieteMs = segno.dellArchivio() ? quiete.quieteMs : 0;
    for (;;) {
        avanti(fermo);
        const qint64 manca = std::max(quieteMs - ferma.elapsed(), qint64(quiete.nonPrimaMs) - dall_inizio.elapsed());
        if (manca <= 0) return true;
        if (cedi && cedi()) return false;
        QThread::msleep(ulong(std::min<qint64>(manca, kSguardoMs)));
        MarcaArchivio ora;
        LeggiAParte([&] { ora = VersioneArchivio(db); }, fermo);
        if (ora != segno) {
            segno = ora;
            ferma.restart();
        }
    }
}

ContoBolle ContaElencoBolle(const vk::db::Database& db, const CriteriBolle& c, const ModoConteggio& modo,
                            const vk::StopSignal* fermo, const std::optional<QVariantList>& ordine) {
    avanti(fermo);
    if (db.onServer()) {
        // One statement reads one snapshot, and holds up nobody's save.
        ContoBolle e;
        QElapsedTimer orologio;
        orologio.start();
        aggiungi(e.n, *ApriEstrazione(db, ConteggioBolle(c)));
        if (ordine) {
            avanti(fermo);
            e.prima = numero(*ApriEstrazione(db, ConteggioBolleFinoA(c, *ordine)), "Righe");
        }
        e.durataMs = orologio.elapsed();
        return e;
    }
    ConteggioAPassi passi(db, c, modo, ordine);
    while (!PassoAParte([&] { return passi.passo(); }, [&] { return passi.stretta(); }, fermo)) avanti(fermo);
    return passi.conto();
}

struct ConteggioAPassi::Stato {
    Stato(const vk::db::Database& d, CriteriBolle c, const ModoConteggio& m, std::optional<QVariantList> o)
        : db(d), criteri(std::move(c)), modo(m), ordine(std::move(o)) {}
    const vk::db::Database& db;
    CriteriBolle criteri;
    ModoConteggio modo;
    std::optional<QVariantList> ordine;
    MarcaArchivio segno;
    std::optional<FetteBolle> fette;
    ContoBolle e;
    bool fatto = false;
    qint64 durataNs = 0;
    // The reads before the slices, each a read of its own, so that a cut
    // one leaves those before it read: the mark, then on the files the
    // count through the criterion's index, given up for the slices once
    // its measure cut it twice (more than a moment's read: no read of it
    // held longer would be), then the slices' span.
    bool marcata = false, entroProvato = false;
    int entroTagliato = 0;

    void inizia() {
        if (!marcata) {
            segno = VersioneArchivio(db);
            e.prima = ordine ? 0 : -1;
            marcata = true;
            return;
        }
        if (!db.onServer() && !entroProvato) {
            entro();
            entroProvato = true;
            return;
        }
        fette.emplace(db);
        if (fette->finite()) finisci();
    }
    // A criterion's few rows counted in one read through its index, where
    // its plan reads no whole table.
    void entro() {
        const Interrogazione q = ConteggioBolleEntro(criteri, kEntroIndice);
        if (leggeTutto(db, q)) return;
        ContoElenco n;
        auto rs = ApriEstrazione(db, q);
        aggiungi(n, *rs);
        // One read sees one state of the file: exact; the place too is
        // found through the index, among as few rows.
        if (n.righe >= kEntroIndice || numero(*rs, "Intera") == 0) return;
        const int prima = ordine ? numero(*ApriEstrazione(db, ConteggioBolleFinoA(criteri, *ordine)), "Righe") : e.prima;
        e.n = n;
        e.prima = prima;
        fatto = true;
    }
    // One slice, and the place in it of the row asked for: kept only once
    // every read of it is made, so that a read cut halfway leaves the
    // slice to be read again whole.
    void fetta() {
        const FettaBolle& f = fette->fetta();
        QElapsedTimer orologio;
        orologio.start();
        ContoElenco n;
        int prima = 0;
        {
            auto rs = ApriEstrazione(db, ordine ? ConteggioBolle(criteri, f, *ordine) : ConteggioBolle(criteri, f));
            aggiungi(n, *rs);
            if (ordine) prima = numero(*rs, "Prima");
        }
        const double ms = double(orologio.nsecsElapsed()) / 1e6;
        sondeDati.tell(&SondeDati::dopoFetta, f);
        // Moved, the total cannot be exact: given up when so asked.
        if (modo.lasciaSeMossa && VersioneArchivio(db) != segno) {
            e = ContoBolle{};
            e.esatto = false;
            e.lasciato = true;
            fatto = true;
            return;
        }
        aggiungi(e.n, n);
        e.prima += prima;
        fette->letta(ms);
        if (fette->finite()) finisci();
    }
    void finisci() {
        e.esatto = VersioneArchivio(db) == segno;
        fatto = true;
    }
};

ConteggioAPassi::ConteggioAPassi(const vk::db::Database& db, CriteriBolle criteri, const ModoConteggio& modo,
                                 std::optional<QVariantList> ordine)
    : s_(std::make_unique<Stato>(db, std::move(criteri), modo, std::move(ordine))) {}

ConteggioAPassi::~ConteggioAPassi() = default;

const ContoBolle& ConteggioAPassi::conto() const { return s_->e; }

bool ConteggioAPassi::stretta() {
    Stato& s = *s_;
    if (s.fatto) return false;
    if (s.fette) return s.fette->stretta();
    // The count through the index cut again: the slices instead.
    if (s.marcata && !s.entroProvato && !s.db.onServer() && ++s.entroTagliato >= 2) {
        s.entroProvato = true;
        return true;
    }
    return false;
}

bool ConteggioAPassi::passo() {
    Stato& s = *s_;
    if (s.fatto) return true;
    QElapsedTimer orologio;
    orologio.start();
    // A read cut by its measure cost its time as well, and is made again:
    // counted, so that the pace learnt from the count follows what it cost.
    const auto letto = [&] {
        s.durataNs += orologio.nsecsElapsed();
        s.e.durataMs = s.durataNs / 1000000;
    };
    try {
        if (!s.fette) s.inizia();
        // Its slices all read, the last look at the mark (cut once, made again).
        else if (s.fette->finite()) s.finisci();
        else s.fetta();
    } catch (...) {
        letto();
        throw;
    }
    letto();
    return s.fatto;
}
