// The import as the accountant meets it, without a window: a file's rows
// judged against the suite's customers, then written into CUSTOMER_ACCOUNTS
// under the posting's lock, on a database of the test server.

#include "Customers.h"
#include "OpeningRun.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"
#include "TestObserver.h"
#include "Workbooks.h"
#include "import/BalanceWriter.h"
#include "import/CurrentBalances.h"
#include "import/ImportFile.h"
#include "import/ImportPreview.h"
#include "import/ImportRefused.h"
#include "opening/run/PostingLock.h"
#include "sql/DatabaseError.h"
#include "sql/SQLConnection.h"

#include <gtest/gtest.h>

using importing::ImportColumns;
using importing::ImportPreview;
using importing::ImportTable;
using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

using Rows = std::vector<TextRow>;

/// The currency keeps two decimals in these tests.
constexpr int decimals = 2;

// A non-empty refusal switches the test to expecting an exception, and the preview is then not
// looked at. The defaults let the single tests below give just a name and bytes.
struct ImportCase {
    const char* name;
    QByteArray bytes;
    bool workbook = false;
    /// Each row of the preview: its row in the file, verdict and change.
    QStringList preview = {};
    /// CUSTOMER_ACCOUNTS afterwards, by CORP_ID.
    Rows stored = {};
    QString refusal = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const ImportCase& file, std::ostream* out) {
    *out << file.name;
}

// An optional, to match the cells of a TextRow. Amounts are therefore compared as text: "700.5"
// would not equal "700.50".
std::optional<QString> text(const char* value) {
    return QString::fromUtf8(value);
}

// What the suite holds before each import: C01 with both amounts, C02
// without a row of opening balances, 00123 with a receivable, C05 with
// zeros.
const Rows before{{text("00123"), text("500"), text("0")},
                  {text("C01"), text("1000"), text("250")},
                  {text("C05"), text("0"), text("0")}};

// Shared by the parameterised test and, under the alias BalanceImportRun, by the single tests.
// Those have no parameter, so neither they nor the helpers they call may use GetParam(); that is
// why the helpers take the file as an argument.
class BalanceImport : public ::testing::TestWithParam<ImportCase> {
protected:
    void SetUp() override {
        // The four customers cover the cases of a write: C02 has no accounts row, so its import
        // must insert one, while the others have a row to update or leave alone.
        testing_support::insertCustomers(
            db, {{.id = "00123", .name = "三商", .receivable = 500, .advance = 0},
                 {.id = "C01", .name = "大同", .receivable = 1000, .advance = 250},
                 {.id = "C02", .name = "華碩", .accounts = false},
                 {.id = "C05", .name = "宏碁", .receivable = 0, .advance = 0}});
        // The parameters are filled first and then copied to the connection, so previews read the
        // same database that writeImport and the posting's lock reach through params.
        params.setLines(db.connectionLines());
        connection.params() = params;
    }

    // The chooser picks index 1, the second sheet, for a workbook with several. An empty result
    // would mean a cancelled choice, which no case makes, so it is thrown as an error and not
    // dereferenced.
    ImportTable table(const ImportCase& file) {
        const std::optional<ImportTable> read = importing::readImportBytes(
            file.bytes, file.workbook, [](const QStringList&) { return std::optional<int>(1); });
        if (!read)
            throw std::logic_error("no sheet chosen");
        return *read;
    }

    // The balances are read anew on each call, so a preview made after a write shows the amounts
    // just written. A row comes out as, for example, "4 寫入 期初未收 500 → 600".
    QStringList previewOf(const ImportTable& read) {
        const ImportPreview preview(read, ImportColumns::recognise(read.headings),
                                    importing::CurrentBalances::read(connection), decimals);
        QStringList rows;
        for (const importing::PreviewRow& row : preview.rows())
            rows.append(QStringLiteral("%1 %2 %3")
                            .arg(row.fileRow)
                            .arg(importing::verdictCaption(row.verdict), row.change()));
        return rows;
    }

    // Empty when the import was turned away because the posting's lock is held; a database error
    // comes out as an exception instead.
    std::optional<importing::ImportOutcome> write(const ImportTable& read) {
        return importing::writeImport(params, read, ImportColumns::recognise(read.headings),
                                      decimals, observer);
    }

