// CSV as spreadsheet programs read it back: cells that hold separators stay
// one cell, a cell stays on one line, texts never turn into formulas, and
// the file says it is UTF-8.

#include "report/CsvFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each case builds a CsvFile in memory, where row() starts a line and text() and number() append
// cells to it, then compares bytes() with the complete expected output: the UTF-8 mark EF BB BF
// first and CR LF after the row. The last test checks that save() puts those same bytes on disk.
TEST(CsvFile, WritesEachCellSoThatASpreadsheetReadsItBackAsWritten) {
    const struct {
        const char* cell;
        const char* written;
    } cases[] = {
        {"A012", "A012"},
        {"大同公司", "大同公司"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "two lines"},
        {"one\r\ntwo\rthree, four", "\"one two three, four\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+886", "'+886"},
        {"-5", "'-5"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"", ""},
        {"0201102190001", "\"=\"\"0201102190001\"\"\""},
        {"0", "0"},
        {"12", "12"},
        {"0A12", "0A12"},
    };
    // The long digit text is wrapped twice: first as ="0201102190001", which keeps its leading
    // zero, then quoted with its inner quotes doubled. Short digits such as 12 stay bare.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        CsvFile csv;
        csv.row().text(QString::fromUtf8(c.cell));
        EXPECT_EQ(csv.bytes(), QByteArray("\xEF\xBB\xBF") + c.written + "\r\n");
    }
}

TEST(CsvFile, NumbersStayNumbersAndRowsEndInCrLf) {
    CsvFile csv;
    // A negative number keeps its bare minus, whereas the text -5 gets an apostrophe.
    csv.row().text(QStringLiteral("客戶")).number(-1500.5).number(qint64{3});
    csv.row().number(0.1 + 0.2);
    EXPECT_EQ(csv.bytes(), QByteArray("\xEF\xBB\xBF") + "客戶,-1500.5,3\r\n0.3\r\n");
}

TEST(CsvFile, SavesWholeOrSaysWhyNot) {
    QTemporaryDir folder;
    CsvFile csv;
    csv.row().text(QStringLiteral("x"));
    QString error;
    ASSERT_TRUE(csv.save(folder.filePath(QStringLiteral("report.csv")), error))
        << error.toStdString();
    QFile written(folder.filePath(QStringLiteral("report.csv")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), csv.bytes());

    EXPECT_FALSE(csv.save(folder.filePath(QStringLiteral("missing/report.csv")), error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
