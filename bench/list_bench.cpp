// Long lists through the window layer beside bare twins doing the same work
// (the same query through sqlite3, the same lines or cells formatted by
// hand, a plain Qt list or table with the same settings), measured in the
// same run on the Qt back-end, runs of the two sides alternating:
//   (a) the generic look-up opened on a 17,000-row tariff table and filled,
//       beside a twin that reads, formats and sorts the same lines into the
//       same view, a plain QListView over its lines;
//   (b) the model catalogue of 3,000 rows filled again as the search text
//       changes, beside a twin that reads, formats and sorts every line into
//       a QListWidget, and (b') beside one that counts them (with the same
//       condition as the list) and reads the lines a plain QListView
//       draws, as the main window's list does;
//   (c) the tariff search listing the same 17,000 codes with their complete
//       descriptions: both sides read every description line the list needs
//       in one query, then its codes, and make a row's cells (its
//       description composed from those lines) when the table first shows
//       or reads that row, as the search's grid does.
// A fill counts until the list has laid out its rows. Run by hand, under
// QT_QPA_PLATFORM=offscreen (the default here); prints medians, ranges and
// the ratios layer / bare.
#include "app/startup.h"
#include "bench/bare_catalogue.h"
#include "forms/dialogs/gestab.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "common/stato.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/workspace.h"
#include "platform/ui/qt_backend.h"
#include "reference/tariff/gestaric.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QStringListModel>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>

using namespace vk::ui;

