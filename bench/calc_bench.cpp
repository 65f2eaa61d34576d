// The article editor's computations beside the same work done bare: F9 (the
// liquidation of one article with ten tax rows: tariff, delivery term and
// tax-code reads, build-up, bases, amounts, totals; on both sides the article
// put back as it was before each call, its amounts, rates and codes taken
// from its records and the results written into them) and the model totals over
// 40 stored articles, each against hand-written C++ on prepared sqlite3
// statements doing the same reads and the same sums in the same run.
// Runs of the two sides alternate (each run a batch of calls, so that the
// clock's grain does not count); prints medians and ranges per call, the
// goal within 2x. "f9" or "totali" as argument runs only that part, once
// each side, for a profiler.
#include "bench/bench_support.h"
#include "common/decimal_rounding.h"
#include "data/stato_dati.h"
#include "data/rec_articolo.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/ricerca_tabelle.h"
#include "data/schema/schema.h"
#include "data/tabelle_condivise.h"
#include "editor/articles/calcoli_articolo.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Fills two temporary archives with fixed rows, then times the program's LiquidaArticolo and
// TotaliArticoli against liquida and totali, which read the same files through their own sqlite3
// connections. The archives must be complete before either side opens them. The F9 sides share the
// global records in stato::modello, so these are refilled before each call, inside the timed work
// of both. Every result is added to one volatile sum, and the timings go through
// bench::interleaved unless an argument picks the profiler loop.
constexpr int kArticoli = 40;
const char* const kCodici[10] = {"A00", "A01", "A02", "B00", "B01", "X01", "X02", "S01", "I01", "I02"};

