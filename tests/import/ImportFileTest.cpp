// Reading the files an old system exports: CSV in UTF-8 or Big5 with any of
// the usual separators, Excel workbooks, and files that are not what they
// claim. Each file is made here, a few bytes each.

#include "import/ImportFile.h"
#include "TestDatabase.h"
#include "Workbooks.h"
#include "import/ImportColumns.h"
#include "import/ImportRefused.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using importing::ColumnRole;
using importing::ImportColumns;
using importing::ImportRefused;
using importing::ImportTable;
using testing_support::numberCell;
using testing_support::sharedCell;
using testing_support::textCell;

namespace {

// One file and everything its reading should give. The source is the sentence describing how the
// file was understood: its kind, then encoding and separator, or the sheet's name.
struct ReadCase {
    const char* name;
    QByteArray bytes;
    bool workbook = false;
    QString source;
    QStringList headings;
    // Each list begins with the row's number in the file, followed by its cells.
    std::vector<QStringList> rows; ///< the rows below the headings, from row 2 on
};

void PrintTo(const ReadCase& read, std::ostream* out) {
    *out << read.name;
}

// Big5 bytes of 客戶代號, 期初未收 and 大同, as Excel on Traditional-Chinese
// Windows saves them.
const QByteArray big5Customer("\xAB\xC8\xA4\xE1\xA5\x4E\xB8\xB9");
const QByteArray big5Receivable("\xB4\xC1\xAA\xEC\xA5\xBC\xA6\xAC");
const QByteArray big5Datong("\xA4\x6A\xA6\x50");

// Stops at the first NUL, so it suits text only; bytes containing NULs need QByteArray with an
// explicit length, as in BinaryRenamed below.
QByteArray utf8(const char* text) {
    return QByteArray(text);
}

// The first sheet holds only a note, so a reader that ignored the choice of index 1 would return
// the wrong headings. Text comes both as shared strings and as a cell's own text.
QByteArray twoSheets() {
    return testing_support::xlsxWorkbook(
        {{QStringLiteral("說明"), QStringLiteral("<row r=\"1\">%1</row>")
                                      .arg(textCell(QStringLiteral("A1"), QStringLiteral("匯出")))},
         {QStringLiteral("期初"),
          QStringLiteral("<row r=\"1\">%1%2</row><row r=\"2\">%3%4</row>")
              .arg(sharedCell(QStringLiteral("A1"), 0), sharedCell(QStringLiteral("B1"), 1),
                   textCell(QStringLiteral("A2"), QStringLiteral("C02")),
                   numberCell(QStringLiteral("B2"), QStringLiteral("88")))}},
        {QStringLiteral("客戶代號"), QStringLiteral("期初預收")});
}

// Shared strings, a text-formatted id, numbers as stored (not as shown), a
// formula's value, a row left out by the sheet and a cell beyond the
// headings.
QByteArray oneSheet() {
    // Row 3 is missing, so the next row must still be numbered 4. It also lacks B4, which must
    // read as an empty cell for C4 to stay under the third heading, while E4 has no heading and is
    // dropped. A2 is the shared string "00123"; A4 is a stored number and reads as "123".
    return testing_support::xlsxWorkbook(
        {{QStringLiteral("工作表1"),
          QStringLiteral("<row r=\"1\">%1%2%3</row>"
                         "<row r=\"2\">%4%5%6</row>"
                         "<row r=\"4\"><c r=\"A4\"><v>123</v></c>"
                         "<c r=\"C4\"><f>1+2</f><v>3</v></c><c r=\"E4\" t=\"s\"><v>3</v></c></row>")
              .arg(sharedCell(QStringLiteral("A1"), 0), sharedCell(QStringLiteral("B1"), 1),
                   sharedCell(QStringLiteral("C1"), 2), sharedCell(QStringLiteral("A2"), 3),
                   numberCell(QStringLiteral("B2"), QStringLiteral("1234.5")),
                   numberCell(QStringLiteral("C2"), QStringLiteral("1.0000000000000001E-2")))}},
        {QStringLiteral("客戶代號"), QStringLiteral("期初未收"), QStringLiteral("期初預收"),
         QStringLiteral("00123")});
}

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, GivesTheHeadingsAndRowsAsTheFileHoldsThem) {
    const ReadCase& file = GetParam();
    // The choice of index 1 would not exist in the workbook of one sheet; that case works because
    // a single sheet is taken without asking.
    const std::optional<ImportTable> table = importing::readImportBytes(
        file.bytes, file.workbook, [](const QStringList&) { return std::optional<int>(1); });
    ASSERT_TRUE(table);
    EXPECT_EQ(table->source, file.source);
    EXPECT_EQ(table->headings, file.headings);
    std::vector<QStringList> rows;
    // The row number is put in front of the cells so that skipped and blank rows are compared too,
    // not only the contents.
    for (const auto& row : table->rows)
        rows.push_back(QStringList{QString::number(row.fileRow)} + row.cells);
    EXPECT_EQ(rows, file.rows);
}