    // The order is fixed so that whole tables can be compared; "00123" comes before the ids
    // beginning with C.
    Rows stored() {
        return db.query(QStringLiteral("SELECT CORP_ID, BEFORE_NOTPAY, BEFORE_ADVPAY FROM "
                                       "CUSTOMER_ACCOUNTS ORDER BY CORP_ID"));
    }

    // Members are destroyed in reverse order, so the connection goes before the database it was
    // opened on.
    TestDatabase db;
    sql::ConnectionParams params;
    sql::SQLConnection connection;
    testing_support::TestObserver observer;
};

TEST_P(BalanceImport, PreviewsEachRowAndWritesTheRowsToWrite) {
    const ImportCase& file = GetParam();
    // Reading must throw before anything is written, so the table is compared with its starting
    // state. The return is needed, as the steps below would read the refused file again.
    if (!file.refusal.isEmpty()) {
        try {
            table(file);
            ADD_FAILURE() << "the file was read";
        } catch (const importing::ImportRefused& refused) {
            EXPECT_EQ(refused.message(), file.refusal);
        }
        EXPECT_EQ(stored(), before);
        return;
    }
    const ImportTable read = table(file);
    EXPECT_EQ(previewOf(read), file.preview);
    // An outcome is expected even when there is nothing to write, as in Utf8MarkWithErrors, where
    // each row is an error and the table stays as it was.
    ASSERT_TRUE(write(read));
    EXPECT_EQ(stored(), file.stored);
}

// The first sheet is empty, so the expected rows can come only from the second. The shared-string
// indexes 0 to 3 point into the list at the end, where "00123" is text and keeps its zeros. Row 3
// has no cell B3, which makes C02's receivable 0, and 1.5E3 must be read as 1500.
QByteArray workbook() {
    using testing_support::numberCell;
    using testing_support::sharedCell;
    using testing_support::textCell;
    return testing_support::xlsxWorkbook(
        {{QStringLiteral("封面"), {}},
         {QStringLiteral("期初帳款"),
          QStringLiteral("<row r=\"1\">%1%2%3</row><row r=\"2\">%4%5%6</row>"
                         "<row r=\"3\">%7%8</row>")
              .arg(sharedCell(QStringLiteral("A1"), 0), sharedCell(QStringLiteral("B1"), 1),
                   sharedCell(QStringLiteral("C1"), 2), sharedCell(QStringLiteral("A2"), 3),
                   numberCell(QStringLiteral("B2"), QStringLiteral("700.5")),
                   numberCell(QStringLiteral("C2"), QStringLiteral("0")),
                   textCell(QStringLiteral("A3"), QStringLiteral("C02")),
                   numberCell(QStringLiteral("C3"), QStringLiteral("1.5E3")))}},
        {QStringLiteral("客戶編號"), QStringLiteral("應收餘額"), QStringLiteral("預收餘額"),
         QStringLiteral("00123")});
}

