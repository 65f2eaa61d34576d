// The declaration search over generated declarations of 3 articles each
// (100,000 unless a number is given: declaration_search_bench 1000000).
// First the whole list of empty criteria, as the form shows it: the time to
// its first rows on screen, then to its count shown (the whole list's rows
// and total), after the search button and after a header click that sorts
// it by the exporter's name (which keeps the count: the same rows in
// another order); beside a bare table view showing the same rows, read a
// page at a time and counted with the same statements run bare (sqlite3,
// or libpq with --server), each row composed by hand, under the grid's
// headings with their own row hidden. Each side's peak memory follows
// (getrusage), taken from this program run again for that side alone: the
// list, its count and a header click. Under callgrind with
// --instr-atstart=no only the header clicks are counted, each side's by
// name (scripts/bench-counts). Then, on the files, for four
// typical criteria with the default sort, the search's statement is run
// through the database layer and every row composed into its grid cells by
// the program, beside the same statement run bare through sqlite3 and each
// row composed by hand from its columns; and the whole search of the form
// filling its grid (5,000 rows, and one month of 3,100 rows) as the whole
// list above, beside the bare table view of the same place, font and
// settings. The two
// sides run in turn, each first every other time; medians are printed. Run
// by hand, under QT_QPA_PLATFORM=offscreen (the default here):
//   declaration_search_bench [N] [--server [CONNINFO]] [--keys [RUNS]] [--saves [RUNS]] [--window [RUNS]]
//                            [--far [RUNS]] [--only PART,...]
// --keys times only the keys sent to the grid while the list is counted
// (see tastiDuranteConteggio), RUNS runs of each case (5). --saves (on the
// files; RUNS runs of each part, 5) times the writes while the list is
// counted and the counts of broad criteria: another computer's save of one
// declaration and the keys meanwhile, while the whole list is counted and
// behind the count of the customs office of a third; the operator's own
// delete (C, Sì) on the first row and after X SELEZIONA and 200,000 rows
// down (a fifth of N below a million); the four typical criteria and four
// as broad as a third of the archive (an office, an exporter, the tariff
// codes of one first digit, 3 in 10 of the register days) from ESTRAI to
// their total, with the window's longest turn, beside the bare count of
// the same criteria and of the empty search (a broad count is waited for
// up to 400 s, else told as none); and the program's processor time while
// another computer's program moves a declaration every 200 ms (over 8 s)
// or saves one every 200 ms, 1 s and 3 s (over 30 s), with the total's
// time to settle once it stops (see scrittureInConteggio). Another
// computer's program is this one run again (--save FILE, --move FILE,
// --save-every MS FILE), on the processors this one is not given: run it
// under `taskset -c 0` or `-c 0,1`.
// --only runs only the parts of --saves or --window named (names apart by
// commas): of --saves "saves", "deletes", "criteria" and "cpu" (the
// processor time under another computer's writes), so that one part may be
// repeated cheaply. --window (RUNS runs of each part, 3; run under taskset
// as --saves) times the window's longest turn where a read may grow with
// the list: on either engine "sorted" (the customs office of a third
// sorted by the exporter's name, by the tariff code, by the latest
// outcome's number and by its MRN: the header press, Ctrl+End, and the
// scroll bar dragged to the middle, with the time until the rows show and
// the longest turn in the 2 s after) and "first" (the tariff codes of one
// first digit sorted by the exporter's name, the header pressed once the
// total showed and while the list is counted: until the first rows show,
// with the window's longest turn); on the files "delete" (the own delete in
// the list of the tariff codes of one first digit sorted by the tariff
// code, Down twice first), "additional" (ESTRAI with an additional code of
// one declaration in 20,000, 50 at a million, and with one of none),
// "sparse" (another computer's save every 50 ms while the whole list is
// counted, the longest a save waited, on the file and on a copy of it with
// the headers' places in two blocks about 2^63 apart, made beside it once:
// FILE.sparse) and "spaced" (the whole list's count on a file of 60,000
// declarations whose headers' places are 1,000 apart, made beside it once:
// FILE.spaced, with the slices it took, beside the bare count); with --server
// "criteria" (ESTRAI with the typical and the broad criteria), "sort" (a
// header press sorting by the tariff code, the office's list and the
// whole list) and "own-session" (the tariff codes of one first digit
// counted on the program's own session, a role let one session at a time,
// beside the count apart: the total's time, the longest turn, the
// repaints' waits). Each beside the bare count of the same criteria.
// --far (RUNS runs of each case, 3; run under taskset as --saves) times
// the far pages of a sorted list, every wait cut at two minutes and told
// as over them: on the files the customs office of a third sorted by the
// exporter's name (right button) and by the tariff code, the scroll bar
// dragged to the middle in 12 small moves and Ctrl+End, while another
// computer saves a declaration every second: the time until the last rows
// show, the program's processor time meanwhile and the longest save (see
// lontaneSuiFile); with --server "drag" (the office's list sorted by the
// exporter's name dragged to the middle, with a session apart and on a
// role the server lets one session: the window's longest turn) and
// "consignee" (a list of 20,000 sorted by the consignee: a jump of the
// scroll bar to the middle and Ctrl+End, until the rows show), each beside
// the bare read of the same far pages by the list's sorted statement; and
// "turns" (the office's list on a role the server lets two sessions and on
// one it lets one: the window's longest turn for ESTRAI, a header press by
// the tariff code, a drag to the middle and PageDown 20 times, and the
// time until the total, the first rows and the rows where the drag and the
// presses stop show; then the window's longest turn with the list left
// alone 10 s while another computer saves a declaration every second).
// On the files --far has three parts (--only): "far" (the above), "drag"
// (the same list sorted both ways while another computer saves, not
// syncing the disk, every 0.2 s, every second and every 3 s: a drag of 12 moves, then Ctrl+End and Ctrl+Home,
// each until its rows show, with the window's longest turn, the longest
// save and the program's processor time over 30 s; see
// trascinoTraSalvataggi) and "own" (the operator's delete, C and Sì, and
// a save from the header editor, Enter and CONFERMA, far down that list:
// until the rows around the cursor show; see scrittureProprieLontane).
// --server puts the declarations on a PostgreSQL server (a maintenance
// database's connection string, default VORKAN_TEST_PG; a database of its
// own is made and dropped) and times the whole list there. VORKAN_BENCH_DB
// names a server database to keep instead: made and filled when missing,
// used again as it is (its missing indexes made, as a company's opening
// makes them) when there.
#include "bench/bench_support.h"
#include "bench/declaration_search_cases.h"
#include "data/conteggio_bolle.h"
#include "data/estrazioni_ricerca.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/pg_engine.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_backend.h"
#include "search/cercabom.h"
#include "tools/demo/bolle_generate.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace vk::ui;

namespace {

constexpr int kProve = 15;
// The declarations on the files are those bench::serverDeclarations makes
// on a server, and those a large demo company holds: the typical criteria
// find a few hundred or thousand of them, the broad ones about a third.
constexpr double kPrimoGiorno = bolle_generate::kPrimoGiorno;
// How long a wait for what the window shows may last: two minutes, and for
// the count of a criterion as broad as a third of the archive, which may
// take minutes, longer; what did not come by then is told.
constexpr qint64 kLimiteMs = 120000, kLimiteLargoMs = 400000;
// The declarations of the file whose places are evenly spaced.
constexpr int kBolleDistanziate = 60000;

// The operator's own delete is asked and answered Sì; any other box is
// told.
class NessunaDomanda : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        if (r.text.startsWith(QLatin1String("CANCELLAZIONE DELLA BOLLA "))) return vk::vbYes;
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return r.defaultAnswer();
    }
};

// ---- The bare side: sqlite3 itself, and each row composed by hand ----

using Valori = std::vector<QVariant>;

// The places of the columns a row is composed from, found once a statement.
struct Colonne {
    int chiave, cumulativa, piva, speditore, dataDich, dataAcc, formulario, dichiarazione, transito, sezione, casellaA,
        serie, numeroPS, dataPS, reparto, prefisso, pratica, taric8, dichiarante, destinatario, autorizzazione, numero07,
        cin, esito, svincolo, mrn, articolo, articoli;
};

Colonne colonneDi(sqlite3_stmt* st) {
    QHash<QByteArray, int> per;
    for (int c = 0; c < sqlite3_column_count(st); ++c) per.insert(QByteArray(sqlite3_column_name(st, c)).toLower(), c);
    const auto c = [&](const char* nome) { return per.value(QByteArray(nome).toLower(), -1); };
    return {c("BolKey"), c("BolCumulativa"), c("Bol02SpeditorePiva"), c("Bol02Speditore1"), c("BolDataDichiarazione"),
            c("BolDataAccettazione"), c("Bol01Formulario"), c("Bol01Dichiarazione"), c("Bol01Transito"),
            c("BolSezioneDoganale"), c("Bol15CasellaA"), c("BolSeriePS"), c("BolNumeroPS"), c("BolDataPS"),
            c("BolSpReparto"), c("BolSpPrefisso"), c("BolSpPratica"), c("Bol33Taric8"), c("Bol14DichiarantePiva"),
            c("Bol08Destinatario1"), c("Bol07Autorizzazione"), c("Bol07numero"), c("Bol07CIN"), c("BolEdiEsitoNum"),
            c("BolEdiSvincoloCod"), c("BolEdiMRN"), c("Bol32Articolo"), c("Bol05Articoli")};
}

Valori valoriDi(sqlite3_stmt* st) {
    const int n = sqlite3_column_count(st);
    Valori v(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: v[size_t(c)] = qint64(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: v[size_t(c)] = sqlite3_column_double(st, c); break;
        case SQLITE_TEXT:
            v[size_t(c)] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            break;
        default: break;
        }
    return v;
}

QString s(const Valori& v, int c) {
    const QString t = v[size_t(c)].toString();
    return t.trimmed().isEmpty() ? QStringLiteral(" ") : t;
}
qint64 n(const Valori& v, int c) { return qint64(v[size_t(c)].toDouble()); }
QString d(const Valori& v, int c) {
    const double g = v[size_t(c)].toDouble();
    return g == 0 ? QString() : QDate(1899, 12, 30).addDays(qint64(g)).toString(QStringLiteral("dd/MM/yy"));
}
QString fisso(const QString& t, int w) { return t.left(w).leftJustified(w); }

// A row's 18 cells and whether its register is drawn red.
QStringList aMano(const Valori& v, const Colonne& k, bool* rosso = nullptr) {
    const QString dataAcc = d(v, k.dataAcc), dataPS = d(v, k.dataPS);
    const QString numeroPS = v[size_t(k.numeroPS)].isNull() ? QString() : QString::number(n(v, k.numeroPS));
    const QString registro = fisso(s(v, k.serie), 10) + numeroPS.rightJustified(6) + QLatin1Char(' ') +
                             (dataPS.isEmpty() ? QStringLiteral(" ") : dataPS);
    if (rosso) *rosso = registro.startsWith(QLatin1Char('.'));
    const QString taric = fisso(s(v, k.taric8), 10);
    const qint64 pratica = n(v, k.pratica), numero07 = n(v, k.numero07);
    return {QString::number(n(v, k.chiave)).rightJustified(6) + QLatin1Char(' ') + s(v, k.cumulativa),
            s(v, k.piva).trimmed(),
            s(v, k.speditore),
            d(v, k.dataDich),
            dataAcc.isEmpty() ? QStringLiteral(" ") : dataAcc,
            fisso(s(v, k.formulario), 4) + fisso(s(v, k.dichiarazione), 2) + fisso(s(v, k.transito), 5),
            s(v, k.sezione),
            s(v, k.casellaA),
            registro,
            pratica > 0 ? s(v, k.reparto) + QLatin1Char(' ') + s(v, k.prefisso) + QLatin1Char(' ') +
                              QString::number(pratica).rightJustified(6)
                        : QString(),
            taric.left(8) + QLatin1Char(' ') + taric.mid(8, 2),
            s(v, k.dichiarante).trimmed(),
            s(v, k.destinatario),
            fisso(s(v, k.autorizzazione).trimmed(), 7) + (numero07 == 0 ? QStringLiteral(" ") : QString::number(numero07)) +
                QLatin1Char('.') + s(v, k.cin),
            QString::number(n(v, k.esito)),
            s(v, k.svincolo).trimmed().isEmpty() ? QStringLiteral(" ") : s(v, k.svincolo),
            s(v, k.mrn).trimmed().isEmpty() ? QStringLiteral(" ") : s(v, k.mrn),
            QString::number(n(v, k.articolo)) + QLatin1Char('/') + QString::number(n(v, k.articoli))};
}

// The search's statement run bare: `riga` gets each row's values.
void leggiNudo(bench::BareDb& db, const Interrogazione& q, Colonne& k, const std::function<void(Valori)>& riga) {
    bool prima = true;
    db.query(q.sql, q.parametri, [&](sqlite3_stmt* st) {
        if (prima) k = colonneDi(st);
        prima = false;
        riga(valoriDi(st));
    });
}

// ---- The layer's side of the query: the program's reading and composer ----

std::vector<QStringList> leggiStrato(const Interrogazione& q) {
    auto rs = ApriEstrazione(stato::archivi.DbModelli, q);
    const auto valore = [&rs](const char* colonna) { return rs->field(QLatin1String(colonna)); };
    std::vector<QStringList> celle;
    for (; !rs->eof(); rs->moveNext()) celle.push_back(ComponiRigaBolla(valore, false).celle);
    return celle;
}

// ---- The whole list of empty criteria ----

// A bare query: its statement and values, each row's values and the
// places of the columns.
using Nuda = std::function<void(const Interrogazione&, const std::function<void(Valori, const Colonne&)>&)>;

// libpq with nothing of the project's between: the statement in the
// server's dialect, planned with its values each time as the layer's query is.
class ServerNudo {
public:
    explicit ServerNudo(const QString& conninfo) : conn_(PQconnectdb(conninfo.toUtf8().constData())) {
        if (PQstatus(conn_) != CONNECTION_OK) std::fprintf(stderr, "bare: %s", PQerrorMessage(conn_));
        esegui("SET jit = off");
        // The company's schemas, and citext where the making put it (in
        // "public" in a database made before).
        esegui("SET search_path = dogana, completo, tabdog, abbprtim, vorkan, public");
    }
    ~ServerNudo() { PQfinish(conn_); }
    ServerNudo(const ServerNudo&) = delete;
    ServerNudo& operator=(const ServerNudo&) = delete;
    void esegui(const char* sql) {
        PGresult* r = PQexec(conn_, sql);
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "bare: %s", PQresultErrorMessage(r));
        PQclear(r);
    }
    void leggi(const Interrogazione& q, const std::function<void(Valori, const Colonne&)>& riga) {
        const QByteArray testo = vk::db::serverSql(q.sql).toUtf8();
        std::vector<QByteArray> valori;
        std::vector<const char*> puntatori;
        for (const QVariant& v : q.parametri) valori.push_back(v.toString().toUtf8());
        for (const QByteArray& v : valori) puntatori.push_back(v.constData());
        PGresult* r = PQexecParams(conn_, testo.constData(), int(puntatori.size()), nullptr, puntatori.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) std::fprintf(stderr, "bare: %s", PQresultErrorMessage(r));
        QHash<QByteArray, int> per;
        for (int c = 0; c < PQnfields(r); ++c) per.insert(QByteArray(PQfname(r, c)).toLower(), c);
        const auto c = [&](const char* nome) { return per.value(QByteArray(nome).toLower(), -1); };
        const Colonne k{c("BolKey"), c("BolCumulativa"), c("Bol02SpeditorePiva"), c("Bol02Speditore1"), c("BolDataDichiarazione"),
                        c("BolDataAccettazione"), c("Bol01Formulario"), c("Bol01Dichiarazione"), c("Bol01Transito"),
                        c("BolSezioneDoganale"), c("Bol15CasellaA"), c("BolSeriePS"), c("BolNumeroPS"), c("BolDataPS"),
                        c("BolSpReparto"), c("BolSpPrefisso"), c("BolSpPratica"), c("Bol33Taric8"), c("Bol14DichiarantePiva"),
                        c("Bol08Destinatario1"), c("Bol07Autorizzazione"), c("Bol07numero"), c("Bol07CIN"), c("BolEdiEsitoNum"),
                        c("BolEdiSvincoloCod"), c("BolEdiMRN"), c("Bol32Articolo"), c("Bol05Articoli")};
        for (int i = 0; i < PQntuples(r); ++i) {
            Valori v(size_t(PQnfields(r)));
            for (int j = 0; j < PQnfields(r); ++j)
                if (!PQgetisnull(r, i, j)) v[size_t(j)] = QString::fromUtf8(PQgetvalue(r, i, j), PQgetlength(r, i, j));
            riga(std::move(v), k);
        }
        PQclear(r);
    }

private:
    PGconn* conn_;
};

long piccoMemoriaMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Turns the window's event loop until `fatto` holds or `limiteMs` have
// passed, sleeping while no event comes as the program's own loop does: a
// loop that asked for events without waiting would take a processor from
// the program it times. False when the time ran out.
bool attendi(const std::function<bool()>& fatto, qint64 limiteMs) {
    QElapsedTimer orologio;
    orologio.start();
    // Wakes the loop to look at the time.
    QTimer sveglia;
    sveglia.start(10);
    while (!fatto()) {
        if (orologio.elapsed() >= limiteMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void riposa(int ms) { attendi([] { return false; }, ms); }

// The total the panel shows as a number, -1 while it shows none: while the
// list is counted, a question mark, a total said to be other than exact.
int totaleDelPannello(const CercaboM& ricerca) {
    static const QRegularExpression numero(QStringLiteral("^Tot\\. bolle= ([0-9]+)$"));
    const QRegularExpressionMatch m = numero.match(ricerca.StatusBar1.panelText(1));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
bool totaleMostrato(const CercaboM& ricerca) { return totaleDelPannello(ricerca) >= 0; }

// ESTRAI, the panel's total cleared first: a total left from the list
// before (the same number when the same criteria are searched again) is
// never taken for this search's, whether the program shows its first rows
// and total at once or a moment later.
void premiEstrai(CercaboM& ricerca) {
    ricerca.StatusBar1.setPanelText(1, QString());
    ricerca.EstraiBolle();
}

// The search's first rows on screen: the panel, cleared at the press, says
// something of it again, and the grid's first row holds a declaration.
bool righeMostrate(const CercaboM& ricerca) {
    return !ricerca.StatusBar1.panelText(1).isEmpty() && ricerca.GridRic.rows() > 1 &&
           !ricerca.GridRic.textMatrix(1, 0).trimmed().isEmpty();
}

// Which parts of --saves and --window run (--only, names apart by commas):
// all when none is named, so that one part can be repeated alone.
QStringList partiScelte;
bool parte(const char* nome) { return partiScelte.isEmpty() || partiScelte.contains(QLatin1String(nome)); }

// The bare side's name in the lines: the same statements run through
// sqlite3 on the files, libpq on a server.
const char* nudo() { return qEnvironmentVariableIsEmpty("VORKAN_BENCH_SERVER") ? "sqlite3" : "libpq"; }

// The processor time of this program (all its threads), in seconds.
double secondiDiProcessore() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The longest time the window's event loop was kept from its next turn
// while `azione` ran (as an event) and until `fatto` held, and the time
// until then: a timer every 2 ms marks the turns (a loop kept by nothing
// shows 2 ms).
struct Blocco {
    double massimo = 0, fino = 0;
    bool fatto = false;  // within the limit
};
Blocco bloccoDelCiclo(const std::function<void()>& azione, const std::function<bool()>& fatto, qint64 limiteMs = kLimiteMs) {
    QElapsedTimer orologio;
    orologio.start();
    qint64 ultimo = 0, massimo = 0;
    QTimer battito;
    battito.setTimerType(Qt::PreciseTimer);
    battito.setInterval(2);
    QObject::connect(&battito, &QTimer::timeout, [&] {
        const qint64 ora = orologio.nsecsElapsed();
        massimo = std::max(massimo, ora - ultimo);
        ultimo = ora;
    });
    battito.start();
    QTimer::singleShot(0, azione);
    ultimo = orologio.nsecsElapsed();
    bool iniziato = false;
    QTimer::singleShot(0, [&] { iniziato = true; });
    // What never came is told.
    const bool entro = attendi([&] { return iniziato && fatto(); }, limiteMs);
    if (!entro) std::fprintf(stderr, "not done within %lld s\n", limiteMs / 1000);
    const qint64 fine = orologio.nsecsElapsed();
    // The turn that saw it done ends the last gap.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    battito.stop();
    return {double(massimo) / 1e9, double(fine) / 1e9, entro};
}

// Which side of the whole list runs: both in turn, or one alone for its
// peak memory (then in a process of its own: see piccoDi).
enum class Lato { entrambi, strato, nudo };

// One line of figures: the median and the range of `v`, in milliseconds,
// and `dopo` after them.
void rigaMs(const char* cosa, const std::vector<double>& v, const char* dopo = "") {
    const bench::Figures f = bench::figuresOf(v);
    std::printf("  %-62s %8.1f ms [%.1f-%.1f]%s\n", cosa, bench::ms(f.median), bench::ms(f.min), bench::ms(f.max), dopo);
}

// The whole list of empty criteria in the form, beside a bare table view
// reading the same pages and count with the same statements run bare.
// With `piccoDi` it is then sorted by a header click, and each side's peak
// memory is taken from a process that runs that side alone.
void listaIntera(const Nuda& nuda, const char* nome, CriteriBolle criteri,
                 const std::function<long(Lato)>& piccoDi = {}, Lato lato = Lato::entrambi,
                 const std::function<void(const QString&)>& scriviNudo = {}) {
    CercaboM ricerca;
    ricerca.show();
    // The register dates of the criteria in the form's fields.
    const auto campi = [&](int primo, double giorno) {
        if (giorno <= 0) return;
        const QDate d = QDate(1899, 12, 30).addDays(qint64(giorno));
        ricerca.Btxt(primo).setText(d.toString("dd"));
        ricerca.Btxt(primo + 1).setText(d.toString("MM"));
        ricerca.Btxt(primo + 2).setText(d.toString("yyyy"));
    };
    campi(33, criteri.dataDa);
    campi(36, criteri.dataA);
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    const auto contata = [&] { return totaleMostrato(ricerca); };

    QWidget finestra;
    QStringList testata;
    for (int c = 0; c < ricerca.GridRic.cols(); ++c) testata << ricerca.GridRic.textMatrix(0, c);
    int righe = 0;
    std::unordered_map<int, std::vector<std::pair<QStringList, bool>>> pagine;
    // Row r (from 0) of the bare list: its page read when first asked for.
    const auto riga = [&](int r) -> const std::pair<QStringList, bool>* {
        auto it = pagine.find(r / 128);
        if (it == pagine.end()) {
            const PaginaBolle p = InterrogazionePaginaBolle(criteri, r / 128 * 128, 128, righe);
            std::vector<std::pair<QStringList, bool>> pagina;
            nuda(p.interrogazione, [&](Valori v, const Colonne& k) {
                bool rosso = false;
                QStringList celle = aMano(v, k, &rosso);
                pagina.emplace_back(std::move(celle), rosso);
            });
            if (p.dallaFine) std::reverse(pagina.begin(), pagina.end());
            it = pagine.emplace(r / 128, std::move(pagina)).first;
        }
        return r % 128 < int(it->second.size()) ? &it->second[size_t(r % 128)] : nullptr;
    };
    auto* modello = new bench::BareModel(
        18,
        [&](int r, int c, int ruolo) -> QVariant {
            const auto* x = r > 0 ? riga(r - 1) : nullptr;
            switch (ruolo) {
            case Qt::DisplayRole: return r == 0 ? testata.value(c) : x ? x->first[c] : QString();
            case Qt::BackgroundRole: return r == 0 || c == 0 ? QVariant(QBrush(QColor(192, 192, 192))) : QVariant();
            case Qt::ForegroundRole: return x && c == 8 && x->second ? QVariant(QBrush(Qt::red)) : QVariant();
            case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            default: return QVariant();
            }
        },
        &finestra);
    QTableView* bare = bench::tableViewLike(&finestra, tabella, modello);
    finestra.show();

    // The bare list: the first page and one row more, shown; then counted,
    // unless the rows are only ordered anew (`contate`, their count kept).
    int totaleNudo = 0;
    const auto primeNude = [&](int contate) {
        pagine.clear();
        righe = 0;
        std::vector<std::pair<QStringList, bool>> prima;
        nuda(InterrogazionePaginaBolle(criteri, 0, 129, 0).interrogazione, [&](Valori v, const Colonne& k) {
            bool rosso = false;
            QStringList celle = aMano(v, k, &rosso);
            prima.emplace_back(std::move(celle), rosso);
        });
        if (prima.size() > 128) prima.pop_back();
        righe = prima.size() == 128 && contate > 0 ? contate : int(prima.size());
        pagine.emplace(0, std::move(prima));
        modello->refill(righe + 1);
        bare->viewport()->repaint();
    };
    const auto contaNuda = [&] {
        int piva = 0, dichiarante = 0;
        nuda(ConteggioBolle(criteri), [&](Valori v, const Colonne&) {
            righe = v[0].toInt();
            totaleNudo = v[1].toInt();
            piva = v[2].toInt();
            dichiarante = v[3].toInt();
        });
        modello->refill(righe + 1);
        bare->setColumnWidth(1, piva * 7 + 1);
        bare->setColumnWidth(11, dichiarante * 7 + 1);
        bare->viewport()->repaint();
    };
    // The layer: until the first rows are drawn, then until the count shows.
    double alConteggio = 0;
    const auto attendiConteggio = [&] {
        alConteggio = bench::seconds([&] {
            if (!attendi(contata, kLimiteMs)) std::fprintf(stderr, "not counted within two minutes\n");
            tabella->viewport()->repaint();
        });
    };
    // The first rows on screen, drawn.
    const auto attendiRighe = [&] {
        if (!attendi([&] { return righeMostrate(ricerca); }, kLimiteMs)) std::fprintf(stderr, "no rows within two minutes\n");
        tabella->viewport()->repaint();
    };

    // A header click on the exporter's name, either button in turn: sorted
    // the other way each time.
    int pulsante = vbLeftButton, pulsanteNudo = vbLeftButton;
    const auto clicStrato = [&] {
        pulsante = pulsante == vbLeftButton ? vbRightButton : vbLeftButton;
        int x = 10;
        for (int c = 0; c < 2; ++c) x += ricerca.GridRic.colWidth(c);
        ricerca.StatusBar1.setPanelText(1, QString());
        ricerca.mouseDown(ricerca.GridRic, pulsante, 0, x, 100);
        ricerca.mouseUp(ricerca.GridRic, pulsante, 0, x, 100);
        attendiRighe();
    };
    // The same rows ordered anew: their count stays, as in the form.
    const auto clicNudo = [&] {
        pulsanteNudo = pulsanteNudo == vbLeftButton ? vbRightButton : vbLeftButton;
        criteri.ordineColonna = 2;
        criteri.discendente = pulsanteNudo == vbRightButton;
        primeNude(righe);
    };

    if (lato != Lato::entrambi) {
        // One side alone: the list, its count and a header click.
        if (lato == Lato::strato) {
            premiEstrai(ricerca);
            attendiConteggio();
            clicStrato();
        } else {
            primeNude(0);
            contaNuda();
            clicNudo();
        }
        std::printf("%ld\n", piccoMemoriaMB());
        ricerca.unload();
        return;
    }

    premiEstrai(ricerca);  // the columns as a search leaves them
    attendiConteggio();
    const int prove = 5;
    std::vector<double> conteggioStrato, conteggioNudo;
    const bench::Pair prime = bench::interleaved(
        prove,
        [&] {
            const double t = bench::seconds([&] {
                premiEstrai(ricerca);
                attendiRighe();
            });
            attendiConteggio();
            conteggioStrato.push_back(t + alConteggio);
            return t;
        },
        [&] {
            const double t = bench::seconds([&] { primeNude(0); });
            conteggioNudo.push_back(t + bench::seconds(contaNuda));
            return t;
        });
    const int totale = ricerca.totaleBolle();
    if (totale != totaleNudo || ricerca.GridRic.rows() - 1 != righe)
        std::fprintf(stderr, "%s: %d declarations in %d rows against %d in %d\n", nome, totale, ricerca.GridRic.rows() - 1,
                     totaleNudo, righe);
    // The last row, as Ctrl+End shows it.
    if (righe == 0 || ricerca.GridRic.textMatrix(ricerca.GridRic.rows() - 1, 0) != riga(righe - 1)->first[0])
        std::fprintf(stderr, "%s: the last rows differ\n", nome);
    std::printf("%s (%d declarations, %d rows), median of %d runs in turn [range]; the form / bare %s + table view\n", nome,
                totale, righe, prove, qEnvironmentVariableIsEmpty("VORKAN_BENCH_SERVER") ? "sqlite3" : "libpq");
    bench::print("search: first rows drawn", prime);
    bench::print("search: count shown (all rows, total)", {bench::figuresOf(conteggioStrato), bench::figuresOf(conteggioNudo)});
    if (!piccoDi) {
        ricerca.unload();
        return;
    }

#if BENCH_CALLGRIND
    // Run under callgrind with --instr-atstart=no, the work is counted from
    // here on only: the searches and counts before take minutes there.
    CALLGRIND_START_INSTRUMENTATION;
#endif
    conteggioStrato.clear();
    conteggioNudo.clear();
    QString primaStrato;
    const bench::Pair ordinate = bench::interleaved(
        prove,
        [&] {
            const double t = bench::seconds(clicStrato, "header click/layer");
            primaStrato = ricerca.GridRic.textMatrix(1, 0);
            attendiConteggio();
            conteggioStrato.push_back(t + alConteggio);
            return t;
        },
        [&] {
            const double t = bench::seconds(clicNudo, "header click/bare");
            conteggioNudo.push_back(t);
            return t;
        });
    criteri.discendente = pulsante == vbRightButton;
    primeNude(righe);
    if (righe == 0 || primaStrato != riga(0)->first[0]) std::fprintf(stderr, "sorted: the first rows differ\n");
    bench::print("header click (sort by name): first rows drawn", ordinate);
    bench::print("header click: count shown", {bench::figuresOf(conteggioStrato), bench::figuresOf(conteggioNudo)});
    std::printf("  peak memory, each side alone in a process of its own (the list, its count, a header click): the form %ld MB, "
                "bare %ld MB\n  (goals: first rows within 500 ms, a sort within 2 s, under 150 MB)\n",
                piccoDi(Lato::strato), piccoDi(Lato::nudo));
    if (scriviNudo) {
        // The window while the list is counted: ESTRAI, then another
        // program's delete found by the grid scrolling onto a page not
        // read, which counts the list again; beside the bare count, which
        // a window counting on its own thread would wait for.
        criteri.ordineColonna = 0;
        criteri.discendente = false;
        std::vector<double> estraiBlocco, estraiTotale, ricontoBlocco, ricontoTotale, contaNudo;
        int cancellata = 0;
        for (int i = 0; i < prove; ++i) {
            const Blocco e = bloccoDelCiclo([&] { premiEstrai(ricerca); }, contata);
            estraiBlocco.push_back(e.massimo);
            estraiTotale.push_back(e.fino);
            const QString prima = ricerca.StatusBar1.panelText(1);
            // A declaration that is there, whatever earlier runs deleted.
            scriviNudo(QStringLiteral("DELETE FROM ModelloBase WHERE BolKey = (SELECT min(BolKey) FROM ModelloBase WHERE BolKey > %1)")
                           .arg(righe / 3 + 1000 * ++cancellata));
            const Blocco r = bloccoDelCiclo(
                [&] {
                    // Down past the first page, which ESTRAI read: the next
                    // is read after its last row. (A jump far into a long
                    // list reads its page by its place, which costs the rows
                    // it passes, count again or not.)
                    tabella->verticalScrollBar()->setValue(200);
                    tabella->viewport()->repaint();
                },
                [&] { return contata() && ricerca.StatusBar1.panelText(1) != prima; });
            ricontoBlocco.push_back(r.massimo);
            ricontoTotale.push_back(r.fino);
            contaNudo.push_back(bench::seconds(contaNuda));
        }
        std::printf("the window while the list is counted, median of %d runs [range] (goal: the loop never kept over 100 ms)\n", prove);
        rigaMs("ESTRAI: longest the event loop was kept", estraiBlocco);
        rigaMs("ESTRAI: until the total shows", estraiTotale);
        rigaMs("another program's delete, scrolled to: longest the loop was kept", ricontoBlocco);
        rigaMs("another program's delete, scrolled to: until the total shows", ricontoTotale);
        rigaMs("bare count (sqlite3 or libpq), for scale", contaNudo);
        if (ricerca.totaleBolle() != totaleNudo)
            std::fprintf(stderr, "counted again: %d declarations against %d\n", ricerca.totaleBolle(), totaleNudo);
    }
    ricerca.unload();
}

// The keys while the list is counted (--keys): ESTRAI pressed `pressioni`
// times 80 ms apart, and meanwhile Down keys sent to the grid one after the
// other (each 30 ms after the last was drawn); each key timed from being
// sent until handled and the grid drawn after it, as the operator sees it;
// and the time from the first press until the total shows, or until `fine`
// holds when given. Run pinned to one or two processors (taskset) to see a
// window that a count starves.
struct Tasti {
    double attesa = 0, totale = 0;
    int tasti = 0;
};

Tasti tastiDuranteConteggio(CercaboM& ricerca, int pressioni, const std::function<void()>& aMeta = {},
                            const std::function<bool()>& fine = {}) {
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    const auto contata = [&] { return fine ? fine() : totaleMostrato(ricerca); };
    QElapsedTimer orologio;
    orologio.start();
    qint64 inviato = -1, disegnato = 0, massimo = 0;
    bool gestito = false;
    int tasti = 0;
    struct Filtro : QObject {
        std::function<bool(QObject*, QEvent*)> f;
        bool eventFilter(QObject* o, QEvent* e) override { return f(o, e); }
    } filtro;
    filtro.f = [&](QObject* o, QEvent* e) {
        if (o == tabella && e->type() == QEvent::KeyPress && inviato >= 0) gestito = true;
        if (o == tabella->viewport() && e->type() == QEvent::Paint && gestito) {
            // Drawn after the key was handled: the key's whole wait.
            disegnato = orologio.nsecsElapsed();
            massimo = std::max(massimo, disegnato - inviato);
            inviato = -1;
            gestito = false;
            ++tasti;
        }
        return false;
    };
    tabella->installEventFilter(&filtro);
    tabella->viewport()->installEventFilter(&filtro);
    QTimer battito;
    battito.setTimerType(Qt::PreciseTimer);
    battito.setInterval(5);
    QObject::connect(&battito, &QTimer::timeout, [&] {
        const qint64 ora = orologio.nsecsElapsed();
        if (inviato >= 0 || ora - disegnato < 30'000'000) return;
        inviato = ora;
        QCoreApplication::postEvent(tabella, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        QCoreApplication::postEvent(tabella, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
    });
    int premuti = 0;
    QTimer premi;
    premi.setTimerType(Qt::PreciseTimer);
    premi.setInterval(80);
    QObject::connect(&premi, &QTimer::timeout, [&] {
        premiEstrai(ricerca);
        if (++premuti == pressioni) premi.stop();
    });
    // Once, half a second after the first press: the count is under way.
    QTimer meta;
    meta.setSingleShot(true);
    if (aMeta) QObject::connect(&meta, &QTimer::timeout, aMeta);
    premiEstrai(ricerca);
    premuti = 1;
    if (pressioni > 1) premi.start();
    battito.start();
    if (aMeta) meta.start(500);
    if (!attendi([&] { return premuti >= pressioni && contata(); }, kLimiteMs))
        std::fprintf(stderr, "not counted within two minutes\n");
    const double totale = double(orologio.nsecsElapsed()) / 1e9;
    // A key still on its way waited until now at least.
    if (inviato >= 0) massimo = std::max(massimo, orologio.nsecsElapsed() - inviato);
    battito.stop();
    tabella->removeEventFilter(&filtro);
    tabella->viewport()->removeEventFilter(&filtro);
    return {double(massimo) / 1e9, totale, tasti};
}

// The search shown, ESTRAI done once and its total shown, the list with
// the focus: where each run starts from.
void estraiPrima(CercaboM& ricerca) {
    ricerca.show();
    premiEstrai(ricerca);
    if (!attendi([&] { return totaleMostrato(ricerca); }, kLimiteMs)) std::fprintf(stderr, "not counted within two minutes\n");
    ricerca.GridRic.setFocus();
    QCoreApplication::processEvents();
}

// `prove` runs of the two sides of a case (0 and 1) in turn, each first
// every other time, so that neither always finds what the other left;
// `dopo` after both sides of each run.
void aTurno(int prove, const std::function<void(int lato)>& prova, const std::function<void()>& dopo = {}) {
    for (int i = 0; i < prove; ++i) {
        for (int k = 0; k < 2; ++k) prova((i % 2 == 0) ? k : 1 - k);
        if (dopo) dopo();
    }
}

void tastiInConteggio(int prove) {
    CercaboM ricerca;
    estraiPrima(ricerca);
    std::vector<double> attese[2], totali[2];
    int tasti = 0;
    aTurno(prove, [&](int quale) {
            const Tasti t = tastiDuranteConteggio(ricerca, quale == 0 ? 1 : 3);
            attese[quale].push_back(t.attesa);
            totali[quale].push_back(t.totale);
            tasti += t.tasti;
            // Settled before the next run.
            riposa(300);
        });
    std::printf("keys sent to the grid while the list is counted, median of %d runs [range], %d keys in all "
                "(goals: a key within 100 ms, three presses within 1.5 times one)\n",
                prove, tasti);
    rigaMs("ESTRAI once: longest wait of a key until handled and drawn", attese[0]);
    rigaMs("ESTRAI once: until the total shows", totali[0]);
    rigaMs("ESTRAI three times 80 ms apart: longest wait of a key", attese[1]);
    rigaMs("ESTRAI three times 80 ms apart: until the total shows", totali[1]);
    ricerca.unload();
}

// ---- Another computer's programs, and the program's own writes ----

// The processors this program is not given: another computer's program
// runs there, taking none of the program's time (none when the program has
// every processor; then they share them).
const cpu_set_t& altriProcessori() {
    static const cpu_set_t altri = [] {
        cpu_set_t miei, fuori;
        CPU_ZERO(&fuori);
        if (sched_getaffinity(0, sizeof miei, &miei) != 0) return fuori;
        const long n = sysconf(_SC_NPROCESSORS_ONLN);
        for (int c = 0; c < n && c < CPU_SETSIZE; ++c)
            if (!CPU_ISSET(c, &miei)) CPU_SET(c, &fuori);
        return fuori;
    }();
    return altri;
}

// Another computer's program: this program run again with `argomenti`, on
// the processors the program is not given.
void avviaAltrove(QProcess& p, const QStringList& argomenti) {
    if (CPU_COUNT(&altriProcessori()) > 0)
        p.setChildProcessModifier([] { sched_setaffinity(0, sizeof(cpu_set_t), &altriProcessori()); });
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), argomenti);
}

// Another computer's program opens the file as sqlite3 does, waiting up to
// 30 s for it to be free; none, and the failure told, when it cannot.
sqlite3* apriAltrove(const char* file, const char* cosa) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "the other computer's %s: %s\n", cosa, sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 30000);
    return db;
}

// What another computer's program writes, each in a transaction of its own
// as sqlite3 writes it: a save of one declaration (the first by key, its
// header written again as it is), and a move of one to the next place in
// the file, as a VACUUM or a delete and insert of the same declaration
// leaves it. Neither changes the number of declarations.
constexpr const char* kSalvataggio = "BEGIN IMMEDIATE; UPDATE ModelloBase SET Bol08Destinatario1 = Bol08Destinatario1 "
                                     "WHERE BolKey = (SELECT min(BolKey) FROM ModelloBase); COMMIT";
// The same save with no sync of the disk: its commit holds the file a
// moment, so that its longest wait is for the program's reads, not for
// what the machine's disk takes.
constexpr const char* kSalvataggioSenzaSync = "PRAGMA synchronous = OFF; BEGIN IMMEDIATE; UPDATE ModelloBase SET "
                                              "Bol08Destinatario1 = Bol08Destinatario1 WHERE BolKey = (SELECT min(BolKey) "
                                              "FROM ModelloBase); COMMIT";
constexpr const char* kSpostamento = "BEGIN IMMEDIATE; UPDATE ModelloBase SET rowid = (SELECT max(rowid) FROM ModelloBase) + 1 "
                                     "WHERE rowid = (SELECT min(rowid) FROM ModelloBase); COMMIT";

// Another computer's save (--save FILE): one declaration saved, waiting up
// to 30 s for the file; prints how long it waited, in milliseconds, or
// fails.
int salvaAltrove(const char* file) {
    sqlite3* db = apriAltrove(file, "save");
    if (!db) return 1;
    const auto inizio = std::chrono::steady_clock::now();
    const int rc = sqlite3_exec(db, kSalvataggio, nullptr, nullptr, nullptr);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inizio).count();
    if (rc != SQLITE_OK) std::fprintf(stderr, "the other computer's save: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    if (rc != SQLITE_OK) return 1;
    std::printf("%.1f\n", ms);
    return 0;
}

// Another computer's program that writes `scrittura` every `ms`
// milliseconds (--move FILE: a move every 200 ms; --save-every MS FILE: a
// save), until its input closes; then prints its writes, the writes that
// failed and the longest a write took, its wait for the file included (in
// milliseconds).
int scriviACadenza(const char* file, int ms, const char* scrittura) {
    sqlite3* db = apriAltrove(file, "writes");
    if (!db) return 1;
    int fatti = 0, falliti = 0;
    double massimo = 0;
    using Orologio = std::chrono::steady_clock;
    auto prossimo = Orologio::now();
    for (;;) {
        prossimo = std::max(prossimo, Orologio::now()) + std::chrono::milliseconds(ms);
        for (auto ora = Orologio::now(); ora < prossimo; ora = Orologio::now()) {
            pollfd p{0, POLLIN, 0};
            if (::poll(&p, 1, int(std::chrono::ceil<std::chrono::milliseconds>(prossimo - ora).count())) <= 0) continue;
            char c = 0;
            if (::read(0, &c, 1) <= 0) {
                sqlite3_close(db);
                std::printf("%d %d %.1f\n", fatti, falliti, massimo);
                return 0;
            }
        }
        const auto inizio = Orologio::now();
        const int rc = sqlite3_exec(db, scrittura, nullptr, nullptr, nullptr);
        massimo = std::max(massimo, std::chrono::duration<double, std::milli>(Orologio::now() - inizio).count());
        if (rc == SQLITE_OK) {
            ++fatti;
        } else {
            ++falliti;
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
}

// The other computer's program (scriviACadenza) told to end: its writes,
// the writes that failed and its longest, in seconds, added to the run's.
void fineAltrove(QProcess& altro, int& fatti, int& falliti, std::vector<double>& piuLunghi) {
    altro.closeWriteChannel();
    if (!altro.waitForFinished(60000)) std::fprintf(stderr, "the other computer's saves did not end\n");
    const QList<QByteArray> esito = altro.readAllStandardOutput().trimmed().split(' ');
    if (altro.exitCode() != 0 || esito.size() < 3) std::fprintf(stderr, "the other computer's saves failed\n");
    fatti += esito.value(0).toInt();
    falliti += esito.value(1).toInt();
    piuLunghi.push_back(esito.value(2).toDouble() / 1000);
}

// The whole list counted bare (sqlite3), for scale: the seconds it took.
double contoNudo(const Nuda& nuda) {
    return bench::seconds([&] { nuda(ConteggioBolle(CriteriBolle{}), [](Valori, const Colonne&) {}); });
}

// A line of the times of the runs that showed what was waited for, the
// others (`mancate`) told as none within `limiteMs`; `dopo` after them.
void rigaEntro(const char* cosa, const std::vector<double>& v, int mancate, qint64 limiteMs, const QString& dopo = {}) {
    if (v.empty()) {
        std::printf("  %-62s none within %lld s\n", cosa, limiteMs / 1000);
        return;
    }
    const QString resto = mancate > 0 ? dopo + QStringLiteral(", %1 runs more none within %2 s").arg(mancate).arg(limiteMs / 1000) : dopo;
    rigaMs(cosa, v, resto.toUtf8().constData());
}

// The criteria of a search in the form's fields, the others empty. The
// office is checked against the offices' table only when the operator
// leaves its field: set here, it is taken as it is.
void mettiCriteri(CercaboM& ricerca, const CriteriBolle& c) {
    const auto data = [&](int primo, double giorno) {
        const QDate d = QDate(1899, 12, 30).addDays(qint64(giorno));
        ricerca.Btxt(primo).setText(giorno > 0 ? d.toString("dd") : QString());
        ricerca.Btxt(primo + 1).setText(giorno > 0 ? d.toString("MM") : QString());
        ricerca.Btxt(primo + 2).setText(giorno > 0 ? d.toString("yyyy") : QString());
    };
    ricerca.Btxt(1).setText(c.esportatore);
    ricerca.Btxt(19).setText(c.dogana);
    ricerca.Btxt(20).setText(c.taric);
    ricerca.Btxt(21).setText(c.addizionale1);
    ricerca.Btxt(22).setText(c.addizionale2);
    ricerca.Btxt(30).setText(c.registro);
    ricerca.Btxt(31).setText(c.numeroDa > 0 ? QString::number(c.numeroDa) : QString());
    ricerca.Btxt(32).setText(c.numeroA > 0 ? QString::number(c.numeroA) : QString());
    data(33, c.dataDa);
    data(36, c.dataA);
}

// A count given up: a search of a register that none has stops it, as
// pressing ESTRAI again does, and counts nothing after it; then the
// `criteri` are in the fields again. So a count still under way takes no
// processor from what is timed next.
void lasciaConteggio(CercaboM& ricerca, const CriteriBolle& criteri) {
    CriteriBolle nessuna;
    nessuna.registro = QStringLiteral("NESSUNO");
    mettiCriteri(ricerca, nessuna);
    premiEstrai(ricerca);
    if (!attendi([&] { return totaleMostrato(ricerca); }, kLimiteMs)) std::fprintf(stderr, "the search of no declaration showed no total\n");
    mettiCriteri(ricerca, criteri);
}

// The saves while the list is counted: ESTRAI pressed once, keys sent as
// tastiDuranteConteggio sends them, and half a second later another
// computer's save of one declaration (salvaAltrove); medians of `prove`
// runs of how long the save waited, of the longest wait of a key and of
// the time until the total shows. A save that failed, or that was not made
// (the total shown within half a second), is counted apart. With `ampia`,
// the save behind the count of that broad criterion, which may take
// minutes: the keys until the save has ended, and the count then given up.
void salvataggiInConteggio(CercaboM& ricerca, int prove, const QString& file, const bench::SearchCase* ampia = nullptr) {
    if (ampia) mettiCriteri(ricerca, ampia->criteria);
    std::vector<double> salvataggi, attese, totali;
    int fallite = 0, nonFatte = 0;
    for (int i = 0; i < prove; ++i) {
        QProcess altro;
        bool avviato = false;
        const auto salvato = [&] { return avviato && altro.state() == QProcess::NotRunning; };
        const Tasti t = tastiDuranteConteggio(
            ricerca, 1,
            [&] {
                avviaAltrove(altro, {QStringLiteral("--save"), file});
                avviato = true;
            },
            ampia ? std::function<bool()>(salvato) : std::function<bool()>());
        // Ended already, or not yet: its own end says how it went.
        if (avviato && altro.state() != QProcess::NotRunning) altro.waitForFinished(60000);
        bool letto = false;
        const double ms = avviato ? altro.readAllStandardOutput().trimmed().toDouble(&letto) : 0;
        if (!avviato) ++nonFatte;
        else if (altro.exitStatus() != QProcess::NormalExit || altro.exitCode() != 0 || !letto) ++fallite;
        else salvataggi.push_back(ms / 1000);
        attese.push_back(t.attesa);
        totali.push_back(t.totale);
        // Settled before the next run: a count again after the save
        // included, or the broad count given up.
        if (ampia) lasciaConteggio(ricerca, ampia->criteria);
        riposa(300);
        if (!attendi([&] { return totaleMostrato(ricerca); }, kLimiteMs)) std::fprintf(stderr, "not counted within two minutes\n");
    }
    if (ampia) std::printf("another computer's save behind the count of the %s, median of %d runs [range] ", ampia->name, prove);
    else std::printf("another computer's save while the list is counted, median of %d runs [range] ", prove);
    std::printf("(goals: the save within 500 ms, a key within 100 ms)\n");
    const QByteArray esito = QStringLiteral(", %1 failed, %2 not made").arg(fallite).arg(nonFatte).toUtf8();
    rigaMs("the other computer's save of one declaration: waited", salvataggi, esito.constData());
    rigaMs(ampia ? "longest wait of a key until handled and drawn, until the save" : "longest wait of a key until handled and drawn",
           attese);
    if (!ampia) rigaMs("until the total shows", totali);
    mettiCriteri(ricerca, CriteriBolle{});
}

// The operator's own delete: the list of the empty search, X SELEZIONA,
// the cursor `giu` rows down, C and Sì to the question; the longest turn of
// the window's event loop from the key until the total shows one less, and
// the time until then; beside the bare count of the whole list, run after
// each. The cursor goes down as the scroll bar dragged there and the row at
// its top clicked take it: the grid's top row and row set at once (Page
// Down would take ten thousand keys, Ctrl+End goes to the last row).
void cancellazioniProprie(CercaboM& ricerca, int prove, const Nuda& nuda, int giu) {
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    std::vector<double> blocchi, totali, nudi;
    int sbagliate = 0;
    const int riga = 1 + giu;
    for (int i = 0; i < prove; ++i) {
        premiEstrai(ricerca);
        if (!attendi([&] { return righeMostrate(ricerca) && totaleMostrato(ricerca); }, kLimiteMs))
            std::fprintf(stderr, "not counted within two minutes\n");
        // X SELEZIONA, unless the cursor is in the list already: the button
        // then leads back to the criteria.
        if (ricerca.CmdRSeleziona.caption().contains(QLatin1String("SELEZIONA"))) ricerca.click(ricerca.CmdRSeleziona);
        else ricerca.GridRic.setFocus();
        ricerca.GridRic.setTopRow(riga);
        ricerca.GridRic.setRow(riga);
        // Until the row is drawn as read: a row not read shows a question mark.
        if (!attendi(
                [&] {
                    const QString c = ricerca.GridRic.textMatrix(riga, 0).trimmed();
                    return !c.isEmpty() && c != QLatin1String("?");
                },
                kLimiteMs))
            std::fprintf(stderr, "row %d not shown within two minutes\n", riga);
        tabella->viewport()->repaint();
        riposa(100);
        const int prima = totaleDelPannello(ricerca);
        const Blocco b = bloccoDelCiclo(
            [&] {
                QCoreApplication::postEvent(tabella, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c")));
                QCoreApplication::postEvent(tabella, new QKeyEvent(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier, QStringLiteral("c")));
            },
            [&] { return prima > 0 && totaleDelPannello(ricerca) == prima - 1; });
        if (!b.fatto) ++sbagliate;
        blocchi.push_back(b.massimo);
        totali.push_back(b.fino);
        riposa(300);
        nudi.push_back(contoNudo(nuda));
    }
    if (giu == 0)
        std::printf("the operator's own delete (C, Sì) on the list's first row, median of %d runs [range] "
                    "(goal: the loop never kept over 100 ms)\n",
                    prove);
    else
        std::printf("the operator's own delete (C, Sì) after X SELEZIONA and %d rows down, median of %d runs [range] "
                    "(goal: the loop never kept over 100 ms)\n",
                    giu, prove);
    if (sbagliate > 0) std::fprintf(stderr, "the own delete: %d runs without the total one less\n", sbagliate);
    rigaMs("longest the event loop was kept, from the key", blocchi);
    rigaMs("until the total shows one less", totali);
    rigaMs("bare count of the whole list (sqlite3), for scale", nudi);
}

// The typical criteria and the broad ones, each put in the form's fields
// and searched from ESTRAI until its total shows: the time, and the longest
// turn of the window's event loop meanwhile; beside the bare count of the
// same criteria and of the empty search (sqlite3), in turn with the search.
// A broad count is waited for up to kLimiteLargoMs; a run that showed no
// total by then is told, and its count given up before the bare ones run.
void conteggiCriteri(CercaboM& ricerca, int prove, const Nuda& nuda, int bolle) {
    std::printf("the typical criteria and broad ones (a third of the archive), ESTRAI until the total shows, median of %d runs "
                "in turn [range]; beside the bare count (%s) of the same criteria and of the empty search (goals: the loop "
                "never kept over 100 ms, a broad criterion's total within 1.5 times the empty search's bare count)\n",
                prove, nudo());
    const auto tipici = bench::declarationSearchCases(kPrimoGiorno);
    const auto ampi = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle);
    for (const bool ampio : {false, true})
        for (const bench::SearchCase& c : ampio ? ampi : tipici) {
            const qint64 limite = ampio ? kLimiteLargoMs : kLimiteMs;
            mettiCriteri(ricerca, c.criteria);
            std::vector<double> totali, blocchi, nudi, vuoti;
            int totale = -1, totaleNudo = 0, mancate = 0;
            bench::interleaved(
                prove,
                [&] {
                    const Blocco b = bloccoDelCiclo([&] { premiEstrai(ricerca); }, [&] { return totaleMostrato(ricerca); }, limite);
                    blocchi.push_back(b.massimo);
                    if (b.fatto) {
                        totali.push_back(b.fino);
                        totale = totaleDelPannello(ricerca);
                    } else {
                        ++mancate;
                        lasciaConteggio(ricerca, c.criteria);
                    }
                    return b.fino;
                },
                [&] {
                    nudi.push_back(bench::seconds([&] {
                        nuda(ConteggioBolle(c.criteria), [&](Valori v, const Colonne&) { totaleNudo = v[1].toInt(); });
                    }));
                    vuoti.push_back(contoNudo(nuda));
                    return nudi.back();
                });
            if (totale >= 0 && totale != totaleNudo) std::fprintf(stderr, "%s: %d declarations against %d\n", c.name, totale, totaleNudo);
            std::printf("  %s, %d declarations\n", c.name, totaleNudo);
            const QString volte = QStringLiteral(", %1x the empty search's bare count")
                                      .arg(bench::figuresOf(totali).median / bench::figuresOf(vuoti).median, 0, 'f', 2);
            rigaEntro("  ESTRAI: until the total shows", totali, mancate, limite, volte);
            rigaMs("  ESTRAI: longest the event loop was kept", blocchi);
            rigaMs(QStringLiteral("  bare count of the same criteria (%1)").arg(QLatin1String(nudo())).toUtf8().constData(), nudi);
            rigaMs(QStringLiteral("  bare count of the empty search (%1)").arg(QLatin1String(nudo())).toUtf8().constData(), vuoti);
        }
    mettiCriteri(ricerca, CriteriBolle{});
}

// Another computer's program writing at its pace (`argomenti`: --move, or
// --save-every MS; `cosa` says which) while the operator pressed ESTRAI
// once, the criteria empty, and touches nothing: the program's processor
// time over the `secondi` s from the press; then, once the other program
// has stopped, the time until the total shows the archive's number
// (neither moves nor saves change it) and changes no more, watched for
// 15 s; beside the bare count of the whole list, run before each.
void scrittureAltrove(CercaboM& ricerca, int prove, const Nuda& nuda, const QStringList& argomenti, const QString& cosa,
                      int secondi) {
    std::vector<double> processore, assestamenti, nudi;
    std::vector<int> scritture;
    int mai = 0, fallite = 0;
    for (int i = 0; i < prove; ++i) {
        // The archive still: its total as the search shows it.
        premiEstrai(ricerca);
        if (!attendi([&] { return totaleMostrato(ricerca); }, kLimiteMs)) std::fprintf(stderr, "not counted within two minutes\n");
        const QString giusto = ricerca.StatusBar1.panelText(1);
        nudi.push_back(contoNudo(nuda));
        QProcess altro;
        avviaAltrove(altro, argomenti);
        if (!altro.waitForStarted(10000)) std::fprintf(stderr, "the other computer's writes did not start\n");
        riposa(300);
        const double prima = secondiDiProcessore();
        premiEstrai(ricerca);
        riposa(secondi * 1000);
        processore.push_back(secondiDiProcessore() - prima);
        altro.closeWriteChannel();
        QElapsedTimer dopo;
        dopo.start();
        QString mostrato = ricerca.StatusBar1.panelText(1);
        qint64 cambiato = 0;
        QTimer guarda;
        guarda.setTimerType(Qt::PreciseTimer);
        QObject::connect(&guarda, &QTimer::timeout, [&] {
            if (ricerca.StatusBar1.panelText(1) == mostrato) return;
            mostrato = ricerca.StatusBar1.panelText(1);
            cambiato = dopo.elapsed();
        });
        guarda.start(5);
        riposa(15000);
        guarda.stop();
        if (mostrato == giusto) assestamenti.push_back(double(cambiato) / 1000);
        else ++mai;
        if (altro.state() != QProcess::NotRunning) altro.waitForFinished(60000);
        const QList<QByteArray> esito = altro.readAllStandardOutput().trimmed().split(' ');
        if (altro.exitCode() != 0 || esito.size() < 2) std::fprintf(stderr, "the other computer's writes failed\n");
        scritture.push_back(esito.value(0).toInt());
        fallite += esito.value(1).toInt();
    }
    std::sort(scritture.begin(), scritture.end());
    const bench::Figures cpu = bench::figuresOf(processore);
    std::printf("another computer's program %s, ESTRAI pressed once, median of %d runs [range] "
                "(%d writes a run, %d failed in all; goals: a quarter of one processor, the total within 3 s)\n",
                qPrintable(cosa), prove, scritture.empty() ? 0 : scritture[scritture.size() / 2], fallite);
    const QByteArray tempo = QStringLiteral("the program's processor time over %1 s").arg(secondi).toUtf8();
    std::printf("  %-62s %8.2f s [%.2f-%.2f] (%.0f%% of one processor)\n", tempo.constData(), cpu.median, cpu.min, cpu.max,
                cpu.median / secondi * 100);
    rigaEntro("after the writes stop: until the total is the archive's and stays", assestamenti, mai, 15000);
    rigaMs("bare count of the whole list (sqlite3), for scale", nudi);
}

// ---- The window while a read may grow with the list (--window) ----

// The grid's columns the list is sorted by: the exporter's name, the
// tariff code, the latest outcome's number and its MRN.
constexpr int kColonnaEsportatore = 2, kColonnaTaric = 10, kColonnaEsito = 14, kColonnaMrn = 16;

// A key as the operator presses it, sent to the grid.
void premiTasto(CercaboM& ricerca, int tasto, Qt::KeyboardModifiers modi = Qt::NoModifier) {
    QWidget* tabella = widgetOf(ricerca.GridRic);
    QCoreApplication::postEvent(tabella, new QKeyEvent(QEvent::KeyPress, tasto, modi));
    QCoreApplication::postEvent(tabella, new QKeyEvent(QEvent::KeyRelease, tasto, modi));
}

// Row `r` of the grid shows a declaration: read, not blank, not the mark of
// a row that could not be read.
bool rigaMostrata(const CercaboM& ricerca, int r) {
    if (r < 1 || r >= ricerca.GridRic.rows()) return false;
    const QString c = ricerca.GridRic.textMatrix(r, 0).trimmed();
    return !c.isEmpty() && c != QLatin1String("?");
}

// A press on the header of `colonna` with `pulsante` (left ascending,
// right descending), the panel cleared first as ESTRAI clears it; done
// when the first rows in the new order show.
void premiIntestazione(CercaboM& ricerca, int colonna, int pulsante) {
    int x = 10;
    for (int c = 0; c < colonna; ++c) x += ricerca.GridRic.colWidth(c);
    ricerca.StatusBar1.setPanelText(1, QString());
    ricerca.mouseDown(ricerca.GridRic, pulsante, 0, x, 100);
    ricerca.mouseUp(ricerca.GridRic, pulsante, 0, x, 100);
}

// The list put back in the order of the declarations' keys, as the form
// opens with: the order a header press sets stays for the searches after,
// and a press on the order already in use sorts nothing. Every case that
// presses a header calls this once done, so that its next press sorts.
void rimettiOrdine(CercaboM& ricerca) {
    premiIntestazione(ricerca, 0, vbLeftButton);
    if (!attendi([&] { return righeMostrate(ricerca) && totaleMostrato(ricerca); }, kLimiteLargoMs))
        std::fprintf(stderr, "the order by key: no rows, the panel shows \"%s\"\n", qPrintable(ricerca.StatusBar1.panelText(1)));
}

// The search of the criteria in the fields, ESTRAI pressed and its total
// waited for, then sorted by `colonna` with `pulsante` (none when
// `colonna` is negative) and its first rows and total waited for; the
// grid then has the focus, the cursor on the first row.
void listaOrdinata(CercaboM& ricerca, int colonna, int pulsante, qint64 limite = kLimiteLargoMs) {
    premiEstrai(ricerca);
    if (!attendi([&] { return totaleMostrato(ricerca); }, limite)) std::fprintf(stderr, "not counted within %lld s\n", limite / 1000);
    if (colonna >= 0) {
        premiIntestazione(ricerca, colonna, pulsante);
        if (!attendi([&] { return righeMostrate(ricerca) && totaleMostrato(ricerca); }, limite))
            std::fprintf(stderr, "not sorted within %lld s: the panel shows \"%s\", the first row \"%s\"\n", limite / 1000,
                         qPrintable(ricerca.StatusBar1.panelText(1)), qPrintable(ricerca.GridRic.textMatrix(1, 0)));
    }
    ricerca.GridRic.setFocus();
    QCoreApplication::processEvents();
}

// The bare count of `criteri`, in seconds; its total in `totale` when given.
double contaCriteriNudi(const Nuda& nuda, const CriteriBolle& criteri, int* totale = nullptr) {
    return bench::seconds([&] {
        nuda(ConteggioBolle(criteri), [&](Valori v, const Colonne&) {
            if (totale) *totale = v[1].toInt();
        });
    });
}

// The window's longest turn over the `ms` milliseconds after what was
// waited for showed: the reads a jump left to do once its rows are on
// screen (the pages beside them, the count again).
double bloccoPoi(int ms) {
    QElapsedTimer orologio;
    orologio.start();
    return bloccoDelCiclo([] {}, [&] { return orologio.elapsed() >= ms; }).massimo;
}

// The two orders the office's list is sorted by: the exporter's name (an
// index gives it) and the tariff code (none does).
struct OrdineUfficio {
    const char* nome;
    int colonna, pulsante;
};
const OrdineUfficio kOrdiniUfficio[] = {{"the exporter's name (right button)", kColonnaEsportatore, vbRightButton},
                                        {"the tariff code (left button)", kColonnaTaric, vbLeftButton}};
// Those two, and two columns of the latest outcome, which no index orders:
// their first and last rows come from every slice of the headers.
const OrdineUfficio kOrdiniConEsito[] = {kOrdiniUfficio[0], kOrdiniUfficio[1],
                                           {"the outcome's number (left button)", kColonnaEsito, vbLeftButton},
                                           {"the MRN (right button)", kColonnaMrn, vbRightButton}};

// A broad list (the customs office of a third) sorted by the exporter's
// name (the header's right button: descending), by the tariff code (left:
// ascending) and by two columns of the latest outcome, each run a new
// search: the header press until its
// first rows show; Ctrl+End until the last row shows; then, back at the
// top with Ctrl+Home, the scroll bar dragged to the middle until the rows
// there show. Each with the window's longest turn, the jumps' also over the
// 2 s after; beside the bare count of
// the same criteria, in turn with the runs. The list's later pages in an
// order no index gives are where a read on the window's thread may sort
// every match.
void ordinateAmpie(CercaboM& ricerca, int prove, const Nuda& nuda, int bolle) {
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    const bench::SearchCase ufficio = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle).front();
    const auto& ordini = kOrdiniConEsito;
    std::printf("the %s sorted, a new search each run, median of %d runs in turn [range]; beside the bare count (%s) of the "
                "same criteria (goal: the loop never kept over 100 ms)\n",
                ufficio.name, prove, nudo());
    mettiCriteri(ricerca, ufficio.criteria);
    for (const auto& o : ordini) {
        std::vector<double> intestazione, intestazioneFino, fine, fineFino, finePoi, meta, metaFino, metaPoi, nudi;
        int totaleNudo = 0, righe = 0;
        bench::interleaved(
            prove,
            [&] {
                listaOrdinata(ricerca, -1, 0);
                const Blocco h = bloccoDelCiclo([&] { premiIntestazione(ricerca, o.colonna, o.pulsante); },
                                                [&] { return righeMostrate(ricerca); }, kLimiteLargoMs);
                intestazione.push_back(h.massimo);
                intestazioneFino.push_back(h.fino);
                if (!attendi([&] { return totaleMostrato(ricerca); }, kLimiteLargoMs)) std::fprintf(stderr, "not counted after the sort\n");
                ricerca.GridRic.setFocus();
                riposa(100);
                righe = ricerca.GridRic.rows() - 1;
                const Blocco e = bloccoDelCiclo([&] { premiTasto(ricerca, Qt::Key_End, Qt::ControlModifier); },
                                                [&] {
                                                    const int ultima = ricerca.GridRic.rows() - 1;
                                                    return ricerca.GridRic.row() == ultima && rigaMostrata(ricerca, ultima);
                                                });
                fine.push_back(e.massimo);
                fineFino.push_back(e.fino);
                finePoi.push_back(bloccoPoi(2000));
                premiTasto(ricerca, Qt::Key_Home, Qt::ControlModifier);
                if (!attendi([&] { return ricerca.GridRic.row() == 1 && rigaMostrata(ricerca, 1); }, kLimiteMs))
                    std::fprintf(stderr, "Ctrl+Home: the first row not shown\n");
                tabella->viewport()->repaint();
                riposa(100);
                // As a drag leaves it: the slider held, moved, let go.
                QScrollBar* barra = tabella->verticalScrollBar();
                const Blocco m = bloccoDelCiclo(
                    [&] {
                        barra->setSliderDown(true);
                        barra->setSliderPosition(barra->maximum() / 2);
                        barra->setSliderDown(false);
                    },
                    [&] {
                        const int r = tabella->rowAt(0);
                        return r > 1 && rigaMostrata(ricerca, r) && rigaMostrata(ricerca, tabella->rowAt(tabella->viewport()->height() - 1));
                    });
                meta.push_back(m.massimo);
                metaFino.push_back(m.fino);
                metaPoi.push_back(bloccoPoi(2000));
                rimettiOrdine(ricerca);
                return m.fino;
            },
            [&] {
                nudi.push_back(contaCriteriNudi(nuda, ufficio.criteria, &totaleNudo));
                return nudi.back();
            });
        std::printf("  sorted by %s, %d declarations in %d rows\n", o.nome, totaleNudo, righe);
        rigaMs("  header press: longest the event loop was kept", intestazione);
        rigaMs("  header press: until the first rows show", intestazioneFino);
        rigaMs("  Ctrl+End: longest the event loop was kept", fine);
        rigaMs("  Ctrl+End: until the last row shows", fineFino);
        rigaMs("  Ctrl+End: longest turn in the 2 s after the row shows", finePoi);
        rigaMs("  scroll bar dragged to the middle: longest the loop was kept", meta);
        rigaMs("  scroll bar dragged to the middle: until the rows show", metaFino);
        rigaMs("  dragged to the middle: longest turn in the 2 s after", metaPoi);
        rigaMs(QStringLiteral("  bare count of the same criteria (%1)").arg(QLatin1String(nudo())).toUtf8().constData(), nudi);
    }
    mettiCriteri(ricerca, CriteriBolle{});
}

// The operator's own delete in a list sorted by the tariff code (the codes
// of one first digit, a header press with the left button), each run a new
// search: Down twice, C and Sì to the question; the window's longest turn
// from C until the total shows one less, and the time until then; beside
// the bare count of the same criteria. The rows around the cursor are read
// again in an order computed for each declaration.
void cancellazioneOrdinata(CercaboM& ricerca, int prove, const Nuda& nuda, int bolle) {
    const bench::SearchCase taric = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle)[2];
    mettiCriteri(ricerca, taric.criteria);
    std::vector<double> blocchi, totali, nudi;
    int sbagliate = 0, totaleNudo = 0;
    bench::interleaved(
        prove,
        [&] {
            listaOrdinata(ricerca, kColonnaTaric, vbLeftButton);
            if (ricerca.CmdRSeleziona.caption().contains(QLatin1String("SELEZIONA"))) ricerca.click(ricerca.CmdRSeleziona);
            else ricerca.GridRic.setFocus();
            for (int giu = 0; giu < 2; ++giu) {
                const int da = ricerca.GridRic.row();
                premiTasto(ricerca, Qt::Key_Down);
                if (!attendi([&] { return ricerca.GridRic.row() == da + 1 && rigaMostrata(ricerca, da + 1); }, kLimiteMs))
                    std::fprintf(stderr, "Down: the cursor did not move\n");
            }
            widgetOf(ricerca.GridRic)->repaint();
            riposa(100);
            const int prima = totaleDelPannello(ricerca);
            const Blocco b = bloccoDelCiclo(
                [&] {
                    QWidget* t = widgetOf(ricerca.GridRic);
                    QCoreApplication::postEvent(t, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c")));
                    QCoreApplication::postEvent(t, new QKeyEvent(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier, QStringLiteral("c")));
                },
                [&] { return prima > 0 && totaleDelPannello(ricerca) == prima - 1; }, kLimiteLargoMs);
            if (!b.fatto) ++sbagliate;
            blocchi.push_back(b.massimo);
            totali.push_back(b.fino);
            riposa(300);
            rimettiOrdine(ricerca);
            return b.fino;
        },
        [&] {
            nudi.push_back(contaCriteriNudi(nuda, taric.criteria, &totaleNudo));
            return nudi.back();
        });
    std::printf("the operator's own delete (C, Sì) in the list of the %s sorted by the tariff code, Down twice first, a new "
                "search each run, median of %d runs in turn [range] (goal: the loop never kept over 100 ms)\n",
                taric.name, prove);
    if (sbagliate > 0) std::fprintf(stderr, "the own delete: %d runs without the total one less\n", sbagliate);
    std::printf("  %d declarations after the last delete\n", totaleNudo);
    rigaMs("longest the event loop was kept, from the key", blocchi);
    rigaMs("until the total shows one less", totali);
    rigaMs(QStringLiteral("bare count of the same criteria (%1), for scale").arg(QLatin1String(nudo())).toUtf8().constData(), nudi);
    mettiCriteri(ricerca, CriteriBolle{});
}

// ESTRAI with an additional code held by few declarations and by none: the
// window's longest turn until the total shows, and the time; then, for the
// rare code, a header press sorting the list by the tariff code; beside
// the bare count of the same criteria. The tariff codes' index finds no
// additional code: whatever reads every article to learn that they are few
// does so on the window's thread unless it is bounded.
void addizionaliRare(CercaboM& ricerca, int prove, const Nuda& nuda) {
    std::printf("ESTRAI with a rare additional code and with an absent one, median of %d runs in turn [range]; beside the bare "
                "count (%s) of the same criteria (goal: the loop never kept over 100 ms)\n",
                prove, nudo());
    for (const char* codice : {bench::kRareAdditionalCode, bench::kAbsentAdditionalCode}) {
        const bool raro = std::strcmp(codice, bench::kRareAdditionalCode) == 0;
        CriteriBolle c;
        c.addizionale1 = QLatin1String(codice);
        mettiCriteri(ricerca, c);
        std::vector<double> blocchi, totali, intestazione, nudi;
        int totaleNudo = 0, totale = -1;
        bench::interleaved(
            prove,
            [&] {
                const Blocco b = bloccoDelCiclo([&] { premiEstrai(ricerca); }, [&] { return totaleMostrato(ricerca); });
                blocchi.push_back(b.massimo);
                totali.push_back(b.fino);
                totale = totaleDelPannello(ricerca);
                if (raro) {
                    const Blocco h = bloccoDelCiclo([&] { premiIntestazione(ricerca, kColonnaTaric, vbLeftButton); },
                                                    [&] { return righeMostrate(ricerca); });
                    intestazione.push_back(h.massimo);
                    rimettiOrdine(ricerca);
                }
                return b.fino;
            },
            [&] {
                nudi.push_back(contaCriteriNudi(nuda, c, &totaleNudo));
                return nudi.back();
            });
        if (totale != totaleNudo) std::fprintf(stderr, "additional code %s: %d declarations against %d\n", codice, totale, totaleNudo);
        std::printf("  additional code %s, %d declarations\n", codice, totaleNudo);
        rigaMs("  ESTRAI: longest the event loop was kept", blocchi);
        rigaMs("  ESTRAI: until the total shows", totali);
        if (raro) rigaMs("  header press (tariff code): longest the event loop was kept", intestazione);
        rigaMs(QStringLiteral("  bare count of the same criteria (%1)").arg(QLatin1String(nudo())).toUtf8().constData(), nudi);
    }
    mettiCriteri(ricerca, CriteriBolle{});
}

// Another computer's program saving a declaration every 50 ms while the
// operator pressed ESTRAI once, the criteria empty, and the whole list is
// counted, over 5 s from the press: the longest a save waited for the
// file in each run, and the time until a total shows (exact or not); what
// `cosa` says of the file's places. A count that holds the file while it
// reads a slice makes the saves wait that long.
void salvataggiSuiPosti(CercaboM& ricerca, int prove, const QString& file, const char* cosa) {
    std::vector<double> massimi, totali;
    int scritture = 0, fallite = 0, senzaTotale = 0;
    for (int i = 0; i < prove; ++i) {
        premiEstrai(ricerca);
        if (!attendi([&] { return totaleMostrato(ricerca); }, kLimiteMs)) std::fprintf(stderr, "not counted within two minutes\n");
        riposa(300);
        QProcess altro;
        avviaAltrove(altro, {QStringLiteral("--save-every"), QStringLiteral("50"), file});
        if (!altro.waitForStarted(10000)) std::fprintf(stderr, "the other computer's saves did not start\n");
        riposa(300);
        QElapsedTimer orologio;
        orologio.start();
        premiEstrai(ricerca);
        qint64 mostrato = -1;
        static const QRegularExpression cifra(QStringLiteral("[0-9]"));
        QTimer guarda;
        guarda.setTimerType(Qt::PreciseTimer);
        QObject::connect(&guarda, &QTimer::timeout, [&] {
            if (mostrato < 0 && ricerca.StatusBar1.panelText(1).contains(cifra))
                mostrato = orologio.elapsed();
        });
        guarda.start(5);
        riposa(5000);
        guarda.stop();
        altro.closeWriteChannel();
        if (altro.state() != QProcess::NotRunning) altro.waitForFinished(60000);
        const QList<QByteArray> esito = altro.readAllStandardOutput().trimmed().split(' ');
        if (altro.exitCode() != 0 || esito.size() < 3) std::fprintf(stderr, "the other computer's saves failed\n");
        scritture += esito.value(0).toInt();
        fallite += esito.value(1).toInt();
        massimi.push_back(esito.value(2).toDouble() / 1000);
        if (mostrato >= 0) totali.push_back(double(mostrato) / 1000);
        else ++senzaTotale;
        // The count after the last save let finish before the next run.
        riposa(500);
        if (!attendi([&] { return totaleMostrato(ricerca); }, kLimiteMs)) std::fprintf(stderr, "not counted within two minutes\n");
    }
    std::printf("another computer's program saving a declaration every 50 ms while the whole list is counted, %s, median of %d "
                "runs [range] (%d saves in all, %d failed; goal: a save within 500 ms, aim 100 ms)\n",
                cosa, prove, scritture, fallite);
    rigaMs("the longest a save waited in a run (5 s from ESTRAI)", massimi);
    rigaEntro("ESTRAI: until a total shows", totali, senzaTotale, 5000);
}

// A copy of the file `file` whose headers' places (the table's rowid, not
// the declaration's key) lie in two blocks, the second half of the rows
// moved 9e18 places up, about 2^63 from the first: as places a program that
// once wrote a row at a place of its own choosing leaves them. Made once
// beside the file, used again after.
QString copiaSparsa(const QString& file) {
    const QString sparsa = file + QStringLiteral(".sparse");
    if (QFileInfo(sparsa).size() > 0) return sparsa;
    QFile::remove(sparsa);
    const double t = bench::seconds([&] {
        {
            // A copy whole, whatever the journal holds yet.
            bench::BareDb db(file);
            db.exec(QStringLiteral("VACUUM INTO '%1'").arg(sparsa).toUtf8().constData());
        }
        bench::BareDb db(sparsa);
        db.exec("UPDATE ModelloBase SET rowid = rowid + 9000000000000000000 "
                "WHERE rowid > (SELECT (min(rowid) + max(rowid)) / 2 FROM ModelloBase)");
    });
    std::printf("the file's copy with its places in two blocks made in %.1f s\n", t);
    return sparsa;
}

// The program's database now the file `file`, as a company's opening
// leaves it.
void apriFile(const QString& file) {
    stato::archivi.DbModelli.close();
    stato::archivi.WsModelli().closeAll();
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(file);
}

// A file of its own of 60,000 declarations (generated as the main file's)
// whose headers' places lie 1,000 apart, evenly, as a program that numbers
// its rows by tens or by thousands leaves them: made once beside `file`,
// used again after, and opened as the program's database.
QString apriDistanziato(const QString& file) {
    const QString distanziato = file + QStringLiteral(".spaced");
    const bool fatto = QFileInfo(distanziato).size() > 0;
    if (!fatto) {
        QFile::remove(distanziato);
        schema::creaArchivio(distanziato, schema::Archivio::Dogana);
    }
    apriFile(distanziato);
    if (fatto) return distanziato;
    const double t = bench::seconds([&] {
        bolle_generate::genera(stato::archivi.DbModelli, kBolleDistanziate);
        // Through the negatives, so that no place is taken twice on the way.
        stato::archivi.DbModelli.execute(QStringLiteral("UPDATE ModelloBase SET rowid = -rowid"));
        stato::archivi.DbModelli.execute(QStringLiteral("UPDATE ModelloBase SET rowid = -rowid * 1000"));
    });
    std::printf("a file of %d declarations with their places 1,000 apart made in %.1f s\n", kBolleDistanziate, t);
    return distanziato;
}

// The whole list counted on a file whose headers' places are evenly spaced
// (apriDistanziato), by the program's count and bare (sqlite3) in turn:
// each side's time, and the slices and the look-ups of the next slice's
// place that the program's count made in its last run. The program's
// database is the file meanwhile.
void postiDistanziati(int prove, const QString& file) {
    const QString distanziato = apriDistanziato(file);
    bench::BareDb nudo(distanziato);
    const Nuda nuda = [&](const Interrogazione& q, const std::function<void(Valori, const Colonne&)>& riga) {
        Colonne k{};
        leggiNudo(nudo, q, k, [&](Valori v) { riga(std::move(v), k); });
    };
    int fette = 0, ricerche = 0, totale = 0, totaleNudo = 0;
    const bench::Pair p = bench::interleaved(
        prove,
        [&] {
            fette = ricerche = 0;
            const vk::ProbeSlot<SondeDati>::Installed sonde(sondeDati, {.dopoEstrazione =
                                                                            [&](const QString& sql) {
                                                                                if (sql.contains(QLatin1String("AS Prossima"))) ++ricerche;
                                                                            },
                                                                        .dopoFetta = [&](const FettaBolle&) { ++fette; }});
            return bench::seconds([&] { totale = ContaElencoBolle(stato::archivi.DbModelli, CriteriBolle{}).n.bolle; });
        },
        [&] { return contaCriteriNudi(nuda, CriteriBolle{}, &totaleNudo); });
    if (totale != totaleNudo) std::fprintf(stderr, "the count (%d) is not the bare count (%d)\n", totale, totaleNudo);
    std::printf("the whole list counted, %d declarations whose headers' places are 1,000 apart, median of %d runs in turn "
                "[range]; the program / bare (sqlite3), %d slices and %d look-ups of a slice's place\n",
                totale, prove, fette, ricerche);
    bench::print("the whole list's count", p);
    apriFile(file);
}

// The count on the program's own session, where the server lets the
// program no second one, beside the count apart on a session of its own:
// the tariff codes of one first digit, a new search form each run (the
// program learns of the refusal at its first count), ESTRAI until the total
// shows: the time, the window's longest turn, and meanwhile the grid's
// repaint due 20 ms after the last was drawn, timed from then until drawn
// (how long on average, how many over 100 ms). `collega(true)` puts the program on the session
// that is let no other, `collega(false)` back on the ordinary one.
void sessioneUnica(int prove, const std::function<void(bool)>& collega, int bolle) {
    const bench::SearchCase taric = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle)[2];
    struct Esiti {
        std::vector<double> totali, blocchi, medie, oltre;
        int mancate = 0;
    } esiti[2];
    aTurno(prove, [&](int k) {
            const bool sola = k == 1;
            collega(sola);
            Esiti& e = esiti[k];
            CercaboM ricerca;
            ricerca.show();
            mettiCriteri(ricerca, taric.criteria);
            QCoreApplication::processEvents();
            auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
            QElapsedTimer orologio;
            orologio.start();
            // A repaint is due 20 ms after the last was drawn, and timed
            // from then: a turn that kept the timer from asking is waited.
            qint64 chiesto = -1, dovuto = 0;
            std::vector<double> attese;
            struct Filtro : QObject {
                std::function<void(QEvent*)> f;
                bool eventFilter(QObject*, QEvent* ev) override {
                    f(ev);
                    return false;
                }
            } filtro;
            filtro.f = [&](QEvent* ev) {
                if (ev->type() != QEvent::Paint || chiesto < 0) return;
                const qint64 ora = orologio.nsecsElapsed();
                attese.push_back(double(ora - chiesto) / 1e9);
                chiesto = -1;
                dovuto = ora + 20'000'000;
            };
            tabella->viewport()->installEventFilter(&filtro);
            QTimer ridisegna;
            ridisegna.setTimerType(Qt::PreciseTimer);
            QObject::connect(&ridisegna, &QTimer::timeout, [&] {
                if (chiesto >= 0 || orologio.nsecsElapsed() < dovuto) return;
                chiesto = dovuto;
                tabella->viewport()->update();
            });
            ridisegna.start(5);
            const Blocco b = bloccoDelCiclo([&] { premiEstrai(ricerca); }, [&] { return totaleMostrato(ricerca); }, kLimiteLargoMs);
            ridisegna.stop();
            if (chiesto >= 0) attese.push_back(double(orologio.nsecsElapsed() - chiesto) / 1e9);
            tabella->viewport()->removeEventFilter(&filtro);
            e.blocchi.push_back(b.massimo);
            if (b.fatto) e.totali.push_back(b.fino);
            else ++e.mancate;
            double somma = 0;
            int lunghe = 0;
            for (double a : attese) {
                somma += a;
                if (a > 0.1) ++lunghe;
            }
            e.medie.push_back(attese.empty() ? 0 : somma / double(attese.size()));
            e.oltre.push_back(lunghe);
            ricerca.unload();
            riposa(300);
        });
    collega(false);
    std::printf("the %s counted on the program's own session (the server lets it no second one) and apart, a new search "
                "form each run, median of %d runs in turn [range] (goals: the loop never kept over 100 ms, the own session's "
                "total within 2 times the count apart's)\n",
                taric.name, prove);
    for (const int k : {1, 0}) {
        const char* dove = k == 1 ? "own session" : "apart";
        const auto l = [&](const char* cosa) { return QStringLiteral("%1: %2").arg(QLatin1String(dove), QLatin1String(cosa)).toUtf8(); };
        rigaEntro(l("ESTRAI until the total shows").constData(), esiti[k].totali, esiti[k].mancate, kLimiteLargoMs,
                  k == 1 && !esiti[0].totali.empty()
                      ? QStringLiteral(", %1x the count apart")
                            .arg(bench::figuresOf(esiti[1].totali).median / bench::figuresOf(esiti[0].totali).median, 0, 'f', 2)
                      : QString());
        rigaMs(l("longest the event loop was kept").constData(), esiti[k].blocchi);
        rigaMs(l("a repaint's wait, average of a run").constData(), esiti[k].medie);
        const bench::Figures f = bench::figuresOf(esiti[k].oltre);
        std::printf("  %-62s %8.0f    [%.0f-%.0f]\n", l("repaints waiting over 100 ms in a run").constData(), f.median, f.min, f.max);
    }
}

// A header press sorting by the tariff code (the left button) on a list of
// the customs office of a third and on the whole list, each run a new
// search: the window's longest turn until the first rows in that order
// show, and the time; beside the bare count of the same criteria. No index
// gives that order: its first page sorts every match.
void intestazioniTaric(CercaboM& ricerca, int prove, const Nuda& nuda, int bolle) {
    std::printf("a header press sorting by the tariff code, a new search each run, median of %d runs in turn [range]; beside "
                "the bare count (%s) of the same criteria (goal: the loop never kept over 100 ms)\n",
                prove, nudo());
    const bench::SearchCase ufficio = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle).front();
    for (const bench::SearchCase& c : {ufficio, bench::SearchCase{"whole list", CriteriBolle{}}}) {
        mettiCriteri(ricerca, c.criteria);
        std::vector<double> blocchi, fino, nudi;
        int totaleNudo = 0;
        bench::interleaved(
            prove,
            [&] {
                listaOrdinata(ricerca, -1, 0);
                const Blocco h = bloccoDelCiclo([&] { premiIntestazione(ricerca, kColonnaTaric, vbLeftButton); },
                                                [&] { return righeMostrate(ricerca); }, kLimiteLargoMs);
                blocchi.push_back(h.massimo);
                fino.push_back(h.fino);
                rimettiOrdine(ricerca);
                return h.fino;
            },
            [&] {
                nudi.push_back(contaCriteriNudi(nuda, c.criteria, &totaleNudo));
                return nudi.back();
            });
        std::printf("  %s, %d declarations\n", c.name, totaleNudo);
        rigaMs("  header press: longest the event loop was kept", blocchi);
        rigaMs("  header press: until the first rows show", fino);
        rigaMs(QStringLiteral("  bare count of the same criteria (%1)").arg(QLatin1String(nudo())).toUtf8().constData(), nudi);
    }
    mettiCriteri(ricerca, CriteriBolle{});
}

// The first rows of a broad list sorted (the tariff codes of one first
// digit by the exporter's name, the header's right button, which an index
// gives, by the tariff code, left, which needs the list's order, and by
// two columns of the outcome), each
// run a new search: the header press after
// the total showed, and the press while the list is still counted (as soon
// as ESTRAI's first rows show): until the first rows in that order show,
// and the window's longest turn meanwhile; beside the bare count of the
// same criteria.
void primeRigheOrdinate(CercaboM& ricerca, int prove, const Nuda& nuda, int bolle) {
    const bench::SearchCase taric = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle)[2];
    std::printf("the %s, a new search each run, median of %d runs in turn [range]; beside the bare count (%s) of the "
                "same criteria (goals: the first rows within 2 s, the loop never kept over 100 ms)\n",
                taric.name, prove, nudo());
    mettiCriteri(ricerca, taric.criteria);
    for (const OrdineUfficio& o : kOrdiniConEsito)
    for (const bool contato : {true, false}) {
        std::vector<double> blocchi, fino, nudi;
        int mancate = 0;
        bench::interleaved(
            prove,
            [&] {
                if (contato) {
                    listaOrdinata(ricerca, -1, 0);
                } else {
                    premiEstrai(ricerca);
                    attendi([&] { return righeMostrate(ricerca); }, kLimiteLargoMs);
                }
                // The press empties the grid while its rows are on their
                // way: done once the first row shows a declaration again.
                const Blocco h = bloccoDelCiclo([&] { premiIntestazione(ricerca, o.colonna, o.pulsante); },
                                                [&] { return righeMostrate(ricerca) && rigaMostrata(ricerca, 1) &&
                                                             ricerca.GridRic.textMatrix(1, 0).left(6).trimmed().toInt() > 0; },
                                                kLimiteLargoMs);
                blocchi.push_back(h.massimo);
                if (h.fatto) fino.push_back(h.fino);
                else ++mancate;
                attendi([&] { return totaleMostrato(ricerca); }, kLimiteLargoMs);
                rimettiOrdine(ricerca);
                return h.fino;
            },
            [&] {
                nudi.push_back(contaCriteriNudi(nuda, taric.criteria));
                return nudi.back();
            });
        std::printf("  sorted by %s, the header pressed %s\n", o.nome, contato ? "once the total showed" : "while the list is counted");
        rigaMs("  longest the event loop was kept", blocchi);
        rigaEntro("  until the first rows show", fino, mancate, kLimiteLargoMs);
        rigaMs(QStringLiteral("  bare count of the same criteria (%1)").arg(QLatin1String(nudo())).toUtf8().constData(), nudi);
    }
    mettiCriteri(ricerca, CriteriBolle{});
}

