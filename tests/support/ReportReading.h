#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace testing_support {

/// The rows of a saved report's CSV file, each a list of cells.
using CsvRows = std::vector<QStringList>;

/// The PDF's pages as pdftotext lays them out.
inline QStringList pdfPages(const QString& fileName) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        throw std::runtime_error("pdftotext failed (scripts/install-deps.sh installs it): " +
                                 pdftotext.readAllStandardError().toStdString());
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    pages.removeLast(); // after the last page's form feed
    return pages;
}

/// Cells split at commas outside quotes, quotes undone, and a text formula
/// ="…" read as its text, as a spreadsheet shows it; a UTF-8 byte-order mark
/// first and CRLF line ends are the file's format.
inline CsvRows csvRows(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    CsvRows rows(1);
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted && c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
            cell += c;
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u',') {
            rows.back().append(std::exchange(cell, QString()));
        } else if (!quoted && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            rows.back().append(std::exchange(cell, QString()));
            rows.emplace_back();
            ++i;
        } else {
            cell += c;
        }
    }
    rows.pop_back(); // after the last line end
    for (QStringList& row : rows) {
        if (row == QStringList{QString()})
            row.clear();
        for (QString& value : row) {
            if (value.startsWith(QLatin1String("=\"")) && value.endsWith(u'"'))
                value = value.mid(2, value.size() - 3);
        }
    }
    return rows;
}

/// The rows of a section of the CSV: from below its title (and its headings) to
/// the blank row that ends it.
inline CsvRows csvSection(const CsvRows& rows, const QString& title, bool headed = true) {
    const auto start = std::find(rows.begin(), rows.end(), QStringList{title});
    if (start == rows.end())
        return {};
    const auto first = start + (headed ? 2 : 1);
    return CsvRows(first, std::find(first, rows.end(), QStringList()));
}

} // namespace testing_support
