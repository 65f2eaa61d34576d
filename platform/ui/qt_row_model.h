#pragma once
// The Qt model behind a list or grid of the window layer: it holds no text,
// only the number of rows the view shows, and asks the control for a cell's
// data when the view paints it. The control tells it which rows changed, so
// that a fill of thousands of rows costs the view one insertion.
#include <QAbstractTableModel>

#include <functional>

namespace vk::ui {

class RowModel : public QAbstractTableModel {
public:
    // data(row, col, role): the cell's value for a Qt item role.
    using Data = std::function<QVariant(int row, int col, int role)>;
    RowModel(Data data, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override;

    // Rows [first, first + removed) gave way to [first, first + inserted).
    void rowsReplaced(int first, int removed, int inserted);
    // Every row and column anew (the rows' shape changed).
    void reset(int rows, int cols);
    // One cell, or every cell, looks different now.
    void cellChanged(int row, int col);
    void restyle();

private:
    Data data_;
    int rows_ = 0, cols_ = 1;
};

}  // namespace vk::ui
