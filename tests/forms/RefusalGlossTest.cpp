// A bill that the database refuses, through the real window: the
// database's own text stays whole, and below it a line in Chinese says
// what the refusal means, alike in the check's findings, in the box that the
// posting shows and in its report. Each refusal is the database's own,
// brought about by a rule that a suite's database may hold.

#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "TestDatabase.h"
#include "forms/CheckReport.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::ProgramFolder;
using testing_support::TestDatabase;

namespace {

struct RefusalCase {
    const char* name;
    /// The customer C01's opening receivable; its tax code is 0 unless the
    /// set-up changes it.
    const char* receivable;
    /// Statements that give the database its rule, one a line.
    const char* setUp;
    /// In the database's own text.
    const char* databaseSays;
    /// The line below it; none for an exception that a trigger raises
    /// with a text of its own.
    const char* gloss;
    bool waitsOnLocks = true;
    /// Held uncommitted by another window while the program runs.
    const char* heldChange = nullptr;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.name;
}

class RefusalGloss : public ::testing::TestWithParam<RefusalCase> {
protected:
    RefusalGloss() {
        db.runScript(QStringLiteral("INSERT INTO CUSTOMER VALUES ('C01', 'one', '', '0', 'N');\n"
                                    "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', %1, NULL);\n")
                         .arg(QLatin1String(GetParam().receivable)));
        for (const QString& statement : QString::fromUtf8(GetParam().setUp).split(u'\n')) {
            if (!statement.trimmed().isEmpty())
                db.execute(statement.trimmed());
        }
    }

    QStringList connectionLines() const {
        QStringList lines = db.connectionLines();
        if (!GetParam().waitsOnLocks)
            lines.append(QStringLiteral("waitonlocks=False"));
        return lines;
    }

