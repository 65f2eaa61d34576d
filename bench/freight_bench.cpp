// The freight apportionment of a 40-article model through the database layer
// (the model's article rows found, the rate of each freight currency, one
// read of the rows, then the shares written row by row in one transaction,
// the rows checked together for another user's lock) beside a bare twin
// doing the same work through sqlite3 on the same connection layout (the
// reference file attached, only the models file written, so neither writes
// a master journal): the same look-ups, the same read of the same 16 columns
// (the masses, and each part's forced mark, amount, currency and rate, which
// tell the rows a write changes), the same check of the rows to write for
// another user's lock, the same 40 row updates in one transaction. A third
// series, the bare twin with every attached file reserved, shows what a
// transaction that takes every file costs (a master journal and its syncs at
// each commit). The runs alternate; medians and ranges are printed, in the
// temporary folder and on the memory file system /dev/shm, where no sync
// hides the layer's own work (target: layer within 2x of the bare twin).
#include "bench/bench_support.h"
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
#include <array>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kArticles = 40;
constexpr int kRuns = 40;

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
    {
        // A file where a model was ever opened has its lock table, which the
        // check then reads: one lock taken and let go makes it.
        vk::db::Connection& c = stato::archivi.WsModelli().connection();
        const vk::db::LockKey riga{stato::archivi.DbModelli.schemaName(), QStringLiteral("ModelloArticoli"), 1};
        c.acquireLock(riga);
        c.releaseLock(riga);
    }
    stato::modello.RifModello = 1;
    stato::modello.StatoArticoli.NumeroArticoli = kArticles;
    stato::modello.DataAccettazioneScelta = 45100;
    stato::modello.RecTestata.ImportiNolo = {450, 300, 100, 50};
    stato::modello.RecTestata.MoneteNolo = {"EU", "EU", "400", "EU"};

    // A bare connection with the reference file attached, as the layer's
    // connection has it, and its prepared statements.
    struct Bare {
        sqlite3* db = nullptr;
        sqlite3_stmt *esiste = nullptr, *nazione = nullptr, *cambio = nullptr, *righe = nullptr, *blocchi = nullptr,
                     *update = nullptr;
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
    const auto prepara = [&bare](const char* sql, sqlite3_stmt** st) {
        if (sqlite3_prepare_v2(bare.db, sql, -1, st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(bare.db));
    };
    prepara("SELECT 1 FROM ModelloArticoli WHERE BolBaseRif = ? AND Bol32Articolo BETWEEN 1 AND ? LIMIT 1", &bare.esiste);
    prepara("SELECT ValutaCod FROM NAZIONI WHERE CODICE = ?", &bare.nazione);
    prepara("SELECT CmbCodice, CmbData, CmbCambio FROM CAMBIDOGANALI WHERE CmbCodice = ? AND CmbData <= ? "
            "ORDER BY CmbCodice DESC, CmbData DESC LIMIT 1",
            &bare.cambio);
    prepara("SELECT rowid, Bol32Articolo, Bol35Lordo, Bol38Netto, BolANExtFrz, BolANExtImp, BolANItaFrz, BolANItaImp, "
            "BolANCeeFrz, BolANCeeImp, BolANExtMon, BolANExtCmb, BolANItaMon, BolANItaCmb, BolANCeeMon, BolANCeeCmb "
            "FROM ModelloArticoli WHERE BolBaseRif = ? AND Bol32Articolo BETWEEN 1 AND ? ORDER BY Bol32Articolo, rowid",
            &bare.righe);
    prepara("SELECT row_key, user_name, computer, pid, started FROM layer_locks WHERE table_name = ? "
            "AND row_key BETWEEN ? AND ?",
            &bare.blocchi);
    prepara("UPDATE ModelloArticoli SET BolANExtMon=?, BolANExtImp=?, BolANExtCmb=?, BolANItaMon=?, BolANItaImp=?, "
            "BolANItaCmb=?, BolANCeeMon=?, BolANCeeImp=?, BolANCeeCmb=? WHERE rowid=?",
            &bare.update);
    // Each run writes new amounts: a row updated with the values it holds
    // already leaves its page, and the disk, untouched.
    auto bareRun = [&bare](const char* begin, double run) {
        sqlite3_bind_int(bare.esiste, 1, 1);
        sqlite3_bind_int(bare.esiste, 2, kArticles);
        const bool daScrivere = sqlite3_step(bare.esiste) == SQLITE_ROW;
        sqlite3_reset(bare.esiste);
        if (!daScrivere) return;
        // The one freight currency that is not the euro: its nation, then its rate.
        double cambio = 0;
        sqlite3_bind_text(bare.nazione, 1, "400", -1, SQLITE_STATIC);
        if (sqlite3_step(bare.nazione) == SQLITE_ROW) {
            const QString valuta = bench::text(bare.nazione, 0);
            sqlite3_reset(bare.nazione);
            bench::bindText(bare.cambio, 1, valuta);
            sqlite3_bind_double(bare.cambio, 2, 45100);
            if (sqlite3_step(bare.cambio) == SQLITE_ROW) cambio = sqlite3_column_double(bare.cambio, 2);
            sqlite3_reset(bare.cambio);
        }
        sqlite3_reset(bare.nazione);
        sqlite3_exec(bare.db, begin, nullptr, nullptr, nullptr);
        // Each row as stored: its mass, and each part's forced mark, amount,
        // currency and rate, which tell the parts kept and the rows a write
        // would change.
        struct Riga {
            qint64 posizione;
            double lordo;
            bool forzato[3];
            double importo[3], cambio[3];
            QString moneta[3];
        };
        std::vector<Riga> righe;
        double lordo = 0, netto = 0;
        sqlite3_bind_int(bare.righe, 1, 1);
        sqlite3_bind_int(bare.righe, 2, kArticles);
        while (sqlite3_step(bare.righe) == SQLITE_ROW) {
            Riga r{sqlite3_column_int64(bare.righe, 0), sqlite3_column_double(bare.righe, 2), {}, {}, {}, {}};
            for (int p = 0; p < 3; ++p) {
                const auto* forzato = sqlite3_column_text(bare.righe, 4 + 2 * p);
                r.forzato[p] = forzato && *forzato && *forzato != ' ';
                r.importo[p] = sqlite3_column_double(bare.righe, 5 + 2 * p);
                r.moneta[p] = bench::text(bare.righe, 10 + 2 * p);
                r.cambio[p] = sqlite3_column_double(bare.righe, 11 + 2 * p);
            }
            lordo += r.lordo;
            netto += sqlite3_column_double(bare.righe, 3);
            righe.push_back(std::move(r));
        }
        sqlite3_reset(bare.righe);
        const char* const monete[3] = {"EU", "400", "EU"};
        const double cambi[3] = {1, cambio, 1};
        std::vector<std::array<double, 3>> quote(righe.size());
        std::vector<qint64> cambiate;
        for (size_t n = 0; n < righe.size(); ++n) {
            bool cambia = false;
            for (int p = 0; p < 3; ++p) {
                quote[n][size_t(p)] = righe[n].forzato[p] ? righe[n].importo[p] : std::round(righe[n].lordo / lordo * 100 * 100) / 100 + run;
                cambia = cambia || quote[n][size_t(p)] != righe[n].importo[p] || righe[n].moneta[p] != QLatin1String(monete[p]) ||
                         righe[n].cambio[p] != cambi[p];
            }
            if (cambia) cambiate.push_back(righe[n].posizione);
        }
        // Another user's lock on a row to write: the lock rows of the rows'
        // span read once, each judged by its holder.
        if (!cambiate.empty()) {
            std::vector<qint64> ordinate = cambiate;
            std::sort(ordinate.begin(), ordinate.end());
            sqlite3_bind_text(bare.blocchi, 1, "modelloarticoli", -1, SQLITE_STATIC);
            sqlite3_bind_int64(bare.blocchi, 2, ordinate.front());
            sqlite3_bind_int64(bare.blocchi, 3, ordinate.back());
            while (sqlite3_step(bare.blocchi) == SQLITE_ROW)
                if (std::binary_search(ordinate.begin(), ordinate.end(), sqlite3_column_int64(bare.blocchi, 0)) &&
                    sqlite3_column_int64(bare.blocchi, 3) != getpid())
                    std::fprintf(stderr, "bare: a row to write is held by %s\n", qPrintable(bench::text(bare.blocchi, 1)));
            sqlite3_reset(bare.blocchi);
        }
        for (size_t n = 0, scritta = 0; n < righe.size() && scritta < cambiate.size(); ++n) {
            if (righe[n].posizione != cambiate[scritta]) continue;
            ++scritta;
            for (int p = 0; p < 3; ++p) {
                sqlite3_bind_text(bare.update, 3 * p + 1, monete[p], -1, SQLITE_STATIC);
                sqlite3_bind_double(bare.update, 3 * p + 2, quote[n][size_t(p)]);
                sqlite3_bind_double(bare.update, 3 * p + 3, cambi[p]);
            }
            sqlite3_bind_int64(bare.update, 10, righe[n].posizione);
            sqlite3_step(bare.update);
            sqlite3_reset(bare.update);
        }
        volatile double masse = lordo + netto;
        (void)masse;
        sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
    };

    // Interleaved, in turns that change which goes first, so that all meet
    // the same disk and cache conditions.
    std::vector<double> layer, bareUno, bareTutti;
    for (int run = 0; run < kRuns; ++run) {
        auto l = [&] {
            stato::modello.RecTestata.ImportiNolo[1] = 300 + run;  // each run writes new amounts
            layer.push_back(bench::seconds([] { RicalcolaNoliArticoli(); }));
        };
        auto u = [&] { bareUno.push_back(bench::seconds([&] { bareRun("BEGIN", run + 0.25); })); };
        auto t = [&] { bareTutti.push_back(bench::seconds([&] { bareRun("BEGIN IMMEDIATE", run + 0.5); })); };
        if (run % 2 == 0) {
            l(); u(); t();
        } else {
            t(); u(); l();
        }
    }
    for (sqlite3_stmt* st : {bare.esiste, bare.nazione, bare.cambio, bare.righe, bare.blocchi, bare.update}) sqlite3_finalize(st);
    sqlite3_close(bare.db);
    stato::archivi.DbModelli.close();
    stato::archivi.DbTabelle.close();
    stato::archivi.WsModelli().closeAll();

    std::printf("%s (%s): freight apportionment of %d articles, median of %d interleaved runs [range]\n", where,
                qPrintable(base), kArticles, kRuns);
    bench::print("layer beside bare sqlite3, the same transaction", {bench::figuresOf(layer), bench::figuresOf(bareUno)});
    bench::print("layer beside bare, every attached file reserved", {bench::figuresOf(layer), bench::figuresOf(bareTutti)});
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    runIn(QDir::tempPath(), "temporary folder");
    if (QDir(QStringLiteral("/dev/shm")).exists()) runIn(QStringLiteral("/dev/shm"), "memory file system");
    return 0;
}
