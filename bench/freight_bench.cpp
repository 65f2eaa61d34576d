// The freight apportionment of a 40-article model through the database layer
// (one read of the model's rows, then an edit and update of each article row,
// in one transaction) beside the same 40 row updates in one bare SQLite
// transaction, in the same run. The layer's transaction holds every file of
// the company, as all its write transactions do, so that a commit is atomic
// across them: the bare baseline that the target is set against opens the
// same two files the same way; a second bare run on the models file alone
// shows what the two-file commit itself costs. Prints the ratios (target:
// layer within 2x of the same transaction in bare SQLite).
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

    // A bare connection with its prepared update; `tabelle` attaches the
    // reference file as the layer's connection has it.
    struct Bare {
        sqlite3* db = nullptr;
        sqlite3_stmt* update = nullptr;
    };
    auto apri = [&](bool tabelle) {
        Bare b;
        sqlite3_open_v2(dogana.toUtf8().constData(), &b.db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(b.db, 5000);
        if (tabelle) {
            sqlite3_stmt* attach = nullptr;
            sqlite3_prepare_v2(b.db, "ATTACH DATABASE ? AS tabdog", -1, &attach, nullptr);
            const QByteArray percorso = tabdog.toUtf8();
            sqlite3_bind_text(attach, 1, percorso.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(attach);
            sqlite3_finalize(attach);
        }
        sqlite3_prepare_v2(b.db,
                           "UPDATE ModelloArticoli SET BolANExtMon=?, BolANExtImp=?, BolANExtCmb=?, BolANItaMon=?, "
                           "BolANItaImp=?, BolANItaCmb=?, BolANCeeMon=?, BolANCeeImp=?, BolANCeeCmb=? "
                           "WHERE BolBaseRif=? AND Bol32Articolo=?",
                           -1, &b.update, nullptr);
        return b;
    };
    // Each run writes new amounts: a row updated with the values it holds
    // already leaves its page, and the disk, untouched.
    auto bareRun = [](const Bare& b, double run) {
        sqlite3_exec(b.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int n = 1; n <= kArticles; ++n) {
            for (int p = 0; p < 3; ++p) {
                sqlite3_bind_text(b.update, 3 * p + 1, p == 1 ? "400" : "EU", -1, SQLITE_STATIC);
                sqlite3_bind_double(b.update, 3 * p + 2, 1.5 * n + run);
                sqlite3_bind_double(b.update, 3 * p + 3, p == 1 ? 1.25 : 1);
            }
            sqlite3_bind_int(b.update, 10, 1);
            sqlite3_bind_int(b.update, 11, n);
            sqlite3_step(b.update);
            sqlite3_reset(b.update);
        }
        sqlite3_exec(b.db, "COMMIT", nullptr, nullptr, nullptr);
    };
    const Bare dueFile = apri(true), unFile = apri(false);

    // Interleaved, so that all meet the same disk and cache conditions.
    std::vector<double> layer, bareDue, bareUno;
    for (int run = 0; run < kRuns; ++run) {
        stato::modello.RecTestata.ImportiNolo[1] = 300 + run;  // each run writes new amounts
        layer.push_back(seconds([] { RicalcolaNoliArticoli(); }));
        bareDue.push_back(seconds([&] { bareRun(dueFile, run); }));
        bareUno.push_back(seconds([&] { bareRun(unFile, run + 0.5); }));
    }
    for (const Bare& b : {dueFile, unFile}) {
        sqlite3_finalize(b.update);
        sqlite3_close(b.db);
    }
    stato::archivi.DbModelli.close();
    stato::archivi.DbTabelle.close();
    stato::archivi.WsModelli().closeAll();

    const double l = median(layer), b = median(bareDue), u = median(bareUno);
    std::printf("freight apportionment of %d articles, median of %d runs\n", kArticles, kRuns);
    std::printf("  layer, one transaction over the company's two files: %.3f ms\n", l * 1000);
    std::printf("  bare sqlite3, the same transaction: %.3f ms\n", b * 1000);
    std::printf("  bare sqlite3, the models file alone: %.3f ms\n", u * 1000);
    std::printf("ratio layer/bare (target: within 2x): %.2fx\n", l / b);
    std::printf("ratio layer/bare on one file (the two-file commit included): %.2fx\n", l / u);
    return 0;
}
