// "確定開帳" on the real window: opening sales bills, advance receipts, the
// placeholder product and a second run, read back from the database.

#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"

#include <QDateEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::ProgramFolder;
using testing_support::ScriptedMessageBoxes;
using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

using Rows = std::vector<TextRow>;

const QDate baseDate(2011, 2, 19);
const QString done = QStringLiteral("期初帳款開立完成..!");

/// One start of the program on the test database: the window shown with its
/// customer list, the base date picked.
struct Program {
    explicit Program(const ProgramFolder& folder)
        : dataModule(folder.path(), boxes) {
        form.bindDataModule(dataModule);
        form.show();
        form.DateTimePicker1->setDate(baseDate);
    }
    void post(std::initializer_list<bool> answers = {}) {
        for (bool yes : answers)
            boxes.answerNext(yes);
        form.SpeedButton1->click();
    }
    std::vector<QString> shown() const {
        std::vector<QString> texts;
        for (const auto& box : boxes.shown())
            texts.push_back(box.kind + u':' + box.text);
        return texts;
    }

    ScriptedMessageBoxes boxes;
    TFormVantrel form{boxes};
    TSimpleDataMod dataModule;
};

// A column's expected text; the markers stand for values of the moment.
struct Expected {
    const char* column;
    QString text;
};
const QString stampMarker = QStringLiteral("<time stamp>");
const QString entryTimeMarker = QStringLiteral("<entry time>");
const QString hostMarker = QStringLiteral("<host>");

class Posting : public ::testing::Test {
protected:
    Rows rows(const char* statement) { return db.query(QLatin1String(statement)); }

    // Every listed column of the one row that `where` selects.
    void expectRow(const char* table, const char* where, const std::vector<Expected>& expected,
                   const QString& host) {
        QStringList columns;
        for (const Expected& e : expected)
            columns.append(QLatin1String(e.column));
        const Rows found =
            db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                         .arg(columns.join(u','), QLatin1String(table), QLatin1String(where)));
        ASSERT_EQ(found.size(), 1u) << table;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].column);
            const std::optional<QString>& actual = found[0][i];
            ASSERT_TRUE(actual.has_value()) << "NULL";
            if (expected[i].text == stampMarker)
                expectMoment(*actual, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
            else if (expected[i].text == entryTimeMarker)
                expectMoment(*actual, QStringLiteral("yyMMdd-HHmmss zzz"));
            else
                EXPECT_EQ(*actual, expected[i].text == hostMarker ? host : expected[i].text);
        }
    }

    void expectMoment(const QString& text, const QString& format) {
        QDateTime moment = QDateTime::fromString(text, format);
        if (format.startsWith(QLatin1String("yyMMdd")))
            moment = moment.addYears(100); // two-digit years read as 19xx
        ASSERT_TRUE(moment.isValid()) << text.toStdString();
        EXPECT_EQ(moment.toString(format), text);
        EXPECT_GE(moment, started.addSecs(-1));
        EXPECT_LE(moment, QDateTime::currentDateTime());
    }

    TestDatabase db;
    ProgramFolder folder{db};
    QDateTime started = QDateTime::currentDateTime();
};

TEST_F(Posting, EveryKindOfAmountGivesItsBillsAndReceipts) {
    db.runScript(QStringLiteral(
        "INSERT INTO CUSTOMER VALUES ('C01', 'code 0', 'P1', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C02', 'code 1', '', '1', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C03', 'code 2', '', '2', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C04', 'code 3', '', '3', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C05', 'code 02', '', '02', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C06', 'no code', '', '', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C07', 'text code', '', 'x', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C08', 'no accounts', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C09', 'zeros', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C10', 'negatives', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C11', 'a tenth of a cent', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C12', 'both', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C13', 'advance only', '', '1', 'N');\n"
        "INSERT INTO CUSTOMER VALUES ('C14', 'O''Brien; --x \"q\" 大同', '', '0', 'N');\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 1000, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', 1000, 0);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C03', 1000, -1);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C04', 1000, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C05', 1000, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C06', 1000, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C07', 1000, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C09', 0, 0);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C10', -5, -5);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C11', 0.001, NULL);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C12', 1234.5, 300.25);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C13', NULL, 500);\n"
        "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C14', 10, 20);\n"));
    Program program(folder);
    program.post();

    EXPECT_EQ(program.shown(), std::vector<QString>{QStringLiteral("information:") + done});
    EXPECT_FALSE(program.form.SpeedButton1->isEnabled());
    const auto n = [](const char* counter) { return QStringLiteral("020110219") + counter; };
    const auto t = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
    EXPECT_EQ(
        rows("SELECT MASTERBILLID, CUST_CORP_ID, CUST_CORP_NAME, TAX_FLAG, TOTAL_NETAMT, "
             "TOTAL_TAXAMT, TOTAL_TOTAMT FROM CUSTSALE_MASTER ORDER BY 1"),
        (Rows{
            {n("0001"), t("C01"), t("code 0"), t("0"), t("1000"), t("50"), t("1050")},
            {n("0002"), t("C02"), t("code 1"), t("1"), t("952"), t("48"), t("1000")},
            {n("0003"), t("C03"), t("code 2"), t("2"), t("1000"), t("0"), t("1000")},
            {n("0004"), t("C04"), t("code 3"), t("3"), t("1000"), t("0"), t("1000")},
            {n("0005"), t("C05"), t("code 02"), t("2"), t("1000"), t("0"), t("1000")},
            {n("0006"), t("C06"), t("no code"), t("0"), t("952"), t("48"), t("1000")},
            {n("0007"), t("C07"), t("text code"), t("0"), t("952"), t("48"), t("1000")},
            {n("0008"), t("C11"), t("a tenth of a cent"), t("0"), t("0"), t("0"), t("0")},
            {n("0009"), t("C12"), t("both"), t("0"), t("1235"), t("62"), t("1297")},
            {n("0010"), t("C14"), t("O'Brien; --x \"q\" 大同"), t("0"), t("10"), t("1"), t("11")},
        }));
    EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID, AMT, V_PRICE FROM CUSTSALE_DETAIL "
                   "ORDER BY 1"),
              (Rows{{n("0001"), t("C01"), t("1000"), t("1000")},
                    {n("0002"), t("C02"), t("1000"), t("1000")},
                    {n("0003"), t("C03"), t("1000"), t("1000")},
                    {n("0004"), t("C04"), t("1000"), t("1000")},
                    {n("0005"), t("C05"), t("1000"), t("1000")},
                    {n("0006"), t("C06"), t("1000"), t("1000")},
                    {n("0007"), t("C07"), t("1000"), t("1000")},
                    {n("0008"), t("C11"), t("0.001"), t("0.001")},
                    {n("0009"), t("C12"), t("1234.5"), t("1234.5")},
                    {n("0010"), t("C14"), t("10"), t("10")}}));
    // Receipts take the customer's position in the list.
    EXPECT_EQ(rows("SELECT MASTERBILLID, CUST_CORP_ID, CUST_CORP_NAME, CASH_AMT, OVER_PAY "
                   "FROM REC_MASTER ORDER BY 1"),
              (Rows{{n("0012"), t("C12"), t("both"), t("300.25"), t("300.25")},
                    {n("0013"), t("C13"), t("advance only"), t("500"), t("500")},
                    {n("0014"), t("C14"), t("O'Brien; --x \"q\" 大同"), t("20"), t("20")}}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LAST_ID FROM CUSTSALE_NUM "
                                       "WHERE BILL_DATE = '2011/02/19'")),
              QStringLiteral("11"));
}

} // namespace
