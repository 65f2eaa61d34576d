// The declaration search over generated declarations of 3 articles each
// (100,000 unless a number is given: declaration_search_bench 1000000).
// For four typical criteria (exporter, register date range, tariff code,
// register and number range) with the default sort, the search's statement
// is run through the database layer and every row composed into its grid
// cells by the program, beside the same statement run bare through sqlite3
// and each row composed by hand from its columns. Then the whole search of
// the form filling its grid (5,000 rows, and one month of 3,100 rows) beside
// a bare table view of the same place, font and settings showing the same
// bare query's rows, each composed by hand when the table paints it. The two
// sides run in turn, each first every other time; medians are printed. Run
// by hand, under QT_QPA_PLATFORM=offscreen (the default here).
#include "bench/bench_support.h"
#include "bench/declaration_search_cases.h"
#include "data/estrazioni_ricerca.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_backend.h"
#include "search/cercabom.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace vk::ui;

namespace {

constexpr int kProve = 15;
constexpr double kPrimoGiorno = 45000;

class NessunaDomanda : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return r.defaultAnswer();
    }
};

void genera(const vk::db::Database& db, int bolle) {
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(bolle);
    db.execute(n + QStringLiteral(
                       "INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, BolDataAccettazione, Bol02SpeditorePiva, "
                       "Bol02Speditore1, BolCumulativa, Bol01Formulario, Bol01Dichiarazione, Bol01Transito, BolSezioneDoganale, "
                       "Bol15CasellaA, BolSeriePS, BolNumeroPS, BolDataPS, Bol05Articoli, Bol08Destinatario1, "
                       "Bol14DichiarantePiva, Bol07Autorizzazione, Bol07numero, Bol07CIN) "
                       "SELECT i, %1 + i / 100, %1 + i / 100 + 1, 'IT' || substr('00000000000' || ((i * 7919) % 2000), -11), "
                       "'ESPORTATORE ' || (i % 2000), 'N', 'IM', '4', '', '279101', 'CN', "
                       "CASE WHEN i % 50 = 0 THEN '.REG' ELSE 'REG' || (i % 10) END, i / 10, %1 + i / 100, 3, "
                       "'DESTINATARIO ' || (i % 500), 'IT09999910487', 'AUT01', i, 'K' FROM n")
                   .arg(kPrimoGiorno));
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), a(j) AS (VALUES (1), (2), (3)) "
                              "INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8, Bol33Taric2) "
                              "SELECT i, j, printf('%06d00', 100000 + ((i * 3 + j) * 7919) % 3000), '00' FROM n, a")
                   .arg(bolle));
    db.execute(n + QStringLiteral("INSERT INTO BollaEsito (BolBaseRif, BolEdiEsitoNum, BolEdiSvincoloCod, BolEdiMRN) "
                                  "SELECT i, 1, 'SV', printf('26IT%014d', i) FROM n WHERE i % 2 = 0"));
    // The statistics as a company has them once a session has searched and closed.
    db.execute(QStringLiteral("PRAGMA analysis_limit=400"));
    db.execute(QStringLiteral("ANALYZE"));
}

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
    QStringList colonne;
    for (int i = 0; i < rs->fieldCount(); ++i) colonne << rs->fieldName(i);
    const RigheBolle righe(rs->takeRows(), colonne, false);
    std::vector<QStringList> celle;
    celle.reserve(size_t(righe.rowCount()));
    for (int r = 0; r < righe.rowCount(); ++r) celle.push_back(righe.riga(r).celle);
    return celle;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installQtBackend();
    NessunaDomanda risposte;
    vk::setMessageBoxService(&risposte);
    const int bolle = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;

    QTemporaryDir dir;
    // VORKAN_BENCH_FILE keeps the generated file for a look at the plans.
    const QString dogana = qEnvironmentVariableIsEmpty("VORKAN_BENCH_FILE") ? dir.filePath("dogana.mdb")
                                                                             : qEnvironmentVariable("VORKAN_BENCH_FILE");
    schema::creaArchivio(dogana, schema::Archivio::Dogana);
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(dogana);
    const double generazione = bench::seconds([&] { genera(stato::archivi.DbModelli, bolle); });
    std::printf("generated %d declarations with 3 articles each in %.1f s\n", bolle, generazione);
    bench::BareDb nuda(dogana);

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

    // The grid: the form's whole search, against a bare table view showing
    // the bare query's rows, each composed by hand when painted.
    CercaboM ricerca;
    ricerca.show();
    auto* tabella = qobject_cast<QTableView*>(widgetOf(ricerca.GridRic));
    const auto campi = [&](int primo, double giorno) {
        const QDate d = QDate(1899, 12, 30).addDays(qint64(giorno));
        ricerca.Btxt(primo).setText(d.toString("dd"));
        ricerca.Btxt(primo + 1).setText(d.toString("MM"));
        ricerca.Btxt(primo + 2).setText(d.toString("yyyy"));
    };
    ricerca.EstraiBolle();  // the columns as a search leaves them
    bench::settle(tabella);

    QWidget finestra;
    std::vector<Valori> valori;
    std::vector<std::optional<std::pair<QStringList, bool>>> composte;
    Colonne k{};
    const auto riga = [&](int r) -> const std::pair<QStringList, bool>& {
        auto& c = composte[size_t(r)];
        if (!c) {
            bool rosso = false;
            QStringList celle = aMano(valori[size_t(r)], k, &rosso);
            c.emplace(std::move(celle), rosso);
        }
        return *c;
    };
    auto* modello = new bench::BareModel(
        18,
        [&](int r, int c, int ruolo) -> QVariant {
            const bool fissa = r == 0 || c == 0;
            switch (ruolo) {
            case Qt::DisplayRole: return r == 0 ? QStringLiteral("H") : riga(r - 1).first[c];
            case Qt::BackgroundRole: return fissa ? QVariant(QBrush(QColor(192, 192, 192))) : QVariant();
            case Qt::ForegroundRole: return r > 0 && c == 8 && riga(r - 1).second ? QVariant(QBrush(Qt::red)) : QVariant();
            case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            default: return QVariant();
            }
        },
        &finestra);
    QTableView* bare = bench::tableViewLike(&finestra, tabella, modello);
    finestra.show();

    std::printf("grid fill, the whole search of the form against bare sqlite3 + table view, median of %d runs [range]\n", kProve);
    const struct {
        const char* nome;
        double da, a;
    } griglie[] = {{"50 days of register dates", kPrimoGiorno + 200, kPrimoGiorno + 249},
                   {"one month (31 days) of register dates", kPrimoGiorno + 500, kPrimoGiorno + 530}};
    for (const auto& g : griglie) {
        campi(33, g.da);
        campi(36, g.a);
        CriteriBolle criteri;
        criteri.dataDa = g.da;
        criteri.dataA = g.a;
        const Interrogazione q = InterrogazioneBolle(criteri);
        int righeNude = 0;
        const bench::Pair p = bench::interleaved(
            kProve,
            [&] {
                return bench::seconds([&] {
                    ricerca.EstraiBolle();
                    bench::settle(tabella);
                });
            },
            [&] {
                return bench::seconds([&] {
                    valori.clear();
                    leggiNudo(nuda, q, k, [&](Valori v) { valori.push_back(std::move(v)); });
                    // What the whole list needs: the count and the tax-code columns' widths.
                    QSet<qint64> chiavi;
                    int piva = 0, dichiarante = 0;
                    for (const Valori& v : valori) {
                        chiavi.insert(n(v, k.chiave));
                        piva = std::max(piva, int(QStringView(v[size_t(k.piva)].toString()).trimmed().size()));
                        dichiarante = std::max(dichiarante, int(QStringView(v[size_t(k.dichiarante)].toString()).trimmed().size()));
                    }
                    bare->setColumnWidth(1, piva * 7 + 1);
                    bare->setColumnWidth(11, dichiarante * 7 + 1);
                    composte.assign(valori.size(), std::nullopt);
                    modello->refill(int(valori.size()) + 1);
                    righeNude = int(valori.size());
                    bench::settle(bare);
                });
            });
        if (ricerca.GridRic.rows() - 1 != righeNude)
            std::fprintf(stderr, "%s: %d rows against %d\n", g.nome, ricerca.GridRic.rows() - 1, righeNude);
        bench::print(qPrintable(QStringLiteral("%1, %2 rows").arg(QLatin1String(g.nome)).arg(ricerca.GridRic.rows() - 1)), p);
    }

    ricerca.unload();
    stato::archivi.DbModelli.close();
    stato::archivi.WsModelli().closeAll();
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return 0;
}
