// The report that the box at the end of a run offers: saved as the clerk
// asks, its PDF read back as text (pdftotext -layout) and its CSV parsed,
// both held against what the run wrote into the database.

#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"
#include "ui/QtMessageBoxes.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

using testing_support::ProgramFolder;
using testing_support::TestDatabase;

namespace {

using CsvRows = std::vector<QStringList>;

const QString& done = testing_support::postingDoneText;
const QString saveReport = QStringLiteral("儲存報表…");
const QString& refused = testing_support::billRefusedText;

/// The shared program start, which also saves the report when asked.
struct Program : testing_support::Program {
    using testing_support::Program::Program;
    /// Posts, and saves the report under `fileName` when the box offers it.
    void postAndSave(const QString& fileName) {
        boxes.pressActionNext(true);
        boxes.pickFileNext(fileName);
        post();
    }
};

// The PDF's pages as pdftotext lays them out.
QStringList pdfPages(const QString& fileName) {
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

// Cells split at commas outside quotes, quotes undone, and a text formula
// ="…" read as its text, as a spreadsheet shows it; a UTF-8 byte-order mark
// first and CRLF line ends are the file's format.
CsvRows csvRows(const QString& fileName) {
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

// The rows of a section of the CSV: from below its title (and its headings) to
// the blank row that ends it.
CsvRows csvSection(const CsvRows& rows, const QString& title, bool headed = true) {
    const auto start = std::find(rows.begin(), rows.end(), QStringList{title});
    if (start == rows.end())
        return {};
    const auto first = start + (headed ? 2 : 1);
    return CsvRows(first, std::find(first, rows.end(), QStringList()));
}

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

    TestDatabase db;
    ProgramFolder folder{db};
    QTemporaryDir output;
};

// Forty customers and a second list row of C21 (CUSTOMER has no key): two
// bills refused (C07's tax code too long for the bill, C13's line refused by
// the database), the second C21's advance left to the receipt it has. The
// report runs over two pages.
TEST_F(PostingReport, ACompletedRunWithRefusalsListsEveryDocumentAndExplainsTheDifference) {
    QString script;
    for (int i = 1; i <= 40; ++i)
        script += QStringLiteral("INSERT INTO CUSTOMER VALUES ('C%1', '%2', '', '%3', 'N');\n"
                                 "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C%1', %4, %5);\n")
                      .arg(i, 2, 10, QLatin1Char('0'))
                      .arg(i == 2 ? QStringLiteral("O''Brien, \"大同\"")
                                  : QStringLiteral("客戶%1").arg(i))
                      .arg(i == 7 ? QStringLiteral("12") : QStringLiteral("0"))
                      .arg(100 + i)
                      .arg(i % 3 == 0 ? QString::number(10 * i) : QStringLiteral("NULL"));
    script += QStringLiteral("INSERT INTO CUSTOMER VALUES ('C21', '客戶21', '', '0', 'N');\n"
                             "CREATE EXCEPTION LINE_REFUSED 'C13 line refused';\n");
    db.runScript(script);
    db.execute(QStringLiteral("CREATE TRIGGER REFUSE_C13 FOR CUSTSALE_DETAIL BEFORE INSERT AS "
                              "BEGIN IF (NEW.CUST_CORP_ID = 'C13') THEN EXCEPTION "
                              "LINE_REFUSED; END"));
    Program program(folder);
    program.postAndSave(pdfIn(QStringLiteral("run.pdf")));

    EXPECT_EQ(program.shown(),
              (std::vector<QString>{
                  QStringLiteral("warning:") + refused, QStringLiteral("warning:") + refused,
                  QStringLiteral("information:") + done,
                  QStringLiteral("save:") + program.boxes.shown().at(3).text,
                  QStringLiteral("information:報表已儲存：\n%1\n%2")
                      .arg(pdfIn(QStringLiteral("run.pdf")), pdfIn(QStringLiteral("run.csv")))}));
    const auto& offered = program.boxes.shown().at(2);
    EXPECT_EQ(offered.action, saveReport);
    EXPECT_TRUE(offered.detailed.contains(QStringLiteral("C07\t")));
    const auto& dialog = program.boxes.shown().at(3);
    EXPECT_EQ(QFileInfo(dialog.text).fileName(), QStringLiteral("期初開帳報表-20110219.pdf"));
    EXPECT_TRUE(dialog.informative.contains(QStringLiteral("*.pdf")));

    const CsvRows csv = csvRows(pdfIn(QStringLiteral("run.csv")));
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
    ASSERT_EQ(unwritten.size(), 4u);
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
        {QStringLiteral("開帳清單應開立"), "41", "4941", "14", "2940"},
        {QStringLiteral("已開立"), "39", "4721", "13", "2730"},
        {QStringLiteral("差額（應開立減已開立）"), "2", "220", "1", "210"},
        {QStringLiteral("其中：無法存檔的銷貨單"), "2", "220", "0", "0"},
        {QStringLiteral("其中：客戶已有期初預收單"), "0", "0", "1", "210"},
        {QStringLiteral("未說明的差額"), "0", "0", "0", "0"},
        {QStringLiteral("差額均已說明。")}};
    EXPECT_EQ(csvSection(csv, QStringLiteral("對帳")), reconciliation);

    const QStringList pages = pdfPages(pdfIn(QStringLiteral("run.pdf")));
    ASSERT_EQ(pages.size(), 2);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(pages[page].contains(QStringLiteral("客戶期初帳款開帳報表")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("期初基準日期 2011/02/19")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("第 %1 / 2 頁").arg(page + 1)));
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
                      {QStringLiteral("主機"), program.dataModule.LocalIP()},
                      {QStringLiteral("結果"), QStringLiteral("完成：已處理 41 / 41 位客戶")}});
    expectLines(pdf, documents);
    expectLines(pdf, reconciliation);
    for (const QStringList& row : unwritten)
        expectLines(pdf, {row.mid(0, 5)});
}

