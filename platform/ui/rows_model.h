#pragma once
// A Qt item model over a control's rows that holds none of them: the view
// asks for the rows it draws, and the model asks the control through the
// functions it was given. The model keeps only the number of rows the view
// knows, told of every change as the rows that gave way and those that came,
// so that a long list changed in a few rows redraws those rows only.
#include <QAbstractTableModel>

#include <functional>

namespace vk::ui {

class RowsModel : public QAbstractTableModel {
public:
    using Data = std::function<QVariant(int row, int col, int role)>;
    RowsModel(std::function<int()> rows, std::function<int()> cols, Data data, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The horizontal header's sections, when the view shows it.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void setHeading(std::function<QVariant(int col, int role)> heading) { heading_ = std::move(heading); }

    // Rows [first, first + removed) gave way to [first, first + inserted).
    void replaceRows(int first, int removed, int inserted);
    // Every row may have changed (a new set of rows, another column count).
    void resetRows();
    void cellChanged(int row, int col);
    void columnsChanged();

private:
    std::function<int()> rows_, cols_;
    Data data_;
    std::function<QVariant(int col, int role)> heading_;
    int shown_ = 0, columns_ = 0;
};

}  // namespace vk::ui
