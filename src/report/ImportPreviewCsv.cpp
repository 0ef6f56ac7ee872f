/*
 * Turns a preview into one table from top to bottom, walking headings and cells by the same column
 * index so that they stay aligned.
 */
#include "report/ImportPreviewCsv.h"

using importing::PreviewColumn;

CsvFile importPreviewCsv(const importing::ImportPreview& preview, const QString& fileName,
                         const QString& source) {
    CsvFile csv;
    csv.row().text(QStringLiteral("匯入檔案")).text(fileName).text(source);
    csv.row();
    for (int column = 0; column < importing::previewColumnCount; ++column)
        csv.text(importing::previewHeading(static_cast<PreviewColumn>(column)));
    for (const importing::PreviewRow& row : preview.rows()) {
        csv.row();
        for (int column = 0; column < importing::previewColumnCount; ++column) {
            const importing::PreviewCell cell =
                importing::previewCell(row, static_cast<PreviewColumn>(column));
            // A number bypasses text(), which would put an apostrophe before the minus sign of a
            // negative value.
            if (cell.number)
                csv.number(*cell.number);
            else
                csv.text(cell.text);
        }
    }
    for (const QString& line : importing::totalsLines(preview.totals()))
        csv.row().text(line);
    return csv;
}