// Cancelled while C02's refused bill is reported: C01 and C02 are done, the
// customers after them are not reached, and the block says so.
TEST_F(PostingReport, ACancelledRunAccountsForTheCustomersNotReached) {
    testing_support::insertFiveCustomersOneRefused(db);
    Program program(folder);
    program.boxes.whileAWarningShows = [&] {
        program.form.findChild<QProgressDialog*>()->cancel();
    };
    program.postAndSave(pdfIn(QStringLiteral("cancelled.pdf")));

    ASSERT_EQ(program.boxes.shown().size(), 4u);
    const auto& cancelled = program.boxes.shown()[1];
    EXPECT_EQ(cancelled.kind + u':' + cancelled.text,
              QStringLiteral("information:開帳已取消：已處理 2 / 6 位客戶。\n"
                             "已寫入的 1 張銷貨單、2 張預收單均完整保留。\n"
                             "重新執行「確定開帳」時，會先詢問並刪除期初單據，再重新開帳。"));
    EXPECT_EQ(cancelled.informative, QString());
    EXPECT_EQ(cancelled.detailed, QString());
    EXPECT_EQ(cancelled.action, saveReport);
    EXPECT_EQ(program.boxes.shown()[3].kind, QStringLiteral("information"));

    const CsvRows reconciliation = {
        {QStringLiteral("開帳清單應開立"), "5", "500", "5", "50"},
        {QStringLiteral("已開立"), "1", "100", "2", "20"},
        {QStringLiteral("差額（應開立減已開立）"), "4", "400", "3", "30"},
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
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第 1 / 1 頁")));
    expectLines(pages[0], reconciliation);
    expectLines(pages[0],
                {{QStringLiteral("結果"), QStringLiteral("已取消：已處理 2 / 6 位客戶")}});
}

// The clerk cancels the file dialog, then picks a folder that does not
// exist, then a name without ".pdf": the box comes back after each until the
// report is saved, and only then is it gone.
TEST_F(PostingReport, TheBoxComesBackUntilTheReportIsSaved) {
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER VALUES ('C01', '大同', '', '0', 'N');\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 1000, 250.5);\n"));
    const QString missing = output.filePath(QStringLiteral("missing/report.pdf"));
    Program program(folder);
    for (const QString& pick : {QString(), missing, output.filePath(QStringLiteral("clean"))}) {
        program.boxes.pressActionNext(true);
        program.boxes.pickFileNext(pick);
    }
    program.form.SpeedButton1->click();

    const std::vector<QString> shown = program.shown();
    ASSERT_EQ(shown.size(), 8u);
    const QString offered = QStringLiteral("information:") + done;
    const QString dialog = shown[1];
    EXPECT_TRUE(dialog.startsWith(QStringLiteral("save:")));
    EXPECT_EQ(shown,
              (std::vector<QString>{offered, dialog, offered, dialog, shown[4], offered, dialog,
                                    QStringLiteral("information:報表已儲存：\n%1\n%2")
                                        .arg(output.filePath(QStringLiteral("clean.pdf")),
                                             output.filePath(QStringLiteral("clean.csv")))}));
    EXPECT_TRUE(shown[4].startsWith(QStringLiteral("warning:報表無法儲存：\n") + missing))
        << shown[4].toStdString();
    for (const std::size_t box : {0u, 2u, 5u}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(program.boxes.shown()[box].informative,
                  QStringLiteral("銷貨單：1 張\n預收單：1 張\n未開立單據的客戶：0 位\n"
                                 "無法存檔的銷貨單：0 張"));
        EXPECT_EQ(program.boxes.shown()[box].action, saveReport);
    }
    EXPECT_FALSE(QFileInfo::exists(output.filePath(QStringLiteral("missing"))));

    const CsvRows csv = csvRows(output.filePath(QStringLiteral("clean.csv")));
    EXPECT_EQ(csv.front(), QStringList{QStringLiteral("客戶期初帳款開帳報表")});
    EXPECT_EQ(csvSection(csv, QStringLiteral("未開立的單據"), false),
              CsvRows{{QStringLiteral("無。")}});
    const CsvRows reconciliation = {
        {QStringLiteral("開帳清單應開立"), "1", "1000", "1", "250.5"},
        {QStringLiteral("已開立"), "1", "1000", "1", "250.5"},
        {QStringLiteral("差額（應開立減已開立）"), "0", "0", "0", "0"},
        {QStringLiteral("其中：無法存檔的銷貨單"), "0", "0", "0", "0"},
        {QStringLiteral("其中：客戶已有期初預收單"), "0", "0", "0", "0"},
        {QStringLiteral("未說明的差額"), "0", "0", "0", "0"},
        {QStringLiteral("差額均已說明。")}};
    EXPECT_EQ(csvSection(csv, QStringLiteral("對帳")), reconciliation);
    const QStringList pages = pdfPages(output.filePath(QStringLiteral("clean.pdf")));
    ASSERT_EQ(pages.size(), 1);
    expectLines(pages[0], reconciliation);
    expectLines(pages[0],
                {{QStringLiteral("銷貨單"), QStringLiteral("0201102190001"), QStringLiteral("C01"),
                  QStringLiteral("大同"), "1000", "1000", "50", "1050"},
                 {QStringLiteral("無。")}});
}

