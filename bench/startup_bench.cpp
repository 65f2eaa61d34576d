// Start-up of the main window on a company whose catalogue holds 1, 10,000
// and 100,000 models, beside a bare twin doing the same work: a window with a
// list of the same place and font, the company's three files attached to
// one sqlite3 connection, the catalogue's query read through sqlite3 and
// each row formatted into the same line. A start-up counts until the list
// has laid out its rows; each run builds and closes its window. Runs of the
// two sides alternate; the medians and ranges are printed. Run by hand,
// under QT_QPA_PLATFORM=offscreen (the default here).
#include "app/startup.h"
#include "bench/bench_support.h"
#include "common/settings_file.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/ui/qt_backend.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace vk::ui;

namespace {

constexpr int kRuns = 7;

class Answers : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return r.defaultAnswer();
    }
};

struct Company {
    QTemporaryDir dir;
    QString ini, dogana, completo, tabdog;
    explicit Company(int models) {
        QDir().mkpath(dir.filePath("dati/ACME"));
        QDir().mkpath(dir.filePath("anagrafe/ACME"));
        dogana = dir.filePath("dati/ACME/dogana.mdb");
        completo = dir.filePath("anagrafe/ACME/Completo.mdb");
        tabdog = dir.filePath("dati/tabdog.mdb");
        schema::creaArchivio(dogana, schema::Archivio::Dogana);
        schema::creaArchivio(completo, schema::Archivio::Completo);
        schema::creaArchivio(tabdog, schema::Archivio::Tabdog);
        bench::BareDb(dogana).fill(
            "INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome, DicBolla, DicDistinta, DicAutorizzazione, "
            "DicSerieSemplificata, DicUtenteCod, DicUtenteDes, DicAWB, CmpTesta, CmpCorpo, CmpPiede) "
            "VALUES ('I', ?, ?, ?, 0, 'AUT01', '', 0, '', 'N', ?, ?, ?)",
            models, [](sqlite3_stmt* st, int i) {
                bench::bindText(st, 1, QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')));
                bench::bindText(st, 2, QStringLiteral("MODELLO CLIENTE %1").arg(i));
                sqlite3_bind_int(st, 3, i + 1);
                // The field masks every catalogue row carries, read by the
                // editors but not by the list.
                for (int c = 4; c <= 6; ++c) bench::bindText(st, c, QString(90, QLatin1Char('T')));
            });
        ini = dir.filePath("VorkanIm.ini");
        ScriviIni(ini, "BASE", "DITTA", QStringLiteral("ACME"));
        ScriviIni(ini, "PATH", "DIRINI", dir.filePath("dati/"));
        ScriviIni(ini, "PATH", "COMPLETO", dir.filePath("anagrafe/"));
    }
};

QString fixed(const QString& t, int width) { return t.leftJustified(width, QLatin1Char(' '), true); }
QString number(double n) { return QString::number(qint64(n)).rightJustified(6); }

// The bare twin of the main window's first page.
double bareStartup(const Company& c, const QRect& geometry, const QSize& windowSize, const QFont& font) {
    return bench::seconds([&] {
        QWidget window;
        window.resize(windowSize);
        auto* list = new QListWidget(&window);
        list->setGeometry(geometry);
        list->setFont(font);
        list->setUniformItemSizes(true);  // as the window layer sets every list
        bench::BareDb db(c.dogana);
        db.exec(QStringLiteral("ATTACH '%1' AS completo").arg(c.completo).toUtf8().constData());
        db.exec(QStringLiteral("ATTACH '%1' AS tabdog").arg(c.tabdog).toUtf8().constData());
        QStringList lines;
        db.query(QStringLiteral("SELECT DicCodice, DicNome, DicBolla, DicDistinta, DicAutorizzazione, DicSerieSemplificata, "
                                "DicUtenteCod, DicUtenteDes, DicAWB, DicDay FROM TabellaModelli "
                                "WHERE DicImEx = ? AND DicCodice LIKE ? ESCAPE '\\'"),
                 {QStringLiteral("I"), QStringLiteral("%")}, [&](sqlite3_stmt* st) {
                     QString day = bench::text(st, 9);
                     lines << fixed(bench::text(st, 0), 20) + QLatin1Char(' ') + fixed(bench::text(st, 1), 30) +
                                  number(sqlite3_column_double(st, 2)) + QLatin1Char(' ') +
                                  number(sqlite3_column_double(st, 3)) + QStringLiteral("  ") +
                                  fixed(bench::text(st, 4), 6) + fixed(bench::text(st, 5), 11) +
                                  (sqlite3_column_int(st, 6) > 0 ? QStringLiteral("S ") : QStringLiteral("N ")) +
                                  fixed(bench::text(st, 7), 12) +
                                  (bench::text(st, 8) == QLatin1String("S") ? QStringLiteral("  S   ") : QStringLiteral("  N   ")) +
                                  (day.isEmpty() ? QStringLiteral("F") : day);
                 });
        list->addItems(lines);
        window.show();
        bench::settle(list);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installQtBackend();
    Answers answers;
    vk::setMessageBoxService(&answers);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.filePath("config").toUtf8());

    std::printf("start-up of the main window until its catalogue is laid out, median of %d runs [range]\n", kRuns);
    for (int models : {1, 10000, 100000}) {
        Company company(models);
        QRect geometry;
        QSize windowSize;
        QFont font;
        int listed = 0;
        const auto layer = [&] {
            return bench::seconds([&] {
                Startup main(QStringLiteral("I ") + company.ini);
                main.show();
                auto* list = qobject_cast<QListWidget*>(widgetOf(main.Lista));
                bench::settle(list);
                listed = list->count();
                geometry = list->geometry();
                windowSize = list->window()->size();
                font = list->font();
                main.allaChiusura = nullptr;
                main.unload();
                QCoreApplication::processEvents();
            });
        };
        layer();  // the place and font the bare twin copies
        const bench::Pair p = bench::interleaved(kRuns, layer, [&] { return bareStartup(company, geometry, windowSize, font); });
        if (listed != models) std::fprintf(stderr, "catalogue: %d rows listed of %d\n", listed, models);
        bench::print(qPrintable(QStringLiteral("%1 catalogue rows").arg(models)), p);
        stato::archivi.WsModelli().closeAll();
        stato::azzera();
    }
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return 0;
}