void esegui(sqlite3* db, const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

struct Ditta {
    QTemporaryDir dir;
    QString dogana, tabdog;

    // Creates both files from the schema before filling them, since plain inserts need the tables
    // to be there. Each file is filled through a connection of its own that is closed again, so
    // nothing is left open when the two sides connect.
    Ditta() {
        dogana = dir.path() + "/dogana.mdb";
        tabdog = dir.path() + "/tabdog.mdb";
        schema::creaArchivio(dogana, schema::Archivio::Dogana);
        schema::creaArchivio(tabdog, schema::Archivio::Tabdog);
        sqlite3* db = nullptr;
        sqlite3_open(tabdog.toUtf8().constData(), &db);
        // One transaction around the inserts spares a commit for each statement.
        esegui(db, "BEGIN");
        // One letter for each entry of kCodici, in the same order, with x standing for a blank
        // type: A00 gets D, B00 gets I, X01 gets a blank and I02 gets 2. The two must stay the
        // same length and order.
        const char* tipi = "DDDIIxxS12";
        for (int i = 0; i < 10; ++i) {
            const char t = tipi[i] == 'x' ? ' ' : tipi[i];
            esegui(db, std::string("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, "
                                   "MkBase4) VALUES ('") + kCodici[i] + "', '" + t + "', '+', '', '" + (i < 3 ? "S" : "N") +
                       "', 'S', 'N', 'N', 'N')");
        }
        esegui(db, "INSERT INTO TARIC (CODICE, DAZIO, IVA) VALUES ('8471300000', 3.7, 22)");
        // Each scheme is a run of sign and letter pairs that liquida walks two characters at a
        // time, so a space or a missing sign would shift all that follows.
        esegui(db, "INSERT INTO RESE (CODICE, DAZIO1, IVA1, RIQ461, RIQ121) VALUES ('CIF', '+F+E-C', '+F+E+N', '+F+E', '+E+N')");
        esegui(db, "INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'USD')");
        esegui(db, "COMMIT");
        sqlite3_close(db);

        sqlite3_open(dogana.toUtf8().constData(), &db);
        esegui(db, "BEGIN");
        // 50 models of 40 articles make 2000 rows. Only the invoice amount changes, from 101 to
        // 140 with the article number, so every model gives the same totals and it doesn't matter
        // which one a call lands on.
        for (int m = 1; m <= 50; ++m) {
            for (int a = 1; a <= kArticoli; ++a) {
                esegui(db, "INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, BolQtaColli1, BolQtaColli2, Bol35Lordo, "
                           "Bol38Netto, Bol41SecondaUnita, BolValoreNolo, BolAnFatMon, BolANFatImp, BolANFatCmb, "
                           "Bol34POrigineA, BolANExtMon, BolANExtImp, BolANExtCmb) VALUES (" +
                               std::to_string(m) + ", " + std::to_string(a) + ", 3, 1, '12.5', '10', '4', 7.25, '400', " +
                               std::to_string(100 + a) + ", 1.1, 'US', 'EU', 12, 1)");
            }
        }
        esegui(db, "COMMIT");
        sqlite3_close(db);
    }
};

// The article of the F9 runs, put back before each run so that every run
// does the whole work.
void preparaArticolo() {
    stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
    stato::esiti.RecResa.StatoResaScelto = 0;
    stato::modello.RecArticolo.Bol33Taric8 = "8471300000";
    // Rows 0 to 3 are the amounts that the letters F, E, N and C pick in liquida, and row 4 is
    // added to every base. With 1300 at a rate of 1.3 the first is worth 1000; the others have
    // rate 1 and keep their value.
    stato::modello.RecArticolo.RigheValore[0] = {"400", 1300, 1.3, {}};
    stato::modello.RecArticolo.RigheValore[1] = {"EU", 100, 1, {}};
    stato::modello.RecArticolo.RigheValore[2] = {"EU", 40, 1, {}};
    stato::modello.RecArticolo.RigheValore[3] = {"EU", 10, 1, {}};
    stato::modello.RecArticolo.RigheValore[4] = {"EU", 7, 1, {}};
    for (int r = 0; r < 10; ++r) {
        // The codes go in backwards, I02 in row 0 and A00 in row 9, while the rates rise from 1.5
        // to 10.5. Bases and amounts return to zero so that no result of the previous call is left
        // in them.
        stato::modello.RecTributi.Bol47Tributo[size_t(r)] = kCodici[9 - r];
        stato::modello.RecTributi.Bol47Imponibile[size_t(r)] = 0;
        stato::modello.RecTributi.Bol47Aliquota[size_t(r)] = 1.5 + r;
        stato::modello.RecTributi.Bol47Calcolo[size_t(r)] = "%";
        stato::modello.RecTributi.Bol47Importo[size_t(r)] = 0;
        stato::modello.RecTributi.Bol47Pagamento[size_t(r)] = "";
    }
}

// Rounds to cents, halves away from zero: 130 / 1.1 = 118.1818... becomes 118.18.
double arrotonda2(double x) { return std::round(x * 100) / 100; }

// The same reads on prepared statements and the same sums in plain doubles.
struct Nudo {
    sqlite3* tab = nullptr;
    sqlite3* dog = nullptr;
    sqlite3_stmt* taric = nullptr;
    sqlite3_stmt* resa = nullptr;
    sqlite3_stmt* tributo = nullptr;
    sqlite3_stmt* articoli = nullptr;
    sqlite3_stmt* nazione = nullptr;

    // Opens without the create flag, so the files of the Ditta passed in must already exist. The
    // statements are prepared once here and then only bound, stepped and reset, which keeps SQL
    // parsing out of the timed calls.
    Nudo(const Ditta& d) {
        sqlite3_open_v2(d.tabdog.toUtf8().constData(), &tab, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_open_v2(d.dogana.toUtf8().constData(), &dog, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_prepare_v2(tab, "SELECT * FROM TARIC WHERE CODICE = ?", -1, &taric, nullptr);
        sqlite3_prepare_v2(tab, "SELECT * FROM RESE WHERE CODICE = ?", -1, &resa, nullptr);
        sqlite3_prepare_v2(tab, "SELECT * FROM TRIBUTI WHERE CODICE = ?", -1, &tributo, nullptr);
        sqlite3_prepare_v2(tab, "SELECT * FROM NAZIONI WHERE CodiceISO = ?", -1, &nazione, nullptr);
        sqlite3_prepare_v2(dog, "SELECT * FROM ModelloArticoli WHERE BolBaseRif = ? ORDER BY Bol32Articolo", -1, &articoli,
                           nullptr);
    }
    // Statements are finalized before their connections close, because sqlite3_close refuses a
    // connection that still has some. Finalizing a null statement does nothing.
    ~Nudo() {
        for (auto* s : {taric, resa, tributo, articoli, nazione}) sqlite3_finalize(s);
        sqlite3_close(tab);
        sqlite3_close(dog);
    }

    // Copies the text, since sqlite's pointer is valid only until the next step or reset; NULL
    // becomes an empty string.
    static std::string testo(sqlite3_stmt* s, int c) {
        const auto* t = sqlite3_column_text(s, c);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    // The statements select every column, so positions depend on the schema and are looked up by
    // name, ignoring case. Returns -1 when no column has that name.
    static int colonna(sqlite3_stmt* s, const char* nome) {
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            if (sqlite3_stricmp(sqlite3_column_name(s, c), nome) == 0) return c;
        return -1;
    }

    // The records as F9 finds them give the tariff code, the delivery term,
    // the amounts and rates and the tax codes; the bases and amounts go back
    // into them.
    double liquida(const QString& termine, const TipoRecArticolo& a, TipoRecTributi& t) {
        // These byte arrays must live until their statements have been stepped: SQLITE_STATIC
        // tells sqlite to keep the pointer without copying the text.
        const QByteArray codiceTaric = a.Bol33Taric8.testo().trimmed().toLatin1(), resaCodice = termine.trimmed().toLatin1();
        sqlite3_bind_text(taric, 1, codiceTaric.constData(), int(codiceTaric.size()), SQLITE_STATIC);
        double dazio = 0;
        if (sqlite3_step(taric) == SQLITE_ROW) dazio = sqlite3_column_double(taric, colonna(taric, "DAZIO"));
        // A statement that has been stepped must be reset before it can take a new binding, so
        // each read here ends with a reset.
        sqlite3_reset(taric);
        std::string schemi[4];
        sqlite3_bind_text(resa, 1, resaCodice.constData(), int(resaCodice.size()), SQLITE_STATIC);
        if (sqlite3_step(resa) == SQLITE_ROW) {
            const char* nomi[4] = {"RIQ121", "DAZIO1", "IVA1", "RIQ461"};
            for (int i = 0; i < 4; ++i) schemi[i] = testo(resa, colonna(resa, nomi[i]));
        }
        sqlite3_reset(resa);
        double euro[5];
        // A zero rate gives zero instead of a division by zero.
        for (int g = 0; g < 5; ++g)
            euro[g] = a.RigheValore[size_t(g)].Cambio == 0 ? 0
                                                           : arrotonda2(a.RigheValore[size_t(g)].Importo / a.RigheValore[size_t(g)].Cambio);
        // Adds or subtracts one amount per pair: "+F+E-C" gives 1000 + 100 - 10 = 1090. An unknown
        // letter ends the walk with the sum so far, and an empty scheme gives 0.
        auto percorri = [&](const std::string& s) {
            double v = 0;
            for (size_t p = 0; p + 1 < s.size(); p += 2) {
                const int g = s[p + 1] == 'F' ? 0 : s[p + 1] == 'E' ? 1 : s[p + 1] == 'N' ? 2 : s[p + 1] == 'C' ? 3 : -1;
                if (g < 0) break;
                v += s[p] == '+' ? euro[g] : -euro[g];
            }
            return v;
        };
        double base[4];
        // With the prepared article the bases come to 147, 1097, 1147 and 1107, each including the
        // 7 of row 4.
        for (int i = 0; i < 4; ++i) base[i] = percorri(schemi[i]) + euro[4];
        double totale = 0, iva = base[2];
        for (size_t r = 0; r < 10; ++r) {
            const QByteArray codice = t.Bol47Tributo[r].testo().trimmed().toLatin1();
            sqlite3_bind_text(tributo, 1, codice.constData(), int(codice.size()), SQLITE_STATIC);
            std::string tipo, mk0;
            if (sqlite3_step(tributo) == SQLITE_ROW) {
                tipo = testo(tributo, colonna(tributo, "tipo"));
                mk0 = testo(tributo, colonna(tributo, "MkBase0"));
            }
            sqlite3_reset(tributo);
            // Row 9, A00 of type D at 10.5, takes 10.5% of 1097. A code that isn't found leaves
            // the type empty and falls to base[3], as blank, S, 1 and 2 do.
            const double b = tipo == "D" ? base[1] : tipo == "I" ? iva : base[3];
            const double importo = arrotonda2(b * t.Bol47Aliquota[r].value_or(0) / 100);
            t.Bol47Imponibile[r] = b;
            t.Bol47Importo[r] = importo;
            if (mk0 == "S") iva += importo;
            totale += importo;
        }
        t.Bol47TotaleImp = totale;
        // The tariff rate, 3.7 here, is part of the returned value only; the total stored in the
        // record leaves it out.
        return totale + dazio;
    }

    double totali(int modello) {
        sqlite3_bind_int(articoli, 1, modello);
        double somma = 0, euro = 0;
        int n = 0;
        // Positions are found once before the loop, which works because a prepared statement knows
        // its columns before the first step.
        const int cLordo = colonna(articoli, "Bol35Lordo"), cNetto = colonna(articoli, "Bol38Netto"),
                  cColli1 = colonna(articoli, "BolQtaColli1"), cColli2 = colonna(articoli, "BolQtaColli2"),
                  cNolo = colonna(articoli, "BolValoreNolo"), cUnita = colonna(articoli, "Bol41SecondaUnita"),
                  cMon = colonna(articoli, "BolAnFatMon"), cImp = colonna(articoli, "BolANFatImp"),
                  cCmb = colonna(articoli, "BolANFatCmb");
        std::string moneta;
        while (sqlite3_step(articoli) == SQLITE_ROW) {
            ++n;
            // The weights and the second unit are read as text, and std::stod throws if one
            // doesn't begin with a number. Each stored article adds 12.5 + 10 + 3 + 1 + 7.25 + 4 =
            // 37.75.
            somma += std::stod(testo(articoli, cLordo)) + std::stod(testo(articoli, cNetto)) +
                     sqlite3_column_int(articoli, cColli1) + sqlite3_column_int(articoli, cColli2) +
                     sqlite3_column_double(articoli, cNolo) + std::stod(testo(articoli, cUnita));
            const std::string m = testo(articoli, cMon);
            if (moneta.empty()) moneta = m;
            // One article in another currency turns the result to EU, and it stays so for the rest
            // of the model.
            if (m != moneta) moneta = "EU";
            euro += arrotonda2(sqlite3_column_double(articoli, cImp) / sqlite3_column_double(articoli, cCmb));
        }
        sqlite3_reset(articoli);
        sqlite3_bind_text(nazione, 1, "US", -1, SQLITE_STATIC);
        if (sqlite3_step(nazione) == SQLITE_ROW) moneta = testo(nazione, colonna(nazione, "ValutaCod"));
        sqlite3_reset(nazione);
        // Counts, sums and the length of the currency code are folded into one number so that each
        // read contributes to the result.
        return somma + euro + n + double(moneta.size());
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Ditta ditta;
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(ditta.dogana);
    stato::archivi.DbTabelle = stato::archivi.WsModelli().openDatabase(ditta.tabdog);
    ApriTributi();
    // Declared after ditta, so it is destroyed first and its connections close before the
    // temporary directory is removed.
    Nudo nudo(ditta);

    const QString solo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Being volatile, it forces each result to be really added, so the compiler can't drop the
    // computations as unused.
    volatile double pozzo = 0;
    const auto f9 = [&] {
        preparaArticolo();
        pozzo = pozzo + LiquidaArticolo().Calcolo.Totali.TotaleImp;
    };
    const auto f9Nudo = [&] {
        preparaArticolo();
        pozzo = pozzo + nudo.liquida(stato::modello.RecTestata.Bol20ResaCoDice.testo(), stato::modello.RecArticolo,
                                     stato::modello.RecTributi);
    };
    // Both sides advance the same counter. The remainder plus one stays within 1 to 50: the first
    // call takes model 2, and a count of 50 wraps to model 1.
    int modello = 0;
    const auto totali = [&] {
        stato::modello.RifModello = ++modello % 50 + 1;
        TotaliArticoli();
        pozzo = pozzo + stato::modello.RecTestata.ImportoFatturaEuro;
    };
    const auto totaliNudo = [&] { pozzo = pozzo + nudo.totali(++modello % 50 + 1); };
    // An argument other than the two names passes through the loop without running or printing
    // anything.
    if (!solo.isEmpty()) {
        // For a profiler: many calls of the part asked for, each side.
        for (int i = 0; i < 3000; ++i) {
            if (solo == QLatin1String("f9")) f9(), f9Nudo();
            if (solo == QLatin1String("totali")) totali(), totaliNudo();
        }
    } else {
    f9(), f9Nudo(), totali(), totaliNudo();  // warm the caches and the prepared statements

    // A batch of 50 totals visits each of the 50 models once. With an odd number of runs the
    // median is a measured run, not the mean of two.
    constexpr int kProve = 21, kLottoF9 = 200, kLottoTotali = 50;
    const auto lotto = [](int volte, const std::function<void()>& lavoro) {
        // Returns a callable giving the mean seconds of one call in the batch. It holds its own
        // copy of the work, since it runs after lotto has returned.
        return [volte, lavoro] { return bench::seconds([&] { for (int i = 0; i < volte; ++i) lavoro(); }) / volte; };
    };
    const bench::Pair pf9 = bench::interleaved(kProve, lotto(kLottoF9, f9), lotto(kLottoF9, f9Nudo));
    const bench::Pair pTotali = bench::interleaved(kProve, lotto(kLottoTotali, totali), lotto(kLottoTotali, totaliNudo));

    std::printf("article computations beside bare sqlite3 and C++ doing the same reads and sums, median of %d runs "
                "[range], per call\n", kProve);
    const auto us = [](const char* cosa, const bench::Pair& p) {
        std::printf("  %-36s %8.1f us [%.1f-%.1f]  bare %8.1f us [%.1f-%.1f]  %.2fx\n", cosa, p.layer.median * 1e6,
                    p.layer.min * 1e6, p.layer.max * 1e6, p.bare.median * 1e6, p.bare.min * 1e6, p.bare.max * 1e6,
                    p.ratio());
    };
    us("F9 on an article (10 tax rows)", pf9);
    us(qPrintable(QStringLiteral("totals over %1 articles").arg(kArticoli)), pTotali);
    }
    // Both the timed and the profiler path end here; the two databases are closed before
    // WsModelli, which opened them.
    ChiudiTributi();
    ChiudiModelloArticoli();
    ChiudiTabDoganale();
    stato::archivi.DbModelli.close();
    stato::archivi.DbTabelle.close();
    stato::archivi.WsModelli().closeAll();
    return 0;
}
