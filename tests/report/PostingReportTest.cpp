// The report of a posting, without a window: saved as PDF and CSV, its PDF
// read back as text (pdftotext -layout) and its CSV parsed, both held
// against what the run wrote into the database.

#include "Customers.h"
#include "LoginName.h"
#include "OpeningRun.h"
#include "ProgramFolder.h"
#include "ReportReading.h"
#include "TestDatabase.h"
#include "report/ReportFiles.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using testing_support::CsvRows;
using testing_support::csvRows;
using testing_support::csvSection;
using testing_support::OpeningRun;
using testing_support::pdfPages;
using testing_support::ProgramFolder;
using testing_support::TestDatabase;

namespace {

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

class PostingReport : public ::testing::Test {
protected:
    QString pdfIn(const QString& name) const { return output.filePath(name); }

    // What the database holds, as the report's rows of documents written:
    // bills with the receivable of their line and their totals, receipts
    // with their advance.
    QStringList writtenInTheDatabase() {
        QStringList documents;
        for (const auto& row : db.query(QStringLiteral(
                 "SELECT '銷貨單', m.MASTERBILLID, m.CUST_CORP_ID, m.CUST_CORP_NAME, d.AMT, "
                 "m.TOTAL_NETAMT, m.TOTAL_TAXAMT, m.TOTAL_TOTAMT FROM CUSTSALE_MASTER m "
                 "JOIN CUSTSALE_DETAIL d ON d.MASTERBILLID = m.MASTERBILLID UNION ALL "
                 "SELECT '預收單', MASTERBILLID, CUST_CORP_ID, CUST_CORP_NAME, CASH_AMT, "
                 "CASH_AMT, 0, CASH_AMT FROM REC_MASTER"))) {
            QStringList cells;
            for (const auto& cell : row)
                cells.append(cell.value_or(QString()));
            documents.append(cells.join(u'|'));
        }
        return documents;
    }

    static QStringList joined(const CsvRows& rows) {
        QStringList lines;
        for (const QStringList& row : rows)
            lines.append(row.join(u'|'));
        return lines;
    }

    // Each row of cells appears on a line of the PDF's text, in order and
    // apart by blanks only.
    static void expectLines(const QString& text, const CsvRows& rows) {
        for (const QStringList& row : rows) {
            QStringList escaped;
            for (const QString& cell : row) {
                if (!cell.isEmpty())
                    escaped.append(QRegularExpression::escape(cell));
            }
            const QRegularExpression line(QStringLiteral("(^|\\s)") + escaped.join("\\s+") +
                                          QStringLiteral("(\\s|$)"));
            EXPECT_TRUE(line.match(text).hasMatch()) << row.join(u'|').toStdString();
        }
    }

    void save(const RunReport& report, const QString& pdf) {
        QString error;
        ASSERT_TRUE(saveReport(report, pdf, error)) << error.toStdString();
    }

