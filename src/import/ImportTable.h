#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace importing {

/// One row of a file below its headings: the row's number as the
/// spreadsheet shows it (the headings are row 1) and its cells as text.
struct ImportRow {
    int fileRow = 0;
    QStringList cells;
};

/// A file's table as read: its first row's headings, the rows below them
/// and how it was read (the encoding and separator of a CSV file, the sheet
/// of a workbook), for the accountant to see.
struct ImportTable {
    QString source;
    QStringList headings;
    std::vector<ImportRow> rows;
};

} // namespace importing