// The program's own writes and other computers' while the list is counted
// (--saves): each part in turn on the same search, over `bolle`
// declarations.
void scrittureInConteggio(int prove, const QString& file, const Nuda& nuda, int bolle) {
    const int altri = CPU_COUNT(&altriProcessori());
    if (altri > 0) std::printf("another computer: a process of its own on the %d processors the program is not given\n", altri);
    else std::printf("another computer: a process of its own, on the program's processors (none other is free)\n");
    CercaboM ricerca;
    estraiPrima(ricerca);
    if (parte("saves")) {
        salvataggiInConteggio(ricerca, prove, file);
        const std::vector<bench::SearchCase> ampi = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle);
        salvataggiInConteggio(ricerca, prove, file, &ampi.front());
    }
    if (parte("deletes")) {
        cancellazioniProprie(ricerca, prove, nuda, 0);
        cancellazioniProprie(ricerca, prove, nuda, std::min(200000, bolle / 5));
    }
    if (parte("criteria")) conteggiCriteri(ricerca, prove, nuda, bolle);
    if (parte("cpu")) {
        scrittureAltrove(ricerca, prove, nuda, {QStringLiteral("--move"), file}, QStringLiteral("moving a declaration every 200 ms"), 8);
        for (const int ms : {200, 1000, 3000})
            scrittureAltrove(ricerca, prove, nuda, {QStringLiteral("--save-every"), QString::number(ms), file},
                             QStringLiteral("saving a declaration every %1 ms").arg(ms), 30);
    }
    ricerca.unload();
}