// Cells are kept as text without judging them: "1.000,5" and "1,200" stay as written. A blank line
// at the end gives no row, but one between rows keeps its number and has no cells, hence {"3"} in
// QuotedLineBreaks. There a doubled quote becomes one, a line break inside quotes stays in the
// cell as CR LF or LF, and the last row counts although no line break ends it. Two tabs in a row
// give an empty cell.
INSTANTIATE_TEST_SUITE_P(
    Files, Reading,
    ::testing::Values(
        ReadCase{
            "Utf8Commas",
            utf8("客戶代號,客戶名稱,期初未收\nC01,大同,1000\n"),
            false,
            QStringLiteral("CSV 檔，編碼 UTF-8，逗號分隔"),
            {QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"), QStringLiteral("期初未收")},
            {{"2", "C01", QStringLiteral("大同"), "1000"}}},
        ReadCase{"Utf8MarkAndCrLf",
                 utf8("\xEF\xBB\xBF客戶代號,期初未收\r\nC01,1000\r\n\r\n"),
                 false,
                 QStringLiteral("CSV 檔，編碼 UTF-8（含 BOM），逗號分隔"),
                 {QStringLiteral("客戶代號"), QStringLiteral("期初未收")},
                 {{"2", "C01", "1000"}}},
        ReadCase{"Big5Commas",
                 big5Customer + ',' + big5Receivable + "\r\nC01," + big5Datong + "\r\n",
                 false,
                 QStringLiteral("CSV 檔，編碼 Big5，逗號分隔"),
                 {QStringLiteral("客戶代號"), QStringLiteral("期初未收")},
                 {{"2", "C01", QStringLiteral("大同")}}},
        ReadCase{"Semicolons",
                 utf8("客戶代號;期初未收\nC01;1.000,5\n"),
                 false,
                 QStringLiteral("CSV 檔，編碼 UTF-8，分號分隔"),
                 {QStringLiteral("客戶代號"), QStringLiteral("期初未收")},
                 {{"2", "C01", "1.000,5"}}},
        ReadCase{
            "Tabs",
            utf8("客戶代號\t期初未收\t期初預收\nC01\t\t5\n"),
            false,
            QStringLiteral("CSV 檔，編碼 UTF-8，定位字元分隔"),
            {QStringLiteral("客戶代號"), QStringLiteral("期初未收"), QStringLiteral("期初預收")},
            {{"2", "C01", "", "5"}}},
        ReadCase{
            "QuotedLineBreaks",
            utf8("客戶代號,\"客戶\n名稱\",期初未收\n\"C01\",\"大\"\"同\"\"\r\n公司\",\"1,200\"\n"
                 "\nC02,,7"),
            false,
            QStringLiteral("CSV 檔，編碼 UTF-8，逗號分隔"),
            {QStringLiteral("客戶代號"), QStringLiteral("客戶\n名稱"), QStringLiteral("期初未收")},
            {{"2", "C01", QStringLiteral("大\"同\"\r\n公司"), "1,200"},
             {"3"},
             {"4", "C02", "", "7"}}},
        ReadCase{
            "WorkbookOfOneSheet",
            oneSheet(),
            true,
            QStringLiteral("Excel 活頁簿，工作表「工作表1」"),
            {QStringLiteral("客戶代號"), QStringLiteral("期初未收"), QStringLiteral("期初預收")},
            {{"2", "00123", "1234.5", "1.0000000000000001E-2"}, {"4", "123", "", "3"}}},
        ReadCase{"WorkbookOfTwoSheets",
                 twoSheets(),
                 true,
                 QStringLiteral("Excel 活頁簿，工作表「期初」"),
                 {QStringLiteral("客戶代號"), QStringLiteral("期初預收")},
                 {{"2", "C02", "88"}}}),
    [](const auto& info) { return info.param.name; });

// The sheet's names are asked only when there are several; a cancelled
// choice reads nothing.
TEST(WorkbookSheets, AreAskedForWhenSeveralAndACancelReadsNothing) {
    QStringList asked;
    // Records the names it is offered and returns no index, which stands for a cancelled choice.
    const auto cancel = [&asked](const QStringList& names) {
        asked = names;
        return std::optional<int>();
    };
    EXPECT_FALSE(importing::readImportBytes(twoSheets(), true, cancel));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("說明"), QStringLiteral("期初")}));
    // Emptied so that names left from the first call cannot hide whether the second one asks.
    asked.clear();
    // The same cancelling chooser would have prevented a table, so getting one, with no names
    // recorded, shows that it was not called.
    EXPECT_TRUE(importing::readImportBytes(oneSheet(), true, cancel));
    EXPECT_TRUE(asked.isEmpty());
}