// An amount whose column is absent keeps its stored value: in Big5Semicolons C01 stays at 250 in
// advance. For a new customer it becomes 0. Trailing spaces of an id are ignored, so "C05   "
// repeats C05 and both rows are errors, but the leading space in " C01" makes it an unknown
// customer. A quoted line break does not start a row, so in QuotedLineBreaks C01 is row 3 although
// it begins on the fourth physical line. BrokenWorkbook keeps 300 bytes and so loses the zip
// directory, which stands at a zip file's end.
INSTANTIATE_TEST_SUITE_P(
    Files, BalanceImport,
    ::testing::Values(
        ImportCase{"Utf8",
                   QByteArray("客戶代號,客戶名稱,期初未收,期初預收\nC01,大同,1000,250\n"
                              "C02,華碩,300,0\n00123,三商,600,\n"),
                   false,
                   {QStringLiteral("2 不變 不變"),
                    QStringLiteral("3 寫入 新增：期初未收 300，期初預收 0"),
                    QStringLiteral("4 寫入 期初未收 500 → 600")},
                   {{text("00123"), text("600"), text("0")},
                    {text("C01"), text("1000"), text("250")},
                    {text("C02"), text("300"), text("0")},
                    {text("C05"), text("0"), text("0")}}},
        ImportCase{"Utf8MarkWithErrors",
                   QByteArray("\xEF\xBB\xBF客戶編號,應收帳款,預收款\r\nC09,100,0\r\nC01,abc,0\r\n"
                              "C02,-5,0\r\n00123,1.234,0\r\n,,\r\nC05,1,0\r\nC05   ,2,0\r\n"
                              ",3,0\r\n C01,0,0\r\n"),
                   false,
                   {QStringLiteral("2 錯誤 客戶代號 C09 不在客戶資料中"),
                    QStringLiteral("3 錯誤 期初未收 「abc」不是數字"),
                    QStringLiteral("4 錯誤 期初未收 -5 是負數"),
                    QStringLiteral("5 錯誤 期初未收 1.234 的小數超過幣別的 2 位"),
                    QStringLiteral("6 錯誤 空白列"),
                    QStringLiteral("7 錯誤 客戶 C05 重複出現在第 7、8 列"),
                    QStringLiteral("8 錯誤 客戶 C05 重複出現在第 7、8 列"),
                    QStringLiteral("9 錯誤 沒有客戶代號"),
                    QStringLiteral("10 錯誤 客戶代號  C01 不在客戶資料中")},
                   before},
        ImportCase{
            "Big5Semicolons",
            QByteArray("\xAB\xC8\xA4\xE1\xA5\x4E\xB8\xB9;\xB4\xC1\xAA\xEC\xA5\xBC\xA6\xAC\r\n"
                       "C01;1500\r\nC05;0\r\n"),
            false,
            {QStringLiteral("2 寫入 期初未收 1000 → 1500"), QStringLiteral("3 不變 不變")},
            {{text("00123"), text("500"), text("0")},
             {text("C01"), text("1500"), text("250")},
             {text("C05"), text("0"), text("0")}}},
        ImportCase{"QuotedLineBreaks",
                   QByteArray("客戶代號,客戶名稱,期初預收\n\"C02\",\"華碩\n電腦\",\"1,234.5\"\n"
                              "C01,\"大同\r\n公司\",\"250\"\n"),
                   false,
                   {QStringLiteral("2 寫入 新增：期初未收 0，期初預收 1234.5"),
                    QStringLiteral("3 不變 不變")},
                   {{text("00123"), text("500"), text("0")},
                    {text("C01"), text("1000"), text("250")},
                    {text("C02"), text("0"), text("1234.5")},
                    {text("C05"), text("0"), text("0")}}},
        ImportCase{"WorkbookSecondSheet",
                   workbook(),
                   true,
                   {QStringLiteral("2 寫入 期初未收 500 → 700.5"),
                    QStringLiteral("3 寫入 新增：期初未收 0，期初預收 1500")},
                   {{text("00123"), text("700.5"), text("0")},
                    {text("C01"), text("1000"), text("250")},
                    {text("C02"), text("0"), text("1500")},
                    {text("C05"), text("0"), text("0")}}},
        ImportCase{"BrokenWorkbook",
                   workbook().left(300),
                   true,
                   {},
                   before,
                   QStringLiteral("檔案不是完整的 Excel 活頁簿（.xlsx）：可能已損毀、只存了一部分，"
                                  "或是其他格式的檔案改了副檔名，無法匯入。")}),
    [](const auto& info) { return info.param.name; });

using BalanceImportRun = BalanceImport;

// Against the starting balances this changes C01 (1000 to 1200, 250 to 0) and adds C02, so one
// file exercises both an update and an insert.
QByteArray changingFile() {
    return QByteArray("客戶代號,期初未收,期初預收\nC01,1200,0\nC02,300,40\n");
}

// The same file a second time finds every customer as it left them and
// writes nothing.
TEST_F(BalanceImportRun, TheSameFileTwiceChangesNothingTheSecondTime) {
    const ImportTable read = table({"Twice", changingFile()});
    const std::optional<importing::ImportOutcome> first = write(read);
    ASSERT_TRUE(first);
    // In the order added, changed, unchanged: C02 is added and C01 changed.
    EXPECT_EQ(std::tuple(first->added, first->changed, first->unchanged), std::tuple(1, 1, 0));
    const Rows once = stored();
    const std::optional<importing::ImportOutcome> second = write(read);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->wroteNothing());
    EXPECT_EQ(second->unchanged, 2);
    // The same table is judged again, now against the balances the import left behind.
    EXPECT_EQ(previewOf(read),
              (QStringList{QStringLiteral("2 不變 不變"), QStringLiteral("3 不變 不變")}));
    EXPECT_EQ(stored(), once);
}