// The window where a read may grow with the list (--window, on the files):
// each part in turn, `prove` runs of each, over `bolle` declarations.
void finestraSuiFile(int prove, const QString& file, const Nuda& nuda, int bolle) {
    {
        CercaboM ricerca;
        estraiPrima(ricerca);
        if (parte("sorted")) ordinateAmpie(ricerca, prove, nuda, bolle);
        if (parte("first")) primeRigheOrdinate(ricerca, prove, nuda, bolle);
        if (parte("delete")) cancellazioneOrdinata(ricerca, prove, nuda, bolle);
        if (parte("additional")) addizionaliRare(ricerca, prove, nuda);
        if (parte("sparse")) salvataggiSuiPosti(ricerca, prove, file, "the headers' places in one block");
        ricerca.unload();
    }
    if (parte("spaced")) postiDistanziati(prove, file);
    if (!parte("sparse")) return;
    const QString sparsa = copiaSparsa(file);
    apriFile(sparsa);
    {
        CercaboM ricerca;
        estraiPrima(ricerca);
        salvataggiSuiPosti(ricerca, prove, sparsa, "the headers' places in two blocks about 2^63 apart");
        ricerca.unload();
    }
    apriFile(file);
}

// ---- Far pages of a sorted list (--far) ----

// The grid's column of the consignee (Bol08Destinatario1, compared without
// regard to letter case on the server).
constexpr int kColonnaDestinatario = 12;

