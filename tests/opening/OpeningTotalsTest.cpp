// The totals of a customer list, counted with the posting's amount test: an
// amount's text read as a number, above zero.

#include "dataset/ClientDataSet.h"
#include "opening/CustomerList.h"
#include "sql/NumberText.h"

#include <gtest/gtest.h>

namespace {

using dataset::ClientDataSet;
using dataset::FieldKind;

struct Customer {
    const char* receivable;
    const char* advance;
};

// The amounts as text fields, which can hold what no number column can.
OpeningTotals totalsOf(const std::vector<Customer>& customers, int firstRow = 0) {
    ClientDataSet list;
    list.setFieldDefs({{QStringLiteral("BEFORE_NOTPAY"), FieldKind::Text, 60, QString()},
                       {QStringLiteral("BEFORE_ADVPAY"), FieldKind::Text, 60, QString()}});
    list.createDataSet();
    for (const Customer& customer : customers) {
        list.append();
        list.setValue(QStringLiteral("BEFORE_NOTPAY"), QString::fromUtf8(customer.receivable));
        list.setValue(QStringLiteral("BEFORE_ADVPAY"), QString::fromUtf8(customer.advance));
        list.post();
    }
    return CustomerList(list).totals(firstRow);
}

TEST(OpeningTotals, CountAndAddOnlyTheAmountsThePostingWouldWrite) {
    const OpeningTotals totals = totalsOf({
        {"100", "abc"},    // unreadable: no receipt
        {" 2.5 ", ""},     // blanks around a number are read
        {"1e2", "-3"},     // an exponent is a number; negatives never qualify
        {"0", "0.001"},    // zero never qualifies, a tenth of a cent does
        {"12,5", "1 000"}, // a decimal comma or a group separator is unreadable
        {"", "20"},        // an advance alone
    });
    EXPECT_EQ(totals.customers, 6);
    EXPECT_EQ(totals.bills, 3);
    EXPECT_DOUBLE_EQ(totals.receivable, 202.5);
    EXPECT_EQ(totals.receipts, 2);
    EXPECT_DOUBLE_EQ(totals.advance, 20.001);
}

// Each amount that gets no document, by its reason: a negative one with its
// sum, zero, and empty (none, or a text that reads as no number).
TEST(OpeningTotals, CountTheAmountsLeftOutByReason) {
    const OpeningTotals totals = totalsOf({
        {"100", "abc"},
        {" 2.5 ", ""},
        {"1e2", "-3"},
        {"0", "0.001"},
        {"12,5", "1 000"},
        {"", "20"},
        {"-1200", "-0.5"},
        {"7", "8"},
    });
    EXPECT_EQ(totals.receivableLeftOut.negative, 1);
    EXPECT_DOUBLE_EQ(totals.receivableLeftOut.negatives.value(), -1200);
    EXPECT_EQ(totals.receivableLeftOut.zero, 1);
    EXPECT_EQ(totals.receivableLeftOut.empty, 2);
    EXPECT_EQ(totals.advanceLeftOut.negative, 2);
    EXPECT_DOUBLE_EQ(totals.advanceLeftOut.negatives.value(), -3.5);
    EXPECT_EQ(totals.advanceLeftOut.zero, 0);
    EXPECT_EQ(totals.advanceLeftOut.empty, 3);
    EXPECT_EQ(totals.customersLeftOut, 7);
    // Every amount of the list: those written and those left out.
    EXPECT_DOUBLE_EQ(totals.listedReceivable, -990.5);
    EXPECT_DOUBLE_EQ(totals.listedReceivable,
                     totals.receivable + totals.receivableLeftOut.negatives.value());
    EXPECT_DOUBLE_EQ(totals.listedAdvance, 24.501);
    EXPECT_EQ(totals.leftOut(), QStringLiteral("期初未收 負數 1 位 -1200、零 1 位、空白 2 位；"
                                               "期初預收 負數 2 位 -3.5、空白 3 位"));
    EXPECT_EQ(totals.leftOutBriefly(), QStringLiteral("7 位客戶（負數、零、空白）"));

    const OpeningTotals nothingLeftOut = totalsOf({{"1", "2"}});
    EXPECT_EQ(nothingLeftOut.customersLeftOut, 0);
    EXPECT_EQ(nothingLeftOut.leftOut(), QString());
    EXPECT_EQ(nothingLeftOut.leftOutBriefly(), QString());
}

// What a cancelled run left: the customers from the first one not reached.
TEST(OpeningTotals, FromARowOnOnlyTheRowsFromThereCount) {
    const std::vector<Customer> customers = {{"100", "5"}, {"7", "abc"}, {"", "2.5"}};
    struct Expected {
        int customers;
        double receivable;
        double advance;
        int bills;
        int receipts;
    };
    struct Case {
        int firstRow;
        Expected expected;
    };
    for (const Case& c :
         {Case{0, {3, 107, 7.5, 2, 2}}, Case{1, {2, 7, 2.5, 1, 1}}, Case{3, {0, 0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.firstRow);
        const OpeningTotals totals = totalsOf(customers, c.firstRow);
        EXPECT_EQ(totals.customers, c.expected.customers);
        EXPECT_EQ(totals.bills, c.expected.bills);
        EXPECT_DOUBLE_EQ(totals.receivable, c.expected.receivable);
        EXPECT_EQ(totals.receipts, c.expected.receipts);
        EXPECT_DOUBLE_EQ(totals.advance, c.expected.advance);
    }
}

TEST(OpeningTotals, ManyAmountsWithCentsAddUpToTheFigureOnPaper) {
    // Plain double additions end 1.9e-8 above 10000 and 0.06 below
    // 123456789000, which a general-format figure of 15 digits would show.
    const std::vector<Customer> customers(100000, Customer{"0.1", "1234567.89"});
    const OpeningTotals totals = totalsOf(customers);
    EXPECT_EQ(sql::formatGeneral(totals.receivable), QStringLiteral("10000"));
    EXPECT_EQ(sql::formatGeneral(totals.advance), QStringLiteral("123456789000"));
}

} // namespace
