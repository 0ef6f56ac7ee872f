#include "opening/AdvanceReceipts.h"

#include "datamod/DocumentNumber.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/PostingRefused.h"
#include "sql/InsertStatement.h"

namespace {

using sql::Value;

// A text as an equality of the database sees it: trailing blanks do not
// count.
QString comparable(const Value& value) {
    QString text = value.asText();
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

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

// Only a posting writes opening receipts, and only one posting runs at a
// time: the receipts are read once, when the first is about to be written,
// after any deletion of an earlier posting's, and the run adds its own. The
// tests compare texts as the database compares them, trailing blanks aside.
const AdvanceReceipts::OpeningReceipts& AdvanceReceipts::openingReceipts() {
    if (known_)
        return *known_;
    sql::SQLQuery& query = context_.query;
    query.setSql(QStringLiteral("SELECT MASTERBILLID, CUST_CORP_ID, BILL_DATE FROM REC_MASTER "
                                "WHERE %1")
                     .arg(opening::numberCondition()));
    query.open();
    OpeningReceipts receipts;
    for (query.first(); !query.eof(); query.next()) {
        const QString customer = comparable(query.fieldByName(QStringLiteral("CUST_CORP_ID")));
        receipts.holder.emplace(comparable(query.fieldByName(QStringLiteral("MASTERBILLID"))),
                                customer);
        if (!query.fieldByName(QStringLiteral("BILL_DATE")).asText().isEmpty())
            receipts.customers.insert(customer);
    }
    return known_.emplace(std::move(receipts));
}

// A number is a customer's position in today's list; customers added since an
// earlier posting that left its receipts shift the positions, so a number may
// belong to another customer's receipt already. One number, one receipt.
void AdvanceReceipts::refuseTakenNumber(const QString& number, const QString& customer) {
    const auto held = openingReceipts().holder.find(number);
    if (held == openingReceipts().holder.end())
        return;
    throw PostingRefused(QStringLiteral("預收單號 %1 已屬於客戶 %2，客戶 %3 的期初預收未開立。")
                             .arg(number, held->second, customer));
}

bool AdvanceReceipts::write(int position) {
    const Value advance = context_.customer("BEFORE_ADVPAY");
    if (!qualifies(advance))
        return false;
    const Value customer = context_.customer("CORP_ID");
    const QString key = comparable(customer);
    if (openingReceipts().customers.contains(key))
        return false;
    const QString number = numberAt(position);
    refuseTakenNumber(number, customer.asText());
    insert(number, customer, advance);
    known_->customers.insert(key);
    known_->holder.emplace(number, key);
    return true;
}

void AdvanceReceipts::insert(const QString& number, const Value& customer, const Value& advance) {
    const QString date = opening::dateText(context_.baseDate);
    const QString host = context_.dataModule.LocalIP();
    const QString user = context_.dataModule.current_user_id;
    const QString now = opening::stampText(QDateTime::currentDateTime());
    const Value zero(0.0);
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
    query.setSql(insertOf(row));
    for (const ReceiptColumn& column : row)
        query.setParam(QLatin1String(column.name), column.value);
    query.execSql();
}
