/*
 * Serves an import preview to a table view straight from the caller's object, of which it keeps
 * only a pointer. Texts and headings come from the importing functions by column number; alignment
 * and colour are decided here.
 */
#include "forms/ImportPreviewModel.h"

#include <QBrush>

using importing::PreviewColumn;

void ImportPreviewModel::setPreview(const importing::ImportPreview* preview) {
    // The reset encloses the change of pointer, so views forget their indexes and ask for the row
    // count afresh.
    beginResetModel();
    preview_ = preview;
    endResetModel();
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children; without a preview
    // there are no rows either.
    return parent.isValid() || !preview_ ? 0 : static_cast<int>(preview_->rows().size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : importing::previewColumnCount;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const {
    if (!preview_ || !index.isValid())
        return {};
    const importing::PreviewRow& row = preview_->rows()[static_cast<std::size_t>(index.row())];
    const importing::PreviewCell cell =
        importing::previewCell(row, static_cast<PreviewColumn>(index.column()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cell.text;
    case Qt::TextAlignmentRole:
        // An empty QVariant leaves the choice to the view's default.
        return cell.number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ForegroundRole:
        return row.verdict == importing::Verdict::Error ? QVariant(QBrush(Qt::darkRed))
                                                        : QVariant();
    default:
        return {};
    }
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return importing::previewHeading(static_cast<PreviewColumn>(section));
}
