// Start-up of the main window on a company whose catalogue holds 1, 10,000
// and 100,000 models, beside two bare twins: a window with a list of the
// same place and font, the company's three files opened and attached on one
// sqlite3 connection, and the catalogue's lines either all read, formatted
// and sorted into a QListWidget (what a list that holds its lines costs), or
// counted and read a page at a time as a plain QListView draws them (what
// the main window does). A start-up counts until the list has laid out its
// rows and painted; each run builds and closes its window and opens and
// closes the files on both sides. Runs of the sides alternate; the medians
// and ranges are printed. Run by hand, under QT_QPA_PLATFORM=offscreen (the
// default here).
//
// Then the whole program: `vorkan` started on the demo company and on
// 10,000, 100,000 and 1,000,000 catalogue rows until its main window is
// shown and the program is idle, the catalogue's count done and shown (the
// program shows the first page of its catalogue and counts the rest once
// that frame is drawn; its bench-only VORKAN_BENCH_EXIT_WHEN_IDLE ends it
// then, app/fine_a_riposo.h), beside a bare Qt program (this one, started
// with "bare") that opens the same three files on one sqlite3 connection,
// counts the catalogue and reads the lines it draws into a list of the same
// place and font, shows it and ends the same way, once idle; each
// catalogue's median is also set against the demo company's. Each run is a
// process started and waited for.
#include "app/fine_a_riposo.h"
#include "app/startup.h"
#include "tools/demo/demo_company.h"
#include "bench/bare_catalogue.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/ui/qt_backend.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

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

// The bare twins of the main window's first page: every line held, or the
// lines read as they are drawn.
double bareStartup(const Company& c, const QWidget* like, bool paged) {
    return bench::seconds([&] {
        QWidget window;
        bench::BareDb db(c.dogana);
        db.exec(QStringLiteral("ATTACH '%1' AS completo").arg(c.completo).toUtf8().constData());
        db.exec(QStringLiteral("ATTACH '%1' AS tabdog").arg(c.tabdog).toUtf8().constData());
        if (paged) {
            QListView* list = bench::listViewLike(&window, like);
            bench::PagedCatalogue model(db, QString());
            list->setModel(&model);
            window.show();
            bench::settle(list);
            list->setModel(nullptr);
        } else {
            QListWidget* list = bench::listLike(&window, like);
            list->addItems(bench::catalogueLines(db, QString()));
            window.show();
            bench::settle(list);
        }
    });
}

// The bare program: bare dogana completo tabdog windowWidth windowHeight
// listX listY listWidth listHeight fontFamily fontPointSize.
int bareProgram(QApplication& app, const QStringList& a) {
    if (a.size() < 13) return 2;
    QWidget window;
    window.resize(a[5].toInt(), a[6].toInt());
    auto* list = new QListView(&window);
    list->setGeometry(a[7].toInt(), a[8].toInt(), a[9].toInt(), a[10].toInt());
    QFont font(a[11]);
    font.setPointSizeF(a[12].toDouble());
    list->setFont(font);
    list->setUniformItemSizes(true);
    bench::BareDb db(a[2]);
    db.exec(QStringLiteral("ATTACH '%1' AS completo").arg(a[3]).toUtf8().constData());
    db.exec(QStringLiteral("ATTACH '%1' AS tabdog").arg(a[4]).toUtf8().constData());
    bench::PagedCatalogue model(db, QString());
    list->setModel(&model);
    FineARiposo end(&window);
    window.show();
    const int code = app.exec();
    list->setModel(nullptr);
    return code;
}

// One process, started and waited for until it ends: its seconds.
double processRun(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const double s = bench::seconds([&] {
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) {
            std::fprintf(stderr, "%s did not end within 30 s\n", qPrintable(program));
            process.kill();
            process.waitForFinished();
        }
    });
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        std::fprintf(stderr, "%s ended with %d\n", qPrintable(program), process.exitCode());
    return s;
}

