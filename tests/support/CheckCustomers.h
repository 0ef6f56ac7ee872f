#pragma once

#include "Customers.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"

#include <QLatin1String>
#include <gtest/gtest.h>

namespace testing_support {

/// What the tests of "檢查" check: five customers, the counter of the base
/// date at 7 and an earlier posting's bill. The database refuses C02's bill
/// as too long for a column, a trigger refuses C03's bill line after its master row was
/// written, and another refuses C04's receipt.
inline void insertCheckCustomers(TestDatabase& db) {
    insertCustomers(
        db, {{.id = "C01", .name = "one", .receivable = 100, .advance = 10},
             {.id = "C02", .name = "two", .receivable = 200, .billRefused = true},
             {.id = "C03", .name = "three", .receivable = 300},
             {.id = "C04", .name = "four", .receivable = 420, .advance = 40, .taxFlag = "1"},
             {.id = "C05", .name = "five", .receivable = 0, .advance = 0}});
    db.runScript(QStringLiteral("INSERT INTO CUSTSALE_NUM VALUES ('2011/02/19', 7, '2011/02/19');\n"
                                "INSERT INTO CUSTSALE_MASTER (MASTERBILLID, CUST_CORP_ID) "
                                "VALUES ('0201001010001', 'OLD');\n"
                                "CREATE EXCEPTION LINE_REFUSED 'line refused';\n"
                                "CREATE EXCEPTION RECEIPT_REFUSED 'receipt refused';\n"));
    db.execute(QStringLiteral("CREATE TRIGGER REFUSE_LINE FOR CUSTSALE_DETAIL BEFORE INSERT "
                              "AS BEGIN IF (NEW.CUST_CORP_ID = 'C03') THEN EXCEPTION "
                              "LINE_REFUSED; END"));
    db.execute(QStringLiteral("CREATE TRIGGER REFUSE_RECEIPT FOR REC_MASTER BEFORE INSERT "
                              "AS BEGIN IF (NEW.CUST_CORP_ID = 'C04') THEN EXCEPTION "
                              "RECEIPT_REFUSED; END"));
}

/// Every row that a posting writes or moves: bills, their lines, receipts,
/// products and the date's counters, to show that a run left them as they were.
inline std::vector<TextRow> everythingAPostingTouches(TestDatabase& db) {
    return db.query(
        QStringLiteral("SELECT 'bill', MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_MASTER UNION ALL "
                       "SELECT 'line', MASTERBILLID, CUST_CORP_ID FROM CUSTSALE_DETAIL UNION ALL "
                       "SELECT 'receipt', MASTERBILLID, CUST_CORP_ID FROM REC_MASTER UNION ALL "
                       "SELECT 'product', PROD_ID, PROD_NAME FROM PRODUCT UNION ALL "
                       "SELECT 'counter', BILL_DATE, LAST_ID FROM CUSTSALE_NUM ORDER BY 1, 2"));
}

/// The tests of "檢查", with or without the window: the customers above on a
/// fresh database and a program folder that points at it.
class CheckFixture : public ::testing::Test {
protected:
    CheckFixture() { insertCheckCustomers(db); }

    std::vector<TextRow> rows(const char* statement) { return db.query(QLatin1String(statement)); }
    std::vector<TextRow> everythingAPostingTouches() {
        return testing_support::everythingAPostingTouches(db);
    }

    TestDatabase db;
    ProgramFolder folder{db};
};

} // namespace testing_support
