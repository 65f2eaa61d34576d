#pragma once
// What every benchmark shares: the clock, runs of the project's side and of
// its bare twin taken in turn (so a busy machine slows both alike), medians
// with their ranges, and the bare tools the twins use (sqlite3 itself, plain
// Qt lists and tables settled until every row is laid out).
#include <QCoreApplication>
#include <QAbstractItemView>
#include <QListWidget>
#include <QString>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QVariant>
#include <QVariantList>
#include <sqlite3.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_CALLGRIND 1
#else
#define BENCH_CALLGRIND 0
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace bench {

inline bool warmingUp = false;  // set by warmUp

// The seconds `work` takes. Under callgrind (`valgrind --tool=callgrind`)
// a run given a name ("CONFERMA/layer") is also counted by itself: its
// instructions are dumped under that name, which scripts/bench-counts
// reads back as each name's median. A warm-up run is not dumped.
inline double seconds(const std::function<void()>& work, const char* counted = nullptr) {
#if BENCH_CALLGRIND
    const bool dumped = counted && !warmingUp && RUNNING_ON_VALGRIND;
    if (dumped) CALLGRIND_ZERO_STATS;
#endif
    const auto start = std::chrono::steady_clock::now();
    work();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
#if BENCH_CALLGRIND
    if (dumped) CALLGRIND_DUMP_STATS_AT(counted);
#endif
    return s;
}

// A run before those that count, which does once what none of them does
// again (statements prepared, caches filled, a first write): its time is
// dropped and, under callgrind, its instructions are not dumped.
inline void warmUp(const std::function<void()>& run) {
    warmingUp = true;
    run();
    warmingUp = false;
}

// The runs of each side: `runs`, or BENCH_RUNS when set (fewer under
// callgrind, where each run takes fifty times as long).
inline int runsOf(int runs) {
    const int given = qEnvironmentVariableIntValue("BENCH_RUNS");
    return given > 0 ? given : runs;
}

struct Figures {
    double median = 0, min = 0, max = 0;
};

inline Figures figuresOf(std::vector<double> v) {
    Figures f;
    if (v.empty()) return f;
    std::sort(v.begin(), v.end());
    f.min = v.front();
    f.max = v.back();
    const size_t n = v.size();
    f.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return f;
}

struct Pair {
    Figures layer, bare;
    double ratio() const { return bare.median > 0 ? layer.median / bare.median : 0; }
};

// `runs` runs of each side, alternating, each side first every other time
// (so that neither always finds the caches the other left).
inline Pair interleaved(int runs, const std::function<double()>& layer, const std::function<double()>& bare) {
    std::vector<double> l, b;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            b.push_back(bare());
            l.push_back(layer());
        } else {
            l.push_back(layer());
            b.push_back(bare());
        }
    }
    return {figuresOf(l), figuresOf(b)};
}

inline double ms(double s) { return s * 1000.0; }

// One line: the case, both medians with their ranges, and the ratio.
inline void print(const char* what, const Pair& p) {
    std::printf("  %-52s %9.2f ms [%.2f-%.2f]  bare %9.2f ms [%.2f-%.2f]  %.2fx\n", what, ms(p.layer.median),
                ms(p.layer.min), ms(p.layer.max), ms(p.bare.median), ms(p.bare.min), ms(p.bare.max), p.ratio());
}

// Until the list has placed every row.
inline void settle(QListWidget* list) {
    QCoreApplication::processEvents();
    if (list->count() > 0) list->visualItemRect(list->item(list->count() - 1));
}

// Until the view has laid its rows out (a view over a model that reads
// what it draws reads what is on screen).
inline void settle(QAbstractItemView* view) {
    QCoreApplication::processEvents();
    if (const int rows = view->model() ? view->model()->rowCount() : 0; rows > 0)
        view->visualRect(view->model()->index(rows - 1, 0));
    view->viewport()->repaint();
}

// Until the table has placed every row.
inline void settle(QTableWidget* table) {
    QCoreApplication::processEvents();
    if (table->rowCount() > 0) table->visualItemRect(table->item(table->rowCount() - 1, 0));
}

// Until the table has placed every row.
inline void settle(QTableView* table) {
    QCoreApplication::processEvents();
    const QAbstractItemModel* m = table->model();
    if (m && m->rowCount() > 0) table->visualRect(m->index(m->rowCount() - 1, 0));
}

// The least model a table shows many rows through: a count, and a cell's
// data asked for when the table paints it.
class BareModel : public QAbstractTableModel {
public:
    using Data = std::function<QVariant(int row, int col, int role)>;
    BareModel(int cols, Data data, QObject* parent) : QAbstractTableModel(parent), cols_(cols), data_(std::move(data)) {}
    int rowCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& i, int role) const override { return data_(i.row(), i.column(), role); }
    // The headings are the first row's cells, as the layer's grid shows them.
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        return o == Qt::Horizontal && rows_ > 0 && section < cols_ ? data_(0, section, role) : QVariant();
    }
    // The rows are new: `rows` of them.
    void refill(int rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

private:
    int rows_ = 0, cols_;
    Data data_;
};