// While another workstation posts, the import is turned away as a posting
// would be, and writes nothing.
TEST_F(BalanceImportRun, IsTurnedAwayWhileAnotherWorkstationHoldsThePostingsLock) {
    PostingLock otherWorkstation(params);
    // Asserted, because without the lock actually held the import would go through and the
    // expectations below would say nothing about locking.
    ASSERT_TRUE(otherWorkstation.acquire());
    EXPECT_FALSE(write(table({"Locked", changingFile()})));
    // The whole list is compared, so the observer must have been told exactly once, and of an
    // import.
    EXPECT_EQ(observer.turnedAwayRuns, std::vector<RunKind>{RunKind::Import});
    EXPECT_EQ(stored(), before);
}

// A row the database refuses undoes the rows written before it: the error
// comes in the database's words, and nothing is half-written.
TEST_F(BalanceImportRun, ADatabaseErrorUndoesTheWholeImport) {
    // The exception must exist before the trigger that names it can be created.
    db.execute(QStringLiteral("CREATE EXCEPTION NO_OPENING 'C02 may hold no opening balance'"));
    // The trigger stops only the insert of C02; the update of C01 is not touched by it. C01 still
    // holding its old amounts at the end therefore shows that the import is undone as a whole.
    db.execute(QStringLiteral("CREATE TRIGGER REFUSE_C02 FOR CUSTOMER_ACCOUNTS BEFORE INSERT "
                              "AS BEGIN IF (NEW.CORP_ID = 'C02') THEN EXCEPTION NO_OPENING; END"));
    try {
        write(table({"Refused", changingFile()}));
        ADD_FAILURE() << "the import went through";
    } catch (const sql::DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("C02 may hold no opening balance")))
            << error.message().toStdString();
    }
    EXPECT_EQ(stored(), before);
}

// A customer whose opening bill has a collection recorded against it is
// marked: the new amount is written, and the correction will keep the bill.
TEST_F(BalanceImportRun, MarksACustomerWhoseOpeningDocumentsAreInUse) {
    testing_support::ProgramFolder folder(db);
    testing_support::OpeningRun run(folder);
    // The posting has to complete first, since it creates the opening documents that the next
    // statement marks as partly paid.
    ASSERT_EQ(run.post().end, PostingRun::End::Completed);
    db.execute(
        QStringLiteral("UPDATE CUSTSALE_MASTER SET PAYED_AMT = 100 WHERE CUST_CORP_ID = 'C01'"));
    const ImportTable read = table({"InUse", changingFile()});
    const ImportPreview preview(read, ImportColumns::recognise(read.headings),
                                importing::CurrentBalances::read(connection), decimals);
    // Asserted before indexing: row 0 is C01, whose bill is in use, and row 1 is C02, whose note
    // must stay empty.
    ASSERT_EQ(preview.rows().size(), 2u);
    EXPECT_EQ(preview.rows()[0].note(),
              QStringLiteral("期初單據已被使用：確定開帳更正時保留使用中的單據，不會依新金額更正"));
    EXPECT_TRUE(preview.rows()[1].note().isEmpty());
    const importing::PreviewTotals& totals = preview.totals();
    // The file holds 1200 + 300 = 1500 receivable and 0 + 40 = 40 advance. The totals now and
    // after also count customers the file leaves out: 00123's 500 makes 500 + 1000 = 1500 now and
    // 500 + 1200 + 300 = 2000 after. The advance falls from 250 to 40, as C01's goes to 0 and C02
    // brings 40.
    EXPECT_EQ(std::tuple(totals.fileReceivable, totals.fileAdvance, totals.receivableNow,
                         totals.advanceNow, totals.receivableAfter, totals.advanceAfter),
              std::tuple(1500.0, 40.0, 1500.0, 250.0, 2000.0, 40.0));
}

} // namespace