    TestDatabase db;
    ProgramFolder folder{db};
    QTemporaryDir output;
};

// Forty customers and a second list row of C21 (CUSTOMER has no key): two
// bills refused (C07's bill and C13's line refused by
// the database), the second C21's advance left to the receipt it has. The
// report runs over three pages.
TEST_F(PostingReport, ACompletedRunWithRefusalsListsEveryDocumentAndExplainsTheDifference) {
    testing_support::insertFortyCustomersTwoRefused(db);
    OpeningRun run(folder);
    const PostingRun outcome = run.post();
    ASSERT_EQ(outcome.end, PostingRun::End::Completed);
    ASSERT_EQ(run.observer.refusedBills, 2);
    const RunReport report = run.report(outcome);
    EXPECT_EQ(QFileInfo(suggestedReportName(report)).fileName(),
              QStringLiteral("期初開帳報表-20110219.pdf"));
    save(report, pdfIn(QStringLiteral("run.pdf")));

    const CsvRows csv = csvRows(pdfIn(QStringLiteral("run.csv")));
    // The run names the server's version below the database.
    const CsvRows runRows = csvSection(csv, QStringLiteral("開帳資料"), false);
    const auto database = std::find_if(runRows.begin(), runRows.end(), [](const QStringList& row) {
        return row.value(0) == QStringLiteral("資料庫");
    });
    ASSERT_NE(database, runRows.end());
    ASSERT_NE(database + 1, runRows.end());
    EXPECT_EQ(*(database + 1), (QStringList{QStringLiteral("資料庫伺服器"), db.serverVersion()}));
    const CsvRows documents = csvSection(csv, QStringLiteral("已開立的單據"));
    ASSERT_EQ(documents.size(), 39u + 13u + 2u);
    const CsvRows written(documents.begin(), documents.end() - 2);
    EXPECT_EQ(sorted(joined(written)), sorted(writtenInTheDatabase()));
    // Customer by customer: a bill, then the customer's receipt.
    EXPECT_EQ(written[2].mid(0, 3),
              (QStringList{QStringLiteral("銷貨單"), QStringLiteral("0201102190003"),
                           QStringLiteral("C03")}));
    EXPECT_EQ(written[3].mid(0, 3),
              (QStringList{QStringLiteral("預收單"), QStringLiteral("0201102190003"),
                           QStringLiteral("C03")}));
    EXPECT_EQ(documents[39 + 13].mid(0, 2),
              (QStringList{QStringLiteral("合計"), QStringLiteral("銷貨單 39 張")}));
    EXPECT_EQ(documents[39 + 13][4], QStringLiteral("4721"));
    EXPECT_EQ(documents[39 + 13][7],
              db.scalar(QStringLiteral("SELECT SUM(TOTAL_TOTAMT) FROM CUSTSALE_MASTER")));
    EXPECT_EQ(documents[39 + 13 + 1],
              (QStringList{QStringLiteral("合計"), QStringLiteral("預收單 13 張"), QString(),
                           QString(), QStringLiteral("2730"), QStringLiteral("2730"),
                           QStringLiteral("0"), QStringLiteral("2730")}));

    // The refused bills keep the numbers they took: with the stored ones,
    // every number the counter gave out.
    CsvRows unwritten = csvSection(csv, QStringLiteral("未開立的單據"));
    // The refusals and the earlier receipt, then the 27 customers without an
    // advance, counted in one row.
    ASSERT_EQ(unwritten.size(), 3u + 1u + 1u);
    EXPECT_EQ(unwritten[3],
              (QStringList{QStringLiteral("預收單"), QString(), QString(),
                           QStringLiteral("27 位客戶"), QString(), QStringLiteral("空白")}));
    EXPECT_EQ(unwritten.back(),
              QStringList{QStringLiteral("無法存檔的銷貨單已取得的單據編號不再使用。")});
    unwritten.pop_back();
    struct Unwritten {
        const char* customer;
        const char* amount;
        const char* kind;
        const char* reason;
    };
    const Unwritten expected[] = {{"C07", "107", "銷貨單", "truncation"},
                                  {"C13", "113", "銷貨單", "C13 line refused"},
                                  {"C21", "210", "預收單", "客戶已有期初預收單"}};
    QStringList numbers;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].customer);
        const QStringList& row = unwritten[i];
        ASSERT_EQ(row.size(), 6);
        EXPECT_EQ(row[0], QString::fromUtf8(expected[i].kind));
        EXPECT_EQ(row[2], QLatin1String(expected[i].customer));
        EXPECT_EQ(row[4], QLatin1String(expected[i].amount));
        EXPECT_TRUE(row[5].contains(QString::fromUtf8(expected[i].reason))) << row[5].toStdString();
        if (!row[1].isEmpty())
            numbers.append(row[1]);
    }
    for (const auto& row : db.query(QStringLiteral("SELECT MASTERBILLID FROM CUSTSALE_MASTER")))
        numbers.append(*row[0]);
    QStringList drawn;
    for (int i = 1; i <= 41; ++i)
        drawn.append(QStringLiteral("020110219%1").arg(i, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(sorted(numbers), drawn);

    const CsvRows reconciliation = {
        {QStringLiteral("開帳清單（每位客戶各一筆）"), "41", "4941", "41", "2940"},
        {QStringLiteral("減：不開立（負數、零、空白）"), "0", "0", "27", "0"},
        {QStringLiteral("開帳清單應開立"), "41", "4941", "14", "2940"},
        {QStringLiteral("已開立"), "39", "4958", "13", "2730"},
        {QStringLiteral("差額（應開立減已開立）"), "2", "-17", "1", "210"},
        {QStringLiteral("其中：稅別 0 外加營業稅"), "0", "-237", "0", "0"},
        {QStringLiteral("其中：無法存檔的銷貨單"), "2", "220", "0", "0"},
        {QStringLiteral("其中：客戶已有期初預收單"), "0", "0", "1", "210"},
        {QStringLiteral("未說明的差額"), "0", "0", "0", "0"},
        {QStringLiteral("差額均已說明。")}};
    EXPECT_EQ(csvSection(csv, QStringLiteral("對帳")), reconciliation);

    const QStringList pages = pdfPages(pdfIn(QStringLiteral("run.pdf")));
    ASSERT_EQ(pages.size(), 4);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(pages[page].contains(QStringLiteral("客戶期初帳款開帳報表")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("期初基準日期 2011/02/19")));
        EXPECT_TRUE(testing_support::numbered(pages[page], page + 1, 4));
        // The list of documents goes on to page 2 under its headings again.
        expectLines(pages[page], {{QStringLiteral("類別"), QStringLiteral("單據編號"),
                                   QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"),
                                   QStringLiteral("期初金額"), QStringLiteral("未稅金額"),
                                   QStringLiteral("稅額"), QStringLiteral("合計")}});
    }
    const QString pdf = pages.join(u'\n');
    // A database's path may be wider than its cell and wrap there.
    QString unwrapped = pdf;
    unwrapped.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(unwrapped.contains(QStringLiteral("資料庫") + db.connectionString()))
        << db.connectionString().toStdString();
    expectLines(pdf, {{QStringLiteral("使用者"), testing_support::loginName()},
                      {QStringLiteral("登入帳號"), QStringLiteral("SYSDBA")},
                      {QStringLiteral("主機"), run.dataModule.LocalIP()},
                      {QStringLiteral("結果"), QStringLiteral("完成：已處理 41 / 41 位客戶")}});
    expectLines(pdf, documents);
    expectLines(pdf, reconciliation);
    for (std::size_t i = 0; i < 3; ++i)
        expectLines(pdf, {unwritten[i].mid(0, 5)});
}

