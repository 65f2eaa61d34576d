// Fair waits between writers: four operators save 40-row models of one
// company over and over (each save reads its rows, then writes them, in one
// transaction), alone and while another program that does not take our turn
// (a sibling module, a maintenance script) keeps the models file's write lock
// a second at a time. Printed for each case: the saves done, those that
// failed, the median and longest save (its waits included) and the fewest and
// most saves of one operator, which tell whether the waits were fair.
//
// The layer's writers take the company's turn and name the file they write;
// the bare twin is sqlite3 at its best for the same work: BEGIN IMMEDIATE and
// SQLite's own busy timeout, which polls (a writer that sleeps can lose the
// lock again and again to later ones). Rounds of the two alternate. Each
// operator is a thread with a connection of its own, as a program has.
//
//   build/bench/wait_bench [folder] [seconds per round]
// The folder defaults to /dev/shm when it exists, so that the disk's syncs
// do not hide the waits.
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "bench/bench_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace vk::db;

namespace {

constexpr int kOperators = 4;
constexpr int kRows = 40;
constexpr int kThinkMs = 20;  // between two saves of one operator

using Clock = std::chrono::steady_clock;

struct Tally {
    std::mutex m;
    std::vector<double> saves;  // ms each, waits included
    int failed = 0;
    std::vector<int> perOperator = std::vector<int>(kOperators, 0);
    void note(int op, double ms, bool ok) {
        std::lock_guard<std::mutex> g(m);
        if (!ok) {
            ++failed;
            return;
        }
        saves.push_back(ms);
        ++perOperator[size_t(op)];
    }
};

QString makeCompany(const QString& folder) {
    const QString path = folder + QStringLiteral("/dogana.mdb");
    sqlite3* made = nullptr;
    sqlite3_open(path.toUtf8().constData(), &made);
    sqlite3_close(made);
    bench::BareDb db(path);
    db.exec("PRAGMA journal_mode=DELETE");
    db.exec("CREATE TABLE Righe (Rif INTEGER NOT NULL, Num INTEGER NOT NULL, Valore INTEGER, Testo VARCHAR(400));"
            "CREATE UNIQUE INDEX Righe_primaria ON Righe (Rif, Num);");
    db.fill("INSERT INTO Righe VALUES (?, ?, 0, ?)", (kOperators + 1) * kRows, [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 1, i / kRows);
        sqlite3_bind_int(st, 2, i % kRows + 1);
        static const QByteArray testo(300, 'x');
        sqlite3_bind_text(st, 3, testo.constData(), int(testo.size()), SQLITE_STATIC);
    });
    return path;
}