// What the operator sees of a list: every row on screen shows a declaration
// (none "RIGA IN LETTURA", none that could not be read); with `inFondo`, the
// cursor on the list's last row and that row at the bottom of the screen.
bool schermoLetto(const CercaboM& ricerca, bool inFondo) {
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    const int ultima = ricerca.GridRic.rows() - 1;
    if (ultima < 1) return false;
    const int cima = std::max(1, tabella->rowAt(0));
    int fondo = tabella->rowAt(tabella->viewport()->height() - 1);
    if (fondo < 0) fondo = ultima;
    if (inFondo && (ricerca.GridRic.row() != ultima || fondo != ultima)) return false;
    for (int r = cima; r <= fondo; ++r)
        if (!rigaMostrata(ricerca, r)) return false;
    return true;
}

// The rows on screen are past the list's first quarter, where a drag or a
// jump to the middle leaves them.
bool lontanoDallaCima(const CercaboM& ricerca) {
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    return tabella->rowAt(0) > ricerca.GridRic.rows() / 4;
}

// A repaint probe on the grid: a repaint is asked 20 ms after the last was
// drawn and timed from then until drawn (a turn that kept the probe's own
// timer from asking is waited too), as the operator sees the window stand.
class SondaRidisegni : public QObject {
public:
    explicit SondaRidisegni(QWidget* vista) : vista_(vista) {
        orologio_.start();
        vista_->installEventFilter(this);
        battito_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&battito_, &QTimer::timeout, [this] {
            if (chiesto_ >= 0 || orologio_.nsecsElapsed() < dovuto_) return;
            chiesto_ = dovuto_;
            vista_->update();
        });
        battito_.start(5);
    }
    ~SondaRidisegni() override { ferma(); }
    // No more repaints asked: what the probe saw stays.
    void ferma() {
        if (!battito_.isActive()) return;
        massimo_ = qint64(massimo() * 1e9);
        chiesto_ = -1;
        battito_.stop();
        vista_->removeEventFilter(this);
    }
    SondaRidisegni(const SondaRidisegni&) = delete;
    SondaRidisegni& operator=(const SondaRidisegni&) = delete;
    // The longest a repaint waited, one still due included, in seconds.
    double massimo() const {
        const qint64 ancora = chiesto_ >= 0 ? orologio_.nsecsElapsed() - chiesto_ : 0;
        return double(std::max(massimo_, ancora)) / 1e9;
    }
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::Paint || chiesto_ < 0) return false;
        const qint64 ora = orologio_.nsecsElapsed();
        massimo_ = std::max(massimo_, ora - chiesto_);
        chiesto_ = -1;
        dovuto_ = ora + 20'000'000;
        return false;
    }

