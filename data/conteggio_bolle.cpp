#include "data/conteggio_bolle.h"

#include "common/null_values.h"
#include "platform/db/db_error.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <functional>

namespace {

// A slice's aim in time, and the first slice's width (a slice quicker than
// that makes the next wider).
constexpr double kFettaMs = 20;
constexpr quint64 kPrimaFetta = 4096;
// A criterion's index is trusted with a count whole up to this many rows,
// a read about as long as a slice.
constexpr int kEntroIndice = 10000;
// How often the mark is read while waiting for the archive to hold still.
constexpr int kSguardoMs = 50;

void avanti(const vk::StopSignal* fermo) {
    if (fermo && fermo->stopped()) throw vk::db::DbError(vk::db::errInterrupted, QStringLiteral("interrupted"));
}

int numero(const vk::db::Recordset& rs, const char* colonna) { return int(NullNumero(rs.field(QLatin1String(colonna)))); }

void aggiungi(ContoElenco& n, const vk::db::Recordset& rs) {
    n.righe += numero(rs, "Righe");
    n.bolle += numero(rs, "Bolle");
    n.larghezzaPiva = std::max(n.larghezzaPiva, numero(rs, "LarghezzaPiva"));
    n.larghezzaDichiarante = std::max(n.larghezzaDichiarante, numero(rs, "LarghezzaDichiarante"));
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

// Runs `conta` on every slice of the headers' places, in order; after each
// one `dopo` (which may end the walk by throwing).
void aFette(const vk::db::Database& db, const std::function<void(const FettaBolle&)>& conta, const std::function<void()>& dopo) {
    auto estremi = ApriEstrazione(db, EstremiBolle());
    const QVariant prima = estremi->field(QStringLiteral("Prima")), ultima = estremi->field(QStringLiteral("Ultima"));
    estremi.reset();
    if (prima.isNull() || ultima.isNull()) return;
    const qint64 fine = ultima.toLongLong();
    // Distances in unsigned arithmetic: the places may span the whole range
    // of 64 bits.
    FettaBolle fetta{prima.toLongLong(), 0};
    quint64 passo = kPrimaFetta;
    QElapsedTimer orologio;
    for (;;) {
        const quint64 resta = quint64(fine) - quint64(fetta.da);
        fetta.finoA = resta >= passo ? qint64(quint64(fetta.da) + passo - 1) : fine;
        orologio.start();
        conta(fetta);
        const double ms = std::max(0.1, double(orologio.nsecsElapsed()) / 1e6);
        if (dopo) dopo();
        if (fetta.finoA == fine) return;
        passo = std::clamp(quint64(double(passo) * kFettaMs / ms), quint64(256), passo * 4);
        fetta.da = fetta.finoA + 1;
    }
}

struct Lasciato {};

}  // namespace

void AttendiQuieteArchivio(const vk::db::Database& db, const QuieteArchivio& quiete, const vk::StopSignal* fermo) {
    QElapsedTimer dall_inizio, ferma;
    dall_inizio.start();
    ferma.start();
    QString segno = VersioneArchivio(db);
    // The server's snapshot, the mark of a company without whole counters,
    // moves with a write in any database of the server, and on a busy server
    // would never hold still: only the pause is waited for then, and the
    // list counted again after it, as before the archive had a mark of its own.
    const qint64 quieteMs = VersioneDellArchivio(segno) ? quiete.quieteMs : 0;
    for (;;) {
        avanti(fermo);
        const qint64 manca = std::max(quieteMs - ferma.elapsed(), qint64(quiete.nonPrimaMs) - dall_inizio.elapsed());
        if (manca <= 0) return;
        QThread::msleep(ulong(std::min<qint64>(manca, kSguardoMs)));
        const QString ora = VersioneArchivio(db);
        if (ora != segno) {
            segno = ora;
            ferma.restart();
        }
    }
}

ContoBolle ContaElencoBolle(const vk::db::Database& db, const CriteriBolle& c, const ModoConteggio& modo,
                            const vk::StopSignal* fermo) {
    ContoBolle e;
    const QString segno = db.onServer() ? QString() : VersioneArchivio(db);
    avanti(fermo);
    QElapsedTimer orologio;
    orologio.start();
    const auto fatto = [&] {
        e.durataMs = orologio.elapsed();
        return e;
    };
    if (db.onServer()) {
        aggiungi(e.n, *ApriEstrazione(db, ConteggioBolle(c)));
        return fatto();
    }
    // Few rows found through an index: one read.
    const Interrogazione entro = ConteggioBolleEntro(c, kEntroIndice);
    if (!leggeTutto(db, entro)) {
        ContoElenco n;
        aggiungi(n, *ApriEstrazione(db, entro));
        // One read sees one state of the file: exact.
        if (n.righe < kEntroIndice) {
            e.n = n;
            return fatto();
        }
    }
    try {
        aFette(
            db,
            [&](const FettaBolle& f) {
                avanti(fermo);
                aggiungi(e.n, *ApriEstrazione(db, ConteggioBolle(c, f)));
            },
            [&] {
                // Moved, the total cannot be exact: given up when so asked.
                if (modo.lasciaSeMossa && VersioneArchivio(db) != segno) throw Lasciato{};
            });
    } catch (const Lasciato&) {
        e = ContoBolle{};
        e.esatto = false;
        e.lasciato = true;
        return fatto();
    }
    e.esatto = VersioneArchivio(db) == segno;
    return fatto();
}

int ContaRighePrimaDi(const vk::db::Database& db, const CriteriBolle& c, const QVariantList& ordine,
                      const vk::StopSignal* fermo) {
    qint64 righe = 0;
    const auto conta = [&](const Interrogazione& q) {
        avanti(fermo);
        auto rs = ApriEstrazione(db, q);
        righe += qint64(NullNumero(rs->field(QStringLiteral("Righe"))));
    };
    if (db.onServer()) conta(ConteggioBolleFinoA(c, ordine));
    else aFette(db, [&](const FettaBolle& f) { conta(ConteggioBolleFinoA(c, ordine, f)); }, {});
    return int(righe);
}
