// The database layer beside bare sqlite3 on the same work: a Seek and the
// read of one row, and the save of a 40-article model in one transaction.
// Built with the tests, run by hand; prints the ratio layer / bare at the end.
#include "data/schema/schema.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace vk::db;

namespace {

constexpr int kArticles = 40;
constexpr int kRows = 20000;

struct Company {
    QTemporaryDir dir;
    QString path;
    Company() {
        path = dir.path() + "/dogana.mdb";
        schema::creaArchivio(path, schema::Archivio::Dogana);
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8, BolQtaColli1) VALUES (?,?,?,?)", -1, &st, nullptr);
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_int(st, 1, i / 40 + 1);
            sqlite3_bind_int(st, 2, i % 40 + 1);
            sqlite3_bind_text(st, 3, "84713000", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 4, i);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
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

Columns columnsOf(Database& db, const QString& table, const QStringList& keys) {
    auto rs = db.openTable(table);
    Columns c;
    for (int i = 0; i < rs->fieldCount(); ++i) {
        const QString n = rs->fieldName(i);
        if (keys.contains(n, Qt::CaseInsensitive)) continue;
        c.names << n;
        switch (rs->fieldType(n)) {
        case ColumnType::Text: c.values << QString(std::min(rs->fieldSize(n), 6), QLatin1Char('X')); break;
        case ColumnType::Integer: c.values << 7; break;
        case ColumnType::Boolean: c.values << true; break;
        default: c.values << 12.5; break;
        }
    }
    return c;
}

struct Model {
    QString table;
    QStringList keys;
    Columns cols;
};

void saveWithLayer(Workspace& ws, Database& db, const std::vector<Model>& tables, int key) {
    ws.beginTrans();
    for (const Model& m : tables) {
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
    ws.commitTrans();
}

void saveBare(sqlite3* db, const std::vector<Model>& tables, std::vector<sqlite3_stmt*>& stmts, int key) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t t = 0; t < tables.size(); ++t) {
        const Model& m = tables[t];
        if (!stmts[t]) {
            QString sql = "INSERT INTO \"" + m.table + "\" (\"" + m.keys.join("\",\"") + "\",\"" + m.cols.names.join("\",\"") + "\") VALUES (";
            for (int i = 0; i < m.keys.size() + m.cols.names.size(); ++i) sql += i ? ",?" : "?";
            sqlite3_prepare_v2(db, (sql + ")").toUtf8().constData(), -1, &stmts[t], nullptr);
        }
        sqlite3_stmt* st = stmts[t];
        const int rows = m.table == "ModelloBase" || m.table == "ModelloPiede" ? 1 : kArticles;
        for (int r = 1; r <= rows; ++r) {
            int p = 1;
            sqlite3_bind_int(st, p++, key);
            if (m.keys.size() > 1) sqlite3_bind_int(st, p++, r);
            for (const QVariant& v : m.cols.values) {
                if (v.typeId() == QMetaType::QString) {
                    const QByteArray b = v.toString().toUtf8();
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

struct Fixture {
    Company company;
    Workspace ws;
    Database db;
    std::unique_ptr<Recordset> rs;
    sqlite3* bare = nullptr;
    sqlite3_stmt* seekStmt = nullptr;
    std::vector<Model> tables;
    std::vector<sqlite3_stmt*> saveStmts;
    int nextKey = 100000;

    Fixture() {
        db = ws.openDatabase(company.path);
        rs = db.openTable("ModelloArticoli");
        rs->setIndex("primaria");
        sqlite3_open_v2(company.path.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);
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
    ~Fixture() {
        sqlite3_finalize(seekStmt);
        for (auto* s : saveStmts) sqlite3_finalize(s);
        sqlite3_close(bare);
        rs.reset();
        ws.closeAll();
    }

    double seekLayer(int i) {
        rs->seek("=", {i % 500 + 1, i % 40 + 1});
        double sum = 0;
        for (const char* f : {"Bol33Taric8", "BolQtaColli1", "BolBaseRif", "Bol32Articolo"}) sum += rs->field(f).toDouble();
        return sum;
    }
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
        sqlite3_reset(seekStmt);
        return sum;
    }
};

Fixture* g_fixture = nullptr;

void BM_SeekLayer(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(g_fixture->seekLayer(i++));
}
void BM_SeekBare(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(g_fixture->seekBare(i++));
}
void BM_SaveModelLayer(benchmark::State& state) {
    for (auto _ : state) saveWithLayer(g_fixture->ws, g_fixture->db, g_fixture->tables, g_fixture->nextKey++);
}
void BM_SaveModelBare(benchmark::State& state) {
    for (auto _ : state) saveBare(g_fixture->bare, g_fixture->tables, g_fixture->saveStmts, g_fixture->nextKey++);
}
BENCHMARK(BM_SeekLayer);
BENCHMARK(BM_SeekBare);
BENCHMARK(BM_SaveModelLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveModelBare)->Unit(benchmark::kMillisecond);

double secondsFor(int n, const std::function<void(int)>& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) work(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    Fixture fixture;
    g_fixture = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    volatile double sink = 0;
    const double seekLayer = secondsFor(50000, [&](int i) { sink = sink + fixture.seekLayer(i); });
    const double seekBare = secondsFor(50000, [&](int i) { sink = sink + fixture.seekBare(i); });
    const double saveLayer = secondsFor(30, [&](int) { saveWithLayer(fixture.ws, fixture.db, fixture.tables, fixture.nextKey++); });
    const double saveBare_ = secondsFor(30, [&](int) { saveBare(fixture.bare, fixture.tables, fixture.saveStmts, fixture.nextKey++); });
    std::printf("\nratio layer/bare sqlite3 (target: within 2x)\n");
    std::printf("  seek + read one row:   %.2fx\n", seekLayer / seekBare);
    std::printf("  save a 40-article model in one transaction: %.2fx\n", saveLayer / saveBare_);
    benchmark::Shutdown();
    return 0;
}
