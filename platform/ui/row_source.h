#pragma once
// Rows that a list or grid shows without holding them: the control asks the
// source for a row's text only when someone reads it (the window, for the
// rows on screen; a test; the screen itself), so filling a long list costs
// the reading of its records and not the formatting of every cell.
#include <QString>
#include <QStringList>

#include <vector>

namespace vk::ui {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // The text of one cell; rows and columns count from 0 within the source.
    virtual QString text(int row, int col) const = 0;
    // The cell's own text colour (BGR); -1 for the control's.
    virtual int foreColor(int row, int col) const { return -1; }
};

// Rows already made as texts, one list of cells a row.
class TextRows : public RowSource {
public:
    explicit TextRows(std::vector<QStringList> rows) : rows_(std::move(rows)) {}
    int rowCount() const override { return int(rows_.size()); }
    QString text(int row, int col) const override {
        return row >= 0 && row < rowCount() ? rows_[size_t(row)].value(col) : QString();
    }

private:
    std::vector<QStringList> rows_;
};

}  // namespace vk::ui
