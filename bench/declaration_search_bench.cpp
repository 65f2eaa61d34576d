// The declaration search over 100,000 generated declarations of 3 articles
// each. For four typical criteria (exporter, register date range, tariff
// code, register and number range) with the default sort, the search's
// statement is run through the database layer and each row composed into
// its grid cells, beside the same statement run bare through sqlite3 and
// the rows composed the same way. Then the whole search of the form filling
// its grid with 5,000 rows beside a bare QTableWidget given the same cells
// from the same bare query. Runs interleave; medians are printed. Run by
// hand, under QT_QPA_PLATFORM=offscreen (the default here).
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
#include <QTableWidget>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vk::ui;

namespace {

constexpr int kBolle = 100000;
constexpr int kProve = 15;
constexpr double kPrimoGiorno = 45000;

class NessunaDomanda : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return r.defaultAnswer();
    }
};

double secondi(const std::function<void()>& lavoro) {
    const auto inizio = std::chrono::steady_clock::now();
    lavoro();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void genera(const vk::db::Database& db) {
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kBolle);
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
                   .arg(kBolle));
    db.execute(n + QStringLiteral("INSERT INTO BollaEsito (BolBaseRif, BolEdiEsitoNum, BolEdiSvincoloCod, BolEdiMRN) "
                                  "SELECT i, 1, 'SV', printf('26IT%014d', i) FROM n WHERE i % 2 = 0"));
    // The statistics as a company has them once a session has searched and closed.
    db.execute(QStringLiteral("PRAGMA analysis_limit=400"));
    db.execute(QStringLiteral("ANALYZE"));
}

// The same statement through sqlite3 itself, each row composed into its cells.
class Nuda {
public:
    explicit Nuda(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr); }
    ~Nuda() { sqlite3_close(db_); }

    std::vector<RigaBolla> leggi(const Interrogazione& q) {
        std::vector<RigaBolla> righe;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = q.sql.toUtf8();
        sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr);
        for (int i = 0; i < q.parametri.size(); ++i) {
            const QVariant& v = q.parametri[i];
            if (v.typeId() == QMetaType::QString) {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(st, i + 1, v.toDouble());
            } else {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            }
        }
        QHash<QByteArray, int> colonne;
        for (int c = 0; c < sqlite3_column_count(st); ++c) colonne.insert(QByteArray(sqlite3_column_name(st, c)), c);
        const auto valore = [&](const char* nome) -> QVariant {
            const int c = colonne.value(QByteArray::fromRawData(nome, int(qstrlen(nome))), -1);
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, c)));
            case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
            case SQLITE_TEXT:
                return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
            default: return QVariant();
            }
        };
        while (sqlite3_step(st) == SQLITE_ROW) righe.push_back(ComponiRigaBolla(valore, false));
        sqlite3_finalize(st);
        return righe;
    }

private:
    sqlite3* db_ = nullptr;
};

std::vector<RigaBolla> leggiStrato(const Interrogazione& q) {
    std::vector<RigaBolla> righe;
    auto rs = ApriEstrazione(stato::archivi.DbModelli, q);
    const auto valore = [&rs](const char* colonna) { return rs->field(QLatin1String(colonna)); };
    for (; !rs->eof(); rs->moveNext()) righe.push_back(ComponiRigaBolla(valore, false));
    rs->close();
    return righe;
}

