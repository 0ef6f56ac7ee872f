#pragma once

#include "import/ImportPreview.h"

#include <QAbstractTableModel>

/// The rows of an import's preview as the "匯入預覽" window lists them:
/// amounts right-aligned in plain digits, a row of an error in red.
class ImportPreviewModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    /// Shows `preview`, which outlives its showing.
    void setPreview(const importing::ImportPreview* preview);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const importing::ImportPreview* preview_ = nullptr;
};
