// Long lists through the window layer beside a bare QListWidget given the
// same lines, measured in the same run on the Qt back-end:
//   (a) the generic look-up opened on a 17,000-row tariff table and filled;
//   (b) the model catalogue of 3,000 rows filled again as the search text changes;
//   (c) the tariff search listing the same 17,000 codes with their complete
//       descriptions, beside a bare QTableWidget given the same cells.
// A fill counts until the list has laid out its rows. Run by hand, under
// QT_QPA_PLATFORM=offscreen (the default here); prints the ratios layer / bare.
#include "app/startup.h"
#include "data/stato_dati.h"
#include "common/dialogs/gestab.h"
#include "reference/tariff/gestaric.h"
#include "common/stato.h"
#include "common/settings_file.h"
#include "data/schema/schema.h"
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/workspace.h"
#include "platform/ui/qt_backend.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using namespace vk::ui;

namespace {

constexpr int kTariffRows = 17000;
constexpr int kCatalogueRows = 3000;
constexpr int kRuns = 5;

// The long-list question is answered "read them all"; nothing else should ask.
class Answers : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        if (r.text.startsWith(QLatin1String("OLTRE 1000 ELEMENTI")) || r.text.startsWith(QLatin1String("OLTRE 500 VOCI")))
            return vk::vbYes;
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return r.defaultAnswer();
    }
};

