#pragma once

#include <QString>
#include <QStringList>
#include <vector>

/// A table written as CSV the way spreadsheet programs in Taiwan open it:
/// UTF-8 with a byte-order mark, CRLF line ends, each cell on one line (a
/// line break in it becomes a blank), cells quoted where they hold a comma
/// or a quote. A text cell that a spreadsheet would take for a formula (=,
/// +, -, @ first) is kept as text with a leading apostrophe, and a code of
/// digits that begins with a zero (a document number) as a text formula
/// ="0…" that keeps its zeros; numbers are written as they are.
class CsvFile {
public:
    /// Starts a new row.
    CsvFile& row();
    CsvFile& text(const QString& cell);
    CsvFile& number(double value);
    CsvFile& number(qint64 value);

    /// The whole table as the file's bytes.
    QByteArray bytes() const;
    /// Writes the table to `fileName`; false with `error` set when the file
    /// cannot be written.
    bool save(const QString& fileName, QString& error) const;

private:
    CsvFile& cell(QString value);

    std::vector<QStringList> rows_;
};