private:
    QWidget* vista_;
    QElapsedTimer orologio_;
    QTimer battito_;
    qint64 chiesto_ = -1, dovuto_ = 0, massimo_ = 0;
};

// The scroll bar dragged as an operator drags it: held, moved to `fine` in
// `mosse` small moves 20 ms apart (each move one event, the window's turns
// between them; a move the window was too busy to take comes late, as a
// mouse's moves do), let go; then `poi`, in the turn after.
class Trascinamento {
public:
    Trascinamento(QScrollBar* barra, int fine, int mosse, std::function<void()> poi = {})
        : barra_(barra), fine_(fine), mosse_(mosse), poi_(std::move(poi)) {
        passo_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&passo_, &QTimer::timeout, [this] {
            ++fatte_;
            if (fatte_ <= mosse_) {
                barra_->setSliderPosition(inizio_ + int(qint64(fine_ - inizio_) * fatte_ / mosse_));
                return;
            }
            passo_.stop();
            barra_->setSliderDown(false);
            QTimer::singleShot(0, [this] {
                if (poi_) poi_();
                finito_ = true;
            });
        });
    }
    void avvia() {
        inizio_ = barra_->sliderPosition();
        fatte_ = 0;
        finito_ = false;
        barra_->setSliderDown(true);
        passo_.start(20);
    }
    // Let go, and `poi` done.
    bool finito() const { return finito_; }

private:
    QScrollBar* barra_;
    int fine_, mosse_, inizio_ = 0, fatte_ = 0;
    std::function<void()> poi_;
    QTimer passo_;
    bool finito_ = false;
};

// Until the program holds still: its processor time grew less than 25 ms
// over a half second (pages it still reads, a count again), or `limiteMs`
// passed. So what one run left running takes nothing from the next.
void quiete(qint64 limiteMs = 60000) {
    QElapsedTimer orologio;
    orologio.start();
    for (double prima = secondiDiProcessore(); orologio.elapsed() < limiteMs;) {
        riposa(500);
        const double ora = secondiDiProcessore();
        if (ora - prima < 0.025) return;
        prima = ora;
    }
    std::fprintf(stderr, "the program still busy after %lld s\n", limiteMs / 1000);
}

// A time that ran out is infinite in the figures, and told as over the cap.
constexpr double kOltre = std::numeric_limits<double>::infinity();

QString tempoOltre(double s, qint64 limiteMs, bool inMs) {
    if (std::isinf(s)) return QStringLiteral("over %1 s").arg(limiteMs / 1000);
    return inMs ? QString::number(s * 1000, 'f', 1) : QString::number(s, 'f', 2);
}

// A line of the median and the range of `v` (seconds; in milliseconds with
// `inMs`), where a run cut at `limiteMs` counts as longer than any other;
// `dopo` after them.
void rigaOltre(const char* cosa, const std::vector<double>& v, qint64 limiteMs, bool inMs, const QString& dopo = {}) {
    if (v.empty()) return;
    const bench::Figures f = bench::figuresOf(v);
    const QString mediana = tempoOltre(f.median, limiteMs, inMs) +
                            (std::isinf(f.median) ? QString() : inMs ? QStringLiteral(" ms") : QStringLiteral(" s"));
    const QString resto = QStringLiteral(" [%1-%2]").arg(tempoOltre(f.min, limiteMs, inMs), tempoOltre(f.max, limiteMs, inMs)) + dopo;
    std::printf("  %-62s %11s%s\n", cosa, mediana.toUtf8().constData(), resto.toUtf8().constData());
}

// How many runs were cut, told after a line.
QString tagliate(const std::vector<double>& v, qint64 limiteMs) {
    const auto n = std::count_if(v.begin(), v.end(), [](double s) { return std::isinf(s); });
    return n > 0 ? QStringLiteral(" (%1 of %2 runs cut at %3 s)").arg(n).arg(v.size()).arg(limiteMs / 1000) : QString();
}

// The criteria with the order a header press gives the list: the grid's
// `colonna`, descending with the right button.
CriteriBolle ordinati(CriteriBolle c, int colonna, int pulsante) {
    c.ordineColonna = colonna;
    c.discendente = pulsante == vbRightButton;
    return c;
}

// The bare side of a far page: the list's sorted statement run bare
// (sqlite3, or libpq) for the 40 rows at the middle and the 40 at the end,
// each read as one statement, its offset counted from the top; the seconds
// both took. `righe`: the list's rows.
double pagineLontaneNude(const Nuda& nuda, const CriteriBolle& criteri, int righe) {
    const Interrogazione q = InterrogazioneBolle(criteri);
    return bench::seconds([&] {
        for (const int primo : {righe / 2, std::max(0, righe - 40)}) {
            Interrogazione p = q;
            p.sql += QStringLiteral(" LIMIT 40 OFFSET %1").arg(primo);
            int lette = 0;
            nuda(p, [&](Valori, const Colonne&) { ++lette; });
            if (lette == 0) std::fprintf(stderr, "the bare far page read no row\n");
        }
    });
}

// On the files: the customs office of a third sorted by the exporter's name
// (the right button) and by the tariff code (left), a new search each run;
// the scroll bar dragged to the middle in 12 small moves and Ctrl+End at
// once, while another computer (a process of its own, on the processors the
// program is not given) saves a declaration every second: the time until
// the last rows show (none "RIGA IN LETTURA" left on screen, the cursor on
// the list's last row), from the drag and from the header's press (whose
// first rows may wait for the list's order), the program's processor time
// from the press (all its threads), the longest another computer's save
// took from its BEGIN to its COMMIT, from the press to at least 5 s on, the
// window's longest turn and longest repaint's wait. Beside the bare read of
// the same two far pages (the middle and the last) by the list's sorted
// statement, in turn with the runs. A wait is cut at `limiteMs`.
void lontaneSuiFile(int prove, const QString& file, const Nuda& nuda, int bolle, qint64 limiteMs = kLimiteMs) {
    const int altri = CPU_COUNT(&altriProcessori());
    if (altri > 0) std::printf("another computer: a process of its own on the %d processors the program is not given\n", altri);
    else std::printf("another computer: a process of its own, on the program's processors (none other is free)\n");
    CercaboM ricerca;
    estraiPrima(ricerca);
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    const bench::SearchCase ufficio = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle).front();
    const auto& ordini = kOrdiniUfficio;
    std::printf("the %s sorted, a new search each run: the scroll bar dragged to the middle in 12 moves 20 ms apart, then "
                "Ctrl+End, while another computer saves a declaration every second; median of %d runs in turn [range], "
                "each wait cut at %lld s; beside the bare read (%s) of the middle and the last page by the sorted statement "
                "(goals: the last rows within 2 s, the program's processor time within 3 s, a save within 500 ms)\n",
                ufficio.name, prove, limiteMs / 1000, nudo());
    mettiCriteri(ricerca, ufficio.criteria);
    int totaleNudo = 0;
    contaCriteriNudi(nuda, ufficio.criteria, &totaleNudo);
    for (const auto& o : ordini) {
        std::vector<double> testata, fino, daTestata, daFine, processore, salvataggi, blocchi, ridisegni, nudi;
        int righe = 0, salvati = 0, falliti = 0;
        bench::interleaved(
            prove,
            [&] {
                // ESTRAI and its count; the header press is timed with the
                // rest, another computer saving meanwhile.
                listaOrdinata(ricerca, -1, o.pulsante);
                quiete();
                QProcess altro;
                avviaAltrove(altro, {QStringLiteral("--save-every"), QStringLiteral("1000"), file});
                if (!altro.waitForStarted(10000)) std::fprintf(stderr, "the other computer's saves did not start\n");
                QElapsedTimer orologio;
                orologio.start();
                const double prima = secondiDiProcessore();
                premiIntestazione(ricerca, o.colonna, o.pulsante);
                const bool ordinata = attendi([&] { return righeMostrate(ricerca) && totaleMostrato(ricerca); }, limiteMs);
                testata.push_back(ordinata ? double(orologio.elapsed()) / 1000 : kOltre);
                ricerca.GridRic.setFocus();
                QCoreApplication::processEvents();
                righe = ricerca.GridRic.rows() - 1;
                const qint64 trascina = orologio.elapsed();
                qint64 premuto = -1;
                Trascinamento t(tabella->verticalScrollBar(), tabella->verticalScrollBar()->maximum() / 2, 12, [&] {
                    premiTasto(ricerca, Qt::Key_End, Qt::ControlModifier);
                    premuto = orologio.elapsed();
                });
                SondaRidisegni sonda(tabella->viewport());
                const Blocco b = bloccoDelCiclo([&] { t.avvia(); }, [&] { return t.finito() && schermoLetto(ricerca, true); }, limiteMs);
                processore.push_back(secondiDiProcessore() - prima);
                sonda.ferma();
                ridisegni.push_back(sonda.massimo());
                blocchi.push_back(b.massimo);
                fino.push_back(b.fatto ? b.fino : kOltre);
                daTestata.push_back(b.fatto ? b.fino + double(trascina) / 1000 : kOltre);
                daFine.push_back(b.fatto && premuto >= 0 ? b.fino - double(premuto - trascina) / 1000 : kOltre);
                riposa(int(std::max<qint64>(0, 5000 - orologio.elapsed())));
                fineAltrove(altro, salvati, falliti, salvataggi);
                rimettiOrdine(ricerca);
                quiete();
                return fino.back();
            },
            [&] {
                nudi.push_back(pagineLontaneNude(nuda, ordinati(ufficio.criteria, o.colonna, o.pulsante), totaleNudo));
                return nudi.back();
            });
        std::printf("  sorted by %s, %d declarations in %d rows\n", o.nome, totaleNudo, righe);
        rigaOltre("  the header press until its first rows show (its order made)", testata, limiteMs, false,
                  tagliate(testata, limiteMs));
        rigaOltre("  drag of 12 moves and Ctrl+End: until the last rows show", fino, limiteMs, false, tagliate(fino, limiteMs));
        rigaOltre("  the same, from the header press", daTestata, limiteMs, false);
        rigaOltre("  the same, from Ctrl+End", daFine, limiteMs, false);
        rigaOltre("  the program's processor time from the header press (all threads)", processore, limiteMs, false,
                  tagliate(fino, limiteMs).isEmpty() ? QString() : QStringLiteral(" (a cut run's until the cut)"));
        rigaOltre("  another computer's save every second: longest, BEGIN to COMMIT", salvataggi, limiteMs, true,
                  QStringLiteral(" (%1 saves, %2 failed)").arg(salvati).arg(falliti));
        rigaOltre("  longest the event loop was kept", blocchi, limiteMs, true);
        rigaOltre("  longest a repaint waited", ridisegni, limiteMs, true);
        rigaMs(QStringLiteral("  bare read of the middle and the last page (%1)").arg(QLatin1String(nudo())).toUtf8().constData(), nudi);
    }
    mettiCriteri(ricerca, CriteriBolle{});
    ricerca.unload();
}

// The rows around the cursor show declarations: those on screen from three
// above it to three below it.
bool intornoMostrato(const CercaboM& ricerca) {
    const int riga = ricerca.GridRic.row(), ultima = ricerca.GridRic.rows() - 1;
    if (riga < 1) return false;
    for (int r = std::max(1, riga - 3); r <= std::min(ultima, riga + 3); ++r)
        if (!rigaMostrata(ricerca, r)) return false;
    return true;
}

// The rows at the top of the list show, the cursor on the first.
bool cimaMostrata(const CercaboM& ricerca) { return ricerca.GridRic.row() == 1 && schermoLetto(ricerca, false); }

// On the files, while another computer saves a declaration every 0.2 s,
// every second and every 3 s, not syncing the disk, so that its waits are
// for the program's reads (a process of its own on the processors the
// program is not given), the office's list sorted by the exporter's name and by the
// tariff code, a new search each run: from 1.5 s after the saves began,
// the scroll bar dragged to the middle in 12 small moves until the rows
// where it stopped show (timed from its release), then Ctrl+End until the
// last rows show and Ctrl+Home until the first do; over the 30 s from the
// drag's start the window's longest turn, the program's processor time
// (all threads; also over the first 8 s), and the longest save, BEGIN to
// COMMIT. Part "drag".
void trascinoTraSalvataggi(int prove, const QString& file, int bolle, qint64 limiteMs = kLimiteMs) {
    CercaboM ricerca;
    estraiPrima(ricerca);
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    const bench::SearchCase ufficio = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle).front();
    mettiCriteri(ricerca, ufficio.criteria);
    std::printf("the %s sorted, a new search each run, while another computer saves a declaration (not syncing the disk) "
                "every 0.2 s, every second and every 3 s: "
                "the scroll bar dragged to the middle in 12 moves 20 ms apart, then Ctrl+End and Ctrl+Home; over the 30 s "
                "from the drag the window's longest turn, the program's processor time and the longest save; median of %d "
                "runs [range], each wait cut at %lld s (goals: a turn within 100 ms, a save within 500 ms, the rows of each "
                "move within 2 s, a quarter of one processor: 7.5 s over 30 s)\n",
                ufficio.name, prove, limiteMs / 1000);
    for (const auto& o : kOrdiniUfficio)
        for (const int ogni : {200, 1000, 3000}) {
            std::vector<double> turni, salvataggi, trascinate, fini, cime, processore, processoreOtto;
            int salvati = 0, falliti = 0;
            for (int i = 0; i < prove; ++i) {
                listaOrdinata(ricerca, o.colonna, o.pulsante);
                quiete();
                QProcess altro;
                avviaAltrove(altro, {QStringLiteral("--save-every-unsynced"), QString::number(ogni), file});
                if (!altro.waitForStarted(10000)) std::fprintf(stderr, "the other computer's saves did not start\n");
                riposa(1500);
                QElapsedTimer orologio;
                orologio.start();
                const double prima = secondiDiProcessore();
                qint64 lasciato = -1;
                Trascinamento t(tabella->verticalScrollBar(), tabella->verticalScrollBar()->maximum() / 2, 12,
                                [&] { lasciato = orologio.elapsed(); });
                const Blocco d = bloccoDelCiclo([&] { t.avvia(); },
                                                [&] { return t.finito() && lontanoDallaCima(ricerca) && schermoLetto(ricerca, false); },
                                                limiteMs);
                trascinate.push_back(d.fatto && lasciato >= 0 ? d.fino - double(lasciato) / 1000 : kOltre);
                const Blocco e = bloccoDelCiclo([&] { premiTasto(ricerca, Qt::Key_End, Qt::ControlModifier); },
                                                [&] { return schermoLetto(ricerca, true); }, limiteMs);
                fini.push_back(e.fatto ? e.fino : kOltre);
                const Blocco h = bloccoDelCiclo([&] { premiTasto(ricerca, Qt::Key_Home, Qt::ControlModifier); },
                                                [&] { return cimaMostrata(ricerca); }, limiteMs);
                cime.push_back(h.fatto ? h.fino : kOltre);
                const double primiOtto = bloccoPoi(int(std::max<qint64>(0, 8000 - orologio.elapsed())));
                processoreOtto.push_back(secondiDiProcessore() - prima);
                const double poi = std::max(primiOtto, bloccoPoi(int(std::max<qint64>(0, 30000 - orologio.elapsed()))));
                processore.push_back(secondiDiProcessore() - prima);
                turni.push_back(std::max({d.massimo, e.massimo, h.massimo, poi}));
                fineAltrove(altro, salvati, falliti, salvataggi);
                rimettiOrdine(ricerca);
                quiete();
            }
            std::printf("  sorted by %s, a save every %.1f s\n", o.nome, ogni / 1000.0);
            rigaOltre("  the window's longest turn over 30 s", turni, limiteMs, true);
            rigaOltre("  another computer's longest save, BEGIN to COMMIT", salvataggi, limiteMs, true,
                      QStringLiteral(" (%1 saves, %2 failed)").arg(salvati).arg(falliti));
            rigaOltre("  the drag let go until the rows where it stopped show", trascinate, limiteMs, false, tagliate(trascinate, limiteMs));
            rigaOltre("  Ctrl+End until the last rows show", fini, limiteMs, false, tagliate(fini, limiteMs));
            rigaOltre("  Ctrl+Home until the first rows show", cime, limiteMs, false, tagliate(cime, limiteMs));
            rigaOltre("  the program's processor time over the first 8 s (all threads)", processoreOtto, limiteMs, false);
            rigaOltre("  the program's processor time over the 30 s (all threads)", processore, limiteMs, false);
        }
    mettiCriteri(ricerca, CriteriBolle{});
    ricerca.unload();
}

