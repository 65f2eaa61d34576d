/*
 * Gives Qt's views the row and column counts and fetches a cell through the control's callback
 * only when a view asks. The counts change between Qt's begin and end calls, which lets views keep
 * selection and scrolling in step.
 */
#include "platform/ui/qt_row_model.h"

namespace vk::ui {

RowModel::RowModel(Data data, QObject* parent) : QAbstractTableModel(parent), data_(std::move(data)) {}

QVariant RowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= cols_) return QVariant();
    return data_(index.row(), index.column(), role);
}

void RowModel::rowsReplaced(int first, int removed, int inserted) {
    if (first == 0 && removed == rows_ && removed > 0) {
        // Everything goes: one reset costs the view less than a removal.
        reset(inserted, cols_);
        return;
    }
    if (removed > 0) {
        // Qt wants the last row inclusive: first 5 and removed 3 announce rows 5 to 7.
        beginRemoveRows(QModelIndex(), first, first + removed - 1);
        rows_ -= removed;
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows(QModelIndex(), first, first + inserted - 1);
        rows_ += inserted;
        endInsertRows();
    }
}

void RowModel::reset(int rows, int cols) {
    beginResetModel();
    rows_ = rows;
    cols_ = cols;
    endResetModel();
}

void RowModel::cellChanged(int row, int col) {
    // Cells beyond the current counts are ignored, as the view has nothing to redraw there.
    if (row < rows_ && col < cols_) emit dataChanged(index(row, col), index(row, col));
}

void RowModel::restyle() {
    if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

}  // namespace vk::ui