// The whole program on a company, beside the bare program on the same files.
bench::Pair wholeProgram(const char* what, const QString& ini, const QString& dogana, const QString& completo,
                         const QString& tabdog, const QString& config) {
    // The place and font of the main window's list, for the bare program.
    Startup main(QStringLiteral("I ") + ini);
    main.show();
    auto* list = qobject_cast<QAbstractItemView*>(widgetOf(main.Lista));
    bench::settle(list);
    const QRect g = list->geometry();
    const QSize w = list->window()->size();
    const QStringList bareArguments{QStringLiteral("bare"), dogana, completo, tabdog, QString::number(w.width()),
                                    QString::number(w.height()), QString::number(g.x()), QString::number(g.y()),
                                    QString::number(g.width()), QString::number(g.height()), list->font().family(),
                                    QString::number(list->font().pointSizeF())};
    main.allaChiusura = nullptr;
    main.unload();
    QCoreApplication::processEvents();
    stato::archivi.WsModelli().closeAll();
    stato::azzera();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("VORKAN_BENCH_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    QTemporaryDir runtime;  // private to the user, as Qt wants it
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const QString vorkan = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/vorkan");
    const bench::Pair p = bench::interleaved(
        kRuns, [&] { return processRun(vorkan, {QStringLiteral("I ") + ini}, env); },
        [&] { return processRun(QCoreApplication::applicationFilePath(), bareArguments, env); });
    bench::print(what, p);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "bare") return bareProgram(app, app.arguments());
    installQtBackend();
    Answers answers;
    vk::setMessageBoxService(&answers);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.filePath("config").toUtf8());

    std::printf("start-up of the main window until its catalogue is laid out, median of %d runs [range]\n", kRuns);
    for (int models : {1, 10000, 100000}) {
        Company company(models);
        QWidget likeWindow;
        QWidget* like = new QWidget(&likeWindow);
        int listed = 0;
        const auto layer = [&] {
            return bench::seconds([&] {
                Startup main(QStringLiteral("I ") + company.ini);
                main.show();
                auto* list = qobject_cast<QAbstractItemView*>(widgetOf(main.Lista));
                bench::settle(list);
                // The list grows to every row once the window has been
                // drawn: that count is waited for, as the twins count.
                QElapsedTimer waited;
                waited.start();
                while (list->model()->rowCount() < models && waited.elapsed() < 3000) {
                    list->repaint();
                    QCoreApplication::processEvents();
                }
                listed = list->model()->rowCount();
                likeWindow.resize(list->window()->size());
                like->setGeometry(list->geometry());
                like->setFont(list->font());
                main.allaChiusura = nullptr;
                main.unload();
                QCoreApplication::processEvents();
                // The files are opened and attached again at every run, as the twins do.
                stato::archivi.WsModelli().closeAll();
                stato::azzera();
            });
        };
        layer();  // the place and font the bare twins copy
        const bench::Pair held = bench::interleaved(kRuns, layer, [&] { return bareStartup(company, like, false); });
        const bench::Pair paged = bench::interleaved(kRuns, layer, [&] { return bareStartup(company, like, true); });
        if (listed != models) std::fprintf(stderr, "catalogue: %d rows listed of %d\n", listed, models);
        bench::print(qPrintable(QStringLiteral("%1 rows; bare twin holds every line").arg(models)), held);
        bench::print(qPrintable(QStringLiteral("%1 rows; bare twin reads the lines drawn").arg(models)), paged);
    }

    std::printf("the whole program started until its main window is shown and idle, the catalogue counted, median of %d "
                "runs [range]\n",
                kRuns);
    {
        QTemporaryDir demo;
        QString errore;
        bench::Pair onDemo;
        if (!creaAziendaDemo(demo.filePath("demo"), &errore)) {
            std::fprintf(stderr, "demo company: %s\n", qPrintable(errore));
        } else {
            const PercorsiDemo d = percorsiAziendaDemo(demo.filePath("demo"));
            onDemo = wholeProgram("vorkan on the demo company", d.fileIni, d.dogana, d.completo, d.tabdog,
                                  config.filePath("config"));
        }
        for (int models : {10000, 100000, 1000000}) {
            Company company(models);
            const bench::Pair p =
                wholeProgram(qPrintable(QStringLiteral("vorkan on %1 catalogue rows").arg(models)), company.ini,
                             company.dogana, company.completo, company.tabdog, config.filePath("config"));
            if (onDemo.layer.median > 0)
                std::printf("  %-52s %9.2f ms / %.2f ms on the demo company  %.2fx (target: at or under 1.2x)\n",
                            qPrintable(QStringLiteral("vorkan on %1 rows beside the demo").arg(models)),
                            bench::ms(p.layer.median), bench::ms(onDemo.layer.median), p.layer.median / onDemo.layer.median);
        }
    }
    vk::setMessageBoxService(nullptr);
    setBackend(nullptr);
    return 0;
}
