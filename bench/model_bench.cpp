// A 40-article model of the demo company opened and confirmed as the header
// editor does, beside a bare twin doing the same work through sqlite3 on the
// same files, runs of the two sides alternating:
//   open      the header and footer rows read and taken (the lock between
//             users), then let go;
//   header    the header editor FimTesta opened on the model through the
//             real Qt widgets (offscreen) until its window has painted, then
//             closed (the model let go); the twin builds a plain QWidget form
//             with as many line edits, reads and takes the same two rows,
//             fills the line edits from them, paints, lets the rows go. The
//             editor's own reference look-ups (operation types, the P.S.
//             data) are its work alone;
//   CONFERMA  in one transaction: the freight shared out over the 40
//             articles (a share that has not changed is not written again,
//             on either side), the box-47 totals read from the columns of
//             the tax lines that hold them, the header and footer rows
//             written. Each run is one CONFERMA on a model taken when it was
//             opened, outside the timed part, as the editor makes it. The
//             twin has the layer's habits: the header and footer rows held
//             from the opening of the model, as the editor holds them, and
//             its statements prepared once and kept;
//   print     the continuation sheets of the 40 articles into the raw print
//             file, and printed into a PDF. The twin reads the same rows and
//             writes the same bytes, or draws the same lines into a PDF one
//             call a line, a page every 72 lines as the sheets are paged
//             (the raw file has no form feeds), with its font made once;
//             the layout of the sheets is the layer's work alone, so these
//             ratios hold it too.
// Under callgrind each side's runs of the header form, CONFERMA and the
// prints are counted by themselves (bench_support.h: seconds).
// The bare twin writes the two lock rows in one commit and removes them in
// one, which is what taking a model needs. Run by hand on a memory file
// system as well as on disk: `model_bench [folder]` (default: a temporary
// folder; /dev/shm keeps fsync from hiding the work of the layers).
#include "app/ambiente.h"
#include "bench/bench_support.h"
#include "data/apertura_modello.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "editor/header/controlli_testata.h"
#include "editor/header/fimtesta.h"
#include "editor/header/modello_testata.h"
#include "print/esecuzione_stampa.h"
#include "print/sistema_stampa.h"
#include "platform/core/message_box.h"
#include "platform/ui/qt_backend.h"
#include "tools/demo/demo_company.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <unistd.h>

namespace {

constexpr int kArticles = 40;
const int kRuns = bench::runsOf(15);
// A model number the demo company does not use (it holds models 1 to 3).
constexpr int kModel = 100;

class Answers : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        if (r.text.startsWith(QLatin1String("BOLLA BASE NON ANCORA STAMPATA"))) return vk::vbYes;
        // The PDF route on a machine without printers says where the print went.
        if (r.text.startsWith(QLatin1String("Nessuna stampante installata"))) return vk::vbOK;
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return r.defaultAnswer();
    }
};

// One model with its footer, 40 articles with freight parts and masses,
// two tax lines each and a documents row each. The amounts are in the
// community currency ("EU", rate 1) and the tax codes are the demo's, so that
// an article whose freight share changes can be valued again as in a real
// model, with nothing left for the operator's F9.
void makeModel(const PercorsiDemo& p) {
    bench::BareDb db(p.dogana);
    db.exec("INSERT INTO ModelloBase (BolKey, BolImEx, BolCumulativa, Bol05Articoli, BolTNTotMon, BolTNTotImp, BolTNExtMon, "
            "BolTNExtImp, BolTNItaMon, BolTNItaImp, BolTNCeeMon, BolTNCeeImp) "
            "VALUES (100, 'I', 'N', 40, 'EU', 1000, 'EU', 600, 'EU', 300, 'EU', 100)");
    db.exec("INSERT INTO ModelloPiede (BolBaseRif) VALUES (100)");
    db.fill("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8, Bol35Lordo, Bol38Netto) "
            "VALUES (100, ?, '8471300000', ?, ?)",
            kArticles, [](sqlite3_stmt* st, int i) {
                sqlite3_bind_int(st, 1, i + 1);
                sqlite3_bind_double(st, 2, 10.0 + i);
                sqlite3_bind_double(st, 3, 8.0 + i);
            });
    db.fill("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo1, Bol47Imponibile1, Bol47Aliquota1, "
            "Bol47Importo1, Bol47Pagamento1, Bol47Tributo2, Bol47Imponibile2, Bol47Aliquota2, Bol47Importo2, Bol47Pagamento2) "
            "VALUES (100, ?, 'A00', 1000, 2.5, 25, 'A', 'B00', 1025, 22, 225.5, 'A')",
            kArticles, [](sqlite3_stmt* st, int i) { sqlite3_bind_int(st, 1, i + 1); });
    db.fill("INSERT INTO ModelloDocAll (BolBaseRif, BolBaseArt) VALUES (100, ?)", kArticles,
            [](sqlite3_stmt* st, int i) { sqlite3_bind_int(st, 1, i + 1); });
}

