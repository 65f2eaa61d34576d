#pragma once
// The catalogue's lines as a bare twin writes them: the list's query through
// sqlite3 and each row formatted by hand into the same columns.
#include "bench/bench_support.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

#include <algorithm>
#include <map>

namespace bench {

// One catalogue line from the list's query (columns as catalogueLines reads them).
inline QString catalogueLine(sqlite3_stmt* st) {
    const auto fixed = [](const QString& t, int width) { return t.leftJustified(width, QLatin1Char(' '), true); };
    const auto number = [](double n) { return QString::number(qint64(n)).rightJustified(6); };
    const QString day = text(st, 9);
    return fixed(text(st, 0), 20) + QLatin1Char(' ') + fixed(text(st, 1), 30) + number(sqlite3_column_double(st, 2)) +
           QLatin1Char(' ') + number(sqlite3_column_double(st, 3)) + QStringLiteral("  ") + fixed(text(st, 4), 6) +
           fixed(text(st, 5), 11) + (sqlite3_column_int(st, 6) > 0 ? QStringLiteral("S ") : QStringLiteral("N ")) +
           fixed(text(st, 7), 12) + (text(st, 8) == QLatin1String("S") ? QStringLiteral("  S   ") : QStringLiteral("  N   ")) +
           (day.isEmpty() ? QStringLiteral("F") : day);
}

// The catalogue's condition as the program's list puts it, by hand: an
// empty start is every code there is (IS NOT NULL), a start is its pattern
// and the range of codes that begin with it (ASCII starts only here).
inline QString catalogueCondition(const QString& codeStart, QVariantList& params) {
    params = {QStringLiteral("I")};
    if (codeStart.isEmpty()) return QStringLiteral(" FROM TabellaModelli WHERE DicImEx = ? AND DicCodice IS NOT NULL");
    QString beyond = codeStart.toLower();
    beyond.back() = QChar(beyond.back().unicode() + 1);
    params << codeStart + QLatin1Char('%') << codeStart << beyond;
    return QStringLiteral(" FROM TabellaModelli WHERE DicImEx = ? AND DicCodice LIKE ? ESCAPE '\\' AND DicCodice >= ? "
                          "AND DicCodice < ?");
}

// The catalogue as a list that reads only what it draws, by hand: the rows
// counted through sqlite3, a page of lines read and formatted when a line
// of it is first drawn, behind a plain QListView of uniform lines.
class PagedCatalogue : public QAbstractListModel {
public:
    PagedCatalogue(BareDb& db, const QString& codeStart) : db_(db), where_(catalogueCondition(codeStart, params_)) {
        db_.query(QStringLiteral("SELECT COUNT(*)") + where_, params_, [&](sqlite3_stmt* st) { rows_ = sqlite3_column_int(st, 0); });
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const int page = index.row() / kPage;
        auto it = pages_.find(page);
        if (it == pages_.end()) {
            QStringList lines;
            db_.query(QStringLiteral("SELECT DicCodice, DicNome, DicBolla, DicDistinta, DicAutorizzazione, DicSerieSemplificata, "
                                     "DicUtenteCod, DicUtenteDes, DicAWB, DicDay") +
                          where_ + QStringLiteral(" ORDER BY DicCodice LIMIT ? OFFSET ?"),
                      params_ + QVariantList{kPage, page * kPage}, [&](sqlite3_stmt* st) { lines << catalogueLine(st); });
            it = pages_.emplace(page, lines).first;
        }
        const int at = index.row() % kPage;
        return at < it->second.size() ? it->second[at] : QString();
    }

private:
    static constexpr int kPage = 128;
    BareDb& db_;
    QVariantList params_;
    QString where_;
    int rows_ = 0;
    mutable std::map<int, QStringList> pages_;
};

// A plain list view like the window layer's list: same place and font,
// rows of one height.
inline QListView* listViewLike(QWidget* window, const QWidget* like) {
    window->resize(like->window()->size());
    auto* list = new QListView(window);
    list->setGeometry(like->geometry());
    list->setFont(like->font());
    list->setUniformItemSizes(true);
    return list;
}

// Every line of the search, sorted as the list box keeps its lines.
inline QStringList catalogueLines(BareDb& db, const QString& codeStart) {
    QStringList lines;
    QVariantList params;
    const QString where = catalogueCondition(codeStart, params);
    db.query(QStringLiteral("SELECT DicCodice, DicNome, DicBolla, DicDistinta, DicAutorizzazione, DicSerieSemplificata, "
                            "DicUtenteCod, DicUtenteDes, DicAWB, DicDay") + where,
             params, [&](sqlite3_stmt* st) { lines << catalogueLine(st); });
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    return lines;
}

// A list like the window layer's: same place and font, rows of one height.
inline QListWidget* listLike(QWidget* window, const QWidget* like) {
    window->resize(like->window()->size());
    auto* list = new QListWidget(window);
    list->setGeometry(like->geometry());
    list->setFont(like->font());
    list->setUniformItemSizes(true);
    return list;
}

}  // namespace bench