// Cancelled after C02: C01 and C02 are done, the customers after them are
// not reached, and the block says so.
TEST_F(PostingReport, ACancelledRunAccountsForTheCustomersNotReached) {
    testing_support::insertFiveCustomersOneRefused(db);
    OpeningRun run(folder);
    run.observer.cancelAfter(2);
    const PostingRun outcome = run.post();
    ASSERT_EQ(outcome.end, PostingRun::End::Cancelled);
    save(run.report(outcome), pdfIn(QStringLiteral("cancelled.pdf")));

    const CsvRows reconciliation = {
        {QStringLiteral("開帳清單（每位客戶各一筆）"), "6", "500", "6", "50"},
        {QStringLiteral("減：不開立（負數、零、空白）"), "1", "0", "1", "0"},
        {QStringLiteral("開帳清單應開立"), "5", "500", "5", "50"},
        {QStringLiteral("已開立"), "1", "105", "2", "20"},
        {QStringLiteral("差額（應開立減已開立）"), "4", "395", "3", "30"},
        {QStringLiteral("其中：稅別 0 外加營業稅"), "0", "-5", "0", "0"},
        {QStringLiteral("其中：無法存檔的銷貨單"), "1", "100", "0", "0"},
        {QStringLiteral("其中：客戶已有期初預收單"), "0", "0", "0", "0"},
        {QStringLiteral("其中：取消時未處理的 4 位客戶"), "3", "300", "3", "30"},
        {QStringLiteral("未說明的差額"), "0", "0", "0", "0"},
        {QStringLiteral("開帳已取消：已處理 2 / 6 位客戶，其餘 4 位客戶未開立單據。")},
        {QStringLiteral("差額均已說明。")}};
    const CsvRows csv = csvRows(pdfIn(QStringLiteral("cancelled.csv")));
    EXPECT_EQ(csvSection(csv, QStringLiteral("對帳")), reconciliation);
    EXPECT_EQ(joined(csvSection(csv, QStringLiteral("已開立的單據"))),
              (QStringList{QStringLiteral("銷貨單|0201102190001|C01|客戶1|100|100|5|105"),
                           QStringLiteral("預收單|0201102190001|C01|客戶1|10|10|0|10"),
                           QStringLiteral("預收單|0201102190002|C02|客戶2|10|10|0|10"),
                           QStringLiteral("合計|銷貨單 1 張|||100|100|5|105"),
                           QStringLiteral("合計|預收單 2 張|||20|20|0|20")}));
    EXPECT_EQ(csvSection(csv, QStringLiteral("開帳資料"), false).back(),
              (QStringList{QStringLiteral("結果"), QStringLiteral("已取消：已處理 2 / 6 位客戶")}));

    const QStringList pages = pdfPages(pdfIn(QStringLiteral("cancelled.pdf")));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(testing_support::numbered(pages[0], 1, 2));
    const QString pdf = pages.join(u'\n');
    expectLines(pdf, reconciliation);
    expectLines(pdf, {{QStringLiteral("結果"), QStringLiteral("已取消：已處理 2 / 6 位客戶")}});
}