// On the files, the operator's own writes far down the office's list
// sorted by the exporter's name and by the tariff code, a new search each
// run: Ctrl+End, Up three times, then C and Sì (the delete), or Enter and
// CONFERMA in the header editor (here a save of the declaration's
// consignee, as the editor's save writes its header): the time from the key
// until the rows around the cursor show declarations (after a delete, the
// one that followed under the cursor), and until they do once the list is
// counted again (the total one less after a delete), and the window's
// longest turn meanwhile. Part "own".
void scrittureProprieLontane(int prove, int bolle, qint64 limiteMs = kLimiteMs) {
    CercaboM ricerca;
    estraiPrima(ricerca);
    const bench::SearchCase ufficio = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle).front();
    mettiCriteri(ricerca, ufficio.criteria);
    const auto prima = stato::schermi.MostraTestataDaRicerca;
    stato::schermi.MostraTestataDaRicerca = [] {
        stato::archivi.DbModelli.execute(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = Bol08Destinatario1 WHERE BolKey = ?"),
                                         {stato::modello.RifModello});
        return true;
    };
    std::printf("the operator's own writes far down the %s sorted, a new search each run: Ctrl+End, Up three times, then C and "
                "Sì, or Enter and CONFERMA; median of %d runs [range], each wait cut at %lld s (goal: the rows around the "
                "cursor within 0.5 s, a turn within 100 ms)\n",
                ufficio.name, prove, limiteMs / 1000);
    for (const auto& o : kOrdiniUfficio)
        for (const bool cancella : {true, false}) {
            std::vector<double> fino, contate, turni;
            for (int i = 0; i < prove; ++i) {
                listaOrdinata(ricerca, o.colonna, o.pulsante);
                quiete();
                premiTasto(ricerca, Qt::Key_End, Qt::ControlModifier);
                if (!attendi([&] { return schermoLetto(ricerca, true); }, limiteMs)) std::fprintf(stderr, "Ctrl+End: no last rows\n");
                for (int su = 0; su < 3; ++su) premiTasto(ricerca, Qt::Key_Up);
                const int riga = ricerca.GridRic.rows() - 4;
                if (!attendi([&] { return ricerca.GridRic.row() == riga && intornoMostrato(ricerca); }, limiteMs))
                    std::fprintf(stderr, "Up: the cursor did not move\n");
                quiete();
                const QString prima = ricerca.GridRic.textMatrix(riga, 0);
                const int totale = totaleDelPannello(ricerca);
                QElapsedTimer orologio;
                orologio.start();
                qint64 mostrate = -1;
                bool inConteggio = false;
                const auto intorno = [&] {
                    return (!cancella || ricerca.GridRic.textMatrix(riga, 0) != prima) && ricerca.GridRic.row() == riga &&
                           intornoMostrato(ricerca);
                };
                const Blocco b = bloccoDelCiclo(
                    [&] {
                        QWidget* t = widgetOf(ricerca.GridRic);
                        const int tasto = cancella ? Qt::Key_C : Qt::Key_Return;
                        const QString testo = cancella ? QStringLiteral("c") : QStringLiteral("\r");
                        QCoreApplication::postEvent(t, new QKeyEvent(QEvent::KeyPress, tasto, Qt::NoModifier, testo));
                        QCoreApplication::postEvent(t, new QKeyEvent(QEvent::KeyRelease, tasto, Qt::NoModifier, testo));
                    },
                    [&] {
                        inConteggio = inConteggio || ricerca.StatusBar1.panelText(1).startsWith(QLatin1String("Conteggio"));
                        const bool ora = intorno();
                        if (ora && mostrate < 0) mostrate = orologio.elapsed();
                        const int n = totaleDelPannello(ricerca);
                        return ora && (cancella ? n == totale - 1 : inConteggio && n >= 0);
                    },
                    limiteMs);
                fino.push_back(mostrate >= 0 ? double(mostrate) / 1000 : kOltre);
                contate.push_back(b.fatto ? b.fino : kOltre);
                turni.push_back(std::max(b.massimo, bloccoPoi(2000)));
                quiete();
                rimettiOrdine(ricerca);
                quiete();
            }
            std::printf("  sorted by %s, %s\n", o.nome, cancella ? "C and Sì" : "Enter and CONFERMA");
            rigaOltre("  until the rows around the cursor show", fino, limiteMs, false, tagliate(fino, limiteMs));
            rigaOltre("  until they show once the list is counted again", contate, limiteMs, false, tagliate(contate, limiteMs));
            rigaOltre("  the window's longest turn, to 2 s after", turni, limiteMs, true);
        }
    stato::schermi.MostraTestataDaRicerca = prima;
    mettiCriteri(ricerca, CriteriBolle{});
    ricerca.unload();
}

// On a server, the office of a third sorted by the exporter's name (the
// right button), a new search form each run (the program learns at its
// first count whether the server lets it a second session): the scroll bar
// dragged to the middle in 12 small moves: the window's longest turn until
// the rows there show and over the 2 s after, the longest repaint's wait
// over both, and the time until they show; with a session apart, and on a role the
// server lets one session only (`collega(true)`), in turn. Beside the bare
// read of the middle page by the sorted statement.
void trascinateSulServer(int prove, const std::function<void(bool)>& collega, const Nuda& nuda, int bolle, qint64 limiteMs) {
    const bench::SearchCase ufficio = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle).front();
    const CriteriBolle criteri = ordinati(ufficio.criteria, kColonnaEsportatore, vbRightButton);
    int totaleNudo = 0;
    contaCriteriNudi(nuda, ufficio.criteria, &totaleNudo);
    struct Esiti {
        std::vector<double> fino, blocchi, ridisegni, poi;
    } esiti[2];
    std::vector<double> nudi;
    aTurno(
        prove,
        [&](int k) {
            const bool sola = k == 1;
            collega(sola);
            Esiti& e = esiti[k];
            CercaboM ricerca;
            ricerca.show();
            mettiCriteri(ricerca, ufficio.criteria);
            listaOrdinata(ricerca, kColonnaEsportatore, vbRightButton);
            quiete();
            auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
            Trascinamento t(tabella->verticalScrollBar(), tabella->verticalScrollBar()->maximum() / 2, 12);
            SondaRidisegni sonda(tabella->viewport());
            const Blocco b = bloccoDelCiclo([&] { t.avvia(); },
                                            [&] { return t.finito() && lontanoDallaCima(ricerca) && schermoLetto(ricerca, false); },
                                            limiteMs);
            e.poi.push_back(bloccoPoi(2000));
            sonda.ferma();
            e.ridisegni.push_back(sonda.massimo());
            e.blocchi.push_back(b.massimo);
            e.fino.push_back(b.fatto ? b.fino : kOltre);
            ricerca.unload();
            quiete();
        },
        [&] {
            collega(false);
            Interrogazione p = InterrogazioneBolle(criteri);
            p.sql += QStringLiteral(" LIMIT 40 OFFSET %1").arg(totaleNudo / 2);
            nudi.push_back(bench::seconds([&] { nuda(p, [](Valori, const Colonne&) {}); }));
        });
    collega(false);
    std::printf("server: the %s (%d declarations) sorted by the exporter's name (right button), a new search form each run: "
                "the scroll bar dragged to the middle in 12 moves 20 ms apart, with a session apart and where the server "
                "lets the program no second one; median of %d runs in turn [range], each wait cut at %lld s "
                "(goal: the loop never kept over 100 ms)\n",
                ufficio.name, totaleNudo, prove, limiteMs / 1000);
    for (const int k : {0, 1}) {
        const char* dove = k == 1 ? "no second session" : "a session apart";
        const auto l = [&](const char* cosa) { return QStringLiteral("  %1: %2").arg(QLatin1String(dove), QLatin1String(cosa)).toUtf8(); };
        rigaOltre(l("longest the event loop was kept").constData(), esiti[k].blocchi, limiteMs, true);
        rigaOltre(l("longest a repaint waited").constData(), esiti[k].ridisegni, limiteMs, true);
        rigaOltre(l("until the rows show").constData(), esiti[k].fino, limiteMs, false, tagliate(esiti[k].fino, limiteMs));
        rigaOltre(l("longest turn in the 2 s after").constData(), esiti[k].poi, limiteMs, true);
    }
    rigaMs("  bare read of the middle page (libpq)", nudi);
}

// Another computer's program on the server: one declaration saved every
// `ms` milliseconds (the first by key, its header written again as it is,
// which raises the declarations' change counter as any save does), each
// in a transaction of its own, on a session and a thread of its own run on
// the processors the program is not given, until it is stopped.
class SalvataggiSulServer {
public:
    SalvataggiSulServer(const QString& conninfo, int ms) : conn_(PQconnectdb(conninfo.toUtf8().constData())) {
        filo_ = std::thread([this, ms] {
            if (CPU_COUNT(&altriProcessori()) > 0) pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), &altriProcessori());
            using Orologio = std::chrono::steady_clock;
            auto prossimo = Orologio::now();
            std::unique_lock<std::mutex> l(m_);
            for (;;) {
                prossimo += std::chrono::milliseconds(ms);
                if (fine_.wait_until(l, prossimo, [this] { return basta_; })) return;
                const auto inizio = Orologio::now();
                PGresult* r = PQexec(conn_, "UPDATE dogana.modellobase SET bol08destinatario1 = bol08destinatario1 "
                                            "WHERE bolkey = (SELECT min(bolkey) FROM dogana.modellobase)");
                if (PQresultStatus(r) == PGRES_COMMAND_OK) ++fatti_;
                else std::fprintf(stderr, "the other computer's save: %s", PQresultErrorMessage(r));
                PQclear(r);
                massimo_ = std::max(massimo_, std::chrono::duration<double>(Orologio::now() - inizio).count());
            }
        });
    }
    ~SalvataggiSulServer() {
        ferma();
        PQfinish(conn_);
    }
    // No more saves: how many were made, and the longest, in seconds.
    void ferma() {
        {
            std::lock_guard<std::mutex> l(m_);
            basta_ = true;
        }
        fine_.notify_all();
        if (filo_.joinable()) filo_.join();
    }
    int fatti() const { return fatti_; }
    double piuLungo() const { return massimo_; }
    SalvataggiSulServer(const SalvataggiSulServer&) = delete;
    SalvataggiSulServer& operator=(const SalvataggiSulServer&) = delete;

private:
    PGconn* conn_;
    std::mutex m_;
    std::condition_variable fine_;
    bool basta_ = false;
    int fatti_ = 0;
    double massimo_ = 0;
    std::thread filo_;
};

// `volte` presses of PageDown on the grid, `ogniMs` apart (a key held
// down repeats about so), then `poi`.
class PagineGiu {
public:
    PagineGiu(CercaboM& ricerca, int volte, int ogniMs) : ricerca_(ricerca), volte_(volte) {
        passo_.setTimerType(Qt::PreciseTimer);
        passo_.setInterval(ogniMs);
        QObject::connect(&passo_, &QTimer::timeout, [this] {
            premiTasto(ricerca_, Qt::Key_PageDown);
            if (++fatte_ < volte_) return;
            passo_.stop();
            QTimer::singleShot(0, [this] { finito_ = true; });
        });
    }
    void avvia() {
        premiTasto(ricerca_, Qt::Key_PageDown);
        fatte_ = 1;
        finito_ = volte_ <= 1;
        if (!finito_) passo_.start();
    }
    bool finito() const { return finito_; }

private:
    CercaboM& ricerca_;
    int volte_, fatte_ = 0;
    QTimer passo_;
    bool finito_ = false;
};

// On a server, the window's turns of the customs office of a third, where
// the server lets the program's role two sessions (one for the works
// apart) and where it lets it one, a new search form each run: ESTRAI
// until the total shows, then a header press sorting by the tariff code
// (no index gives that order) until its first rows show, then the scroll
// bar dragged to the middle in 12 moves 20 ms apart until the rows there
// show, then PageDown 20 times 50 ms apart until the rows where it stops
// show; each with the window's longest turn, the drag's also over the 2 s
// after; then the list left alone for 10 s while another computer saves a
// declaration every second (`conninfo`), the longest turn meanwhile. The
// program holds still between them. A wait is cut at `limiteMs`.
void turniSulServer(int prove, const std::function<void(int)>& collega, const QString& conninfo, int bolle, qint64 limiteMs) {
    const bench::SearchCase ufficio = bench::broadDeclarationSearchCases(kPrimoGiorno, bolle).front();
    struct Esiti {
        std::vector<double> estrai, totale, pressione, ordinate, trascinamento, righe, poi, pagine, pagineFino, fermo, salvataggi;
    } esiti[2];
    aTurno(prove, [&](int k) {
        collega(k == 1 ? 1 : 2);
        Esiti& e = esiti[k];
        CercaboM ricerca;
        ricerca.show();
        mettiCriteri(ricerca, ufficio.criteria);
        QCoreApplication::processEvents();
        const Blocco a = bloccoDelCiclo([&] { premiEstrai(ricerca); }, [&] { return totaleMostrato(ricerca); }, limiteMs);
        e.estrai.push_back(a.massimo);
        e.totale.push_back(a.fatto ? a.fino : kOltre);
        quiete();
        const Blocco h = bloccoDelCiclo([&] { premiIntestazione(ricerca, kColonnaTaric, vbLeftButton); },
                                        [&] { return righeMostrate(ricerca) && totaleMostrato(ricerca); }, limiteMs);
        e.pressione.push_back(h.massimo);
        e.ordinate.push_back(h.fatto ? h.fino : kOltre);
        ricerca.GridRic.setFocus();
        QCoreApplication::processEvents();
        quiete();
        auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
        Trascinamento t(tabella->verticalScrollBar(), tabella->verticalScrollBar()->maximum() / 2, 12);
        const Blocco d = bloccoDelCiclo([&] { t.avvia(); },
                                        [&] { return t.finito() && lontanoDallaCima(ricerca) && schermoLetto(ricerca, false); }, limiteMs);
        e.poi.push_back(bloccoPoi(2000));
        e.trascinamento.push_back(d.massimo);
        e.righe.push_back(d.fatto ? d.fino : kOltre);
        quiete();
        PagineGiu giu(ricerca, 20, 50);
        const Blocco g = bloccoDelCiclo([&] { giu.avvia(); }, [&] { return giu.finito() && schermoLetto(ricerca, false); }, limiteMs);
        e.pagine.push_back(g.massimo);
        e.pagineFino.push_back(g.fatto ? g.fino : kOltre);
        quiete();
        {
            SalvataggiSulServer altro(conninfo, 1000);
            e.fermo.push_back(bloccoPoi(10000));
            altro.ferma();
            if (altro.fatti() < 5) std::fprintf(stderr, "the other computer saved %d times only\n", altro.fatti());
            e.salvataggi.push_back(altro.piuLungo());
        }
        ricerca.unload();
        quiete();
    });
    collega(0);
    std::printf("server: the window's turns in the %s, a new search form each run, with a session apart and where the server "
                "lets the program one: ESTRAI, a header press by the tariff code, the scroll bar dragged to the middle "
                "in 12 moves 20 ms apart, PageDown 20 times 50 ms apart, the list left alone 10 s while another computer saves "
                "every second; median of %d runs in turn [range], each wait cut at %lld s (goals: the loop never "
                "kept over 100 ms, the rows where the drag stops within 2 s)\n",
                ufficio.name, prove, limiteMs / 1000);
    for (const int k : {0, 1}) {
        const char* dove = k == 1 ? "one session" : "two sessions";
        const auto l = [&](const char* cosa) { return QStringLiteral("  %1: %2").arg(QLatin1String(dove), QLatin1String(cosa)).toUtf8(); };
        rigaOltre(l("ESTRAI, longest the event loop was kept").constData(), esiti[k].estrai, limiteMs, true);
        rigaOltre(l("ESTRAI, until the total shows").constData(), esiti[k].totale, limiteMs, false, tagliate(esiti[k].totale, limiteMs));
        rigaOltre(l("TARIC press, longest the event loop was kept").constData(), esiti[k].pressione, limiteMs, true);
        rigaOltre(l("TARIC press, until the first rows show").constData(), esiti[k].ordinate, limiteMs, false,
                  tagliate(esiti[k].ordinate, limiteMs));
        rigaOltre(l("drag, longest the event loop was kept").constData(), esiti[k].trascinamento, limiteMs, true);
        rigaOltre(l("drag, until the rows show").constData(), esiti[k].righe, limiteMs, false, tagliate(esiti[k].righe, limiteMs));
        rigaOltre(l("drag, longest turn in the 2 s after").constData(), esiti[k].poi, limiteMs, true);
        rigaOltre(l("PageDown x20, longest the event loop was kept").constData(), esiti[k].pagine, limiteMs, true);
        rigaOltre(l("PageDown x20, until the rows show").constData(), esiti[k].pagineFino, limiteMs, false,
                  tagliate(esiti[k].pagineFino, limiteMs));
        rigaOltre(l("left alone 10 s, saves every second: longest turn").constData(), esiti[k].fermo, limiteMs, true);
        rigaOltre(l("the same: the other computer's longest save").constData(), esiti[k].salvataggi, limiteMs, true);
    }
}

