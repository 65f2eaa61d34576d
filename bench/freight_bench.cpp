// The freight apportionment of a 40-article model through the database layer
// (one read of the model's rows, then an edit and update of each article row,
// in one transaction) beside the same 40 row updates in one bare SQLite
// transaction on the same connection layout (the reference file attached,
// only the models file written, so neither writes a master journal). A third
// run, bare with both files reserved, shows what a transaction that takes
// every file costs (a master journal and its syncs at each commit). The runs
// alternate; the medians are printed, in the temporary folder and on the
// memory file system /dev/shm, where no sync hides the layer's own work
// (target: layer within 2x of the same transaction in bare SQLite).
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "data/ripartizione_noli.h"
#include "data/schema/schema.h"
#include "platform/db/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kArticles = 40;
constexpr int kRuns = 40;

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void runIn(const QString& base, const char* where) {
    QTemporaryDir dir(base + QStringLiteral("/freight_bench-XXXXXX"));
    const QString dogana = dir.filePath("dogana.mdb"), tabdog = dir.filePath("tabdog.mdb");
    schema::creaArchivio(dogana, schema::Archivio::Dogana);
    schema::creaArchivio(tabdog, schema::Archivio::Tabdog);
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(dogana);
    stato::archivi.DbTabelle = stato::archivi.WsModelli().openDatabase(tabdog);
    stato::impostazioni.PercorsoTabDog = tabdog;
    stato::archivi.DbTabelle.execute("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'USD')");
    stato::archivi.DbTabelle.execute("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', 32874, 3), ('USD', 45000, 1.25)");
    for (int n = 1; n <= kArticles; ++n)
        stato::archivi.DbModelli.execute("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol35Lordo, Bol38Netto) VALUES (1, ?, ?, ?)",
                          {n, 10.0 + n, 9.0 + n});
    stato::modello.RifModello = 1;
    stato::modello.StatoArticoli.NumeroArticoli = kArticles;
    stato::modello.DataAccettazioneScelta = 45100;
    stato::modello.RecTestata.ImportiNolo = {450, 300, 100, 50};
    stato::modello.RecTestata.MoneteNolo = {"EU", "EU", "400", "EU"};

    // A bare connection with the reference file attached, as the layer's
    // connection has it, and its prepared update.
    struct Bare {
        sqlite3* db = nullptr;
        sqlite3_stmt* update = nullptr;
    };
    Bare bare;
    sqlite3_open_v2(dogana.toUtf8().constData(), &bare.db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(bare.db, 5000);
    {
        sqlite3_stmt* attach = nullptr;
        sqlite3_prepare_v2(bare.db, "ATTACH DATABASE ? AS tabdog", -1, &attach, nullptr);
        const QByteArray percorso = tabdog.toUtf8();
        sqlite3_bind_text(attach, 1, percorso.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(attach);
        sqlite3_finalize(attach);
    }
    sqlite3_prepare_v2(bare.db,
                       "UPDATE ModelloArticoli SET BolANExtMon=?, BolANExtImp=?, BolANExtCmb=?, BolANItaMon=?, "
                       "BolANItaImp=?, BolANItaCmb=?, BolANCeeMon=?, BolANCeeImp=?, BolANCeeCmb=? "
                       "WHERE BolBaseRif=? AND Bol32Articolo=?",
                       -1, &bare.update, nullptr);
    // Each run writes new amounts: a row updated with the values it holds
    // already leaves its page, and the disk, untouched.
    auto bareRun = [&bare](const char* begin, double run) {
        sqlite3_exec(bare.db, begin, nullptr, nullptr, nullptr);
        for (int n = 1; n <= kArticles; ++n) {
            for (int p = 0; p < 3; ++p) {
                sqlite3_bind_text(bare.update, 3 * p + 1, p == 1 ? "400" : "EU", -1, SQLITE_STATIC);
                sqlite3_bind_double(bare.update, 3 * p + 2, 1.5 * n + run);
                sqlite3_bind_double(bare.update, 3 * p + 3, p == 1 ? 1.25 : 1);
            }
            sqlite3_bind_int(bare.update, 10, 1);
            sqlite3_bind_int(bare.update, 11, n);
            sqlite3_step(bare.update);
            sqlite3_reset(bare.update);
        }
        sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
    };

    // Interleaved, in turns that change which goes first, so that all meet
    // the same disk and cache conditions.
    std::vector<double> layer, bareUno, bareTutti;
    for (int run = 0; run < kRuns; ++run) {
        auto l = [&] {
            stato::modello.RecTestata.ImportiNolo[1] = 300 + run;  // each run writes new amounts
            layer.push_back(seconds([] { RicalcolaNoliArticoli(); }));
        };
        auto u = [&] { bareUno.push_back(seconds([&] { bareRun("BEGIN", run + 0.25); })); };
        auto t = [&] { bareTutti.push_back(seconds([&] { bareRun("BEGIN IMMEDIATE", run + 0.5); })); };
        if (run % 2 == 0) {
            l(); u(); t();
        } else {
            t(); u(); l();
        }
    }
    sqlite3_finalize(bare.update);
    sqlite3_close(bare.db);
    stato::archivi.DbModelli.close();
    stato::archivi.DbTabelle.close();
    stato::archivi.WsModelli().closeAll();

    const double l = median(layer), u = median(bareUno), t = median(bareTutti);
    std::printf("%s (%s): freight apportionment of %d articles, medians of %d interleaved runs\n", where, qPrintable(base),
                kArticles, kRuns);
    std::printf("  layer (writes the models file only):             %8.3f ms\n", l * 1000);
    std::printf("  bare sqlite3, the same transaction:               %8.3f ms\n", u * 1000);
    std::printf("  bare sqlite3, every attached file reserved:       %8.3f ms\n", t * 1000);
    std::printf("  ratio layer/bare (target: within 2x): %.2fx\n", l / u);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    runIn(QDir::tempPath(), "temporary folder");
    if (QDir(QStringLiteral("/dev/shm")).exists()) runIn(QStringLiteral("/dev/shm"), "memory file system");
    return 0;
}
