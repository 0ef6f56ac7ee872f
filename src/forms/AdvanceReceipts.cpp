// Advance receipts: a customer's opening advance as one receipt in REC_MASTER,
// numbered "0" + base date + the customer's position in the list.

#include "datamod/TSimpleDataMod.h"
#include "forms/OpeningTotals.h"
#include "forms/TFormVantrel.h"
#include "sql/DatabaseError.h"
#include "sql/InsertStatement.h"

namespace {

using sql::Value;

// Columns of the receipt in the order the insert names them.
const char* const receiptColumns[] = {
    "MASTERBILLID", "BILL_DATE",      "PAY_DATE",      "EMPLOYEE_ID", "EMPLOYEE_NAME",  "DEPART_ID",
    "CUST_CORP_ID", "CUST_CORP_NAME", "MONTHCASH_DIS", "PRE_PAY",     "INI_DATE",       "END_DATE",
    "TOT_NPAY",     "TOTAL_PLUS",     "CASH_AMT",      "BANK_IO",     "PAGE_AMT",       "TAKE_PRE",
    "TOT_DISCOUNT", "TOT_PATCH",      "OVER_PAY",      "REMARK",      "TOT_PATCHEDAMT", "PROJ_ID",
    "AGREE_YN",     "CHG_DATETIME",   "CHG_USER",      "CHG_HOST",    "CR_DATETIME",    "CR_USER",
    "CR_HOST",      "WUID",
};

QString receiptInsert() {
    QStringList columns;
    for (const char* column : receiptColumns)
        columns.append(QLatin1String(column));
    return sql::insertStatement(QStringLiteral("REC_MASTER"), columns);
}

} // namespace

QString TFormVantrel::receiptNumber(int position) const {
    return u'0' + baseDate().toString(QStringLiteral("yyyyMMdd")) +
           QString::asprintf("%.4d", position);
}

// Both tests of a receipt in one read, one round trip where two would each
// wait for the answer: whether the customer has an opening receipt already (its
// first one holds a bill date), and whether the customer's number is held.
void TFormVantrel::readReceiptTests(const QString& number, const Value& customer) {
    SQLQuery1.setSql(QStringLiteral(
        "SELECT (SELECT FIRST 1 BILL_DATE FROM REC_MASTER "
        "WHERE CUST_CORP_ID = :CUST_CORP_ID AND MASTERBILLID LIKE '0%') AS OPENING_DATE, "
        "IIF(EXISTS(SELECT 1 FROM REC_MASTER WHERE MASTERBILLID = :MASTERBILLID), 1, 0) AS TAKEN, "
        "(SELECT FIRST 1 CUST_CORP_ID FROM REC_MASTER WHERE MASTERBILLID = :HELD_NUMBER) "
        "AS HOLDER FROM RDB$DATABASE"));
    SQLQuery1.setParam(QStringLiteral("CUST_CORP_ID"), customer);
    SQLQuery1.setParam(QStringLiteral("MASTERBILLID"), number);
    SQLQuery1.setParam(QStringLiteral("HELD_NUMBER"), number);
    SQLQuery1.open();
}

bool TFormVantrel::hasOpeningReceipt() const {
    return !SQLQuery1.fieldByName(QStringLiteral("OPENING_DATE")).asText().isEmpty();
}

// A number is a customer's position in today's list; customers added since an
// earlier posting that left its receipts shift the positions, so a number may
// belong to another customer's receipt already. One number, one receipt.
void TFormVantrel::refuseTakenReceiptNumber(const QString& number, const Value& customer) const {
    if (SQLQuery1.fieldByName(QStringLiteral("TAKEN")).asWholeNumber(0) == 0)
        return;
    throw sql::DatabaseError(QStringLiteral("預收單號 %1 已屬於客戶 %2，客戶 %3 的期初預收未開立。")
                                 .arg(number,
                                      SQLQuery1.fieldByName(QStringLiteral("HOLDER")).asText(),
                                      customer.asText()));
}

bool TFormVantrel::writeAdvanceReceipt(int position) {
    const Value advance = ClientDataSet1.value(QStringLiteral("BEFORE_ADVPAY"));
    if (!qualifies(advance))
        return false;
    const Value customer = ClientDataSet1.value(QStringLiteral("CORP_ID"));
    const QString number = receiptNumber(position);
    readReceiptTests(number, customer);
    if (hasOpeningReceipt())
        return false;
    refuseTakenReceiptNumber(number, customer);

    const QString date = baseDateText();
    const QString host = dataModule_->LocalIP();
    const QString user = dataModule_->current_user_id;
    const QString now = timeStamp();
    const Value zero(0.0);
    const Value values[] = {
        number,   date,       date,     "SYSDBA",
        "SYSDBA", "",         customer, ClientDataSet1.value(QStringLiteral("CORP_NAME")),
        zero,     zero,       date,     date,
        zero,     zero,       advance,  zero,
        zero,     zero,       zero,     zero,
        advance,  "期初預收", zero,     "",
        "Y",      now,        user,     host,
        now,      user,       host,     "",
    };
    static_assert(std::size(values) == std::size(receiptColumns));

    SQLQuery1.setSql(receiptInsert());
    for (std::size_t i = 0; i < std::size(receiptColumns); ++i)
        SQLQuery1.setParam(QLatin1String(receiptColumns[i]), values[i]);
    SQLQuery1.execSql();
    return true;
}
