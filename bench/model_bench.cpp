// A 40-article model of the demo company opened and confirmed as the header
// editor does, beside a bare twin doing the same work through sqlite3 on the
// same files, runs of the two sides alternating (each side's statements
// prepared once and kept, as the layer keeps its own):
//   open      the header and footer rows read and taken (the lock between
//             users), then let go;
//   header    the header editor FimTesta opened on the model through the
//             real Qt widgets (offscreen) until its window has painted, then
//             closed (the model let go); the twin builds on a plain QWidget
//             the same controls (line edits, labels, buttons, a check box, a
//             combo box, a group box, frames, a table view) at the same
//             places with the same words, reads and takes the same two rows,
//             fills the line edits from them, paints, lets the rows go. The
//             editor's own reference look-ups (operation types, the P.S.
//             data) are its work alone;
//   CONFERMA  in one transaction: the freight shared out over the 40
//             articles (each row's masses and each part's forced mark,
//             amount, currency and rate read; a row whose shares, currencies
//             and rates have not changed is not written again, on either
//             side), the box-47 totals read from the columns of the tax
//             lines that hold them, the header and footer rows written, each
//             after a look at its lock row, which is then let go. Each run
//             is one CONFERMA on a model taken when it was opened, outside
//             the timed part, as the editor makes it. The twin holds the
//             header and footer rows, and their lock rows, from the opening
//             of the model, as the editor holds them;
//   print     the continuation sheets of the 40 articles into the raw print
//             file, and printed into a PDF. The twin reads the rows the
//             sheets show in one read transaction, one statement a table,
//             lays the sheets out into the same bytes, and draws its lines
//             into a PDF one call a line, a page every 72 lines as the
//             sheets are paged (the raw file has no form feeds), with its
//             font made once.
// Under callgrind each side's runs are counted by themselves, their warm-up
// runs not (bench_support.h: seconds, warmUp).
// The bare twin writes the two lock rows in one commit and removes them in
// one, which is what taking a model needs. Run by hand on a memory file
// system as well as on disk: `model_bench [folder]` (default: a temporary
// folder; /dev/shm keeps fsync from hiding the work of the layers).
#include "app/ambiente.h"
#include "bench/bench_support.h"
#include "bench/conferma_editor.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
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
    db.keptQuery(sql, key, [&](sqlite3_stmt* st) {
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
            db.keptQuery(QStringLiteral("INSERT OR REPLACE INTO layer_locks (table_name, row_key, user_name, computer, pid, "
                                        "started, taken_at) VALUES (?, ?, 'bench', 'bench', ?, 0, 0)"),
                         {QString::fromLatin1(table), kModel, qint64(getpid())}, [](sqlite3_stmt*) {});
        else
            db.keptQuery(QStringLiteral("DELETE FROM layer_locks WHERE table_name = ? AND row_key = ?"),
                         {QString::fromLatin1(table), kModel}, [](sqlite3_stmt*) {});
    }
    db.exec("COMMIT");
}

// One control of a form as the window layer built it: its kind, place and
// words, what it shows, and the control it sits in (an index into the
// form's list, -1 for the form itself).
struct Piece {
    enum Kind { LineEdit, Label, Button, CheckBox, ComboBox, GroupBox, Frame, TableView } kind;
    QRect geometry;
    bool hidden = false;
    QString text;
    QStringList items;        // a combo box's lines
    int rows = 0, cols = 0;   // a table view's cells, read from its model
    QList<int> widths;        // and its columns' widths
    int parent = -1;
};

// The controls of a built form, each container before the controls inside
// it; the parts a control makes of itself (a table's headers, a combo box's
// list) are its own.
void piecesOf(const QWidget* w, int parent, std::vector<Piece>& out) {
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c) continue;
        const QByteArray kind = c->metaObject()->className();
        Piece p{Piece::LineEdit, c->geometry(), c->isHidden(), {}, {}, 0, 0, {}, parent};
        if (kind == "QLineEdit") {
            p.kind = Piece::LineEdit;
        } else if (kind == "QLabel") {
            p.kind = Piece::Label;
            p.text = static_cast<QLabel*>(c)->text();
        } else if (kind == "QPushButton" || kind == "QCheckBox") {
            p.kind = kind == "QPushButton" ? Piece::Button : Piece::CheckBox;
            p.text = static_cast<QAbstractButton*>(c)->text();
        } else if (kind == "QComboBox") {
            p.kind = Piece::ComboBox;
            for (int i = 0; i < static_cast<QComboBox*>(c)->count(); ++i) p.items << static_cast<QComboBox*>(c)->itemText(i);
        } else if (kind == "QGroupBox" || kind == "QFrame") {
            p.kind = kind == "QGroupBox" ? Piece::GroupBox : Piece::Frame;
            if (kind == "QGroupBox") p.text = static_cast<QGroupBox*>(c)->title();
        } else if (kind == "QTableView") {
            p.kind = Piece::TableView;
            const auto* t = static_cast<QTableView*>(c);
            p.rows = t->model()->rowCount();
            p.cols = t->model()->columnCount();
            for (int col = 0; col < p.cols; ++col) p.widths << t->columnWidth(col);
        } else {
            piecesOf(c, parent, out);  // a plain widget holding controls
            continue;
        }
        out.push_back(p);
        if (p.kind == Piece::GroupBox || p.kind == Piece::Frame) piecesOf(c, int(out.size()) - 1, out);
    }
}