namespace {

constexpr int kTariffRows = 17000;
constexpr int kCatalogueRows = 3000;
constexpr int kRuns = 7;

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

QString code(int i) { return QStringLiteral("%1").arg(1000000000LL + qint64(i) * 4937, 10, 10, QLatin1Char('0')); }

// A column of a list line: the value filled with blanks up to the width.
QString column(const QString& t, int width) {
    const int n = int(t.trimmed().size());
    return n < width ? t + QString(width - n, QLatin1Char(' ')) : t;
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
    bench::BareDb(tabdog).fill("INSERT INTO TARIC (CODICE, Descrizione, UNISUPPL, IVAX, DAZIOX, Usata) VALUES (?, ?, '', '22 %', '0 %', 'T')",
              kTariffRows, [](sqlite3_stmt* st, int i) {
        bench::bindText(st, 1, code(i));
        bench::bindText(st, 2, QStringLiteral("VOCE DI TARIFFA NUMERO %1 - ALTRI").arg(i));
    });
    bench::BareDb(dogana).fill(
              "INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome, DicBolla, DicDistinta, DicUtenteCod, DicAWB) "
              "VALUES ('I', ?, ?, ?, 0, 0, 'N')",
              kCatalogueRows, [](sqlite3_stmt* st, int i) {
                  bench::bindText(st, 1, QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')));
                  bench::bindText(st, 2, QStringLiteral("MODELLO CLIENTE %1").arg(i));
                  sqlite3_bind_int(st, 3, i + 1);
              });
    bench::BareDb(tabdog).fill("INSERT INTO UNISUPPL (CODICE, Descrizione) VALUES ('', 'NESSUNA')", 1, [](sqlite3_stmt*, int) {});
    // Description lines for the chapters and headings the codes share, and one for each code.
    bench::BareDb(tabdog).fill("INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES (?, 1, ?)", kTariffRows, [](sqlite3_stmt* st, int i) {
        const QString codice = code(i);
        bench::bindText(st, 1, codice);
        bench::bindText(st, 2, QStringLiteral("VOCE %1").arg(i));
    });
    bench::BareDb(tabdog).fill("INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES (?, 1, ?)", 100, [](sqlite3_stmt* st, int i) {
        bench::bindText(st, 1, QStringLiteral("10%1").arg(i, 2, 10, QLatin1Char('0')));
        bench::bindText(st, 2, QStringLiteral("VOCE DI QUATTRO CIFRE %1").arg(i));
    });
    const QString ini = dir.filePath("VorkanIm.ini");
    ScriviIni(ini, "BASE", "DITTA", QStringLiteral("ACME"));
    ScriviIni(ini, "PATH", "DIRINI", dir.filePath("dati/"));
    ScriviIni(ini, "PATH", "COMPLETO", dir.filePath("anagrafe/"));

    // (b) first: the main window opens the databases the look-up reads.
    Startup main(QStringLiteral("I ") + ini);
    main.show();
    auto* catalogue = qobject_cast<QAbstractItemView*>(widgetOf(main.Lista));
    bench::settle(catalogue);
    if (main.Lista.listCount() != kCatalogueRows) std::fprintf(stderr, "catalogue: %d rows\n", main.Lista.listCount());
    bool byPrefix = false;
    QWidget bareCatalogueWindow;
    QListWidget* bareCatalogue = bench::listLike(&bareCatalogueWindow, catalogue);
    bareCatalogueWindow.show();
    bench::BareDb bareDogana(dogana), bareTabdog(tabdog);
    bool bareByPrefix = false;
    const auto catalogueLayer = [&] {
        byPrefix = !byPrefix;  // "M" and "" both list every model
        return bench::seconds([&] {
            main.CodTab.setText(byPrefix ? QStringLiteral("M") : QString());
            bench::settle(catalogue);
        });
    };
    const bench::Pair catalogueFill = bench::interleaved(kRuns, catalogueLayer, [&] {
        bareByPrefix = !bareByPrefix;
        return bench::seconds([&] {
            bareCatalogue->clear();
            bareCatalogue->addItems(bench::catalogueLines(bareDogana, bareByPrefix ? QStringLiteral("M") : QString()));
            bench::settle(bareCatalogue);
        });
    });
    QWidget pagedCatalogueWindow;
    QListView* pagedCatalogue = bench::listViewLike(&pagedCatalogueWindow, catalogue);
    pagedCatalogueWindow.show();
    std::unique_ptr<bench::PagedCatalogue> pagedModel;
    const bench::Pair cataloguePaged = bench::interleaved(kRuns, catalogueLayer, [&] {
        bareByPrefix = !bareByPrefix;
        return bench::seconds([&] {
            auto next = std::make_unique<bench::PagedCatalogue>(bareDogana, bareByPrefix ? QStringLiteral("M") : QString());
            pagedCatalogue->setModel(next.get());
            pagedModel = std::move(next);
            bench::settle(pagedCatalogue);
        });
    });
    pagedCatalogue->setModel(nullptr);

    // (a) each side builds its window, as the look-up is opened anew each time.
    QWidget lookupLike;
    QWidget* lookupList = new QWidget(&lookupLike);
    int lookupRows = 0;
    const auto lookupLayer = [&] {
        stato::ricerca.TabellaCorrente = QStringLiteral("TARIC");
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::ricerca.RicercaDaF4 = false;
        double s = 0;
        {
            GesTab f;
            s = bench::seconds([&] {
                f.show();
                bench::settle(qobject_cast<QAbstractItemView*>(widgetOf(f.Lista)));
            });
            lookupRows = f.Lista.listCount();
            const auto* shown = widgetOf(f.Lista);
            lookupLike.resize(shown->window()->size());
            lookupList->setGeometry(shown->geometry());
            lookupList->setFont(shown->font());
            f.unload();
        }
        QCoreApplication::processEvents();
        return s;
    };
    lookupLayer();  // the place and widths the twin copies
    const int w1 = stato::ricerca.LarghezzeRicerca[0], w2 = stato::ricerca.LarghezzeRicerca[1];
    const bench::Pair lookup = bench::interleaved(kRuns, lookupLayer, [&] {
        QWidget window;
        QStringListModel model;
        return bench::seconds([&] {
            // The view the window layer's list is: a plain list view over
            // the lines, which it reads as it draws them.
            QListView* list = bench::listViewLike(&window, lookupList);
            QStringList lines;
            bareTabdog.query(QStringLiteral("SELECT CODICE, Descrizione FROM TARIC WHERE CODICE BETWEEN ? AND ?"),
                             {QString(), QStringLiteral("zzz")}, [&](sqlite3_stmt* st) {
                                 lines << column(bench::text(st, 0), w1) + QStringLiteral(" - ") + column(bench::text(st, 1), w2);
                             });
            std::stable_sort(lines.begin(), lines.end(),
                             [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
            model.setStringList(lines);
            list->setModel(&model);
            window.show();
            bench::settle(list);
        });
    });
    if (lookupRows != kTariffRows) std::fprintf(stderr, "look-up: %d rows\n", lookupRows);

    // (c) each side builds its window, as the search is opened anew each time.
    QWidget searchLike;
    QTableView* searchTable = nullptr;
    int searchRows = 0;
    const auto searchLayer = [&] {
        stato::ricerca.CodiceRicerca = QStringLiteral("10");
        stato::ricerca.DescrizioneRicerca.clear();
        GesTaric f;
        QTableView* grid = nullptr;
        const double s = bench::seconds([&] {
            f.show();
            grid = qobject_cast<QTableView*>(widgetOf(f.GridRic));
            bench::settle(grid);
        });
        searchRows = f.GridRic.rows() - 1;
        if (!searchTable && grid)
            searchTable = bench::tableViewLike(
                &searchLike, grid,
                new bench::BareModel(grid->model()->columnCount(), [](int, int, int) { return QVariant(); }, &searchLike));
        f.unload();
        QCoreApplication::processEvents();
        return s;
    };
    searchLayer();
    const bench::Pair search = bench::interleaved(kRuns, searchLayer, [&] {
        QWidget window;
        // A code's values as read; its cells are made when first shown.
        struct Row {
            QString code, vat, duty, unit;
            std::optional<QString> description;
        };
        std::vector<Row> rows;
        std::map<QString, QStringList> parts;
        return bench::seconds([&] {
            const int columns = searchTable->model()->columnCount();
            auto* model = new bench::BareModel(
                columns,
                [&](int r, int c, int role) -> QVariant {
                    if (role == Qt::BackgroundRole && (r == 0 || c == 0)) return QBrush(QColor(192, 192, 192));
                    if (role != Qt::DisplayRole) return QVariant();
                    if (r == 0) return QStringLiteral("H");
                    Row& row = rows[size_t(r - 1)];
                    switch (c) {
                    case 0: return row.code.left(8) + QLatin1Char(' ') + row.code.right(2);
                    case 1:
                        if (!row.description) {
                            // The lines of every part of the code, each followed by a blank.
                            QString description;
                            for (int n = 2; n <= row.code.size(); ++n)
                                if (const auto it = parts.find(row.code.left(n)); it != parts.end())
                                    for (const QString& line : it->second) description += line.trimmed() + QLatin1Char(' ');
                            row.description = description;
                        }
                        return *row.description;
                    case 2: return row.vat;
                    case 3: return row.duty;
                    case 4: return row.unit;
                    default: return QVariant();
                    }
                },
                &window);
            QTableView* bareSearch = bench::tableViewLike(&window, searchTable, model);
            // The description lines of every part of the codes, read once,
            // then each code's values.
            bareTabdog.query(QStringLiteral("SELECT CODICE, Descrizione FROM TARICDES WHERE CODICE LIKE ? ESCAPE '\\' "
                                            "AND progr >= 0 ORDER BY CODICE, progr"),
                             {QStringLiteral("10%")}, [&](sqlite3_stmt* st) { parts[bench::text(st, 0)] << bench::text(st, 1); });
            bareTabdog.query(QStringLiteral("SELECT TARIC.CODICE, TARIC.IVAX, TARIC.DAZIOX, UNISUPPL.Descrizione AS IIuni FROM TARIC "
                                            "INNER JOIN UNISUPPL ON TARIC.UNISUPPL = UNISUPPL.CODICE "
                                            "WHERE TARIC.CODICE LIKE ? ESCAPE '\\' AND TARIC.Usata = 'T' ORDER BY TARIC.CODICE"),
                             {QStringLiteral("10%")}, [&](sqlite3_stmt* st) {
                                 rows.push_back({bench::text(st, 0), bench::text(st, 1), bench::text(st, 2), bench::text(st, 3),
                                                 std::nullopt});
                             });
            model->refill(int(rows.size()) + 1);
            window.show();
            bench::settle(bareSearch);
        });
    });
    if (searchRows != kTariffRows) std::fprintf(stderr, "tariff search: %d rows\n", searchRows);

    std::printf("window layer beside bare twins doing the same work, median of %d runs [range] (target: at or under 2x)\n", kRuns);
    bench::print("(a) look-up on 17,000 tariff rows, opened and filled", lookup);
    bench::print("(b) catalogue of 3,000 rows, refilled; twin holds every line", catalogueFill);
    bench::print("(b') catalogue of 3,000 rows, refilled; twin reads lines drawn", cataloguePaged);
    bench::print("(c) tariff search on 17,000 codes, opened and listed", search);
    main.allaChiusura = nullptr;
    main.unload();
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return 0;
}