    TestDatabase db;
    QTemporaryDir output;
};

TEST_P(RefusalGloss, BelowTheDatabasesTextInTheFindingsTheBoxAndTheReport) {
    const RefusalCase& refusal = GetParam();
    const QString gloss = QString::fromUtf8(refusal.gloss);
    const QString databaseSays = QString::fromUtf8(refusal.databaseSays);
    ProgramFolder folder(connectionLines());
    sql::SQLConnection otherWindow;
    if (refusal.heldChange) {
        otherWindow.params().setLines(db.connectionLines());
        otherWindow.startTransaction();
        sql::SQLQuery change(&otherWindow);
        change.setSql(QString::fromUtf8(refusal.heldChange));
        change.execSql();
    }
    testing_support::Program program(folder);

    program.form.CheckButton->click();
    auto* findings = program.form.findChild<CheckReport*>(QStringLiteral("CheckReport"));
    ASSERT_NE(findings, nullptr);
    ASSERT_EQ(findings->refusals->rowCount(), 1);
    // The gloss ends the reason, after the database's text and what joins
    // its lines; an exception's own text has none.
    const auto expectGlossLast = [&gloss](const QString& reason, QChar joint) {
        if (gloss.isEmpty())
            EXPECT_FALSE(reason.contains(QStringLiteral("說明："))) << reason.toStdString();
        else
            EXPECT_TRUE(reason.endsWith(joint + gloss)) << reason.toStdString();
    };
    const QString found = findings->refusals->item(0, 4)->text();
    EXPECT_TRUE(found.contains(databaseSays)) << found.toStdString();
    expectGlossLast(found, u'\n');

    const QString report = output.filePath(QStringLiteral("run.pdf"));
    program.boxes.pressActionNext(true);
    program.boxes.pickFileNext(report);
    program.post();
    ASSERT_GE(program.boxes.shown().size(), 2u);
    const auto& box = program.boxes.shown()[0];
    EXPECT_EQ(box.kind + u':' + box.text,
              QStringLiteral("warning:") + testing_support::billRefusedText);
    EXPECT_TRUE(box.informative.contains(databaseSays)) << box.informative.toStdString();
    expectGlossLast(box.informative, u'\n');

    // The reason's lines joined by blanks: one row of the file, the
    // customer's, from its number to the gloss.
    QFile csv(output.filePath(QStringLiteral("run.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    const auto row = std::find_if(rows.begin(), rows.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("銷貨單,")) && line.contains(QStringLiteral(",C01,"));
    });
    ASSERT_NE(row, rows.end());
    QString cells = *row;
    EXPECT_FALSE(cells.contains(u'\n')) << cells.toStdString();
    EXPECT_TRUE(cells.contains(QString(databaseSays).replace(u'"', QStringLiteral("\"\""))))
        << cells.toStdString();
    if (cells.endsWith(u'"')) // a quoted cell
        cells.chop(1);
    expectGlossLast(cells, u' ');
    otherWindow.close();
}

const RefusalCase refusalCases[] = {
    {"TextTooLongForItsColumn", "100",
     "ALTER TABLE CUSTOMER ALTER CORP_NAME TYPE VARCHAR(200)\n"
     "UPDATE CUSTOMER SET CORP_NAME = LPAD('', 150, 'x')\n",
     "string right truncation",
     "說明：資料太長：欄位 CUST_CORP_NAME 最多可存 100 個字，這筆資料有 150 個字。"},
    // Three bytes a character: refused before it is sent, which the server
    // would cut inside a character ("Malformed string").
    {"ChineseTextTooLongForItsColumn", "100",
     "ALTER TABLE CUSTOMER ALTER CORP_NAME TYPE VARCHAR(300)\n"
     "UPDATE CUSTOMER SET CORP_NAME = LPAD('', 200, '大')\n",
     "string right truncation",
     "說明：資料太長：欄位 CUST_CORP_NAME 最多可存 100 個字，這筆資料有 200 個字。"},
    {"TextTooLongInATrigger", "100",
     "CREATE TRIGGER TOO_LONG FOR CUSTSALE_MASTER BEFORE INSERT AS BEGIN NEW.TAX_FLAG = '12'; "
     "END\n",
     "string right truncation", "說明：資料太長：欄位最多可存 1 個字，這筆資料有 2 個字。"},
    {"NumberTooLargeForItsColumn", "12345678901",
     "ALTER TABLE CUSTSALE_DETAIL DROP AMT\n"
     "ALTER TABLE CUSTSALE_DETAIL ADD AMT NUMERIC(9, 2)\n",
     "numeric value is out of range", "說明：數值太大，超過欄位可存的範圍。"},
    {"RequiredValueMissing", "100",
     "ALTER TABLE CUSTSALE_MASTER ADD SALESMAN_ID VARCHAR(10) NOT NULL\n",
     "validation error for column \"CUSTSALE_MASTER\".\"SALESMAN_ID\"",
     "說明：缺少必填的資料：欄位 CUSTSALE_MASTER.SALESMAN_ID 不可空白。"},
    {"DuplicateKey", "100",
     "ALTER TABLE CUSTSALE_MASTER ADD CONSTRAINT ONE_BILL_PER_CUSTOMER UNIQUE (CUST_CORP_ID)\n"
     "INSERT INTO CUSTSALE_MASTER (MASTERBILLID, CUST_CORP_ID) VALUES ('1201101050001', 'C01')\n",
     "violation of PRIMARY or UNIQUE KEY constraint \"ONE_BILL_PER_CUSTOMER\"",
     "說明：資料重複：已有相同代號或編號的資料。"},
    {"ForeignKey", "100",
     "CREATE TABLE CURRENCY (MONEY_ID VARCHAR(10) NOT NULL PRIMARY KEY)\n"
     "ALTER TABLE CUSTSALE_MASTER ADD CONSTRAINT KNOWN_CURRENCY FOREIGN KEY (MONEY_ID) "
     "REFERENCES CURRENCY\n"
     "INSERT INTO PARAM_DEFINE VALUES ('in_money_id', 'USD')\n",
     "violation of FOREIGN KEY constraint \"KNOWN_CURRENCY\"",
     "說明：所參照的資料不存在：這筆資料的代號在它參照的資料表中找不到。"},
    {"CheckConstraint", "200000",
     "ALTER TABLE CUSTSALE_MASTER ADD CONSTRAINT BILL_WITHIN_LIMIT "
     "CHECK (TOTAL_TOTAMT <= 100000)\n",
     "Operation violates CHECK constraint BILL_WITHIN_LIMIT",
     "說明：資料不符合資料表 CUSTSALE_MASTER 的檢查條件 BILL_WITHIN_LIMIT。"},
    {"LockHeldByAnotherWindow", "100", "INSERT INTO PROD_CHGDATA VALUES ('0201102190001', '0')",
     "update conflicts", "說明：另一個工作站或視窗正在修改同一筆資料，請待其完成後再試。", false,
     "UPDATE PROD_CHGDATA SET FLAG_ID = '0'"},
    {"TriggersOwnException", "100",
     "CREATE EXCEPTION CUSTOMER_ON_HOLD '客戶暫停交易，請洽業務主管'\n"
     "CREATE TRIGGER HOLD_C01 FOR CUSTSALE_MASTER BEFORE INSERT AS BEGIN "
     "IF (NEW.CUST_CORP_ID = 'C01') THEN EXCEPTION CUSTOMER_ON_HOLD; END\n",
     "客戶暫停交易，請洽業務主管", ""},
};
INSTANTIATE_TEST_SUITE_P(Refusals, RefusalGloss, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