void fillTable(const QString& path, const char* insert, int rows, const std::function<void(sqlite3_stmt*, int)>& bind) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, insert, -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        bind(st, i);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void bindText(sqlite3_stmt* st, int column, const QString& text) {
    sqlite3_bind_text(st, column, text.toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

// Until the list has placed every row.
void settle(QListWidget* list) {
    QCoreApplication::processEvents();
    if (list->count() > 0) list->visualItemRect(list->item(list->count() - 1));
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bare fill: a list widget of the same place and font in a shown window.
struct BareList {
    QWidget window;
    QListWidget* list;
    explicit BareList(const QWidget* like) : list(new QListWidget(&window)) {
        window.resize(like->window()->size());
        list->setGeometry(like->geometry());
        list->setFont(like->font());
        window.show();
    }
    double refill(const QStringList& lines) {
        return seconds([&] {
            list->clear();
            list->addItems(lines);
            settle(list);
        });
    }
};

// Until the table has placed every row.
void settle(QTableWidget* table) {
    QCoreApplication::processEvents();
    if (table->rowCount() > 0) table->visualItemRect(table->item(table->rowCount() - 1, 0));
}

// The bare fill of a grid: a table widget of the same place and font.
struct BareTable {
    QWidget window;
    QTableWidget* table;
    explicit BareTable(const QWidget* like) : table(new QTableWidget(&window)) {
        window.resize(like->window()->size());
        table->setGeometry(like->geometry());
        table->setFont(like->font());
        window.show();
    }
    double refill(const std::vector<QStringList>& rows) {
        return seconds([&] {
            table->clearContents();
            table->setRowCount(0);
            table->setColumnCount(rows.empty() ? 0 : int(rows.front().size()));
            table->setRowCount(int(rows.size()));
            for (int r = 0; r < int(rows.size()); ++r)
                for (int c = 0; c < int(rows[size_t(r)].size()); ++c) table->setItem(r, c, new QTableWidgetItem(rows[size_t(r)][c]));
            settle(table);
        });
    }
};

double best(const std::function<double()>& run) {
    double b = 1e9;
    for (int i = 0; i < kRuns; ++i) b = std::min(b, run());
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installQtBackend();
    Answers answers;
    vk::setMessageBoxService(&answers);

    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    QDir().mkpath(dir.filePath("dati/ACME"));
    QDir().mkpath(dir.filePath("anagrafe/ACME"));
    const QString dogana = dir.filePath("dati/ACME/dogana.mdb"), tabdog = dir.filePath("dati/tabdog.mdb");
    schema::creaArchivio(dogana, schema::Archivio::Dogana);
    schema::creaArchivio(dir.filePath("anagrafe/ACME/Completo.mdb"), schema::Archivio::Completo);
    schema::creaArchivio(tabdog, schema::Archivio::Tabdog);
    fillTable(tabdog, "INSERT INTO TARIC (CODICE, Descrizione, UNISUPPL, IVAX, DAZIOX, Usata) VALUES (?, ?, '', '22 %', '0 %', 'T')",
              kTariffRows, [](sqlite3_stmt* st, int i) {
        bindText(st, 1, QStringLiteral("%1").arg(1000000000LL + qint64(i) * 4937, 10, 10, QLatin1Char('0')));
        bindText(st, 2, QStringLiteral("VOCE DI TARIFFA NUMERO %1 - ALTRI").arg(i));
    });
    fillTable(dogana,
              "INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome, DicBolla, DicDistinta, DicUtenteCod, DicAWB) "
              "VALUES ('I', ?, ?, ?, 0, 0, 'N')",
              kCatalogueRows, [](sqlite3_stmt* st, int i) {
                  bindText(st, 1, QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')));
                  bindText(st, 2, QStringLiteral("MODELLO CLIENTE %1").arg(i));
                  sqlite3_bind_int(st, 3, i + 1);
              });
    fillTable(tabdog, "INSERT INTO UNISUPPL (CODICE, Descrizione) VALUES ('', 'NESSUNA')", 1, [](sqlite3_stmt*, int) {});
    // Description lines for the chapters and headings the codes share, and one for each code.
    fillTable(tabdog, "INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES (?, 1, ?)", kTariffRows, [](sqlite3_stmt* st, int i) {
        const QString codice = QStringLiteral("%1").arg(1000000000LL + qint64(i) * 4937, 10, 10, QLatin1Char('0'));
        bindText(st, 1, codice);
        bindText(st, 2, QStringLiteral("VOCE %1").arg(i));
    });
    fillTable(tabdog, "INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES (?, 1, ?)", 100, [](sqlite3_stmt* st, int i) {
        bindText(st, 1, QStringLiteral("10%1").arg(i, 2, 10, QLatin1Char('0')));
        bindText(st, 2, QStringLiteral("VOCE DI QUATTRO CIFRE %1").arg(i));
    });
    const QString ini = dir.filePath("VorkanIm.ini");
    ScriviIni(ini, "BASE", "DITTA", QStringLiteral("ACME"));
    ScriviIni(ini, "PATH", "DIRINI", dir.filePath("dati/"));
    ScriviIni(ini, "PATH", "COMPLETO", dir.filePath("anagrafe/"));

    // (b) first: the main window opens the databases the look-up reads.
    Startup main(QStringLiteral("I ") + ini);
    main.show();
    auto* catalogue = qobject_cast<QListWidget*>(widgetOf(main.Lista));
    settle(catalogue);
    if (main.Lista.listCount() != kCatalogueRows) std::fprintf(stderr, "catalogue: %d rows\n", main.Lista.listCount());
    bool byPrefix = false;
    const double catalogueLayer = best([&] {
        byPrefix = !byPrefix;  // "M" and "" both list every model
        return seconds([&] {
            main.CodTab.setText(byPrefix ? QStringLiteral("M") : QString());
            settle(catalogue);
        });
    });
    BareList bareCatalogue(catalogue);
    const QStringList catalogueLines = main.Lista.lines();
    const double catalogueBare = best([&] { return bareCatalogue.refill(catalogueLines); });

    // (a)
    QStringList tariffLines;
    std::unique_ptr<BareList> bareTariff;
    const double lookupLayer = best([&] {
        stato::ricerca.TabellaCorrente = QStringLiteral("TARIC");
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::ricerca.RicercaDaF4 = false;
        GesTab f;
        const double s = seconds([&] {
            f.show();
            settle(qobject_cast<QListWidget*>(widgetOf(f.Lista)));
        });
        tariffLines = f.Lista.lines();
        if (!bareTariff) bareTariff = std::make_unique<BareList>(widgetOf(f.Lista));
        f.unload();
        QCoreApplication::processEvents();
        return s;
    });
    if (tariffLines.size() != kTariffRows) std::fprintf(stderr, "look-up: %lld rows\n", qint64(tariffLines.size()));
    const double lookupBare = best([&] { return bareTariff->refill(tariffLines); });

    // (c)
    std::vector<QStringList> searchRows;
    std::unique_ptr<BareTable> bareSearch;
    const double searchLayer = best([&] {
        stato::ricerca.CodiceRicerca = QStringLiteral("10");
        stato::ricerca.DescrizioneRicerca.clear();
        GesTaric f;
        auto* grid = static_cast<QTableWidget*>(nullptr);
        const double s = seconds([&] {
            f.show();
            grid = qobject_cast<QTableWidget*>(widgetOf(f.GridRic));
            settle(grid);
        });
        searchRows.clear();
        for (int r = 1; r < f.GridRic.rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < f.GridRic.cols(); ++c) cells << f.GridRic.textMatrix(r, c);
            searchRows.push_back(cells);
        }
        if (!bareSearch && grid) bareSearch = std::make_unique<BareTable>(grid);
        f.unload();
        QCoreApplication::processEvents();
        return s;
    });
    if (searchRows.size() != size_t(kTariffRows)) std::fprintf(stderr, "tariff search: %zu rows\n", searchRows.size());
    const double searchBare = bareSearch ? best([&] { return bareSearch->refill(searchRows); }) : 0;

    std::printf("ratio layer/bare QListWidget fill (target: at or under 2x)\n");
    std::printf("  (a) look-up on %d tariff rows, opened and filled: %.3f s / %.3f s = %.2fx\n", kTariffRows,
                lookupLayer, lookupBare, lookupLayer / lookupBare);
    std::printf("  (b) catalogue of %d rows, refilled:               %.3f s / %.3f s = %.2fx\n", kCatalogueRows,
                catalogueLayer, catalogueBare, catalogueLayer / catalogueBare);
    std::printf("  (c) tariff search on %d codes, opened and listed: %.3f s / %.3f s = %.2fx (bare QTableWidget)\n",
                kTariffRows, searchLayer, searchBare, searchBare > 0 ? searchLayer / searchBare : 0.0);
    main.allaChiusura = nullptr;
    main.unload();
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return 0;
}
