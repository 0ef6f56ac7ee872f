/*
 * Writes an opening receipt into REC_MASTER for the customer whose values the context gives. write
 * works in a fixed order: the advance, the number, one read that answers both tests, then the
 * insert. All statements run on the context's one query, so the answers must be used before insert
 * replaces them. A result of false means that no advance qualified or that the receipt exists
 * already; a number that is taken ends in PostingRefused.
 */
#include "forms/AdvanceReceipts.h"

#include "datamod/DocumentNumber.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/OpeningDocuments.h"
#include "forms/OpeningTotals.h"
#include "forms/PostingRefused.h"
#include "sql/InsertStatement.h"

namespace {

using sql::Value;

// The name serves as the column and as the parameter its value is bound to, so statement and
// values come from one list.
struct ReceiptColumn {
    const char* name;
    Value value;
};

QString insertOf(const std::vector<ReceiptColumn>& row) {
    QStringList columns;
    for (const ReceiptColumn& column : row)
        columns.append(QLatin1String(column.name));
    return sql::insertStatement(QStringLiteral("REC_MASTER"), columns);
}

} // namespace

AdvanceReceipts::AdvanceReceipts(const PostingContext& context)
    : context_(context) {}

QString AdvanceReceipts::numberAt(int position) const {
    return documentNumber(opening::flag(), numberDateDigits(context_.baseDate), position);
}

// Both tests of a receipt in one read, one round trip where two would each
// wait for the answer: whether the customer has an opening receipt already (its
// first one holds a bill date), and whether the customer's number is held.
void AdvanceReceipts::readTests(const QString& number, const Value& customer) {
    sql::SQLQuery& query = context_.query;
    // RDB$DATABASE holds exactly one row, so one row comes back even when no receipt matches.
    // TAKEN is asked apart from HOLDER because a receipt without a customer would leave HOLDER
    // null although the number is held.
    query.setSql(QStringLiteral("SELECT (SELECT FIRST 1 BILL_DATE FROM REC_MASTER "
                                "WHERE CUST_CORP_ID = :CUST_CORP_ID AND %1) AS OPENING_DATE, "
                                "IIF(EXISTS(SELECT 1 FROM REC_MASTER WHERE MASTERBILLID = "
                                ":MASTERBILLID), 1, 0) AS TAKEN, "
                                "(SELECT FIRST 1 CUST_CORP_ID FROM REC_MASTER WHERE MASTERBILLID = "
                                ":HELD_NUMBER) AS HOLDER FROM RDB$DATABASE")
                     .arg(opening::numberCondition()));
    query.setParam(QStringLiteral("CUST_CORP_ID"), customer);
    query.setParam(QStringLiteral("MASTERBILLID"), number);
    query.setParam(QStringLiteral("HELD_NUMBER"), number);
    query.open();
}

bool AdvanceReceipts::hasOpeningReceipt() const {
    // OPENING_DATE is null when the customer has no opening receipt, which counts as empty text
    // here. Valid only between readTests and the next statement on the query.
    return !context_.query.fieldByName(QStringLiteral("OPENING_DATE")).asText().isEmpty();
}

// A number is a customer's position in today's list; customers added since an
// earlier posting that left its receipts shift the positions, so a number may
// belong to another customer's receipt already. One number, one receipt.
void AdvanceReceipts::refuseTakenNumber(const QString& number, const Value& customer) const {
    const sql::SQLQuery& query = context_.query;
    if (query.fieldByName(QStringLiteral("TAKEN")).asWholeNumber(0) == 0)
        return;
    throw PostingRefused(
        QStringLiteral("預收單號 %1 已屬於客戶 %2，客戶 %3 的期初預收未開立。")
            .arg(number, query.fieldByName(QStringLiteral("HOLDER")).asText(), customer.asText()));
}

bool AdvanceReceipts::write(int position) {
    const Value advance = context_.customer("BEFORE_ADVPAY");
    // Tested first, so a customer without a qualifying advance costs no read of the receipts.
    if (!qualifies(advance))
        return false;
    const Value customer = context_.customer("CORP_ID");
    const QString number = numberAt(position);
    readTests(number, customer);
    if (hasOpeningReceipt())
        return false;
    // Must follow hasOpeningReceipt: a customer already posted may hold this very number and would
    // otherwise be refused instead of skipped.
    refuseTakenNumber(number, customer);
    insert(number, customer, advance);
    return true;
}

void AdvanceReceipts::insert(const QString& number, const Value& customer, const Value& advance) {
    const QString date = opening::dateText(context_.baseDate);
    const QString host = context_.dataModule.LocalIP();
    const QString user = context_.dataModule.current_user_id;
    // Taken once, so the created and changed stamps of the new row are equal.
    const QString now = opening::stampText(QDateTime::currentDateTime());
    const Value zero(0.0);
    // The advance goes in twice, as cash received and as overpayment: 500 gives CASH_AMT 500 and
    // OVER_PAY 500, with the other amounts zero.
    const std::vector<ReceiptColumn> row = {
        {"MASTERBILLID", number},    {"BILL_DATE", date},
        {"PAY_DATE", date},          {"EMPLOYEE_ID", "SYSDBA"},
        {"EMPLOYEE_NAME", "SYSDBA"}, {"DEPART_ID", ""},
        {"CUST_CORP_ID", customer},  {"CUST_CORP_NAME", context_.customer("CORP_NAME")},
        {"MONTHCASH_DIS", zero},     {"PRE_PAY", zero},
        {"INI_DATE", date},          {"END_DATE", date},
        {"TOT_NPAY", zero},          {"TOTAL_PLUS", zero},
        {"CASH_AMT", advance},       {"BANK_IO", zero},
        {"PAGE_AMT", zero},          {"TAKE_PRE", zero},
        {"TOT_DISCOUNT", zero},      {"TOT_PATCH", zero},
        {"OVER_PAY", advance},       {"REMARK", "期初預收"},
        {"TOT_PATCHEDAMT", zero},    {"PROJ_ID", ""},
        {"AGREE_YN", "Y"},           {"CHG_DATETIME", now},
        {"CHG_USER", user},          {"CHG_HOST", host},
        {"CR_DATETIME", now},        {"CR_USER", user},
        {"CR_HOST", host},           {"WUID", ""},
    };
    sql::SQLQuery& query = context_.query;
    // From here on the answers of readTests are gone. The text must be set before the parameters,
    // which belong to it.
    query.setSql(insertOf(row));
    for (const ReceiptColumn& column : row)
        query.setParam(QLatin1String(column.name), column.value);
    query.execSql();
}
