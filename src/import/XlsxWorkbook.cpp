/*
 * Unpacks a workbook held in memory and turns one sheet into a table of texts. The constructor
 * lists the zip's parts, then reads the sheet list and the shared texts; a sheet's own part is
 * unpacked and parsed only when sheet() is called, and again on each call. Cells are gathered in
 * maps ordered by row and column, so gaps cost nothing and the first filled row gives the headings
 * and the width. Damage found on the way ends in ImportRefused.
 */
#include "import/XlsxWorkbook.h"

#include "import/ImportRefused.h"

#include <QBuffer>
#include <QHash>
#include <QXmlStreamReader>
#include <map>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace importing {

namespace {

// A part larger than this when unpacked is no export of balances (a sheet
// of 10,000 customers unpacks to about a megabyte), whatever the zip claims.
constexpr qint64 largestPart = 64LL * 1024 * 1024;
// Excel's last column, XFD.
constexpr int columnLimit = 16384;

// The namespace of a sheet's id attribute. Looking it up by namespace works whatever prefix the
// file declares for it.
const QString relationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

ImportRefused broken() {
    return ImportRefused(QStringLiteral(
        "檔案不是完整的 Excel 活頁簿（.xlsx）：可能已損毀、只存了一部分，或是其他格式的檔案改了"
        "副檔名，無法匯入。"));
}

// A relationship's target as a part name: relative to the folder xl/, or
// absolute from the zip's root.
QString partOf(const QString& target) {
    // "/xl/worksheets/sheet1.xml" loses its slash, "worksheets/sheet1.xml" gains "xl/"; both name
    // the same part.
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

void requireWellFormed(const QXmlStreamReader& xml) {
    if (xml.hasError())
        throw broken();
}

// A cell reference's column, from 0 ("C7" gives 2); nothing for no letters.
std::optional<int> columnOf(QStringView reference) {
    int column = 0;
    qsizetype letters = 0;
    while (letters < reference.size() && reference[letters] >= u'A' && reference[letters] <= u'Z') {
        // Letters count from A = 1, with no zero digit: "AA" gives 1 * 26 + 1 = 27, returned as
        // 26. Checking the limit at each letter also keeps a long run of letters from overflowing
        // the int.
        column = column * 26 + (reference[letters].unicode() - u'A' + 1);
        if (column > columnLimit)
            throw broken();
        ++letters;
    }
    if (letters == 0)
        return std::nullopt;
    return column - 1;
}

// The text of the element the reader stands on, its runs' texts joined,
// the phonetic guides (rPh) of East Asian texts left out.
QString runsText(QXmlStreamReader& xml) {
    QString text;
    int phonetic = 0;
    // Copied, because name() is a view into the reader that does not outlast the next readNext().
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"rPh")
            ++phonetic;
        else if (xml.isEndElement() && xml.name() == u"rPh")
            --phonetic;
        else if (xml.isStartElement() && xml.name() == u"t" && phonetic == 0)
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    requireWellFormed(xml);
    return text;
}

// One sheet's cells, row by row, as the part holds them.
class SheetCells final {
public:
    explicit SheetCells(const QStringList& sharedStrings)
        : sharedStrings_(sharedStrings) {}

    std::map<int, std::map<int, QString>> read(const QByteArray& part) {
        QXmlStreamReader xml(part);
        while (!xml.atEnd()) {
            // readCell leaves the reader on the cell's end tag, so this loop goes on with the next
            // cell or row.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"row")
                startRow(xml.attributes());
            else if (xml.name() == u"c")
                readCell(xml);
        }
        requireWellFormed(xml);
        // The rows are moved out and the row counter is not reset, so one object serves one read.
        return std::move(rows_);
    }

private:
    // A row without its number, or with one not after the last, follows it.
    void startRow(const QXmlStreamAttributes& attributes) {
        bool ok = false;
        const int row = attributes.value(QStringLiteral("r")).toInt(&ok);
        // After row 5, a row marked 3 or not marked at all becomes row 6, so no row overwrites an
        // earlier one.
        row_ = ok && row > row_ ? row : row_ + 1;
        column_ = -1;
    }

    void readCell(QXmlStreamReader& xml) {
        const QXmlStreamAttributes attributes = xml.attributes();
        const std::optional<int> column = columnOf(attributes.value(QStringLiteral("r")));
        // A cell without a reference goes right of the one before: after "C7" (2) it takes column
        // 3. The reference's row digits are ignored; the row element decides.
        column_ = column.value_or(column_ + 1);
        if (column_ >= columnLimit)
            throw broken();
        const QString type = attributes.value(QStringLiteral("t")).toString();
        QString value;
        // Each branch must consume its child up to the end tag, or readNextStartElement() would
        // descend into it instead of stopping at the end of the cell.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"v")
                value = stored(type, xml.readElementText());
            else if (xml.name() == u"is")
                value = runsText(xml);
            else
                xml.skipCurrentElement();
        }
        requireWellFormed(xml);
        // Empty cells are not kept, so a row with nothing but formatting does not exist for the
        // table and cannot become the heading row. A cell ahead of any row element counts as row
        // 1.
        if (!value.isEmpty())
            rows_[std::max(row_, 1)][column_] = value;
    }

