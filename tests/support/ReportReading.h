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

/// Whether `page` carries "第 number / of 頁" at its foot. pdftotext leaves
/// out the narrow spaces of the Latin typeface around the digits there.
inline bool numbered(const QString& page, int number, int of) {
    return QString(page).remove(u' ').contains(QStringLiteral("第%1/%2頁").arg(number).arg(of));
}

/// The fonts of a PDF as pdffonts lists them: each one's name and whether
/// it is embedded.
inline std::vector<std::pair<QString, bool>> pdfFonts(const QString& fileName) {
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {fileName});
    if (!pdffonts.waitForFinished(60000) || pdffonts.exitCode() != 0)
        throw std::runtime_error("pdffonts failed (scripts/install-deps.sh installs it): " +
                                 pdffonts.readAllStandardError().toStdString());
    // Under a heading and a rule: name, type, encoding, emb, sub, uni, object ID.
    QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(u'\n');
    std::vector<std::pair<QString, bool>> fonts;
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() >= 7)
            fonts.emplace_back(fields.front(), fields[fields.size() - 5] == QStringLiteral("yes"));
    }
    return fonts;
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
