#pragma once

#include <QAbstractTableModel>
#include <QHash>

namespace dataset {
class ClientDataSet;
}

namespace ui {

/// A read-only table model over a dataset: one column per field, in the
/// dataset's order, one row per stored row; numbers right-aligned. Column titles default to the
/// fields' labels and can be set by index.
class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetTableModel(dataset::ClientDataSet& dataset, QObject* parent = nullptr);

    void setColumnTitle(int column, const QString& title);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    dataset::ClientDataSet& dataset_;
    QHash<int, QString> titles_;
};

} // namespace ui