// The controls built again with plain Qt widgets in `form`; the line edits
// in the order built.
std::vector<QLineEdit*> build(const std::vector<Piece>& pieces, QWidget* form, QObject* owner) {
    std::vector<QWidget*> made;
    std::vector<QLineEdit*> edits;
    for (const Piece& p : pieces) {
        QWidget* parent = p.parent < 0 ? form : made[size_t(p.parent)];
        QWidget* w = nullptr;
        switch (p.kind) {
        case Piece::LineEdit: edits.push_back(new QLineEdit(parent)); w = edits.back(); break;
        case Piece::Label: w = new QLabel(p.text, parent); break;
        case Piece::Button: w = new QPushButton(p.text, parent); break;
        case Piece::CheckBox: w = new QCheckBox(p.text, parent); break;
        case Piece::ComboBox: {
            auto* c = new QComboBox(parent);
            c->addItems(p.items);
            w = c;
            break;
        }
        case Piece::GroupBox: w = new QGroupBox(p.text, parent); break;
        case Piece::Frame: w = new QFrame(parent); break;
        case Piece::TableView: {
            auto* t = new QTableView(parent);
            t->setModel(new bench::BareModel(p.cols, [](int, int, int role) {
                return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
            }, owner));
            static_cast<bench::BareModel*>(t->model())->refill(p.rows);
            t->horizontalHeader()->hide();
            t->verticalHeader()->hide();
            for (int c = 0; c < p.cols; ++c) t->setColumnWidth(c, p.widths[c]);
            w = t;
            break;
        }
        }
        w->setGeometry(p.geometry);
        if (p.hidden) w->hide();
        made.push_back(w);
    }
    return edits;
}

// The freight shared out bare, as the layer shares it: whether the model
// has an article row first; then each row as stored, its masses and each
// part's forced mark, amount, currency and rate (a part missing any of them
// is written in any case); the shares in cents, a forced part kept and the
// last article taking what is left; and a row written only where a share,
// its currency or its rate would change, once the lock rows of the rows to
// write have been looked at.
void bareFreight(bench::BareDb& db, const double (&freight)[3]) {
    bool any = false;
    db.keptQuery(QStringLiteral("SELECT 1 FROM ModelloArticoli WHERE BolBaseRif = ? AND Bol32Articolo BETWEEN 1 AND ? LIMIT 1"),
                 {kModel, kArticles}, [&](sqlite3_stmt*) { any = true; });
    if (!any) return;
    std::vector<bench::FreightShare> rows;
    double gross = 0, net = 0;
    // A number and whether it is there, from one look at the column.
    const auto number = [](sqlite3_stmt* st, int c, bool& missing) {
        sqlite3_value* v = sqlite3_column_value(st, c);
        missing = sqlite3_value_type(v) == SQLITE_NULL;
        return sqlite3_value_double(v);
    };
    db.keptQuery(QStringLiteral("SELECT rowid, Bol32Articolo, Bol35Lordo, Bol38Netto, BolANExtFrz, BolANExtImp, BolANItaFrz, "
                                "BolANItaImp, BolANCeeFrz, BolANCeeImp, BolANExtMon, BolANExtCmb, BolANItaMon, BolANItaCmb, "
                                "BolANCeeMon, BolANCeeCmb FROM ModelloArticoli "
                                "WHERE BolBaseRif = ? AND Bol32Articolo BETWEEN 1 AND ? ORDER BY Bol32Articolo, rowid"),
                 {kModel, kArticles}, [&](sqlite3_stmt* st) {
                     bench::FreightShare r{sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), sqlite3_column_double(st, 2),
                                           {}, {}, {}};
                     for (int p = 0; p < 3; ++p) {
                         const auto* forced = sqlite3_column_text(st, 4 + 2 * p);
                         r.forced[p] = forced && *forced && *forced != ' ';
                         bool amountMissing = false, rateMissing = false;
                         r.stored[p] = number(st, 5 + 2 * p, amountMissing);
                         const auto* currency = reinterpret_cast<const char*>(sqlite3_column_text(st, 10 + 2 * p));
                         const double rate = number(st, 11 + 2 * p, rateMissing);
                         r.same[p] = !amountMissing && !rateMissing && currency && std::strcmp(currency, "EU") == 0 && rate == 1;
                     }
                     gross += r.mass;
                     net += sqlite3_column_double(st, 3);
                     rows.push_back(r);
                 });
    volatile double masses = gross + net;
    (void)masses;
    std::vector<std::pair<const bench::FreightShare*, std::array<double, 3>>> toWrite;
    bench::shareFreight(rows, kArticles, gross, freight, [&](const bench::FreightShare& a, const double (&parts)[3]) {
        toWrite.push_back({&a, {parts[0], parts[1], parts[2]}});
    });
    if (toWrite.empty()) return;
    db.keptQuery(QStringLiteral("SELECT row_key, pid FROM layer_locks WHERE table_name = 'modelloarticoli' AND row_key BETWEEN ? AND ?"),
                 {toWrite.front().first->rowid, toWrite.back().first->rowid}, [&](sqlite3_stmt* st) {
                     if (sqlite3_column_int64(st, 1) != getpid()) std::fprintf(stderr, "bare: a row to write is held\n");
                 });
    for (const auto& [a, parts] : toWrite)
        db.keptQuery(QStringLiteral("UPDATE ModelloArticoli SET BolANExtMon = 'EU', BolANExtImp = ?, BolANExtCmb = 1, "
                                    "BolANItaMon = 'EU', BolANItaImp = ?, BolANItaCmb = 1, BolANCeeMon = 'EU', "
                                    "BolANCeeImp = ?, BolANCeeCmb = 1 WHERE rowid = ?"),
                     {parts[0], parts[1], parts[2], a->rowid}, [](sqlite3_stmt*) {});
}