// The extension of fileName decides which reader is used, so a case can pair a name with bytes of
// another kind.
struct RefusedCase {
    const char* name;
    QString fileName;
    QByteArray bytes;
    QString refusal;
};

void PrintTo(const RefusedCase& refused, std::ostream* out) {
    *out << refused.name;
}

const QString brokenWorkbook =
    QStringLiteral("檔案不是完整的 Excel 活頁簿（.xlsx）：可能已損毀、只存了一部分，"
                   "或是其他格式的檔案改了副檔名，無法匯入。");

class Refusing : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refusing, SaysWhyInASentence) {
    const RefusedCase& file = GetParam();
    // The directory and the file in it are deleted when this object goes out of scope, also after
    // a failed assertion.
    QTemporaryDir folder;
    QFile out(folder.filePath(file.fileName));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.bytes);
    // Closing writes out buffered bytes; without it the reader could find an incomplete file and
    // refuse it for another reason.
    out.close();
    try {
        importing::readImportFile(out.fileName(), [](const QStringList&) { return 0; });
        // Reached only when nothing was thrown; without it an accepted file would pass the test
        // unnoticed.
        ADD_FAILURE() << "the file was read";
    } catch (const ImportRefused& refused) {
        EXPECT_EQ(refused.message(), file.refusal);
    }
}

// BinaryRenamed gives its length, 10, because the literal contains NULs, and splits after \x7F
// because the E would otherwise be read as part of the hex escape. Empty holds one line break,
// which does not count as a row. UnendedQuote expects the number of the row where the quote opens,
// 2. WorkbookNamedCsv is recognised by its content and gets advice of its own, while a CSV named
// .xlsx gets the same sentence as a truncated workbook.
INSTANTIATE_TEST_SUITE_P(
    Files, Refusing,
    ::testing::Values(
        RefusedCase{"PdfRenamed", QStringLiteral("balances.csv"),
                    QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n"),
                    QStringLiteral("這個檔案是 PDF 文件，不是 CSV 檔，無法匯入。")},
        RefusedCase{"BinaryRenamed", QStringLiteral("balances.csv"),
                    QByteArray("\x7F"
                               "ELF\x02\x01\x01\x00\x00\x00",
                               10),
                    QStringLiteral("檔案含有文字以外的內容，不是 CSV 檔，無法匯入。")},
        RefusedCase{"NeitherUtf8NorBig5", QStringLiteral("balances.csv"),
                    QByteArray("C01,\xFF\xFE\xFF\n"),
                    QStringLiteral("檔案內容既不是 UTF-8 也不是 Big5 編碼的文字，不是 CSV 檔，"
                                   "無法匯入。")},
        RefusedCase{"WorkbookNamedCsv", QStringLiteral("balances.csv"), oneSheet(),
                    QStringLiteral("這個檔案是壓縮檔（例如 Excel 活頁簿），不是 CSV 檔："
                                   "Excel 活頁簿請存成 .xlsx 再匯入。")},
        RefusedCase{"UnendedQuote", QStringLiteral("balances.csv"),
                    QByteArray("客戶代號,期初未收\nC01,\"1000\n"),
                    QStringLiteral("第 2 列的引號沒有結束：檔案不完整或不是 CSV 檔，無法匯入。")},
        RefusedCase{"Empty", QStringLiteral("balances.csv"), QByteArray("\r\n"),
                    QStringLiteral("檔案是空的，沒有任何一列，無法匯入。")},
        RefusedCase{"TruncatedWorkbook", QStringLiteral("balances.xlsx"),
                    oneSheet().left(oneSheet().size() / 2), brokenWorkbook},
        RefusedCase{"CsvNamedXlsx", QStringLiteral("balances.xlsx"),
                    QByteArray("客戶代號,期初未收\n"), brokenWorkbook},
        RefusedCase{"OtherKind", QStringLiteral("balances.txt"), QByteArray("客戶代號\n"),
                    QStringLiteral("只能匯入 CSV 檔（.csv）或 Excel 活頁簿（.xlsx），"
                                   "balances.txt 不是這兩種檔案。")}),
    [](const auto& info) { return info.param.name; });

