#pragma once
// Rows that a list or a grid shows without holding them all: the control
// asks how many there are and, when it draws a row or a screen asks for one,
// for that row's text. A catalogue of a hundred thousand rows then costs the
// rows on screen and those scrolled to, not every row at every search.
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

namespace vk::ui {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // The text of one row (a list's line; a grid's cell of column col).
    virtual QString text(int row, int col = 0) const = 0;
    // A grid cell's own text colour (BGR); -1 for the grid's.
    virtual int foreColor(int row, int col) const { return -1; }
};

// Lines read a page at a time, the first time one of them is asked for;
// the pages read last are kept, up to a bound, so that scrolling back and
// forth reads nothing again while a long scroll holds a few pages only.
class PagedRows : public RowSource {
public:
    // The lines [first, first + count) in order; fewer (a row gone since the
    // count) leave the rest blank.
    using Page = std::function<QStringList(int first, int count)>;
    PagedRows(int rows, Page page, int pageSize = 128, int keptPages = 32);
    int rowCount() const override { return rows_; }
    QString text(int row, int col = 0) const override;
    // How many pages have been read so far (for tests and benchmarks).
    int pagesRead() const { return pagesRead_; }

private:
    const QStringList& pageOf(int number) const;
    int rows_;
    Page page_;
    int pageSize_, keptPages_;
    mutable std::unordered_map<int, QStringList> pages_;
    mutable std::list<int> order_;  // most recently used first
    mutable int pagesRead_ = 0;
};

// Rows already made as texts, a list of cells a row: a search's results,
// held once and drawn a screen at a time.
class TextRows : public RowSource {
public:
    explicit TextRows(std::vector<QStringList> rows) : rows_(std::move(rows)) {}
    int rowCount() const override { return int(rows_.size()); }
    QString text(int row, int col = 0) const override {
        return row >= 0 && row < rowCount() ? rows_[size_t(row)].value(col) : QString();
    }

private:
    std::vector<QStringList> rows_;
};

}  // namespace vk::ui