// A CSV file of the report's name is there already: the clerk is asked
// before it is replaced, as the save dialog asks for the PDF. No keeps both
// files as they were and brings the box back; Yes saves the report.
class ExistingCsvBeside : public PostingReport, public ::testing::WithParamInterface<bool> {};

TEST_P(ExistingCsvBeside, IsReplacedOnlyWhenTheClerkSaysSo) {
    const bool replace = GetParam();
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER VALUES ('C01', '大同', '', '0', 'N');\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 1000, NULL);\n"));
    const QString pdf = output.filePath(QStringLiteral("kept.pdf"));
    const QString csv = output.filePath(QStringLiteral("kept.csv"));
    QFile earlier(csv);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier report\r\n");
    earlier.close();
    Program program(folder);
    program.boxes.pressActionNext(true);
    program.boxes.pickFileNext(pdf);
    program.boxes.answerNext(replace);
    program.post();

    const std::vector<QString> shown = program.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2], QStringLiteral("question:%1 已經存在。\n要取代它嗎？").arg(csv));
    EXPECT_EQ(program.boxes.shown()[2].caption, QStringLiteral("儲存報表"));
    EXPECT_EQ(shown[3], replace ? QStringLiteral("information:報表已儲存：\n%1\n%2").arg(pdf, csv)
                                : QStringLiteral("information:") + done);
    EXPECT_EQ(QFileInfo::exists(pdf), replace);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll().startsWith("earlier report"), !replace);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExistingCsvBeside, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

// Qt's own boxes and file dialog, answered as a clerk would: the box's
// "儲存報表…", the suggested name replaced by the clerk's, then OK.
TEST_F(PostingReport, ThroughQtsOwnBoxesTheClerkSavesTheReport) {
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER VALUES ('C01', '大同', '', '0', 'N');\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 1000, NULL);\n"));
    const QString target = output.filePath(QStringLiteral("clerk.pdf"));
    QStringList seen;
    bool asked = false;
    QTimer clerk;
    clerk.setInterval(100);
    // Each dialog is read for a while before the clerk answers it.
    QPointer<QWidget> reading;
    QElapsedTimer onTop;
    QObject::connect(&clerk, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        if (top != reading) {
            reading = top;
            onTop.start();
        }
        if (!top || !onTop.hasExpired(1000))
            return;
        reading = nullptr;
        if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
            seen.append(QStringLiteral("save:") +
                        QFileInfo(dialog->selectedFiles().value(0)).fileName() + u'|' +
                        dialog->nameFilters().join(u';'));
            asked = true;
            // The name typed over the suggested one, then Save.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the save dialog has no file name field";
                dialog->reject();
                return;
            }
            name->setText(target);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(top)) {
            QAbstractButton* press = box->button(QMessageBox::Ok);
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == saveReport && !asked)
                    press = button;
            }
            seen.append(box->text() + u'|' + press->text());
            press->click();
        }
    });
    clerk.start();
    testing_support::ProgramWindow<ui::QtMessageBoxes> program(folder.path(), QDate(2011, 2, 19));
    program.form.SpeedButton1->click();

    EXPECT_EQ(seen, (QStringList{done + u'|' + saveReport,
                                 QStringLiteral("save:期初開帳報表-20110219.pdf|PDF 檔案 (*.pdf)"),
                                 QStringLiteral("報表已儲存：\n%1\n%2|確定")
                                     .arg(target, output.filePath(QStringLiteral("clerk.csv")))}));
    const QStringList pages = pdfPages(target);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第 1 / 1 頁")));
    EXPECT_EQ(
        csvSection(csvRows(output.filePath(QStringLiteral("clerk.csv"))),
                   QStringLiteral("已開立的單據"))
            .front(),
        (QStringList{QStringLiteral("銷貨單"), QStringLiteral("0201102190001"),
                     QStringLiteral("C01"), QStringLiteral("大同"), "1000", "1000", "50", "1050"}));
}

} // namespace
