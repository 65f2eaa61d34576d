#pragma once
// Rows that a list or a grid shows without holding them all: the control
// asks how many there are and, when it draws a row or a screen asks for one,
// for that row's text. A catalogue of a hundred thousand rows then costs the
// rows on screen and those scrolled to, not every row at every search.
#include <QString>
#include <QStringList>

#include <algorithm>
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

// Rows of any kind read a page at a time, the first time one of them is
// asked for; the pages read last are kept, up to a bound, so that scrolling
// back and forth reads nothing again while a long scroll holds a few pages
// only. `Lines` is a page's container (size() and operator[]).
template <class Lines>
class PageCache {
public:
    // The rows [first, first + count) in order; fewer (a row gone since the
    // count) leave the rest missing.
    using Page = std::function<Lines(int first, int count)>;
    PageCache(int rows, Page page, int pageSize, int keptPages)
        : rows_(std::max(0, rows)), page_(std::move(page)), pageSize_(std::max(1, pageSize)), keptPages_(std::max(1, keptPages)) {}
    int rows() const { return rows_; }
    // The row, or nullptr when there is none.
    const auto* at(int row) const {
        const Lines* lines = row >= 0 && row < rows_ ? &pageOf(row / pageSize_) : nullptr;
        const int within = row % pageSize_;
        return lines && within < int(lines->size()) ? &(*lines)[within] : nullptr;
    }
    int pagesRead() const { return pagesRead_; }
    // The rows of the page that holds `row` when it is kept, read before;
    // nothing is read for it.
    const Lines* kept(int row) const {
        const auto it = row >= 0 ? pages_.find(row / pageSize_) : pages_.end();
        return it == pages_.end() ? nullptr : &it->second;
    }
    // The page that holds `row` is read again the next time one of its
    // rows is asked for (its rows came another way meanwhile).
    void forget(int row) {
        const int number = row / pageSize_;
        if (pages_.erase(number) > 0) order_.remove(number);
    }

private:
    const Lines& pageOf(int number) const {
        if (const auto it = pages_.find(number); it != pages_.end()) {
            if (order_.front() != number) {
                order_.remove(number);
                order_.push_front(number);
            }
            return it->second;
        }
        if (int(pages_.size()) >= keptPages_) {
            pages_.erase(order_.back());
            order_.pop_back();
        }
        const int first = number * pageSize_;
        ++pagesRead_;
        order_.push_front(number);
        return pages_[number] = page_(first, std::min(pageSize_, rows_ - first));
    }
    int rows_;
    Page page_;
    int pageSize_, keptPages_;
    mutable std::unordered_map<int, Lines> pages_;
    mutable std::list<int> order_;  // most recently used first
    mutable int pagesRead_ = 0;
};

// Lines of a list read a page at a time (see PageCache).
class PagedRows : public RowSource {
public:
    using Page = PageCache<QStringList>::Page;
    PagedRows(int rows, Page page, int pageSize = 128, int keptPages = 32) : pages_(rows, std::move(page), pageSize, keptPages) {}
    int rowCount() const override { return pages_.rows(); }
    QString text(int row, int = 0) const override {
        const QString* line = pages_.at(row);
        return line ? *line : QString();
    }
    // How many pages have been read so far (for tests and benchmarks).
    int pagesRead() const { return pages_.pagesRead(); }

private:
    PageCache<QStringList> pages_;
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