    QString stored(const QString& type, const QString& value) const {
        // The value is a position in the shared texts, from 0. Types other than this and the
        // boolean keep their value as written.
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= sharedStrings_.size())
                throw broken();
            return sharedStrings_[index];
        }
        if (type == u"b")
            return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return value;
    }

    // Only referred to, so the list must outlive this object.
    const QStringList& sharedStrings_;
    std::map<int, std::map<int, QString>> rows_;
    int row_ = 0;
    int column_ = -1;
};

QStringList cellsOf(const std::map<int, QString>& cells, int width) {
    QStringList row(width);
    for (const auto& [column, value] : cells) {
        // Values to the right of the last heading are dropped; columns without a cell stay as
        // empty texts.
        if (column < width)
            row[column] = value;
    }
    return row;
}

// Counts up to the last filled column: headings in A and C give 3, with an empty heading for B.
int widthOf(const std::map<int, QString>& cells) {
    return cells.empty() ? 0 : cells.rbegin()->first + 1;
}

} // namespace

XlsxWorkbook::XlsxWorkbook(QByteArray bytes)
    : bytes_(std::move(bytes)) {
    QBuffer buffer;
    buffer.setData(bytes_);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        throw broken();
    // Both readers below look up their parts in this list, so it has to be filled first.
    partNames_ = zip.getFileNameList();
    zip.close();
    readSheets();
    readSharedStrings();
}

// Reads a part whole, checked against its checksum, at most largestPart.
QByteArray XlsxWorkbook::part(const QString& name) const {
    QBuffer buffer;
    buffer.setData(bytes_);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        throw broken();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        throw broken();
    // This is the size the zip declares; a part that admits to being too large is refused before
    // anything is unpacked.
    if (file.usize() > largestPart)
        throw ImportRefused(
            QStringLiteral("活頁簿的內容解開後超過 %1 MB，不是期初帳款的匯出檔，無法匯入。")
                .arg(largestPart / 1024 / 1024));
    // One byte beyond the limit is asked for, so that a part larger than it declared shows itself
    // without being unpacked whole.
    QByteArray content = file.read(largestPart + 1);
    const bool whole = content.size() <= largestPart && file.atEnd();
    file.close();
    // The checksum is compared while the file closes, and only after it was read to its end, so
    // the error is asked for after close().
    if (!whole || file.getZipError() != UNZ_OK)
        throw broken();
    return content;
}

void XlsxWorkbook::readSheets() {
    if (!partNames_.contains(QStringLiteral("xl/workbook.xml")))
        throw broken();
    QHash<QString, QString> targets;
    const QString relationsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (partNames_.contains(relationsPart)) {
        QXmlStreamReader rels(part(relationsPart));
        while (!rels.atEnd()) {
            if (rels.readNext() == QXmlStreamReader::StartElement &&
                rels.name() == u"Relationship") {
                const QXmlStreamAttributes attributes = rels.attributes();
                targets.insert(attributes.value(QStringLiteral("Id")).toString(),
                               partOf(attributes.value(QStringLiteral("Target")).toString()));
            }
        }
        requireWellFormed(rels);
    }
    QXmlStreamReader workbook(part(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet") {
            const QXmlStreamAttributes attributes = workbook.attributes();
            // A sheet whose id has no target is still listed, with an empty part name; sheet()
            // tests the part only when that sheet is chosen.
            sheets_.push_back(
                {attributes.value(QStringLiteral("name")).toString(),
                 targets.value(attributes.value(relationships, QStringLiteral("id")).toString())});
        }
    }
    requireWellFormed(workbook);
    if (sheets_.empty())
        throw broken();
}

// The part is optional. Without it the list stays empty, and a cell that points into it is refused
// in stored().
void XlsxWorkbook::readSharedStrings() {
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    if (!partNames_.contains(name))
        return;
    QXmlStreamReader xml(part(name));
    while (!xml.atEnd()) {
        // An entry without text is appended as well, since cells refer to entries by position.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            sharedStrings_.append(runsText(xml));
    }
    requireWellFormed(xml);
}

QStringList XlsxWorkbook::sheetNames() const {
    QStringList names;
    for (const Sheet& sheet : sheets_)
        names.append(sheet.name);
    return names;
}

ImportTable XlsxWorkbook::sheet(int index) const {
    // An index outside the list, negative ones included, throws std::out_of_range, not
    // ImportRefused.
    const Sheet& chosen = sheets_.at(static_cast<std::size_t>(index));
    if (!partNames_.contains(chosen.part))
        throw broken();
    const std::map<int, std::map<int, QString>> rows =
        SheetCells(sharedStrings_).read(part(chosen.part));
    if (rows.empty())
        throw ImportRefused(
            QStringLiteral("工作表「%1」是空的，沒有任何一列，無法匯入。").arg(chosen.name));
    ImportTable table;
    table.source = QStringLiteral("Excel 活頁簿，工作表「%1」").arg(chosen.name);
    const int width = widthOf(rows.begin()->second);
    table.headings = cellsOf(rows.begin()->second, width);
    table.rows.reserve(rows.size() - 1);
    // Each row keeps its number from the sheet: filled rows 1, 2 and 5 give the headings and rows
    // numbered 2 and 5.
    for (auto row = std::next(rows.begin()); row != rows.end(); ++row)
        table.rows.push_back({row->first, cellsOf(row->second, width)});
    return table;
}

} // namespace importing
