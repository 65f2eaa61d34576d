// Start-up of the main window on a company whose catalogue holds 1, 10,000
// and 100,000 models, beside a bare twin doing the same work: a window with a
// list of the same place and font, the company's three files attached to
// one sqlite3 connection, the catalogue's query read through sqlite3 and
// each row formatted into the same line. A start-up counts until the list
// has laid out its rows; each run builds and closes its window. Runs of the
// two sides alternate; the medians and ranges are printed. Run by hand,
// under QT_QPA_PLATFORM=offscreen (the default here).
#include "app/startup.h"
#include "bench/bare_catalogue.h"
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

// The bare twin of the main window's first page.
double bareStartup(const Company& c, const QListWidget* like) {
    return bench::seconds([&] {
        QWidget window;
        QListWidget* list = bench::listLike(&window, like);
        bench::BareDb db(c.dogana);
        db.exec(QStringLiteral("ATTACH '%1' AS completo").arg(c.completo).toUtf8().constData());
        db.exec(QStringLiteral("ATTACH '%1' AS tabdog").arg(c.tabdog).toUtf8().constData());
        list->addItems(bench::catalogueLines(db, QString()));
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
        QWidget likeWindow;
        QListWidget* like = new QListWidget(&likeWindow);
        int listed = 0;
        const auto layer = [&] {
            return bench::seconds([&] {
                Startup main(QStringLiteral("I ") + company.ini);
                main.show();
                auto* list = qobject_cast<QListWidget*>(widgetOf(main.Lista));
                bench::settle(list);
                listed = list->count();
                likeWindow.resize(list->window()->size());
                like->setGeometry(list->geometry());
                like->setFont(list->font());
                main.allaChiusura = nullptr;
                main.unload();
                QCoreApplication::processEvents();
            });
        };
        layer();  // the place and font the bare twin copies
        const bench::Pair p = bench::interleaved(kRuns, layer, [&] { return bareStartup(company, like); });
        if (listed != models) std::fprintf(stderr, "catalogue: %d rows listed of %d\n", listed, models);
        bench::print(qPrintable(QStringLiteral("%1 catalogue rows").arg(models)), p);
        stato::archivi.WsModelli().closeAll();
        stato::azzera();
    }
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return 0;
}
