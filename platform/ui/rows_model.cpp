/*
 * Keeps the view's idea of the table's size in step with the control's. After construction, shown_
 * and columns_ change only between a begin and an end call of the Qt model, so requests are
 * checked against what the view was told, not what the control now holds. The control therefore
 * changes its own rows or columns first and reports them here afterwards.
 */
#include "platform/ui/rows_model.h"

#include <algorithm>

namespace vk::ui {

RowsModel::RowsModel(std::function<int()> rows, std::function<int()> cols, Data data, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)), cols_(std::move(cols)), data_(std::move(data)) {
    shown_ = rows_();
    columns_ = cols_();
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_ || index.column() >= columns_) return {};
    return data_(index.row(), index.column(), role);
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !heading_ || section < 0 || section >= columns_ || shown_ == 0) return {};
    return heading_(section, role);
}

// The report must add up to the control's new count: with 10 rows shown, replaceRows(3, 2, 4)
// needs rows_() to give 12, then removes 3 to 4 and inserts 3 to 6. A report that does not fit
// becomes a full reset.
void RowsModel::replaceRows(int first, int removed, int inserted) {
    if (first < 0 || removed < 0 || inserted < 0 || first + removed > shown_ || shown_ - removed + inserted != rows_()) {
        resetRows();
        return;
    }
    // A row that keeps its place but changes its text is one removed and one
    // inserted: the view redraws it either way.
    if (removed > 0) {
        beginRemoveRows({}, first, first + removed - 1);
        shown_ -= removed;
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows({}, first, first + inserted - 1);
        shown_ += inserted;
        endInsertRows();
    }
}

void RowsModel::resetRows() {
    beginResetModel();
    shown_ = rows_();
    columns_ = cols_();
    endResetModel();
}

void RowsModel::cellChanged(int row, int col) {
    if (row < 0 || row >= shown_ || col < 0 || col >= columns_) return;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
    if (row == 0 && heading_) emit headerDataChanged(Qt::Horizontal, col, col);
}

void RowsModel::columnsChanged() {
    const int now = cols_();
    if (now == columns_) return;
    // Columns come and go at the right end: from 3 to 5 inserts 3 to 4, from 5 to 3 removes 3 to
    // 4.
    if (now > columns_) {
        beginInsertColumns({}, columns_, now - 1);
        columns_ = now;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, now, columns_ - 1);
        columns_ = now;
        endRemoveColumns();
    }
}

}  // namespace vk::ui
