/*
 * Builds small .xlsx workbooks in memory from sheet fragments that a test supplies. The cell
 * helpers produce XML for single cells, the caller joins them into rows, and xlsxWorkbook() wraps
 * these into the package's parts and zips them. Cells of shared strings carry only an index, so
 * they must agree with the string list passed along with the sheets.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <utility>
#include <vector>

namespace testing_support {

/// A sheet of a test workbook: its name and the rows of its sheetData, as
/// SpreadsheetML writes them (`<row r="1"><c r="A1" t="s"><v>0</v></c></row>`).
struct TestSheet {
    // Goes into an XML attribute as it stands, so special characters must already be escaped.
    QString name;
    // Inserted unescaped, since it is markup already.
    QString rows;
};

/// An Excel workbook (.xlsx) as Excel stores one: the parts a reader needs,
/// zipped with QuaZip; `sharedStrings` is the shared-string table that
/// cells of type "s" index.
inline QByteArray xlsxWorkbook(const std::vector<TestSheet>& sheets,
                               const QStringList& sharedStrings = {}) {
    const QString main =
        QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString relations =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    std::vector<std::pair<QString, QString>> parts;
    QString list;
    QString targets;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // One number ties a sheet together: index 0 gives sheetId 1, relationship rId1 and the
        // part sheet1.xml. The three must match for a reader to get from the sheet's name to its
        // cells.
        const QString number = QString::number(i + 1);
        list += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>")
                    .arg(sheets[i].name, number);
        targets += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" "
                                  "Target=\"worksheets/sheet%1.xml\"/>")
                       .arg(number, relations);
        // The two-argument arg() replaces both markers in one pass, so a "%1" within the rows
        // stays untouched.
        parts.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(number),
                           QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                                          "xmlns=\"%1\"><sheetData>%2</sheetData></worksheet>")
                               .arg(main, sheets[i].rows));
    }
    // The letter in this id keeps it apart from the numbered ids of the sheets.
    targets += QStringLiteral("<Relationship Id=\"rIdS\" Type=\"%1/sharedStrings\" "
                              "Target=\"sharedStrings.xml\"/>")
                   .arg(relations);
    QString strings;
    // List order is what gives each string its index, so the first is 0; duplicates keep separate
    // entries.
    for (const QString& text : sharedStrings)
        strings += QStringLiteral("<si><t>%1</t></si>").arg(text.toHtmlEscaped());
    parts.emplace_back(QStringLiteral("[Content_Types].xml"),
                       QStringLiteral("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas."
                                      "openxmlformats.org/package/2006/content-types\"/>"));
    parts.emplace_back(QStringLiteral("xl/workbook.xml"),
                       QStringLiteral("<?xml version=\"1.0\"?><workbook xmlns=\"%1\" "
                                      "xmlns:r=\"%2\"><sheets>%3</sheets></workbook>")
                           .arg(main, relations, list));
    parts.emplace_back(QStringLiteral("xl/_rels/workbook.xml.rels"),
                       QStringLiteral("<?xml version=\"1.0\"?><Relationships xmlns=\"http://"
                                      "schemas.openxmlformats.org/package/2006/relationships\">"
                                      "%1</Relationships>")
                           .arg(targets));
    parts.emplace_back(
        QStringLiteral("xl/sharedStrings.xml"),
        QStringLiteral("<?xml version=\"1.0\"?><sst xmlns=\"%1\">%2</sst>").arg(main, strings));
    QBuffer buffer;
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, content] : parts) {
        // QuaZip writes one entry at a time, so each is closed before the next is opened.
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(content.toUtf8());
        file.close();
    }
    // Closing writes the archive's central directory, without which the bytes are no readable zip;
    // the buffer is therefore read only afterwards.
    zip.close();
    return buffer.data();
}

/// A cell of a test sheet: a shared string (index), a number as stored, or
/// an inline text.
inline QString sharedCell(const QString& reference, int index) {
    return QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(reference).arg(index);
}
// The number is taken as text so that a test can fix the exact stored digits, such as
// 0.30000000000000004.
inline QString numberCell(const QString& reference, const QString& stored) {
    return QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(reference, stored);
}
// Escapes the text itself and needs no entry in the shared strings.
inline QString textCell(const QString& reference, const QString& text) {
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
        .arg(reference, text.toHtmlEscaped());
}

} // namespace testing_support
