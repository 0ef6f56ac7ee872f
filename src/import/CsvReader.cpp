/*
 * Reads the bytes of a CSV file into a table of headings and numbered rows. The bytes are decoded
 * first, the separator is then chosen from the first row, and a small state machine splits the
 * whole text with it. Text that ends inside quotes, or that holds nothing but blank rows, is
 * refused with an exception.
 */
#include "import/CsvReader.h"

#include "import/ImportRefused.h"
#include "import/TextEncoding.h"

#include <array>

namespace importing {

namespace {

struct Separator {
    QChar character;
    const char16_t* name;
};

constexpr std::array<Separator, 3> separators{
    {{u',', u"逗號"}, {u';', u"分號"}, {u'\t', u"定位字元"}}};

// The separator the first row holds most of outside quotes; a comma for a
// row of one column.
Separator separatorOf(const QString& text) {
    // A doubled quote flips the state twice and so changes nothing. The row a;b;"c,d" counts two
    // semicolons and no comma, as the comma is quoted.
    std::array<int, separators.size()> counts{};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        for (std::size_t i = 0; i < separators.size(); ++i) {
            if (!quoted && c == separators[i].character)
                ++counts[i];
        }
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < separators.size(); ++i) {
        // Strictly greater, so a tie goes to the earlier entry of the table, and no separators at
        // all to the comma.
        if (counts[i] > counts[best])
            best = i;
    }
    return separators[best];
}

// Splits the text into records of cells. A quote opens a quoted part
// anywhere in a cell; inside it a doubled quote is one quote and line
// breaks belong to the cell.
class Records final {
public:
    explicit Records(QChar separator)
        : separator_(separator) {}

    // The finished records are moved out at the end, so one object serves one call.
    std::vector<QStringList> split(const QString& text) {
        const qsizetype length = text.size();
        for (qsizetype i = 0; i < length; ++i) {
            const QChar c = text[i];
            if (quoted_) {
                if (c != u'"')
                    cell_.append(c);
                else if (i + 1 < length && text[i + 1] == u'"')
                    cell_.append(text[++i]);
                else
                    quoted_ = false;
            } else if (c == u'"') {
                quoted_ = true;
                // Marks a cell as present even if it stays empty: a line holding just "" is one
                // empty cell, while an empty line has no cells.
                started_ = true;
            } else if (c == separator_) {
                endCell();
            } else if (c == u'\r' || c == u'\n') {
                // CR LF is one line end; without the skip each such line would be followed by an
                // empty record.
                if (c == u'\r' && i + 1 < length && text[i + 1] == u'\n')
                    ++i;
                endRecord();
            } else {
                cell_.append(c);
                started_ = true;
            }
        }
        if (quoted_)
            throw ImportRefused(
                QStringLiteral("第 %1 列的引號沒有結束：檔案不完整或不是 CSV 檔，無法匯入。")
                    .arg(records_.size() + 1));
        // The last line may lack a line break; after a final break nothing is pending and no extra
        // record is added.
        if (started_ || !record_.isEmpty())
            endRecord();
        return std::move(records_);
    }

private:
    void endCell() {
        record_.append(cell_);
        cell_.clear();
        // A separator promises another cell, so "a," ends as two cells, the second empty.
        started_ = true;
    }
    void endRecord() {
        if (started_ || !cell_.isEmpty())
            endCell();
        records_.push_back(record_);
        record_.clear();
        started_ = false;
    }

    QChar separator_;
    std::vector<QStringList> records_;
    QStringList record_;
    QString cell_;
    bool quoted_ = false;
    bool started_ = false;
};

// True for a record without cells too.
bool blank(const QStringList& record) {
    return std::all_of(record.cbegin(), record.cend(),
                       [](const QString& cell) { return cell.trimmed().isEmpty(); });
}

} // namespace

ImportTable readCsv(const QByteArray& bytes) {
    const DecodedText decoded = decodeText(bytes);
    const Separator separator = separatorOf(decoded.text);
    std::vector<QStringList> records = Records(separator.character).split(decoded.text);
    // Blank lines at the end are no rows; blank rows between others are.
    while (!records.empty() && blank(records.back()))
        records.pop_back();
    if (records.empty())
        throw ImportRefused(QStringLiteral("檔案是空的，沒有任何一列，無法匯入。"));
    ImportTable table;
    table.source = QStringLiteral("CSV 檔，編碼 %1，%2分隔")
                       .arg(decoded.encoding, QString::fromUtf16(separator.name));
    table.headings = records.front();
    table.rows.reserve(records.size() - 1);
    // Rows are numbered from 1 with the headings as row 1, so the first data row is 2. A record
    // with quoted line breaks counts once.
    for (std::size_t i = 1; i < records.size(); ++i)
        table.rows.push_back({static_cast<int>(i) + 1, std::move(records[i])});
    return table;
}

} // namespace importing