// Every column of a row as read, to be written back whole.
struct Row {
    QStringList names;
    QVariantList values;
};

Row readRow(bench::BareDb& db, const QString& sql, const QVariantList& key) {
    Row r;
    db.query(sql, key, [&](sqlite3_stmt* st) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            r.names << QString::fromUtf8(sqlite3_column_name(st, c));
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: r.values << QVariant(qint64(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: r.values << QVariant(sqlite3_column_double(st, c)); break;
            case SQLITE_NULL: r.values << QVariant(); break;
            default: r.values << QVariant(bench::text(st, c));
            }
        }
    });
    return r;
}

// The statement that writes a row back whole, by its key.
QString updateOf(const QString& table, const QString& keyColumn, const Row& r) {
    QStringList sets;
    for (const QString& n : r.names) sets << QStringLiteral("\"%1\" = ?").arg(n);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), keyColumn);
}

// The twin of the two lock rows: taken in one commit, let go in one.
void takeLocks(bench::BareDb& db, bool take) {
    db.exec("BEGIN IMMEDIATE");
    for (const char* table : {"modellobase", "modellopiede"}) {
        if (take)
            db.query(QStringLiteral("INSERT OR REPLACE INTO layer_locks (table_name, row_key, user_name, computer, pid, "
                                    "started, taken_at) VALUES (?, ?, 'bench', 'bench', ?, 0, 0)"),
                     {QString::fromLatin1(table), kModel, qint64(getpid())}, [](sqlite3_stmt*) {});
        else
            db.query(QStringLiteral("DELETE FROM layer_locks WHERE table_name = ? AND row_key = ?"),
                     {QString::fromLatin1(table), kModel}, [](sqlite3_stmt*) {});
    }
    db.exec("COMMIT");
}

// The box-47 totals of the model, read from the columns that hold them.
double boxTotals(bench::BareDb& db) {
    bench::BoxTotals totals;
    db.keptQuery(QStringLiteral("SELECT Bol32Articolo, Bol47TotaleImpA, Bol47TotaleImpF, Bol47TotaleImpG, Bol47SubTotPag0, "
                                "Bol47SubTotImp0, Bol47SubTotPag1, Bol47SubTotImp1 FROM ModelloTributi "
                                "WHERE BolBaseRif = ? AND Bol32Articolo BETWEEN 1 AND ? ORDER BY Bol32Articolo"),
                 {kModel, kArticles}, [&](sqlite3_stmt* st) {
                     char modes[2];
                     double amounts[2];
                     for (int k = 0; k < 2; ++k) {
                         const auto* text = sqlite3_column_text(st, 4 + 2 * k);
                         modes[k] = text && *text ? char(*text) : ' ';
                         amounts[k] = sqlite3_column_double(st, 5 + 2 * k);
                     }
                     totals.add(sqlite3_column_double(st, 1), sqlite3_column_double(st, 2), sqlite3_column_double(st, 3),
                                modes, amounts);
                 });
    return totals.total();
}

}  // namespace

// The rows a print reads (the header, the footer, the articles and their
// taxes; not the documents rows, which the sheets do not show), read through
// sqlite3.
void readPrintedRows(bench::BareDb& db) {
    readRow(db, QStringLiteral("SELECT * FROM ModelloBase WHERE BolKey = ?"), {kModel});
    readRow(db, QStringLiteral("SELECT * FROM ModelloPiede WHERE BolBaseRif = ?"), {kModel});
    for (const char* table : {"ModelloArticoli", "ModelloTributi"})
        db.query(QStringLiteral("SELECT * FROM %1 WHERE BolBaseRif = ?").arg(QLatin1String(table)), {kModel},
                 [](sqlite3_stmt* st) {
                     for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
                 });
}

