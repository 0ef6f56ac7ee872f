/*
 * Fills the table in reading order: titles, one row per finding, an empty row, then the overview
 * text split at its line breaks.
 */
#include "report/FindingsCsv.h"

CsvFile findingsCsv(const CheckFindings& findings) {
    CsvFile file;
    file.row();
    for (const QString& title : CheckFindings::columnTitles())
        file.text(title);
    for (const QStringList& cells : findings.tableRows()) {
        file.row();
        for (const QString& cell : cells)
            file.text(cell);
    }
    file.row();
    for (const QString& line : findings.overview().split(u'\n'))
        file.row().text(line);
    return file;
}