// A table like the window layer's grid: same place, font, column widths,
// row height and settings, showing `model`. When the grid shows its first
// row as its headings, so does the table: the model's first row as the
// header, its own row hidden again after every refill.
inline QTableView* tableViewLike(QWidget* window, const QTableView* like, QAbstractItemModel* model) {
    window->resize(like->window()->size());
    auto* t = new QTableView(window);
    t->setModel(model);
    t->setGeometry(like->geometry());
    t->setFont(like->font());
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (like->horizontalHeader()->isHidden()) {
        t->horizontalHeader()->hide();
    } else {
        t->horizontalHeader()->setSectionsClickable(false);
        t->horizontalHeader()->setHighlightSections(false);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        const auto hideFirst = [t] {
            if (t->model()->rowCount() > 0) t->setRowHidden(0, true);
        };
        QObject::connect(model, &QAbstractItemModel::modelReset, t, hideFirst);
        hideFirst();
    }
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setWordWrap(false);
    for (int c = 0; c < model->columnCount(); ++c) t->setColumnWidth(c, like->columnWidth(c));
    t->verticalHeader()->setDefaultSectionSize(like->verticalHeader()->defaultSectionSize());
    return t;
}

// sqlite3 with nothing of the project's between: the bare twin's database.
class BareDb {
public:
    explicit BareDb(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
    ~BareDb() {
        for (auto& [sql, st] : kept_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    BareDb(const BareDb&) = delete;
    BareDb& operator=(const BareDb&) = delete;
    sqlite3* handle() const { return db_; }

    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) std::fprintf(stderr, "bare exec: %s\n", error);
        sqlite3_free(error);
    }

    // Runs the query with its parameters; `row` gets the statement on each row.
    void query(const QString& sql, const QVariantList& params, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        if (prepare(sql, st)) run(st, params, row);
        sqlite3_finalize(st);
    }

    // The same with the statement prepared at its first run and kept for
    // the next, as a program that runs it again and again keeps it.
    void keptQuery(const QString& sql, const QVariantList& params, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt*& st = kept_[sql];
        if (!st && !prepare(sql, st)) return;
        run(st, params, row);
        sqlite3_reset(st);
    }

    // Fills a table with `rows` rows of one prepared insert, in one transaction.
    void fill(const char* insert, int rows, const std::function<void(sqlite3_stmt*, int)>& bindRow) {
        exec("BEGIN");
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, insert, -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "bare insert: %s\n", sqlite3_errmsg(db_));
        for (int i = 0; i < rows; ++i) {
            bindRow(st, i);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec("COMMIT");
    }

    static void bind(sqlite3_stmt* st, int i, const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool: sqlite3_bind_int64(st, i, v.toLongLong()); break;
        case QMetaType::Double: sqlite3_bind_double(st, i, v.toDouble()); break;
        default: {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }

private:
    bool prepare(const QString& sql, sqlite3_stmt*& st) {
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) return true;
        std::fprintf(stderr, "bare query: %s\n", sqlite3_errmsg(db_));
        return false;
    }
    void run(sqlite3_stmt* st, const QVariantList& params, const std::function<void(sqlite3_stmt*)>& row) {
        for (int i = 0; i < params.size(); ++i) bind(st, i + 1, params[i]);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        if (rc != SQLITE_DONE) std::fprintf(stderr, "bare query: %s\n", sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    std::map<QString, sqlite3_stmt*> kept_;
};

inline QString text(sqlite3_stmt* st, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
}

inline void bindText(sqlite3_stmt* st, int column, const QString& t) {
    const QByteArray b = t.toUtf8();
    sqlite3_bind_text(st, column, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// An article's row as the freight share-out reads it: its gross mass, and
// for each part whether it is forced by hand, its amount, and whether its
// currency and rate are those a write would give (none of the amount,
// currency and rate missing).
struct FreightShare {
    qint64 rowid;
    int article;
    double mass;
    bool forced[3], same[3];
    double stored[3];
};

// The freight shared over the articles as the program shares it: in cents,
// a forced part keeping its amount, the last article (numbered `last`)
// taking what is left; `write` is called only for an article whose parts,
// currencies or rates differ from those stored (so that, once the first run
// has shared the freight, nothing is written or valued again).
inline void shareFreight(const std::vector<FreightShare>& rows, int last, double total, const double (&freight)[3],
                         const std::function<void(const FreightShare&, const double (&parts)[3])>& write) {
    double given[3] = {0, 0, 0};
    for (const FreightShare& a : rows) {
        double parts[3];
        bool same = true;
        for (int p = 0; p < 3; ++p) {
            parts[p] = a.forced[p]        ? a.stored[p]
                       : a.article == last ? freight[p] - given[p]
                                          : std::round(a.mass / total * freight[p] * 100) / 100;
            given[p] += parts[p];
            same = same && a.same[p] && std::abs(parts[p] - a.stored[p]) <= 1e-9;
        }
        if (!same) write(a, parts);
    }
}

// The box-47 totals of a model as its tax lines hold them: each article's
// three main amounts (modes A, F, G) and its two sums of other modes, the
// modes met gathered into two slots and any further one into the total.
class BoxTotals {
public:
    void add(double a, double f, double g, const char (&modes)[2], const double (&amounts)[2]) {
        main_ += a + f + g;
        for (int k = 0; k < 2; ++k) {
            const char mode = modes[k];
            if (mode == ' ' || mode == 'A' || mode == 'F' || mode == 'G') continue;
            int s = 0;
            while (s < 2 && slots_[s] != ' ' && slots_[s] != mode) ++s;
            if (s == 2) {
                others_ += amounts[k];
                continue;
            }
            slots_[s] = mode;
            slotAmounts_[s] += amounts[k];
        }
    }
    double total() const { return main_ + slotAmounts_[0] + slotAmounts_[1] + others_; }

private:
    double main_ = 0, slotAmounts_[2] = {0, 0}, others_ = 0;
    char slots_[2] = {' ', ' '};
};

}  // namespace bench