void assesta(QTableWidget* t) {
    QCoreApplication::processEvents();
    if (t->rowCount() > 0) t->visualItemRect(t->item(t->rowCount() - 1, 0));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installQtBackend();
    NessunaDomanda risposte;
    vk::setMessageBoxService(&risposte);

    QTemporaryDir dir;
    // VORKAN_BENCH_FILE keeps the generated file for a look at the plans.
    const QString dogana = qEnvironmentVariableIsEmpty("VORKAN_BENCH_FILE") ? dir.filePath("dogana.mdb")
                                                                             : qEnvironmentVariable("VORKAN_BENCH_FILE");
    schema::creaArchivio(dogana, schema::Archivio::Dogana);
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(dogana);
    const double generazione = secondi([] { genera(stato::archivi.DbModelli); });
    std::printf("generated %d declarations with 3 articles each in %.1f s\n", kBolle, generazione);
    Nuda nuda(dogana);

    std::printf("search (default sort: key, article), median of %d interleaved runs; layer / bare sqlite3\n", kProve);
    for (const bench::SearchCase& c : bench::declarationSearchCases(kPrimoGiorno)) {
        const Interrogazione q = InterrogazioneBolle(c.criteria);
        if (!qEnvironmentVariableIsEmpty("VORKAN_BENCH_FILE")) std::printf("%s\n", qPrintable(q.sql));
        std::vector<double> strato, base;
        size_t righe = 0, righeNude = 0;
        for (int i = 0; i < kProve; ++i) {
            strato.push_back(secondi([&] { righe = leggiStrato(q).size(); }));
            base.push_back(secondi([&] { righeNude = nuda.leggi(q).size(); }));
        }
        if (righe != righeNude) std::fprintf(stderr, "%s: %zu rows against %zu\n", c.name, righe, righeNude);
        const double s = mediana(strato) * 1000, b = mediana(base) * 1000;
        std::printf("  %-34s %6zu rows: %7.2f ms / %7.2f ms = %.2fx\n", c.name, righe, s, b, s / b);
    }

    // The grid: the form's whole search listing 5,000 declarations.
    CercaboM ricerca;
    ricerca.show();
    auto* tabella = qobject_cast<QTableWidget*>(widgetOf(ricerca.GridRic));
    const double da = kPrimoGiorno + 200, a = kPrimoGiorno + 249;
    auto campi = [&](int primo, double giorno) {
        const QDate d = QDate(1899, 12, 30).addDays(qint64(giorno));
        ricerca.Btxt(primo).setText(d.toString("dd"));
        ricerca.Btxt(primo + 1).setText(d.toString("MM"));
        ricerca.Btxt(primo + 2).setText(d.toString("yyyy"));
    };
    campi(33, da);
    campi(36, a);
    CriteriBolle criteri;
    criteri.dataDa = da;
    criteri.dataA = a;
    const Interrogazione q = InterrogazioneBolle(criteri);

    QWidget finestra;
    finestra.resize(tabella->window()->size());
    auto* bare = new QTableWidget(&finestra);
    bare->setGeometry(tabella->geometry());
    finestra.show();
    std::vector<double> strato, base;
    for (int i = 0; i < kProve; ++i) {
        strato.push_back(secondi([&] {
            ricerca.EstraiBolle();
            assesta(tabella);
        }));
        base.push_back(secondi([&] {
            const std::vector<RigaBolla> righe = nuda.leggi(q);
            bare->clearContents();
            bare->setRowCount(0);
            bare->setColumnCount(18);
            bare->setRowCount(int(righe.size()) + 1);
            for (int c = 0; c < 18; ++c) bare->setItem(0, c, new QTableWidgetItem(QStringLiteral("H")));
            for (int r = 0; r < int(righe.size()); ++r) {
                const RigaBolla& x = righe[size_t(r)];
                for (int c = 0; c < 18; ++c) {
                    auto* it = new QTableWidgetItem(x.celle[c]);
                    if (c == 8 && x.registroRosso) it->setForeground(Qt::red);
                    bare->setItem(r + 1, c, it);
                }
            }
            assesta(bare);
        }));
    }
    std::printf("grid fill, the whole search of the form against bare sqlite3 + QTableWidget\n");
    std::printf("  %d rows: %.2f ms / %.2f ms = %.2fx\n", ricerca.GridRic.rows() - 1, mediana(strato) * 1000,
                mediana(base) * 1000, mediana(strato) / mediana(base));

    ricerca.unload();
    stato::archivi.DbModelli.close();
    stato::archivi.WsModelli().closeAll();
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return 0;
}