// On a server, a list of 20,000 declarations (200 days of register dates)
// sorted by the consignee (the left button; a column compared without
// regard to letter case), a new search each run: the scroll bar moved to
// the middle in one jump until the rows there show, then Ctrl+End until
// the last rows show; each with the window's longest turn. Beside the bare
// read of the same two pages by the sorted statement, in turn with the
// runs.
void destinatariSulServer(int prove, const Nuda& nuda, int bolle, qint64 limiteMs) {
    // A hundred declarations a day: 200 days from a quarter of the way in
    // (half the days when there are fewer than 400).
    CriteriBolle giorni;
    const int quanti = std::min(200, std::max(1, bolle / 100 / 2));
    giorni.dataDa = kPrimoGiorno + bolle / 100 / 4;
    giorni.dataA = giorni.dataDa + quanti - 1;
    int totaleNudo = 0;
    contaCriteriNudi(nuda, giorni, &totaleNudo);
    CercaboM ricerca;
    estraiPrima(ricerca);
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    mettiCriteri(ricerca, giorni);
    std::vector<double> meta, metaBlocchi, fine, fineBlocchi, nudi;
    int righe = 0;
    bench::interleaved(
        prove,
        [&] {
            listaOrdinata(ricerca, kColonnaDestinatario, vbLeftButton);
            righe = ricerca.GridRic.rows() - 1;
            quiete();
            QScrollBar* barra = tabella->verticalScrollBar();
            const Blocco m = bloccoDelCiclo(
                [&] {
                    barra->setSliderDown(true);
                    barra->setSliderPosition(barra->maximum() / 2);
                    barra->setSliderDown(false);
                },
                [&] { return lontanoDallaCima(ricerca) && schermoLetto(ricerca, false); }, limiteMs);
            meta.push_back(m.fatto ? m.fino : kOltre);
            metaBlocchi.push_back(m.massimo);
            quiete();
            const Blocco e = bloccoDelCiclo([&] { premiTasto(ricerca, Qt::Key_End, Qt::ControlModifier); },
                                            [&] { return schermoLetto(ricerca, true); }, limiteMs);
            fine.push_back(e.fatto ? e.fino : kOltre);
            fineBlocchi.push_back(e.massimo);
            rimettiOrdine(ricerca);
            quiete();
            return e.fino;
        },
        [&] {
            nudi.push_back(pagineLontaneNude(nuda, ordinati(giorni, kColonnaDestinatario, vbLeftButton), totaleNudo));
            return nudi.back();
        });
    std::printf("server: %d days of register dates (%d declarations in %d rows) sorted by the consignee (left button), a new "
                "search each run; median of %d runs in turn [range], each wait cut at %lld s (goals: a far page within "
                "0.5 s, the loop never kept over 100 ms)\n",
                quanti, totaleNudo, righe, prove, limiteMs / 1000);
    rigaOltre("  scroll bar to the middle in one jump: until the rows show", meta, limiteMs, false, tagliate(meta, limiteMs));
    rigaOltre("  the same: longest the event loop was kept", metaBlocchi, limiteMs, true);
    rigaOltre("  then Ctrl+End: until the last rows show", fine, limiteMs, false, tagliate(fine, limiteMs));
    rigaOltre("  the same: longest the event loop was kept", fineBlocchi, limiteMs, true);
    rigaMs("  bare read of the middle and the last page (libpq)", nudi);
    mettiCriteri(ricerca, CriteriBolle{});
    ricerca.unload();
}

// The peak memory of one side run alone: this program again, given
// `argomenti` and the option that names the side, on the declarations kept
// for it in the variable `tenute` (VORKAN_BENCH_FILE or VORKAN_BENCH_DB).
long piccoAParte(Lato lato, const QStringList& argomenti, const char* tenute, const QString& valore) {
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QLatin1String(tenute), valore);
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            argomenti + QStringList{QStringLiteral("--alone"), lato == Lato::strato ? QStringLiteral("form") : QStringLiteral("bare")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) std::fprintf(stderr, "the side alone failed\n");
    return p.readAllStandardOutput().trimmed().split('\n').last().toLong();
}

// A role of its own let one session at a time, with the rights of the one
// that made the company (the maintenance connection's user): a program on
// it has its own session and no other. Dropped at the end.
struct RuoloDiUnaSessione {
    PGconn* admin;
    QString nome;
    explicit RuoloDiUnaSessione(PGconn* a, int sessioni = 1)
        : admin(a), nome(QStringLiteral("vk%1_%2").arg(sessioni == 1 ? QStringLiteral("una") : QString::number(sessioni)).arg(getpid())) {
        PGresult* chi = PQexec(admin, "SELECT current_user");
        const QString proprietario = QString::fromUtf8(PQgetvalue(chi, 0, 0));
        PQclear(chi);
        for (const QString& sql : {QStringLiteral("CREATE ROLE %1 LOGIN CONNECTION LIMIT %2").arg(nome).arg(sessioni),
                                   QStringLiteral("GRANT \"%1\" TO %2").arg(proprietario, nome)}) {
            PGresult* r = PQexec(admin, sql.toUtf8().constData());
            if (PQresultStatus(r) != PGRES_COMMAND_OK) std::fprintf(stderr, "role: %s", PQresultErrorMessage(r));
            PQclear(r);
        }
    }
    ~RuoloDiUnaSessione() { PQclear(PQexec(admin, QStringLiteral("DROP ROLE IF EXISTS %1").arg(nome).toUtf8().constData())); }
    RuoloDiUnaSessione(const RuoloDiUnaSessione&) = delete;
    RuoloDiUnaSessione& operator=(const RuoloDiUnaSessione&) = delete;
};

// The declarations on a PostgreSQL server: a database of its own, made by
// the server itself (generate_series) and analysed, dropped at the end.
// `solo`: one side alone (see piccoAParte), on the database kept for it.
int sulServer(const QString& manutenzione, int bolle, std::optional<Lato> solo, int tasti, int finestra, int lontane) {
    if (manutenzione.trimmed().isEmpty()) {
        std::printf("declaration_search_bench: no server given (--server CONNINFO, or VORKAN_TEST_PG): nothing run\n");
        return 0;
    }
    qputenv("VORKAN_BENCH_SERVER", "1");
    const QString tenuto = qEnvironmentVariable("VORKAN_BENCH_DB");
    const QString nome = tenuto.isEmpty() ? QStringLiteral("vkdecl_%1").arg(getpid()) : tenuto;
    PGconn* admin = PQconnectdb(manutenzione.toUtf8().constData());
    const QByteArray nomeDb = nome.toUtf8();
    const char* valoreNome = nomeDb.constData();
    PGresult* esiste = PQexecParams(admin, "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr, &valoreNome, nullptr, nullptr, 0);
    const bool riusato = PQntuples(esiste) > 0;
    PQclear(esiste);
    if (!riusato)
        PQclear(PQexec(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                                  .arg(nome)
                                  .toUtf8()
                                  .constData()));
    const QString conninfo = vk::db::withDatabase(manutenzione, nome);
    int esito = 0;
    {
        QTemporaryDir dir;
        auto& ws = stato::archivi.WsModelli();
        ws.connectServer(conninfo);
        QString errore;
        if (!riusato)
            for (auto archivio : {schema::Archivio::Dogana, schema::Archivio::Completo, schema::Archivio::Tabdog, schema::Archivio::AbbPrt})
                if (!schema::creaArchivioServer(ws, archivio, &errore)) std::fprintf(stderr, "schema: %s\n", qPrintable(errore));
        stato::archivi.DbModelli = ws.openDatabase(dir.filePath("dogana.mdb"));
        ServerNudo nuda(conninfo);
        // The program on the company through the role `ruolo` (`una`), which
        // the server lets one session only, or back on the ordinary one.
        const auto collegaSolo = [&](const RuoloDiUnaSessione& ruolo) {
            return [&, nome = ruolo.nome](bool una) {
                stato::archivi.DbModelli.close();
                ws.closeAll();
                ws.connectServer(una ? conninfo + QStringLiteral(" user=%1").arg(nome) : conninfo);
                stato::archivi.DbModelli = ws.openDatabase(dir.filePath("dogana.mdb"));
            };
        };
        if (riusato) {
            int fatti = 0;
            const double t = bench::seconds([&] {
                fatti = schema::completaIndici(stato::archivi.DbModelli, schema::Archivio::Dogana);
                schema::completaVersioneBolle(stato::archivi.DbModelli);
            });
            std::printf("declarations of the kept database %s used again (%d indexes made in %.1f s)\n", qPrintable(nome), fatti, t);
        } else {
            const double generazione = bench::seconds([&] {
                nuda.esegui(bench::serverDeclarations(kPrimoGiorno, 1, bolle).toUtf8().constData());
                nuda.esegui("VACUUM ANALYZE dogana.modellobase, dogana.modelloarticoli, dogana.bollaesito");
            });
            std::printf("generated %d declarations with 3 articles each on the server in %.1f s\n", bolle, generazione);
        }
        std::printf("peak memory after the set-up: %ld MB\n", piccoMemoriaMB());
        if (tasti > 0) tastiInConteggio(tasti);
        if (finestra > 0) {
            const Nuda nudaServer = [&](const Interrogazione& q, const std::function<void(Valori, const Colonne&)>& riga) {
                nuda.leggi(q, riga);
            };
            {
                CercaboM ricerca;
                estraiPrima(ricerca);
                if (parte("criteria")) conteggiCriteri(ricerca, finestra, nudaServer, bolle);
                if (parte("sort")) intestazioniTaric(ricerca, finestra, nudaServer, bolle);
                if (parte("sorted")) ordinateAmpie(ricerca, finestra, nudaServer, bolle);
                if (parte("first")) primeRigheOrdinate(ricerca, finestra, nudaServer, bolle);
                ricerca.unload();
            }
            if (parte("own-session")) {
                const RuoloDiUnaSessione ruolo(admin);
                sessioneUnica(finestra, collegaSolo(ruolo), bolle);
            }
        }
        if (lontane > 0) {
            const Nuda nudaServer = [&](const Interrogazione& q, const std::function<void(Valori, const Colonne&)>& riga) {
                nuda.leggi(q, riga);
            };
            if (parte("drag")) {
                const RuoloDiUnaSessione ruolo(admin);
                trascinateSulServer(lontane, collegaSolo(ruolo), nudaServer, bolle, kLimiteMs);
            }
            if (parte("consignee")) destinatariSulServer(lontane, nudaServer, bolle, kLimiteMs);
            if (parte("turns")) {
                // The program on the role let one session (1) or two (2), or
                // back on the ordinary one (0).
                const RuoloDiUnaSessione una(admin), due(admin, 2);
                const auto collega = [&](int sessioni) {
                    stato::archivi.DbModelli.close();
                    ws.closeAll();
                    ws.connectServer(sessioni == 0 ? conninfo
                                                   : conninfo + QStringLiteral(" user=%1").arg(sessioni == 1 ? una.nome : due.nome));
                    stato::archivi.DbModelli = ws.openDatabase(dir.filePath("dogana.mdb"));
                };
                turniSulServer(lontane, collega, conninfo, bolle, kLimiteMs);
            }
        }
        const auto piccoDi = [&](Lato lato) {
            return piccoAParte(lato, {QString::number(bolle), QStringLiteral("--server"), manutenzione}, "VORKAN_BENCH_DB", nome);
        };
        if (tasti == 0 && finestra == 0 && lontane == 0)
            listaIntera([&](const Interrogazione& q, const std::function<void(Valori, const Colonne&)>& riga) { nuda.leggi(q, riga); },
                        "the whole list of empty criteria", CriteriBolle{}, piccoDi, solo.value_or(Lato::entrambi),
                        [&](const QString& sql) { nuda.esegui(vk::db::serverSql(sql).toUtf8().constData()); });
        stato::archivi.DbModelli.close();
        ws.closeAll();
        ws.connectServer(QString());
    }
    if (tenuto.isEmpty())
        PQclear(PQexec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome).toUtf8().constData()));
    PQfinish(admin);
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return esito;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--save") == 0) return salvaAltrove(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--move") == 0) return scriviACadenza(argv[2], 200, kSpostamento);
    if (argc == 4 && std::strcmp(argv[1], "--save-every") == 0) return scriviACadenza(argv[3], std::atoi(argv[2]), kSalvataggio);
    if (argc == 4 && std::strcmp(argv[1], "--save-every-unsynced") == 0)
        return scriviACadenza(argv[3], std::atoi(argv[2]), kSalvataggioSenzaSync);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installQtBackend();
    NessunaDomanda risposte;
    vk::setMessageBoxService(&risposte);
    int bolle = 100000;
    bool server = false;
    std::optional<Lato> solo;
    int tasti = 0, salvataggi = 0, finestra = 0, lontane = 0;
    QString conninfo = qEnvironmentVariable("VORKAN_TEST_PG");
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--server")) {
            server = true;
            if (i + 1 < argc && !QString::fromLocal8Bit(argv[i + 1]).startsWith(QLatin1String("--")) &&
                QString::fromLocal8Bit(argv[i + 1]).contains(QLatin1Char('=')))
                conninfo = QString::fromLocal8Bit(argv[++i]);
        } else if (a == QLatin1String("--keys")) {
            tasti = i + 1 < argc && QString::fromLocal8Bit(argv[i + 1]).toInt() > 0 ? QString::fromLocal8Bit(argv[++i]).toInt() : 5;
        } else if (a == QLatin1String("--saves")) {
            salvataggi = i + 1 < argc && QString::fromLocal8Bit(argv[i + 1]).toInt() > 0 ? QString::fromLocal8Bit(argv[++i]).toInt() : 5;
        } else if (a == QLatin1String("--window")) {
            finestra = i + 1 < argc && QString::fromLocal8Bit(argv[i + 1]).toInt() > 0 ? QString::fromLocal8Bit(argv[++i]).toInt() : 3;
        } else if (a == QLatin1String("--far")) {
            lontane = i + 1 < argc && QString::fromLocal8Bit(argv[i + 1]).toInt() > 0 ? QString::fromLocal8Bit(argv[++i]).toInt() : 3;
        } else if (a == QLatin1String("--only") && i + 1 < argc) {
            partiScelte = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (a == QLatin1String("--alone") && i + 1 < argc) {
            solo = QString::fromLocal8Bit(argv[++i]) == QLatin1String("form") ? Lato::strato : Lato::nudo;
        } else {
            bolle = std::max(1000, a.toInt());
        }
    }
    if (server) return sulServer(conninfo, bolle, solo, tasti, finestra, lontane);

    QTemporaryDir dir;
    // VORKAN_BENCH_FILE keeps the generated file for a look at the plans,
    // and a file kept is used again as it is.
    const QString dogana = qEnvironmentVariableIsEmpty("VORKAN_BENCH_FILE") ? dir.filePath("dogana.mdb")
                                                                             : qEnvironmentVariable("VORKAN_BENCH_FILE");
    const bool tenuto = QFileInfo(dogana).size() > 0;
    if (!tenuto) schema::creaArchivio(dogana, schema::Archivio::Dogana);
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(dogana);
    // A file kept from an earlier run gets the indexes added since, as a
    // company's opening gives them.
    if (tenuto) {
        int fatti = 0;
        const double t = bench::seconds([&] { fatti = schema::completaIndici(stato::archivi.DbModelli, schema::Archivio::Dogana); });
        if (fatti > 0) std::printf("%d indexes made in %.1f s\n", fatti, t);
    }
    if (!tenuto) {
        const double generazione = bench::seconds([&] { bolle_generate::genera(stato::archivi.DbModelli, bolle); });
        std::printf("generated %d declarations with 3 articles each in %.1f s\n", bolle, generazione);
    }
    bench::BareDb nuda(dogana);
    std::printf("peak memory after the set-up: %ld MB\n", piccoMemoriaMB());
    const Nuda nudaFile = [&](const Interrogazione& q, const std::function<void(Valori, const Colonne&)>& riga) {
        Colonne k{};
        leggiNudo(nuda, q, k, [&](Valori v) { riga(std::move(v), k); });
    };
    if (solo || tasti > 0 || salvataggi > 0 || finestra > 0 || lontane > 0) {
        if (lontane > 0) {
            if (parte("far")) lontaneSuiFile(lontane, dogana, nudaFile, bolle);
            if (parte("drag")) trascinoTraSalvataggi(lontane, dogana, bolle);
            if (parte("own")) scrittureProprieLontane(lontane, bolle);
        }
        else if (finestra > 0) finestraSuiFile(finestra, dogana, nudaFile, bolle);
        else if (salvataggi > 0) scrittureInConteggio(salvataggi, dogana, nudaFile, bolle);
        else if (tasti > 0) tastiInConteggio(tasti);
        else listaIntera(nudaFile, "the whole list of empty criteria", CriteriBolle{}, {}, *solo);
        stato::archivi.DbModelli.close();
        stato::archivi.WsModelli().closeAll();
        vk::setMessageBoxService(nullptr);
        setBackend(nullptr);
        return 0;
    }
    listaIntera(nudaFile, "the whole list of empty criteria", CriteriBolle{},
                [&](Lato lato) { return piccoAParte(lato, {QString::number(bolle)}, "VORKAN_BENCH_FILE", dogana); }, Lato::entrambi,
                [&](const QString& sql) {
                    sqlite3_busy_timeout(nuda.handle(), 5000);
                    nuda.exec(sql.toUtf8().constData());
                });

    std::printf("search (default sort: key, article), median of %d runs in turn [range]; layer (program's composer) / bare "
                "(sqlite3, composed by hand)\n",
                kProve);
    for (const bench::SearchCase& c : bench::declarationSearchCases(kPrimoGiorno)) {
        const Interrogazione q = InterrogazioneBolle(c.criteria);
        if (!qEnvironmentVariableIsEmpty("VORKAN_BENCH_FILE")) std::printf("%s\n", qPrintable(q.sql));
        std::vector<QStringList> strato, base;
        const bench::Pair p = bench::interleaved(
            kProve, [&] { return bench::seconds([&] { strato = leggiStrato(q); }); },
            [&] {
                return bench::seconds([&] {
                    base.clear();
                    Colonne k{};
                    leggiNudo(nuda, q, k, [&](Valori v) { base.push_back(aMano(v, k)); });
                });
            });
        if (strato != base) std::fprintf(stderr, "%s: the two sides' cells differ\n", c.name);
        bench::print(qPrintable(QStringLiteral("%1, %2 rows").arg(QLatin1String(c.name)).arg(strato.size())), p);
    }

    // The grid: the form's whole search of one register date range, beside
    // the bare table view.
    const struct {
        const char* nome;
        double da, a;
    } griglie[] = {{"50 days of register dates", kPrimoGiorno + 200, kPrimoGiorno + 249},
                   {"one month (31 days) of register dates", kPrimoGiorno + 500, kPrimoGiorno + 530}};
    for (const auto& g : griglie) {
        CriteriBolle criteri;
        criteri.dataDa = g.da;
        criteri.dataA = g.a;
        listaIntera(nudaFile, g.nome, criteri);
    }
    stato::archivi.DbModelli.close();
    stato::archivi.WsModelli().closeAll();
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return 0;
}