// A row the editor holds written back whole, as the layer's update writes
// it: the row's lock row looked at for another user first, then let go.
void writeHeld(bench::BareDb& db, const char* lockTable, const QString& write, const QVariantList& values) {
    const QVariantList lock{QString::fromLatin1(lockTable), kModel};
    db.keptQuery(QStringLiteral("SELECT user_name, computer, pid, started FROM layer_locks WHERE table_name = ? AND row_key = ?"),
                 lock, [](sqlite3_stmt* st) {
                     if (sqlite3_column_int64(st, 2) != getpid()) std::fprintf(stderr, "bare: the row is held\n");
                 });
    db.keptQuery(write, values, [](sqlite3_stmt*) {});
    db.keptQuery(QStringLiteral("DELETE FROM layer_locks WHERE table_name = ? AND row_key = ? AND pid = ? AND started = 0"),
                 lock + QVariantList{qint64(getpid())}, [](sqlite3_stmt*) {});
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

// The continuation sheets laid out bare, as the print lays them out: the
// header, footer, article and tax rows read in one read transaction, each
// table by one statement of the columns the sheets show, kept prepared;
// then three articles to a sheet from article 2 on, with the header boxes,
// box 47 of each article and the running summary of the tax lines, each
// field at its width, each sheet padded to its 72 lines.
class BareSheets {
public:
    explicit BareSheets(QString nationalCountry) : national_(std::move(nationalCountry)) {
        const auto numbered = [](Select& s, const char* name, int from, int to, int width) {
            std::vector<int> at;
            for (int n = from; n <= to; ++n) at.push_back(s.add(QLatin1String(name) + QString::number(n), width));
            return at;
        };
        header_.sezione = header_.add(QStringLiteral("BolSezioneDoganale"), 3);
        header_.boxA = numbered(header_, "BolADescrizione", 1, 4, 23);
        header_.piva = header_.add(QStringLiteral("Bol08DestinatarioPiva"), 16);
        header_.to = numbered(header_, "Bol08Destinatario", 1, 3, 35);
        header_.form = header_.add(QStringLiteral("Bol01Formulario"), 3);
        header_.declaration = header_.add(QStringLiteral("Bol01Dichiarazione"), 1);
        header_.transit = header_.add(QStringLiteral("Bol01Transito"), 5);
        header_.box3 = header_.add(QStringLiteral("Bol03Casella2"), 2);
        footer_.boxC = numbered(footer_, "BolCDescrizione", 1, 5, 23);
        Articles& a = articles_;
        a.number = a.add(QStringLiteral("Bol32Articolo"), 0);
        a.description1 = a.add(QStringLiteral("Bol31Descrizione1"), 66);
        a.description = numbered(a, "Bol31Descrizione", 2, 8, 73);
        a.taric = a.add(QStringLiteral("Bol33Taric8"), 10);
        a.additional = numbered(a, "Bol33Addizionale", 1, 2, 4);
        a.originA = a.add(QStringLiteral("Bol34POrigineA"), 3);
        a.originB = a.add(QStringLiteral("Bol34POrigineB"), 2);
        a.gross = a.add(QStringLiteral("Bol35Lordo"), 0);
        a.box36 = a.add(QStringLiteral("Bol36"), 5);
        a.procedure = a.add(QStringLiteral("Bol37Regime"), 4);
        a.special = a.add(QStringLiteral("Bol37RegimeSpeciale"), 1);
        a.net = a.add(QStringLiteral("Bol38Netto"), 0);
        a.quota = a.add(QStringLiteral("Bol39Contingenti"), 5);
        a.previous = a.add(QStringLiteral("Bol40PrecAllibramento"), 35);
        a.units = a.add(QStringLiteral("Bol41SecondaUnita"), 0);
        a.price = a.add(QStringLiteral("Bol42PrezzoArticolo"), 0);
        a.box44 = {a.add(QStringLiteral("Bol44Descrizione1"), 73), a.add(QStringLiteral("Bol44Descrizione2"), 93),
                   a.add(QStringLiteral("Bol44Descrizione3"), 93), a.add(QStringLiteral("Bol44Descrizione4"), 73),
                   a.add(QStringLiteral("Bol44Descrizione5"), 73)};
        a.ms = a.add(QStringLiteral("BolCoDiceMS"), 3);
        a.adjustment = a.add(QStringLiteral("Bol45Aggiustamento"), 0);
        a.statistical = a.add(QStringLiteral("Bol46ValoreStatistico"), 0);
        a.invoiceCurrency = a.add(QStringLiteral("BolAnFatMon"), 3);
        a.invoice = a.add(QStringLiteral("BolANFatImp"), 0);
        for (const char* part : {"BolANExtImp", "BolANItaImp", "BolANCeeImp"}) a.freight.push_back(a.add(QLatin1String(part), 0));
        Taxes& t = taxes_;
        t.number = t.add(QStringLiteral("Bol32Articolo"), 0);
        t.code = numbered(t, "Bol47Tributo", 1, kTaxLines, 4);
        t.base = numbered(t, "Bol47Imponibile", 1, kTaxLines, 0);
        t.rate = numbered(t, "Bol47Aliquota", 1, kTaxLines, 0);
        t.reckoning = numbered(t, "Bol47Calcolo", 1, kTaxLines, 1);
        t.amount = numbered(t, "Bol47Importo", 1, kTaxLines, 0);
        t.payment = numbered(t, "Bol47Pagamento", 1, kTaxLines, 1);
        t.subtotal = numbered(t, "Bol47SubTotImp", 0, 1, 0);
        t.subtotalPayment = numbered(t, "Bol47SubTotPag", 0, 1, 1);
        t.total = t.add(QStringLiteral("Bol47TotaleImp"), 0);
        t.totalPayment = t.add(QStringLiteral("Bol47TotalePag"), 1);
        header_.sql = header_.select("ModelloBase", "BolKey");
        footer_.sql = footer_.select("ModelloPiede", "BolBaseRif");
        articles_.sql = articles_.select("ModelloArticoli", "BolBaseRif") + QStringLiteral(" ORDER BY Bol32Articolo");
        taxes_.sql = taxes_.select("ModelloTributi", "BolBaseRif") + QStringLiteral(" ORDER BY Bol32Articolo");
    }

    // The raw file's bytes of the model's sheets.
    QByteArray print(bench::BareDb& db, int model) {
        db.exec("BEGIN");
        const std::vector<Row> head = read(db, header_, model), foot = read(db, footer_, model),
                               articles = read(db, articles_, model), taxes = read(db, taxes_, model);
        db.exec("COMMIT");
        const Row none;
        const Row& h = head.empty() ? none : head.front();
        const Row& f = foot.empty() ? none : foot.front();
        const int n = int(articles.size());
        std::vector<const Row*> taxesOf(size_t(n), nullptr);
        for (const Row& t : taxes) {
            const int k = int(t[size_t(taxes_.number)].number);
            if (k >= 1 && k <= n) taxesOf[size_t(k - 1)] = &t;
        }
        QByteArray file;
        Summary summary;
        if (n >= 1 && taxesOf[0]) summary.add(*taxesOf[0], taxes_);
        const QString reference = fixed(QStringLiteral("( %1)").arg(model), 58);
        for (int sheet = 1; sheet <= (n < 2 ? 0 : (n + 1) / 3); ++sheet) {
            QStringList lines;
            lines << reference + h.text(header_.sezione) << blank(48) + h.text(header_.boxA[0])
                  << blank(17) + h.text(header_.piva) + blank(15) + h.text(header_.boxA[1])
                  << h.text(header_.to[0]) + u' ' + h.text(header_.form) + u' ' + h.text(header_.declaration) + u' ' +
                         h.text(header_.transit) + u' ' + h.text(header_.boxA[2])
                  << h.text(header_.to[1]) + blank(13) + h.text(header_.boxA[3])
                  << h.text(header_.to[2]) + u' ' + QString::number(sheet + 1).rightJustified(2) + u' ' + h.text(header_.box3);
            for (int place = 1; place <= 3; ++place) {
                const int number = 3 * sheet - 2 + place;
                if (number > n) {
                    lines << crossedOut();
                    continue;
                }
                lines << article(articles[size_t(number - 1)], number, n);
                if (taxesOf[size_t(number - 1)]) summary.add(*taxesOf[size_t(number - 1)], taxes_);
            }
            lines << QString();
            const auto column = [&](int number) { return box47(number >= 1 && number <= n ? taxesOf[size_t(number - 1)] : nullptr); };
            const QStringList left = column(3 * sheet - 1), right = column(3 * sheet), third = column(3 * sheet + 1),
                              sums = summary.lines();
            for (int i = 0; i < 8; ++i) lines << left[i] + right[i];
            lines << left[8] + u' ' + right[8] << QString();
            for (int i = 0; i < 9; ++i)
                lines << (i < 8 ? third[i] + sums[i] : third[i] + u' ' + sums[i]) + (i >= 4 ? f.text(footer_.boxC[size_t(i - 4)]) : QString());
            for (const QString& l : lines) {
                QStringView line(l);
                while (!line.isEmpty() && line.back() == u' ') line.chop(1);
                if (!line.isEmpty()) file += QByteArray(kMargin, ' ') + line.toLatin1();
                file += "\r\n";
            }
            for (qsizetype l = lines.size(); l < kPageLines; ++l) file += "\r\n";
        }
        return file;
    }

private:
    static constexpr int kTaxLines = 10, kMargin = 7, kPageLines = 72;

    // A value as the sheets take it: text at its width, or a number.
    struct Cell {
        QString text;
        double number = 0;
        bool null = true;
    };
    struct Row : std::vector<Cell> {
        const QString& text(int c) const {
            static const QString none;
            return size_t(c) < size() ? (*this)[size_t(c)].text : none;
        }
    };
    // The columns one statement reads, with the widths of the text ones.
    struct Select {
        QStringList names;
        std::vector<int> widths;
        QString sql;
        int add(const QString& name, int width) {
            names << name;
            widths.push_back(width);
            return int(names.size()) - 1;
        }
        QString select(const char* table, const char* key) const {
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(names.join(QStringLiteral(", ")), QLatin1String(table), QLatin1String(key));
        }
    };
    struct Header : Select {
        int sezione, piva, form, declaration, transit, box3;
        std::vector<int> boxA, to;
    } header_;
    struct Footer : Select {
        std::vector<int> boxC;
    } footer_;
    struct Articles : Select {
        int number, description1, taric, originA, originB, gross, box36, procedure, special, net, quota, previous, units,
            price, ms, adjustment, statistical, invoiceCurrency, invoice;
        std::vector<int> description, additional, box44, freight;
    } articles_;
    struct Taxes : Select {
        int number, total, totalPayment;
        std::vector<int> code, base, rate, reckoning, amount, payment, subtotal, subtotalPayment;
    } taxes_;

    // The running summary of the tax lines printed: eight code-and-mode
    // lines, the modes met and the grand total.
    struct Summary {
        QString codes[8], modes[8];
        double amounts[8] = {};
        QString payments[4] = {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
        double total = 0;
        void add(const Row& t, const Taxes& c) {
            for (int b = 0; b < kTaxLines; ++b) {
                const QString code = t.text(c.code[size_t(b)]).left(3);
                if (code.trimmed().isEmpty()) continue;
                const QString& mode = t.text(c.payment[size_t(b)]);
                const double amount = t[size_t(c.amount[size_t(b)])].number;
                for (int r = 0; r < 8; ++r) {
                    if (codes[r].isEmpty()) {
                        codes[r] = code;
                        modes[r] = mode;
                        amounts[r] = 0;
                    }
                    if (codes[r] == code && modes[r] == mode) {
                        amounts[r] += amount;
                        break;
                    }
                }
                for (QString& p : payments) {
                    if (p == QLatin1String(" ")) p = mode;
                    if (p == mode) {
                        total += amount;
                        break;
                    }
                }
            }
        }
        QStringList lines() const {
            QStringList l;
            for (int r = 0; r < 8; ++r)
                l << (codes[r].isEmpty() ? blank(16) : codes[r] + amountText(amounts[r]).rightJustified(10) + u' ' + modes[r] + u' ');
            QString mode = QStringLiteral("!");
            for (const QString& p : payments) {
                if (p.trimmed().isEmpty()) continue;
                if (mode == QLatin1String("!")) mode = p;
                if (mode != p) mode = QStringLiteral(" ");
            }
            if (mode == QLatin1String("!")) mode = QStringLiteral(" ");
            l << u' ' + amountText(total).rightJustified(11) + u' ' + mode + u' ';
            return l;
        }
    };

    static QString blank(int n) { return QString(n, u' '); }
    static QString fixed(const QString& s, int width) { return s.leftJustified(width, u' ', true); }
    static QString amountText(double v) { return QString::number(v, 'f', 2); }
    static QString amountText(const Cell& c) { return c.null ? QString() : amountText(c.number); }
    static QString plain(double v) { return QString::number(v, 'g', 15); }
    static QString numberText(const Cell& c) { return c.null ? QString() : c.number == 0 ? QStringLiteral("0") : amountText(c.number); }

    std::vector<Row> read(bench::BareDb& db, const Select& s, int model) const {
        std::vector<Row> rows;
        db.keptQuery(s.sql, {model}, [&](sqlite3_stmt* st) {
            Row r;
            r.resize(s.widths.size());
            for (size_t c = 0; c < s.widths.size(); ++c) {
                Cell& cell = r[c];
                cell.null = sqlite3_column_type(st, int(c)) == SQLITE_NULL;
                if (s.widths[c] > 0)
                    cell.text = fixed(cell.null ? QString() : bench::text(st, int(c)), s.widths[c]);
                else
                    cell.number = sqlite3_column_double(st, int(c));
            }
            rows.push_back(std::move(r));
        });
        return rows;
    }

    // One line of box 31 or 44: the description at its width and what
    // follows it, or a condensed line ("~") with what follows after its mark.
    static QString described(const QString& description, int width, const QString& after, bool joined) {
        if (!description.startsWith(u'~')) return fixed(description, width) + after;
        return description + u'~' + (after.isEmpty() ? QString() : (joined ? QString() : QStringLiteral(" ")) + after);
    }

    QStringList article(const Row& a, int number, int articles) const {
        const Articles& c = articles_;
        const auto& cell = [&](int k) -> const Cell& { return a[size_t(k)]; };
        QString freight = fixed([&] {
            const double ext = cell(c.freight[0]).number, naz = cell(c.freight[1]).number, cee = cell(c.freight[2]).number;
            QString m = ext == 0 && naz == 0 && cee == 0 ? QStringLiteral("~") : QStringLiteral("~Noli: ");
            if (ext > 0) m += QStringLiteral("EXT=") + plain(ext) + QStringLiteral("   ");
            if (cee > 0) m += QStringLiteral("CEE=") + plain(cee) + QStringLiteral("   ");
            if (naz > 0) m += QStringLiteral("NAZ=") + plain(naz) + QStringLiteral("   ");
            const QString currency = a.text(c.invoiceCurrency).trimmed();
            if (cell(c.invoice).number > 0 && currency != QLatin1String("EU") && articles > 1)
                m += QStringLiteral("Val.Merce: ") + currency + u' ' + plain(cell(c.invoice).number);
            return m.left(73);
        }(), 73);
        const QString& d7 = a.text(c.description[6]);
        const QString origin = a.text(c.originA).trimmed() == national_ ? blank(3) : a.text(c.originA);
        const QString units = cell(c.units).number == 0 ? blank(12) : fixed(plain(cell(c.units).number).rightJustified(11), 12);
        const QString& taric = a.text(c.taric);
        QStringList l{QString()};
        l << described(a.text(c.description1), 39,
                       QString::number(number).rightJustified(3) + blank(3) + taric.left(8) + u' ' + taric.mid(8, 2) + u' ' +
                           a.text(c.additional[0]) + u' ' + a.text(c.additional[1]),
                       false)
          << described(a.text(c.description[0]), 43, QString(), false)
          << described(a.text(c.description[1]), 43,
                       blank(3) + origin + blank(2) + a.text(c.originB) + u' ' + fixed(numberText(cell(c.gross)).rightJustified(11), 11) +
                           blank(2) + a.text(c.box36),
                       false)
          << described(a.text(c.description[2]), 43, QString(), false)
          << described(a.text(c.description[3]), 43,
                       blank(2) + a.text(c.procedure) + blank(2) + a.text(c.special) + blank(2) +
                           fixed(numberText(cell(c.net)).rightJustified(11), 11) + u' ' + a.text(c.quota),
                       false)
          << described(a.text(c.description[4]), 43, QString(), false)
          << described(a.text(c.description[5]), 43, blank(2) + a.text(c.previous), false)
          << described(d7.trimmed().isEmpty() ? freight : d7, 43, QString(), false)
          << described(a.text(c.box44[0]), 43, blank(2) + units + numberText(cell(c.price)).rightJustified(11), true)
          << described(a.text(c.box44[1]), 55, QString(), false)
          << described(a.text(c.box44[2]), 55, blank(3) + a.text(c.ms) + amountText(cell(c.adjustment)).rightJustified(10), true)
          << described(a.text(c.box44[3]), 43, QString(), false)
          << described(a.text(c.box44[4]), 43, blank(15) + amountText(cell(c.statistical)).rightJustified(13), true);
        return l;
    }

    // Box 47 of one article: eight lines of tax lines (a subtotal line where
    // the payment group changes) and its total; blank for no article.
    QStringList box47(const Row* t) const {
        const QString empty = blank(35);
        if (!t) return QStringList(9, empty);
        const Taxes& c = taxes_;
        const auto group = [](const QString& mode) { return mode == QLatin1String("G") ? QStringLiteral("F") : mode; };
        const auto subtotal = [&](int slot) {
            return fixed(QStringLiteral("             SUBTOTALE ") + amountText((*t)[size_t(c.subtotal[size_t(slot)])]).rightJustified(10) +
                             u' ' + t->text(c.subtotalPayment[size_t(slot)]),
                         35);
        };
        QStringList made;
        QString previous = QStringLiteral(" ");
        int subtotals = 0;
        for (int b = 0; b < kTaxLines; ++b) {
            const QString& code = t->text(c.code[size_t(b)]);
            if (code.trimmed().isEmpty()) {
                if (subtotals == 1 && group(t->text(c.subtotalPayment[1])) != QLatin1String("F")) {
                    made << subtotal(1);
                    subtotals = 0;
                } else {
                    made << empty;
                }
                continue;
            }
            const QString g = group(t->text(c.payment[size_t(b)]));
            if (previous == QLatin1String(" ")) previous = g;
            if (g != previous) {
                if (subtotals < 2) made << subtotal(subtotals++);
                previous = g;
            }
            const Cell& rate = (*t)[size_t(c.rate[size_t(b)])];
            made << fixed(code.left(3), 3) + fixed(amountText((*t)[size_t(c.base[size_t(b)])]).rightJustified(10), 10) +
                        fixed(((rate.null ? QString() : plain(rate.number)) + t->text(c.reckoning[size_t(b)]).trimmed()).rightJustified(10), 10) +
                        fixed(amountText((*t)[size_t(c.amount[size_t(b)])]).rightJustified(10), 10) + u' ' + t->text(c.payment[size_t(b)]);
        }
        while (!made.isEmpty() && made.back().trimmed().isEmpty()) made.removeLast();
        QStringList lines;
        if (made.size() > 8) {
            int left = 0;
            for (qsizetype k = 7; k < made.size(); ++k) left += made[k].trimmed().isEmpty() ? 0 : 1;
            lines = made.mid(0, 7);
            lines << fixed(QStringLiteral("*** ALTRE %1 RIGHE NON STAMPATE ***").arg(left), 35);
        } else {
            lines = made;
            while (lines.size() < 8) lines << empty;
        }
        lines << blank(22) + (lines[0].trimmed().isEmpty() ? blank(11) : amountText((*t)[size_t(c.total)]).rightJustified(11)) + u' ' +
                     t->text(c.totalPayment);
        return lines;
    }

    // The block that crosses out a place without an article.
    static QStringList crossedOut() {
        const QString mark = QStringLiteral("--**--");
        const auto line = [&](int k) { return blank(36 - 6 * k) + mark + blank(12 * k - 12) + mark; };
        QStringList l{QString()};
        for (int k = 6; k >= 1; --k) l << line(k);
        l << blank(36) + u'*';
        for (int k = 1; k <= 6; ++k) l << line(k);
        return l;
    }

    QString national_;
};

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

    // Both sides keep their statements prepared from the first opening.
    const auto openLayer = [&] {
        return bench::seconds([&] {
            if (PreparaModello() != 0) std::fprintf(stderr, "open failed\n");
            RilasciaModello();
        }, "open/layer");
    };
    const auto openBare = [&] {
        return bench::seconds([&] {
            readRow(bare, QStringLiteral("SELECT * FROM ModelloBase WHERE BolKey = ?"), {kModel});
            readRow(bare, QStringLiteral("SELECT * FROM ModelloPiede WHERE BolBaseRif = ?"), {kModel});
            takeLocks(bare, true);
            takeLocks(bare, false);
        }, "open/bare");
    };
    bench::warmUp([&] {
        openLayer();
        openBare();
    });
    const bench::Pair open = bench::interleaved(kRuns, openLayer, openBare);

    // The header form: the editor on its real widgets, the twin the same
    // controls built on plain Qt widgets, the line edits filled from the rows.
    std::vector<Piece> pieces;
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
            if (pieces.empty()) {
                piecesOf(w, -1, pieces);
                formSize = w->size();
            }
            form.unload();
            QCoreApplication::processEvents();
        }, "header/layer");
    };
    const auto headerBare = [&] {
        return bench::seconds([&] {
            QWidget w;
            w.resize(formSize);
            const std::vector<QLineEdit*> edits = build(pieces, &w, &w);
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
    };
    bench::warmUp([&] {
        headerLayer();  // the controls, and the size, the twin copies
        headerBare();
    });
    const bench::Pair header = bench::interleaved(kRuns, headerLayer, headerBare);
    std::map<Piece::Kind, int> kinds;
    for (const Piece& p : pieces) ++kinds[p.kind];

    // Each side's run is one CONFERMA as the editor makes it.
    StatoControlliTestata controlli;
    volatile double sink = 0;
    const auto confermaLayer = [&] { return bench::confermaAsTheEditor(controlli, "CONFERMA/layer"); };
    // The first CONFERMA shares the freight out and prepares the layer's
    // statements; the runs that count find the freight shared, as every
    // CONFERMA after the first does.
    bench::warmUp(confermaLayer);
    // The twin's habits are the layer's: the header and footer rows held
    // from the opening of the model (the editor holds them in its records,
    // and their lock rows), as the layer's CONFERMA writes them, and every
    // statement prepared once.
    const Row heldHeader = readRow(bare, QStringLiteral("SELECT * FROM ModelloBase WHERE BolKey = ?"), {kModel});
    const Row heldFooter = readRow(bare, QStringLiteral("SELECT * FROM ModelloPiede WHERE BolBaseRif = ?"), {kModel});
    const QString writeHeader = updateOf(QStringLiteral("ModelloBase"), QStringLiteral("BolKey"), heldHeader);
    const QString writeFooter = updateOf(QStringLiteral("ModelloPiede"), QStringLiteral("BolBaseRif"), heldFooter);
    const QVariantList headerValues = heldHeader.values + QVariantList{kModel};
    const QVariantList footerValues = heldFooter.values + QVariantList{kModel};
    const auto confermaBare = [&] {
        takeLocks(bare, true);  // as the layer's editor takes its rows when it opens
        return bench::seconds([&] {
            bare.exec("BEGIN IMMEDIATE");
            bareFreight(bare, {600, 300, 100});
            sink = boxTotals(bare);
            writeHeld(bare, "modellobase", writeHeader, headerValues);
            writeHeld(bare, "modellopiede", writeFooter, footerValues);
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
    BareSheets sheets(stato::impostazioni.NazioneNazionale);
    QByteArray bareRaw;
    const auto barePrint = [&](bool pdf) {
        const double s = bench::seconds([&] {
            bareRaw = sheets.print(bare, kModel);
            QFile out(bareFile);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(bareRaw);
            out.close();
            if (pdf) barePages = drawPdf(bareRaw, barePdf);
        }, pdf ? "print PDF/bare" : "print raw/bare");
        QFile::remove(bareFile);
        QFile::remove(barePdf);
        return s;
    };
    bench::warmUp([&] { barePrint(false); });
    if (bareRaw != raw) std::fprintf(stderr, "the twin's sheets differ from the layer's\n");
    const bench::Pair printRaw = bench::interleaved(kRuns, [&] { return layerPrint("V"); }, [&] { return barePrint(false); });
    const bench::Pair printPdf = bench::interleaved(kRuns, [&] { return layerPrint("S"); }, [&] { return barePrint(true); });

    std::printf("a %d-article model, median of %d runs [range], layer beside bare sqlite3 doing the same work\n", kArticles, kRuns);
    bench::print("open: rows read and taken, then let go", open);
    bench::print(qPrintable(QStringLiteral("header form shown and closed (%1 controls)").arg(pieces.size())), header);
    bench::print("CONFERMA: freight shared, totals, header and footer", conferma);
    bench::print("print: the continuation sheets to the raw file", printRaw);
    bench::print(qPrintable(QStringLiteral("print: the sheets to the raw file and a PDF (%1 pages)").arg(layerPages)), printPdf);
    std::printf("  (the header form: %d line edits, %d labels, %d buttons, %d check box, %d combo box, %d group box, "
                "%d frames, %d table view)\n",
                kinds[Piece::LineEdit], kinds[Piece::Label], kinds[Piece::Button], kinds[Piece::CheckBox],
                kinds[Piece::ComboBox], kinds[Piece::GroupBox], kinds[Piece::Frame], kinds[Piece::TableView]);
    std::printf("  (the raw file: %lld bytes, %lld lines; the PDF: %d pages, the twin's %d)\n", static_cast<long long>(raw.size()),
                static_cast<long long>(raw.count('\n')), layerPages, barePages);
    if (layerPages != barePages) std::fprintf(stderr, "the twin's PDF has %d pages, the layer's %d\n", barePages, layerPages);
    ChiudiModelloArticoli();
    ChiudiModelloTributi();
    RilasciaDatabase();
    vk::setMessageBoxService(nullptr);
    return 0;
}
