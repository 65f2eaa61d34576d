/*
 * Serves a list's lines from pages read on first use, dropping the least recently used page once
 * the bound is reached.
 */
#include "platform/ui/row_source.h"

#include <algorithm>

namespace vk::ui {

PagedRows::PagedRows(int rows, Page page, int pageSize, int keptPages)
    : rows_(std::max(0, rows)), page_(std::move(page)), pageSize_(std::max(1, pageSize)), keptPages_(std::max(1, keptPages)) {}

QString PagedRows::text(int row, int) const {
    if (row < 0 || row >= rows_) return {};
    const QStringList& lines = pageOf(row / pageSize_);
    const int at = row % pageSize_;
    return at < lines.size() ? lines[at] : QString();
}

const QStringList& PagedRows::pageOf(int number) const {
    if (const auto it = pages_.find(number); it != pages_.end()) {
        if (order_.front() != number) {
            order_.remove(number);
            order_.push_front(number);
        }
        return it->second;
    }
    // Evicting before the read keeps the map within keptPages_, and order_ must lose the same
    // page.
    if (int(pages_.size()) >= keptPages_) {
        pages_.erase(order_.back());
        order_.pop_back();
    }
    const int first = number * pageSize_;
    ++pagesRead_;
    order_.push_front(number);
    // The last page may be partial: of 300 rows, page 2 asks for 44 from row 256.
    return pages_[number] = page_(first, std::min(pageSize_, rows_ - first));
}

}  // namespace vk::ui