// The lines of a raw print file, drawn into a PDF one call a line from the
// column of their first character, a page every 72 lines (the sheets' page
// length) and no page after the last that holds a line.
constexpr int kPageLines = 72;
int drawPdf(const QByteArray& raw, const QString& pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(10, 12), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
    printer.setFullPage(true);
    QPainter painter(&printer);
    const double dpi = printer.resolution();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSizeF(10);
    font.setLetterSpacing(QFont::AbsoluteSpacing, dpi / 10 - QFontMetricsF(font, &printer).horizontalAdvance(QLatin1Char('M')));
    painter.setFont(font);
    const double ascent = QFontMetricsF(font, &printer).ascent();
    const QList<QByteArray> lines = raw.split('\n');
    qsizetype last = lines.size();
    while (last > 0 && lines[last - 1].trimmed().isEmpty()) --last;
    int pages = 0;
    for (qsizetype l = 0; l < last; ++l) {
        if (l % kPageLines == 0 && pages++ > 0) printer.newPage();
        const QString line = QString::fromLatin1(lines[l]);
        const QString text = line.trimmed();
        if (text.isEmpty()) continue;
        const qsizetype column = line.indexOf(text.front());
        painter.drawText(QPointF(dpi / 10 * double(column), dpi / 6 * double(l % kPageLines) + ascent), text);
    }
    return pages;
}

