// A second program on the same files, for the tests of several programs at
// once. Modes:
//   save <db> <model> <times> [rows]
//                               saves the rows of one model (8 unless told)
//                               and its header's row count again and again,
//                               each save in one transaction; prints the
//                               number of failed saves and the longest save
//                               in milliseconds ("FAILED 0 WORST 12.5").
//                               Each transaction names the file it writes,
//                               as the program's saves do.
//   save-late ...               the same, the file's write lock left to the
//                               first write (after the reads).
//   long <db> <ms>              a writer that keeps the file for <ms> in each
//                               of its transactions, and as long between
//                               them, for ever; says "READY" once.
//   churn <dbA> <dbB>           rewrites every counter of both files in one
//                               transaction, then edits one row outside any
//                               transaction, for ever; says "READY" once.
//   edit <db> <table> <key>     tries to edit the row of a key; prints
//                               "EDITED" or "ERROR <number> <text>".
// With VORKAN_SERVER set it works on that server database instead of files.
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace vk::db;

namespace {

constexpr int kRowsPerModel = 8;

int save(const QString& path, int model, int times, int rows, bool named) {
    Workspace ws;
    ws.connectServer(qEnvironmentVariable("VORKAN_SERVER"));
    auto db = ws.openDatabase(path);
    auto rs = db.openTable(QStringLiteral("Righe"));
    rs->setIndex(QStringLiteral("primaria"));
    const bool withHeader = db.hasTable(QStringLiteral("Testate"));
    std::unique_ptr<Recordset> header;
    if (withHeader) {
        header = db.openTable(QStringLiteral("Testate"));
        header->setIndex(QStringLiteral("primaria"));
    }
    int failed = 0;
    double worst = 0;
    for (int i = 1; i <= times; ++i) {
        QElapsedTimer clock;
        clock.start();
        try {
            std::optional<Transaction> t;
            if (named)
                t.emplace(ws, std::initializer_list<Database>{db});
            else
                t.emplace(ws);
            // Read before writing, as the saves do.
            rs->seek(QStringLiteral("="), {model, 1});
            for (int n = 1; n <= rows; ++n) {
                rs->seek(QStringLiteral("="), {model, n});
                if (rs->noMatch()) {
                    rs->addNew();
                    rs->setField(QStringLiteral("Rif"), model);
                    rs->setField(QStringLiteral("Num"), n);
                } else {
                    rs->edit();
                }
                rs->setField(QStringLiteral("Valore"), i);
                rs->update();
            }
            if (header) {
                header->seek(QStringLiteral("="), {model});
                if (header->noMatch()) {
                    header->addNew();
                    header->setField(QStringLiteral("Rif"), model);
                } else {
                    header->edit();
                }
                header->setField(QStringLiteral("Articoli"), rows);
                header->setField(QStringLiteral("Valore"), i);
                header->update();
            }
            t->commit();
        } catch (const DbError& e) {
            ++failed;
            std::fprintf(stderr, "save %d: %s\n", i, e.what());
        }
        worst = std::max(worst, double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("FAILED %d WORST %.1f\n", failed, worst);
    return 0;
}

int longWriter(const QString& path, int holdMs) {
    Workspace ws;
    ws.connectServer(qEnvironmentVariable("VORKAN_SERVER"));
    ws.setBusyTimeout(60000);
    auto db = ws.openDatabase(path);
    for (int k = 0;; ++k) {
        Transaction t(ws);
        db.execute(QStringLiteral("UPDATE Righe SET Valore = Valore WHERE Rif = 0"));
        if (k == 0) {
            std::printf("READY\n");
            std::fflush(stdout);
        }
        QThread::msleep(holdMs);
        t.commit();
        QThread::msleep(holdMs);
    }
}

int churn(const QString& a, const QString& b) {
    Workspace ws;
    ws.connectServer(qEnvironmentVariable("VORKAN_SERVER"));
    auto dbA = ws.openDatabase(a);
    auto dbB = ws.openDatabase(b);
    auto registro = dbB.openTable(QStringLiteral("Registro"));
    registro->setIndex(QStringLiteral("primaria"));
    // On from the last value committed, so that a value once seen never goes back.
    auto ultimo = dbA.openSnapshot(QStringLiteral("SELECT max(Valore) AS v FROM Contatori"));
    const int primo = ultimo->field(QStringLiteral("v")).toInt() + 1;
    ultimo->close();
    for (int k = primo;; ++k) {
        ws.beginTrans();
        dbA.execute(QStringLiteral("UPDATE Contatori SET Valore = ?"), {k});
        dbB.execute(QStringLiteral("UPDATE Registro SET Valore = ?"), {k});
        ws.commitTrans();
        if (k == primo) {
            std::printf("READY\n");
            std::fflush(stdout);
        }
        // A row held in edit outside a transaction: its lock row comes and goes.
        registro->seek(QStringLiteral("="), {1});
        registro->edit();
        registro->setField(QStringLiteral("Valore"), k);
        registro->update();
    }
}

int edit(const QString& path, const QString& table, const QString& key) {
    try {
        Workspace ws;
        ws.connectServer(qEnvironmentVariable("VORKAN_SERVER"));
        auto db = ws.openDatabase(path);
        auto rs = db.openTable(table);
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {key});
        rs->edit();
        rs->cancelUpdate();
        std::printf("EDITED\n");
        return 0;
    } catch (const DbError& e) {
        std::printf("ERROR %d %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    const bool late = argc > 1 && std::strcmp(argv[1], "save-late") == 0;
    if ((argc == 5 || argc == 6) && (late || std::strcmp(argv[1], "save") == 0))
        return save(arg(2), arg(3).toInt(), arg(4).toInt(), argc == 6 ? arg(5).toInt() : kRowsPerModel, !late);
    if (argc == 4 && std::strcmp(argv[1], "long") == 0) return longWriter(arg(2), arg(3).toInt());
    if (argc == 4 && std::strcmp(argv[1], "churn") == 0) return churn(arg(2), arg(3));
    if (argc == 5 && std::strcmp(argv[1], "edit") == 0) return edit(arg(2), arg(3), arg(4));
    return 2;
}
