/*
 * Lets Qt views show a ClientDataSet without copying it: a cell is read from the dataset when a
 * view asks for it. The dataset's two reset signals drive the model's own reset, so attached views
 * drop their indexes when the content is replaced. Only column titles are stored here, and they
 * take precedence over the fields' labels. The dataset is held by reference and has to outlive the
 * model's use.
 */
#include "ui/DataSetTableModel.h"

#include "dataset/ClientDataSet.h"
#include "sql/NumberText.h"

namespace ui {

namespace {

// Amounts and counts line up on their last digit.
bool isNumber(sql::FieldKind kind) {
    return kind == sql::FieldKind::Integer || kind == sql::FieldKind::BigInt ||
           kind == sql::FieldKind::Double || kind == sql::FieldKind::Numeric ||
           kind == sql::FieldKind::Decimal || kind == sql::FieldKind::DecFloat;
}

} // namespace

DataSetTableModel::DataSetTableModel(dataset::ClientDataSet& dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , dataset_(dataset) {
    // Qt expects beginResetModel before the rows change and endResetModel after, so the two
    // signals must come as a pair around the change.
    connect(&dataset_, &dataset::ClientDataSet::contentAboutToReset, this,
            &DataSetTableModel::beginResetModel);
    connect(&dataset_, &dataset::ClientDataSet::contentReset, this,
            &DataSetTableModel::endResetModel);
}

void DataSetTableModel::setColumnTitle(int column, const QString& title) {
    titles_[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !dataset_.active() ? 0 : dataset_.recordCount();
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(dataset_.fields().size());
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    // rowCount() is 0 while the dataset is closed, so an index kept from before yields an empty
    // value instead of a read.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return isNumber(dataset_.fields()[static_cast<std::size_t>(index.column())].kind)
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // An amount keeps every digit: general format would write 1E15 and up
    // with an exponent.
    const sql::Value value = dataset_.valueAt(index.row(), index.column());
    return value.kind() == sql::Value::Kind::Double ? sql::formatAmount(value.asNumber(0))
                                                    : value.asText();
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Looked up before the range check, so a title set before the dataset has that field is
    // already returned.
    if (const auto title = titles_.constFind(section); title != titles_.constEnd())
        return *title;
    if (section < 0 || section >= columnCount())
        return {};
    return dataset_.fields()[static_cast<std::size_t>(section)].displayLabel();
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace ui