// A run without refusals: nothing unwritten; what the documents carry beyond
// the list (the tax a bill of code 0 adds, an advance rounded to the
// currency's whole units) is listed per document and explained.
TEST_F(PostingReport, ACleanRunListsNothingUnwrittenAndExplainsTaxAndRounding) {
    testing_support::insertCustomers(
        db, {{.id = "C01", .name = "大同", .receivable = 1000, .advance = 250.5}});
    OpeningRun run(folder);
    save(run.report(run.post()), output.filePath(QStringLiteral("clean.pdf")));

    const CsvRows csv = csvRows(output.filePath(QStringLiteral("clean.csv")));
    EXPECT_EQ(csv.front(), QStringList{QStringLiteral("客戶期初帳款開帳報表")});
    EXPECT_EQ(csvSection(csv, QStringLiteral("未開立的單據"), false),
              CsvRows{{QStringLiteral("無。")}});
    const CsvRows reconciliation = {
        {QStringLiteral("開帳清單（每位客戶各一筆）"), "1", "1000", "1", "250.5"},
        {QStringLiteral("減：不開立（負數、零、空白）"), "0", "0", "0", "0"},
        {QStringLiteral("開帳清單應開立"), "1", "1000", "1", "250.5"},
        {QStringLiteral("已開立"), "1", "1050", "1", "251"},
        {QStringLiteral("差額（應開立減已開立）"), "0", "-50", "0", "-0.5"},
        {QStringLiteral("其中：依幣別小數 0 位四捨五入"), "0", "0", "0", "-0.5"},
        {QStringLiteral("其中：稅別 0 外加營業稅"), "0", "-50", "0", "0"},
        {QStringLiteral("其中：無法存檔的銷貨單"), "0", "0", "0", "0"},
        {QStringLiteral("其中：客戶已有期初預收單"), "0", "0", "0", "0"},
        {QStringLiteral("未說明的差額"), "0", "0", "0", "0"},
        {QStringLiteral("差額均已說明。")}};
    EXPECT_EQ(csvSection(csv, QStringLiteral("對帳")), reconciliation);
    const CsvRows differences = {{QStringLiteral("銷貨單"), QStringLiteral("0201102190001"),
                                  QStringLiteral("C01"), QStringLiteral("大同"), "1000", "1050",
                                  "50", QStringLiteral("稅別 0 外加營業稅 50")},
                                 {QStringLiteral("預收單"), QStringLiteral("0201102190001"),
                                  QStringLiteral("C01"), QStringLiteral("大同"), "250.5", "251",
                                  "0.5", QStringLiteral("依幣別小數 0 位四捨五入 0.5")},
                                 {QStringLiteral("合計"), QStringLiteral("2 張"), QString(),
                                  QString(), "1250.5", "1301", "50.5", QString()}};
    EXPECT_EQ(csvSection(csv, QStringLiteral("單據與清單的差額")), differences);
    const QStringList pages = pdfPages(output.filePath(QStringLiteral("clean.pdf")));
    ASSERT_EQ(pages.size(), 1);
    // Latin letters and digits in DejaVu Serif, plain and bold, and the
    // Chinese in the Ming, each embedded.
    const auto fonts = testing_support::pdfFonts(output.filePath(QStringLiteral("clean.pdf")));
    for (const QString& typeface : {QStringLiteral("DejaVuSerif"),
                                    QStringLiteral("DejaVuSerif-Bold"), QStringLiteral("UMingTW")})
        EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(), [&](const auto& font) {
            // A subset's name begins with six letters and "+".
            return font.first.section(u'+', -1) == typeface && font.second;
        })) << typeface.toStdString();
    expectLines(pages[0], reconciliation);
    expectLines(pages[0],
                {{QStringLiteral("銷貨單"), QStringLiteral("0201102190001"), QStringLiteral("C01"),
                  QStringLiteral("大同"), "1000", "1000", "50", "1050"},
                 {QStringLiteral("無。")}});
}