// The pages of a PDF file as its page objects count them.
int pdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = f.readAll();
    int pages = 0;
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1))
        if (at + 11 >= bytes.size() || bytes[at + 11] != 's') ++pages;
    return pages;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vk::ui::installQtBackend();
    Answers answers;
    vk::setMessageBoxService(&answers);
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/model_bench-XXXXXX") : QString());
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    QString errore;
    if (!creaAziendaDemo(dir.filePath("demo"), &errore)) {
        std::fprintf(stderr, "demo company: %s\n", qPrintable(errore));
        return 1;
    }
    const PercorsiDemo p = percorsiAziendaDemo(dir.filePath("demo"));
    makeModel(p);
    if (InizializzaAmbiente(QStringLiteral("I ") + p.fileIni) != EsitoAvvio::Pronto) {
        std::fprintf(stderr, "the company did not open\n");
        return 1;
    }
    stato::modello.RifModello = kModel;
    stato::modello.TipoTestata = QStringLiteral("N");

    bench::BareDb bare(p.dogana);
    bare.exec("PRAGMA busy_timeout = 5000");
    // The layer's lock table exists once the layer has taken a row.
    PreparaModello();
    RilasciaModello();

    const bench::Pair open = bench::interleaved(
        kRuns,
        [&] {
            return bench::seconds([&] {
                if (PreparaModello() != 0) std::fprintf(stderr, "open failed\n");
                RilasciaModello();
            });
        },
        [&] {
            return bench::seconds([&] {
                readRow(bare, QStringLiteral("SELECT * FROM ModelloBase WHERE BolKey = ?"), {kModel});
                readRow(bare, QStringLiteral("SELECT * FROM ModelloPiede WHERE BolBaseRif = ?"), {kModel});
                takeLocks(bare, true);
                takeLocks(bare, false);
            });
        });

    // The header form: the editor on its real widgets, the twin a plain form.
    int lineEdits = 0;
    QSize formSize;
    const auto paint = [](QWidget* w) {
        QCoreApplication::processEvents();
        w->repaint();
    };
    const auto headerLayer = [&] {
        stato::modello.RifModello = kModel;
        stato::modello.StatoModello = 1;  // a stored model: closing only lets it go
        return bench::seconds([&] {
            FimTesta form;
            form.show();
            QWidget* w = vk::ui::windowOf(form);
            if (!w) {
                std::fprintf(stderr, "the header form was not shown\n");
                return;
            }
            paint(w);
            lineEdits = int(w->findChildren<QLineEdit*>().size());
            formSize = w->size();
            form.unload();
            QCoreApplication::processEvents();
        }, "header/layer");
    };
    bench::warmUp(headerLayer);  // how many line edits, and the size, the twin copies
    const bench::Pair header = bench::interleaved(kRuns, headerLayer, [&] {
        return bench::seconds([&] {
            QWidget w;
            w.resize(formSize);
            std::vector<QLineEdit*> edits;
            for (int i = 0; i < lineEdits; ++i) {
                auto* e = new QLineEdit(&w);
                e->setGeometry(10 + (i % 6) * 160, 10 + (i / 6) * 24, 150, 22);
                edits.push_back(e);
            }
            const Row head = readRow(bare, QStringLiteral("SELECT * FROM ModelloBase WHERE BolKey = ?"), {kModel});
            const Row foot = readRow(bare, QStringLiteral("SELECT * FROM ModelloPiede WHERE BolBaseRif = ?"), {kModel});
            takeLocks(bare, true);
            const QVariantList values = head.values + foot.values;
            for (size_t i = 0; i < edits.size(); ++i)
                edits[i]->setText(values.isEmpty() ? QString() : values[qsizetype(i) % values.size()].toString());
            w.show();
            paint(&w);
            takeLocks(bare, false);
        }, "header/bare");
    });

    // Each side's run is one CONFERMA as the editor makes it: on a model
    // taken when it was opened, outside the timed part (the editor takes it
    // once, and a CONFERMA on a model already taken does not take it again).
    StatoControlliTestata controlli;
    volatile double sink = 0;
    const auto confermaLayer = [&] {
        if (PreparaModello() != 0) std::fprintf(stderr, "open failed\n");
        const double s = bench::seconds([&] {
            if (ConfermaModello(controlli) != 0) std::fprintf(stderr, "CONFERMA failed\n");
        }, "CONFERMA/layer");
        RilasciaModello();
        return s;
    };
    // The first CONFERMA shares the freight out and prepares the layer's
    // statements; the runs that count find the freight shared, as every
    // CONFERMA after the first does.
    bench::warmUp(confermaLayer);
    // The twin's habits are the layer's: the header and footer rows held
    // from the opening of the model (the editor holds them in its records),
    // as the layer's CONFERMA writes them, and every statement prepared once.
    const Row heldHeader = readRow(bare, QStringLiteral("SELECT * FROM ModelloBase WHERE BolKey = ?"), {kModel});
    const Row heldFooter = readRow(bare, QStringLiteral("SELECT * FROM ModelloPiede WHERE BolBaseRif = ?"), {kModel});
    const QString writeHeader = updateOf(QStringLiteral("ModelloBase"), QStringLiteral("BolKey"), heldHeader);
    const QString writeFooter = updateOf(QStringLiteral("ModelloPiede"), QStringLiteral("BolBaseRif"), heldFooter);
    const QVariantList headerValues = heldHeader.values + QVariantList{kModel};
    const QVariantList footerValues = heldFooter.values + QVariantList{kModel};
    const auto confermaBare = [&] {
        return bench::seconds([&] {
            bare.exec("BEGIN IMMEDIATE");
            std::vector<bench::FreightShare> masses;
            double total = 0;
            bare.keptQuery(QStringLiteral("SELECT rowid, Bol35Lordo, BolANExtImp, BolANItaImp, BolANCeeImp FROM ModelloArticoli "
                                          "WHERE BolBaseRif = ? ORDER BY Bol32Articolo"),
                           {kModel}, [&](sqlite3_stmt* st) {
                               masses.push_back({sqlite3_column_int64(st, 0), sqlite3_column_double(st, 1),
                                                 {sqlite3_column_double(st, 2), sqlite3_column_double(st, 3), sqlite3_column_double(st, 4)}});
                               total += sqlite3_column_double(st, 1);
                           });
            bench::shareFreight(masses, total, {600, 300, 100}, [&](const bench::FreightShare& a, const double (&parts)[3]) {
                bare.keptQuery(QStringLiteral("UPDATE ModelloArticoli SET BolANExtMon = 'EU', BolANExtImp = ?, BolANExtCmb = 1, "
                                              "BolANItaMon = 'EU', BolANItaImp = ?, BolANItaCmb = 1, BolANCeeMon = 'EU', "
                                              "BolANCeeImp = ?, BolANCeeCmb = 1 WHERE rowid = ?"),
                               {parts[0], parts[1], parts[2], a.rowid}, [](sqlite3_stmt*) {});
            });
            sink = boxTotals(bare);
            bare.keptQuery(writeHeader, headerValues, [](sqlite3_stmt*) {});
            bare.keptQuery(writeFooter, footerValues, [](sqlite3_stmt*) {});
            bare.exec("COMMIT");
        }, "CONFERMA/bare");
    };
    bench::warmUp(confermaBare);
    const bench::Pair conferma = bench::interleaved(kRuns, confermaLayer, confermaBare);

    // The prints: the sheets into the raw file ("V"), then printed on the
    // printer route into a PDF ("S"; no printer here), with the article and
    // tax tables open as the print dialog opens them before it prints.
    stato::stampa.SistemaStampa = QStringLiteral("W95");
    bool kept = false;  // the first raw file is read back for the twin
    stato::modello.StatoModello = 2;
    ApriModelloArticoli();
    ApriModelloTributi();
    if (!stato::archivi.RsArticoliAperto || !stato::archivi.RsTributiAperto)
        std::fprintf(stderr, "the article and tax tables did not open\n");
    int layerPages = 0, barePages = 0;
    const auto layerPrint = [&](const char* flag) {
        const double s = bench::seconds([&] {
            stato::stampa.FlagStampa = QLatin1String(flag);
            StampaComplementari();
        }, flag == QLatin1String("V") ? "print raw/layer" : "print PDF/layer");
        if (flag == QLatin1String("S")) layerPages = pdfPages(stato::stampa.NomeFileStampa + QStringLiteral(".pdf"));
        // The print dialog lets the file go once it is printed or seen, so
        // that the next print takes the same name; the twin lets its files go
        // as well, so that both sides write new files (rewriting a file over
        // its old bytes costs the file system more).
        if (flag != QLatin1String("V") || !kept) QFile::remove(stato::stampa.NomeFileStampa);
        QFile::remove(stato::stampa.NomeFileStampa + QStringLiteral(".pdf"));
        return s;
    };
    kept = true;
    bench::warmUp([&] { layerPrint("V"); });
    kept = false;
    QFile written(stato::stampa.NomeFileStampa);
    written.open(QIODevice::ReadOnly);
    const QByteArray raw = written.readAll();
    written.close();
    QFile::remove(written.fileName());
    if (raw.isEmpty()) std::fprintf(stderr, "no sheets were printed\n");
    if (!raw.contains("8471300000") && !raw.contains("84713000"))
        std::fprintf(stderr, "the sheets do not hold the articles' tariff code\n");
    const QString bareFile = dir.filePath("bare.prn"), barePdf = dir.filePath("bare.pdf");
    const auto barePrint = [&](bool pdf) {
        const double s = bench::seconds([&] {
            readPrintedRows(bare);
            QFile out(bareFile);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(raw);
            out.close();
            if (pdf) barePages = drawPdf(raw, barePdf);
        }, pdf ? "print PDF/bare" : "print raw/bare");
        QFile::remove(bareFile);
        QFile::remove(barePdf);
        return s;
    };
    const bench::Pair printRaw = bench::interleaved(kRuns, [&] { return layerPrint("V"); }, [&] { return barePrint(false); });
    const bench::Pair printPdf = bench::interleaved(kRuns, [&] { return layerPrint("S"); }, [&] { return barePrint(true); });

    std::printf("a %d-article model, median of %d runs [range], layer beside bare sqlite3 doing the same work\n", kArticles, kRuns);
    bench::print("open: rows read and taken, then let go", open);
    bench::print(qPrintable(QStringLiteral("header form shown and closed (%1 line edits)").arg(lineEdits)), header);
    bench::print("CONFERMA: freight shared, totals, header and footer", conferma);
    bench::print("print: the continuation sheets to the raw file", printRaw);
    bench::print(qPrintable(QStringLiteral("print: the sheets to the raw file and a PDF (%1 pages)").arg(layerPages)), printPdf);
    std::printf("  (the raw file: %lld bytes, %lld lines; the PDF: %d pages, the twin's %d)\n", static_cast<long long>(raw.size()),
                static_cast<long long>(raw.count('\n')), layerPages, barePages);
    if (layerPages != barePages) std::fprintf(stderr, "the twin's PDF has %d pages, the layer's %d\n", barePages, layerPages);
    ChiudiModelloArticoli();
    ChiudiModelloTributi();
    RilasciaDatabase();
    vk::setMessageBoxService(nullptr);
    return 0;
}
