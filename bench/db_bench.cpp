// The database layer beside bare sqlite3 on the same work: a Seek and the
// read of one row, and the save of a 40-article model in one transaction.
// Built with the tests, run by hand. Layer and bare runs alternate, round by
// round, and the medians of the rounds are printed with their ratio; the
// whole is run twice: in the temporary folder (a disk, whose syncs dominate
// a save) and on the memory file system /dev/shm, where nothing hides the
// layer's own work (its turn among writers, its checks, its statements).
// Under callgrind each side's runs are counted by themselves, by place
// ("save memory/layer": three saves; "seek disk/bare": 4000 seeks), their
// warm-up not (bench_support.h: seconds, warmUp).
#include "bench/bench_support.h"
#include "data/schema/schema.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vk::db;

namespace {

constexpr int kArticles = 40;
// 20000 rows at 40 articles each make 500 declarations, the range that the seeks wrap around in.
constexpr int kRows = 20000;

// Seeds the archive through bare sqlite3, so the layer has no part in the set-up. The temporary
// folder belongs to this object and is removed with it, so every connection to the file has to be
// closed first.
struct Company {
    QTemporaryDir dir;
    QString path;
    explicit Company(const QString& base) : dir(base + QStringLiteral("/db_bench-XXXXXX")) {
        path = dir.path() + "/dogana.mdb";
        schema::creaArchivio(path, schema::Archivio::Dogana);
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // One transaction around all the inserts, so that the file is not committed 20000 times.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8, BolQtaColli1) VALUES (?,?,?,?)", -1, &st, nullptr);
        for (int i = 0; i < kRows; ++i) {
            // Row 0 gets the key (1, 1), row 39 (1, 40), row 40 (2, 1) and the last, 19999, (500,
            // 40).
            sqlite3_bind_int(st, 1, i / 40 + 1);
            sqlite3_bind_int(st, 2, i % 40 + 1);
            sqlite3_bind_text(st, 3, "84713000", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 4, i);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        // sqlite3_close refuses a connection that still has unfinalized statements.
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Every column of a table with a plausible value of its type.
struct Columns {
    QStringList names;
    QVariantList values;
};

// The table is opened only for its field list. Key columns are left out because both save
// functions write them themselves, ahead of these.
Columns columnsOf(Database& db, const QString& table, const QStringList& keys) {
    auto rs = db.openTable(table);
    Columns c;
    for (int i = 0; i < rs->fieldCount(); ++i) {
        const QString n = rs->fieldName(i);
        if (keys.contains(n, Qt::CaseInsensitive)) continue;
        c.names << n;
        switch (rs->fieldType(n)) {
        // At most six characters, fewer where the column is narrower: a size of 2 gives "XX", a
        // size of 50 "XXXXXX".
        case ColumnType::Text: c.values << QString(std::min(rs->fieldSize(n), 6), QLatin1Char('X')); break;
        case ColumnType::Integer: c.values << 7; break;
        case ColumnType::Boolean: c.values << true; break;
        default: c.values << 12.5; break;
        }
    }
    return c;
}

// keys[0] takes the declaration's key. keys[1], where there is one, takes the row number counted
// from 1.
struct Model {
    QString table;
    QStringList keys;
    Columns cols;
};

// Writes 122 rows in one transaction: one each for ModelloBase and ModelloPiede, 40 for each of
// the other three tables. saveBare must write the same rows and values, or the ratio means
// nothing.
void saveWithLayer(Workspace& ws, Database& db, const std::vector<Model>& tables, int key) {
    Transaction t(ws);
    for (const Model& m : tables) {
        // A recordset is opened anew for each table in each save, so its cost is part of the
        // layer's time.
        auto rs = db.openTable(m.table);
        const int rows = m.table == "ModelloBase" || m.table == "ModelloPiede" ? 1 : kArticles;
        for (int r = 1; r <= rows; ++r) {
            rs->addNew();
            rs->setField(m.keys[0], key);
            if (m.keys.size() > 1) rs->setField(m.keys[1], r);
            for (int i = 0; i < m.cols.names.size(); ++i) rs->setField(m.cols.names[i], m.cols.values[i]);
            rs->update();
        }
    }
    t.commit();
}

// `stmts` runs parallel to `tables`. A null entry is prepared on first use and kept for later
// saves; the caller owns the statements and finalizes them.
void saveBare(sqlite3* db, const std::vector<Model>& tables, std::vector<sqlite3_stmt*>& stmts, int key) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t t = 0; t < tables.size(); ++t) {
        const Model& m = tables[t];
        if (!stmts[t]) {
            // Keys first, then the other columns: the binds below follow this order by position
            // alone, so a change here needs the same change there.
            QString sql = "INSERT INTO \"" + m.table + "\" (\"" + m.keys.join("\",\"") + "\",\"" + m.cols.names.join("\",\"") + "\") VALUES (";
            for (int i = 0; i < m.keys.size() + m.cols.names.size(); ++i) sql += i ? ",?" : "?";
            sqlite3_prepare_v2(db, (sql + ")").toUtf8().constData(), -1, &stmts[t], nullptr);
        }
        sqlite3_stmt* st = stmts[t];
        const int rows = m.table == "ModelloBase" || m.table == "ModelloPiede" ? 1 : kArticles;
        for (int r = 1; r <= rows; ++r) {
            // sqlite3 numbers its parameters from 1.
            int p = 1;
            sqlite3_bind_int(st, p++, key);
            if (m.keys.size() > 1) sqlite3_bind_int(st, p++, r);
            for (const QVariant& v : m.cols.values) {
                // These branches match the value types columnsOf produces: string, int, bool and,
                // for the rest, double.
                if (v.typeId() == QMetaType::QString) {
                    const QByteArray b = v.toString().toUtf8();
                    // SQLITE_TRANSIENT makes sqlite3 take its own copy, since `b` is gone before
                    // the statement is stepped.
                    sqlite3_bind_text(st, p++, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Bool) {
                    sqlite3_bind_int(st, p++, v.toInt());
                } else {
                    sqlite3_bind_double(st, p++, v.toDouble());
                }
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Holds both sides open on the same file. `company` is declared first, so it is destroyed last,
// once the connections to its file are closed.
struct Fixture {
    Company company;
    Workspace ws;
    Database db;
    std::unique_ptr<Recordset> rs;
    sqlite3* bare = nullptr;
    sqlite3_stmt* seekStmt = nullptr;
    std::vector<Model> tables;
    std::vector<sqlite3_stmt*> saveStmts;
    // Far above the 500 seeded keys, and shared by both sides: no save repeats a key, and no seek
    // lands on a saved row.
    int nextKey = 100000;

    explicit Fixture(const QString& base) : company(base) {
        db = ws.openDatabase(company.path);
        rs = db.openTable("ModelloArticoli");
        // Chosen once here, so that the timed seeks do not include it.
        rs->setIndex("primaria");
        sqlite3_open_v2(company.path.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);
        // The layer writes to this file through its own connection: wait up to 5 s for a lock
        // instead of failing at once.
        sqlite3_busy_timeout(bare, 5000);
        sqlite3_prepare_v2(bare, "SELECT rowid, * FROM ModelloArticoli WHERE BolBaseRif=? AND Bol32Articolo=? LIMIT 1", -1, &seekStmt, nullptr);
        const std::pair<const char*, QStringList> defs[] = {
            {"ModelloBase", {"BolKey"}},
            {"ModelloArticoli", {"BolBaseRif", "Bol32Articolo"}},
            {"ModelloTributi", {"BolBaseRif", "Bol32Articolo"}},
            {"ModelloDocAll", {"BolBaseRif", "BolBaseArt"}},
            {"ModelloPiede", {"BolBaseRif"}},
        };
        for (const auto& d : defs) tables.push_back({d.first, d.second, columnsOf(db, d.first, d.second)});
        saveStmts.assign(tables.size(), nullptr);
    }
    // Statements go before their connection, and the recordset before its workspace is closed.
    ~Fixture() {
        sqlite3_finalize(seekStmt);
        for (auto* s : saveStmts) sqlite3_finalize(s);
        sqlite3_close(bare);
        rs.reset();
        ws.closeAll();
    }

    // Every key exists: i = 523 gives (24, 4). The pairs repeat after 1000 steps, so 4000 seeks
    // visit 1000 rows four times each.
    double seekLayer(int i) {
        rs->seek("=", {i % 500 + 1, i % 40 + 1});
        double sum = 0;
        for (const char* f : {"Bol33Taric8", "BolQtaColli1", "BolBaseRif", "Bol32Articolo"}) sum += rs->field(f).toDouble();
        return sum;
    }
    // Uses the same key sequence as seekLayer. The sums of the two differ (a text adds its length
    // here) and are not meant to be compared; they only give the reads a use.
    double seekBare(int i) {
        sqlite3_bind_int(seekStmt, 1, i % 500 + 1);
        sqlite3_bind_int(seekStmt, 2, i % 40 + 1);
        double sum = 0;
        if (sqlite3_step(seekStmt) == SQLITE_ROW) {
            // Read every column, as the layer's current row holds them all.
            for (int c = 0; c < sqlite3_column_count(seekStmt); ++c) {
                if (sqlite3_column_type(seekStmt, c) == SQLITE_TEXT)
                    sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(seekStmt, c))).size();
                else
                    sum += sqlite3_column_double(seekStmt, c);
            }
        }
        // The step stopped on a row, so the statement is still active; without the reset the next
        // binds would be refused.
        sqlite3_reset(seekStmt);
        return sum;
    }
};

// Sorts its own copy. An even count gives the upper of the two middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Microseconds per operation of `n` operations, counted together under
// callgrind as `counted`.
double microsecondsEach(int n, const std::function<void(int)>& work, const QByteArray& counted) {
    // 4000 operations in 0.02 s come out as 5 microseconds each.
    return 1e6 / n * bench::seconds([&] {
        for (int i = 0; i < n; ++i) work(i);
    }, counted.constData());
}

// `place` names the runs counted under callgrind ("seek disk/layer").
void run(const QString& base, const char* where, const char* place) {
    const auto counted = [place](const char* what, const char* side) { return QByteArray(what) + ' ' + place + '/' + side; };
    Fixture fixture(base);
    const int kRounds = bench::runsOf(15);
    std::vector<double> seekLayer, seekBare, saveLayer, saveBare_;
    // Volatile, so that the compiler cannot drop reads whose results nothing else uses.
    volatile double sink = 0;
    // The first seek and save of each side prepare their statements.
    bench::warmUp([&] {
        sink = sink + fixture.seekLayer(0) + fixture.seekBare(0);
        saveWithLayer(fixture.ws, fixture.db, fixture.tables, fixture.nextKey++);
        saveBare(fixture.bare, fixture.tables, fixture.saveStmts, fixture.nextKey++);
    });
    for (int round = 0; round < kRounds; ++round) {
        // Alternate which goes first, so that neither always runs warm.
        auto layerSeek = [&] {
            seekLayer.push_back(microsecondsEach(4000, [&](int i) { sink = sink + fixture.seekLayer(i); }, counted("seek", "layer")));
        };
        auto bareSeek = [&] {
            seekBare.push_back(microsecondsEach(4000, [&](int i) { sink = sink + fixture.seekBare(i); }, counted("seek", "bare")));
        };
        // Three saves a run, counted together under callgrind.
        auto layerSave = [&] {
            // Scaled to one save. The name's temporary QByteArray lives until this whole statement
            // ends, so its pointer stays valid during the run.
            saveLayer.push_back(1e6 / 3 * bench::seconds([&] {
                for (int i = 0; i < 3; ++i) saveWithLayer(fixture.ws, fixture.db, fixture.tables, fixture.nextKey++);
            }, counted("save", "layer").constData()));
        };
        auto bareSave = [&] {
            saveBare_.push_back(1e6 / 3 * bench::seconds([&] {
                for (int i = 0; i < 3; ++i) saveBare(fixture.bare, fixture.tables, fixture.saveStmts, fixture.nextKey++);
            }, counted("save", "bare").constData()));
        };
        if (round % 2 == 0) {
            layerSeek(); bareSeek(); layerSave(); bareSave();
        } else {
            bareSeek(); layerSeek(); bareSave(); layerSave();
        }
    }
    std::printf("%s (%s), medians of %d interleaved rounds:\n", where, qPrintable(base), kRounds);
    // Layer over bare: a ratio above 1 means that the layer is slower.
    std::printf("  seek + read one row:          layer %8.2f us   bare %8.2f us   ratio %.2fx\n", median(seekLayer),
                median(seekBare), median(seekLayer) / median(seekBare));
    std::printf("  save a 40-article model:      layer %8.0f us   bare %8.0f us   ratio %.2fx\n", median(saveLayer),
                median(saveBare_), median(saveLayer) / median(saveBare_));
}

}  // namespace

int main() {
    run(QDir::tempPath(), "temporary folder", "disk");
    // Skipped where the system has no such folder. Each call of run builds a fixture of its own,
    // so nothing carries over from the disk.
    if (QDir(QStringLiteral("/dev/shm")).exists()) run(QStringLiteral("/dev/shm"), "memory file system", "memory");
    // The target is only printed; the exit status does not depend on the ratios.
    std::printf("target: the layer within 2x of bare sqlite3\n");
    return 0;
}