// The amounts that get no document, each with its reason: the section of
// documents not written lists every one in the list's order, and the
// reconciliation takes them from the list's every amount to what it asks
// for, customer by customer.
TEST_F(PostingReport, EveryAmountLeftOutIsListedWithItsReasonAndReconciled) {
    const std::vector<testing_support::Customer> customers = {
        {.id = "C01", .name = "應收負數", .receivable = -1200, .advance = 300},
        {.id = "C02", .name = "預收負數", .receivable = 500, .advance = -300},
        {.id = "C03", .name = "都是零", .receivable = 0, .advance = 0},
        {.id = "C04", .name = "空白", .receivable = std::nullopt, .advance = 40},
        {.id = "C05", .name = "無帳款", .accounts = false},
        {.id = "C06", .name = "半元", .receivable = -50, .advance = 0.5},
    };
    // Each negative amount by its customer; zeros and empty amounts, which
    // change no total, counted by kind and reason.
    const CsvRows expected = {{"銷貨單", "", "C01", "應收負數", "-1200", "負數"},
                              {"預收單", "", "C02", "預收負數", "-300", "負數"},
                              {"銷貨單", "", "C06", "半元", "-50", "負數"},
                              {"銷貨單", "", "", "1 位客戶", "", "零"},
                              {"銷貨單", "", "", "2 位客戶", "", "空白"},
                              {"預收單", "", "", "1 位客戶", "", "零"},
                              {"預收單", "", "", "1 位客戶", "", "空白"}};
    testing_support::insertCustomers(db, customers);
    OpeningRun run(folder);
    save(run.report(run.post()), pdfIn(QStringLiteral("left-out.pdf")));

    const CsvRows csv = csvRows(pdfIn(QStringLiteral("left-out.csv")));
    EXPECT_EQ(csvSection(csv, QStringLiteral("未開立的單據")), expected);
    const CsvRows reconciliation = {
        {QStringLiteral("開帳清單（每位客戶各一筆）"), "6", "-750", "6", "40.5"},
        {QStringLiteral("減：不開立（負數、零、空白）"), "5", "-1250", "3", "-300"},
        {QStringLiteral("開帳清單應開立"), "1", "500", "3", "340.5"},
        {QStringLiteral("已開立"), "1", "525", "3", "341"},
        {QStringLiteral("差額（應開立減已開立）"), "0", "-25", "0", "-0.5"},
        {QStringLiteral("其中：依幣別小數 0 位四捨五入"), "0", "0", "0", "-0.5"},
        {QStringLiteral("其中：稅別 0 外加營業稅"), "0", "-25", "0", "0"},
        {QStringLiteral("其中：無法存檔的銷貨單"), "0", "0", "0", "0"},
        {QStringLiteral("其中：客戶已有期初預收單"), "0", "0", "0", "0"},
        {QStringLiteral("未說明的差額"), "0", "0", "0", "0"},
        {QStringLiteral("差額均已說明。")}};
    EXPECT_EQ(csvSection(csv, QStringLiteral("對帳")), reconciliation);
    // Each customer's amounts are either written or listed as left out.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTSALE_MASTER")),
              QStringLiteral("1"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM REC_MASTER")), QStringLiteral("3"));

    const QString pdf = pdfPages(pdfIn(QStringLiteral("left-out.pdf"))).join(u'\n');
    expectLines(pdf, expected);
    expectLines(pdf, reconciliation);
}

} // namespace