// The program outside our turns: the write lock of the file for `holdMs`,
// then a pause, until told to stop. Its own work on rows nobody saves.
void otherProgram(const QString& path, std::atomic<bool>& stop, int holdMs) {
    bench::BareDb db(path);
    sqlite3_busy_timeout(db.handle(), 60000);
    while (!stop) {
        if (sqlite3_exec(db.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) continue;
        sqlite3_exec(db.handle(), "UPDATE Righe SET Valore = Valore + 1 WHERE Rif = 0", nullptr, nullptr, nullptr);
        for (int i = 0; i < holdMs / 10 && !stop; ++i) QThread::msleep(10);
        sqlite3_exec(db.handle(), "COMMIT", nullptr, nullptr, nullptr);
        QThread::msleep(200);
    }
}

void layerOperator(const QString& path, int op, Clock::time_point end, Tally& tally) {
    Workspace ws;
    Database db = ws.openDatabase(path);
    auto rs = db.openTable(QStringLiteral("Righe"));
    rs->setIndex(QStringLiteral("primaria"));
    const int model = op + 1;
    for (int k = 1; Clock::now() < end; ++k) {
        const auto start = Clock::now();
        bool ok = true;
        try {
            Transaction t(ws, {db});
            qint64 sum = 0;
            for (auto rows = db.openSnapshot(QStringLiteral("SELECT Valore FROM Righe WHERE Rif = ?"), {model}); !rows->eof();
                 rows->moveNext())
                sum += rows->field(QStringLiteral("Valore")).toLongLong();
            for (int n = 1; n <= kRows; ++n) {
                rs->seek(QStringLiteral("="), {model, n});
                rs->edit();
                rs->setField(QStringLiteral("Valore"), k + (sum & 1));
                rs->update();
            }
            t.commit();
        } catch (const std::exception& e) {
            ok = false;
            std::fprintf(stderr, "layer save: %s\n", e.what());
        }
        tally.note(op, std::chrono::duration<double, std::milli>(Clock::now() - start).count(), ok);
        QThread::msleep(kThinkMs);
    }
}

void bareOperator(const QString& path, int op, Clock::time_point end, Tally& tally) {
    bench::BareDb db(path);
    sqlite3_busy_timeout(db.handle(), 5000);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT Valore FROM Righe WHERE Rif = ?", -1, &read, nullptr);
    sqlite3_prepare_v2(db.handle(), "UPDATE Righe SET Valore = ? WHERE Rif = ? AND Num = ?", -1, &write, nullptr);
    const int model = op + 1;
    for (int k = 1; Clock::now() < end; ++k) {
        const auto start = Clock::now();
        bool ok = sqlite3_exec(db.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok) {
            qint64 sum = 0;
            sqlite3_bind_int(read, 1, model);
            while (sqlite3_step(read) == SQLITE_ROW) sum += sqlite3_column_int64(read, 0);
            sqlite3_reset(read);
            for (int n = 1; n <= kRows && ok; ++n) {
                sqlite3_bind_int64(write, 1, k + (sum & 1));
                sqlite3_bind_int(write, 2, model);
                sqlite3_bind_int(write, 3, n);
                ok = sqlite3_step(write) == SQLITE_DONE;
                sqlite3_reset(write);
            }
            ok = ok && sqlite3_exec(db.handle(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!ok) sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        tally.note(op, std::chrono::duration<double, std::milli>(Clock::now() - start).count(), ok);
        QThread::msleep(kThinkMs);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
}

using Operator = void (*)(const QString&, int, Clock::time_point, Tally&);

void round(const QString& path, Operator work, bool other, int seconds, Tally& tally) {
    std::atomic<bool> stop{false};
    std::thread holder;
    if (other) {
        holder = std::thread(otherProgram, path, std::ref(stop), 1000);
        QThread::msleep(50);  // it holds the file as the operators start
    }
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> ops;
    for (int op = 0; op < kOperators; ++op) ops.emplace_back(work, path, op, end, std::ref(tally));
    for (auto& t : ops) t.join();
    stop = true;
    if (holder.joinable()) holder.join();
}

void report(const char* side, Tally& t) {
    const bench::Figures f = bench::figuresOf(t.saves);
    const auto [few, many] = std::minmax_element(t.perOperator.begin(), t.perOperator.end());
    std::printf("    %-6s saves %5zu  failed %4d  median %8.2f ms  longest %8.1f ms  per operator %d..%d\n", side,
                t.saves.size(), t.failed, f.median, f.max, *few, *many);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath());
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 4;
    constexpr int kRounds = 3;
    QTemporaryDir dir(base + QStringLiteral("/wait_bench-XXXXXX"));
    const QString path = makeCompany(dir.path());
    std::printf("%d operators saving %d-row models (a save reads its rows, then writes them), %d rounds of %d s a side, "
                "in %s\n",
                kOperators, kRows, kRounds, seconds, qPrintable(base));
    for (bool other : {false, true}) {
        std::printf("  %s\n", other ? "another program holding the models file 1 s at a time (0.2 s between)"
                                    : "the operators alone");
        Tally layer, bare;
        // Each side first every other round, as the other benchmarks take them.
        for (int r = 0; r < kRounds; ++r) {
            if (r % 2 == 0) {
                round(path, bareOperator, other, seconds, bare);
                round(path, layerOperator, other, seconds, layer);
            } else {
                round(path, layerOperator, other, seconds, layer);
                round(path, bareOperator, other, seconds, bare);
            }
        }
        report("layer", layer);
        report("bare", bare);
        const double l = bench::figuresOf(layer.saves).median, b = bench::figuresOf(bare.saves).median;
        std::printf("    median save: layer %.2f ms, bare %.2f ms, %.2fx\n", l, b, b > 0 ? l / b : 0.0);
    }
    return 0;
}