// A file of 200 MB is refused by its size, before it is read.
TEST(ImportFileSize, AFileOf200MegabytesIsRefused) {
    QTemporaryDir folder;
    QFile big(folder.filePath(QStringLiteral("balances.csv")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing sets the length without the test having to write the contents. The sentence counts
    // a megabyte as 1024 * 1024 bytes, so this file is reported as exactly 200.0 MB.
    ASSERT_TRUE(big.resize(200LL * 1024 * 1024));
    big.close();
    try {
        importing::readImportFile(big.fileName(), [](const QStringList&) { return 0; });
        ADD_FAILURE() << "the file was read";
    } catch (const ImportRefused& refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("檔案有 200.0 MB，超過匯入的上限 20.0 MB，"
                                                    "不像是期初帳款的匯出檔，無法匯入。"));
    }
}

// The column numbers count from 0, and -1 means that no heading was recognised for that role. The
// missing text is empty when the file has a customer column and at least one amount column.
struct HeadingsCase {
    QStringList headings;
    int customer;
    int receivable;
    int advance;
    QString missing;
};

class Headings : public ::testing::TestWithParam<HeadingsCase> {};

TEST_P(Headings, AreRecognisedOrNamedAsMissing) {
    const HeadingsCase& file = GetParam();
    const ImportColumns columns = ImportColumns::recognise(file.headings);
    EXPECT_EQ(columns.of(ColumnRole::Customer), file.customer);
    EXPECT_EQ(columns.of(ColumnRole::Receivable), file.receivable);
    EXPECT_EQ(columns.of(ColumnRole::Advance), file.advance);
    EXPECT_EQ(columns.missing(), file.missing);
}

const QString noCustomer = QStringLiteral("檔案沒有客戶代號欄（標題如 客戶代號、客戶編號、客戶）");
// Without the opening words "檔案沒有", so that it can follow either those or noCustomer when both
// columns are missing.
const QString noAmount = QStringLiteral("金額欄（標題如 期初未收、應收帳款、應收餘額 或 "
                                        "期初預收、預收款、預收餘額）");

INSTANTIATE_TEST_SUITE_P(
    Files, Headings,
    ::testing::Values(
        HeadingsCase{{QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"),
                      QStringLiteral("期初未收"), QStringLiteral("期初預收")},
                     0,
                     2,
                     3,
                     {}},
        HeadingsCase{
            {QStringLiteral("應收餘額"), QStringLiteral(" 客戶編號 "), QStringLiteral("預收款")},
            1,
            0,
            2,
            {}},
        HeadingsCase{{QStringLiteral("客\u3000戶"), QStringLiteral("預收餘額")}, 0, -1, 1, {}},
        HeadingsCase{
            {QStringLiteral("客戶"), QStringLiteral("應收帳款"), QStringLiteral("客戶代號")},
            0,
            1,
            -1,
            {}},
        HeadingsCase{
            {QStringLiteral("客戶名稱"), QStringLiteral("期初未收")}, -1, 1, -1, noCustomer},
        HeadingsCase{{QStringLiteral("客戶代號"), QStringLiteral("金額")},
                     0,
                     -1,
                     -1,
                     QStringLiteral("檔案沒有") + noAmount},
        HeadingsCase{{QStringLiteral("代號")},
                     -1,
                     -1,
                     -1,
                     noCustomer + QStringLiteral("，也沒有") + noAmount}));

} // namespace
