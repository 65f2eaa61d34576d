// The freight apportionment of a 40-article model through the database layer
// (seek, edit and update of each article row, in one transaction) beside the
// same 40 row updates in one bare SQLite transaction, on the same files in
// the same run. Prints the ratio layer / bare (target: within 2x).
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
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

    sqlite3* bare = nullptr;
    sqlite3_open_v2(dogana.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(bare, 5000);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(bare,
                       "UPDATE ModelloArticoli SET BolANExtMon=?, BolANExtImp=?, BolANExtCmb=?, BolANItaMon=?, "
                       "BolANItaImp=?, BolANItaCmb=?, BolANCeeMon=?, BolANCeeImp=?, BolANCeeCmb=? "
                       "WHERE BolBaseRif=? AND Bol32Articolo=?",
                       -1, &update, nullptr);
    auto bareRun = [&](int run) {
        sqlite3_exec(bare, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int n = 1; n <= kArticles; ++n) {
            for (int p = 0; p < 3; ++p) {
                sqlite3_bind_text(update, 3 * p + 1, p == 1 ? "400" : "EU", -1, SQLITE_STATIC);
                sqlite3_bind_double(update, 3 * p + 2, 1.5 * n + run);
                sqlite3_bind_double(update, 3 * p + 3, p == 1 ? 1.25 : 1);
            }
            sqlite3_bind_int(update, 10, 1);
            sqlite3_bind_int(update, 11, n);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_exec(bare, "COMMIT", nullptr, nullptr, nullptr);
    };

    // Interleaved, so that both meet the same disk and cache conditions.
    std::vector<double> layer, bareTimes;
    for (int run = 0; run < kRuns; ++run) {
        stato::modello.RecTestata.ImportiNolo[1] = 300 + run;  // each run writes new amounts
        layer.push_back(seconds([] { RicalcolaNoliArticoli(); }));
        bareTimes.push_back(seconds([&] { bareRun(run); }));
    }
    sqlite3_finalize(update);
    sqlite3_close(bare);
    stato::archivi.DbModelli.close();
    stato::archivi.DbTabelle.close();
    stato::archivi.WsModelli().closeAll();

    const double l = median(layer), b = median(bareTimes);
    std::printf("freight apportionment of %d articles, median of %d runs\n", kArticles, kRuns);
    std::printf("  layer, one transaction: %.3f ms\n", l * 1000);
    std::printf("  bare sqlite3, one transaction: %.3f ms\n", b * 1000);
    std::printf("ratio layer/bare (target: within 2x): %.2fx\n", l / b);
    return 0;
}
