#include "opening/AdvanceReceipts.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/EarlierOpening.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/PostingRefused.h"
#include "opening/SuiteTables.h"
#include "sql/InsertStatement.h"

namespace {

using sql::Value;

// What a receipt's row is made of.
struct ReceiptValues {
    QString number;
    QString date;
    QString customer;
    Value name;
    double advance;
    QString user;
    QString host;
    QString now;
};

// The employee columns carry the suite's fixed "SYSDBA", not the clerk: the
// suite's receipt windows list opening receipts under that employee, and the
// documents record no user of the workstation.
ReceiptRow receiptRow(const ReceiptValues& values) {
    const QString& date = values.date;
    const Value zero(0.0);
    return {
        {"MASTERBILLID", values.number},
        {"BILL_DATE", date},
        {"PAY_DATE", date},
        {"EMPLOYEE_ID", "SYSDBA"},
        {"EMPLOYEE_NAME", "SYSDBA"},
        {"DEPART_ID", ""},
        {"CUST_CORP_ID", values.customer},
        {"CUST_CORP_NAME", values.name},
        {"MONTHCASH_DIS", zero},
        {"PRE_PAY", zero},
        {"INI_DATE", date},
        {"END_DATE", date},
        {"TOT_NPAY", zero},
        {"TOTAL_PLUS", zero},
        {"CASH_AMT", values.advance},
        {"BANK_IO", zero},
        {"PAGE_AMT", zero},
        {"TAKE_PRE", zero},
        {"TOT_DISCOUNT", zero},
        {"TOT_PATCH", zero},
        {"OVER_PAY", values.advance},
        {"REMARK", "期初預收"},
        {"TOT_PATCHEDAMT", zero},
        {"PROJ_ID", ""},
        {"AGREE_YN", "Y"},
        {"CHG_DATETIME", values.now},
        {"CHG_USER", values.user},
        {"CHG_HOST", values.host},
        {"CR_DATETIME", values.now},
        {"CR_USER", values.user},
        {"CR_HOST", values.host},
        {"WUID", ""},
    };
}

QStringList namesOf(const ReceiptRow& row) {
    QStringList columns;
    for (const ReceiptColumn& column : row)
        columns.append(QLatin1String(column.name));
    return columns;
}

// A customer without a name gets a receipt without one.
Value nameOf(const CustomerRow& customer) {
    return customer.name.isNull() ? Value() : Value(customer.name);
}

} // namespace

AdvanceReceipts::AdvanceReceipts(const RunContext& context)
    : context_(context) {}

QString AdvanceReceipts::numberAt(int position) const {
    return opening::documentNumber(context_.baseDate, position);
}

// Only a posting writes opening receipts, and only one posting runs at a
// time: the receipts are read once, when the first is about to be written,
// after any deletion of an earlier posting's, and the run adds its own. The
// tests compare texts as the database compares them, trailing blanks aside.
const AdvanceReceipts::OpeningReceipts& AdvanceReceipts::openingReceipts() {
    if (known_)
        return *known_;
    sql::SQLQuery& query = context_.query;
    query.setSql(QStringLiteral("SELECT MASTERBILLID, CUST_CORP_ID, BILL_DATE FROM %1 WHERE %2")
                     .arg(suite_tables::receipts, opening::numberCondition()));
    query.open();
    OpeningReceipts receipts;
    for (query.first(); !query.eof(); query.next()) {
        const QString customer =
            comparableText(query.fieldByName(QStringLiteral("CUST_CORP_ID")).asText());
        receipts.holder.emplace(
            comparableText(query.fieldByName(QStringLiteral("MASTERBILLID")).asText()), customer);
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

// An advance above zero of a customer without a dated opening receipt.
bool AdvanceReceipts::owed(const CustomerRow& customer) {
    return qualifies(customer.advance) &&
           !openingReceipts().customers.contains(comparableText(customer.id));
}

bool AdvanceReceipts::write(const CustomerRow& customer, int position) {
    if (!owed(customer))
        return false;
    const QString number = numberAt(position);
    refuseTakenNumber(number, customer.id);
    insert(row(customer, number));
    written(customer, position);
    return true;
}

std::optional<ReceiptRow> AdvanceReceipts::due(const CustomerRow& customer, int position) {
    if (!owed(customer))
        return std::nullopt;
    const QString number = numberAt(position);
    if (openingReceipts().holder.contains(number))
        return std::nullopt;
    return row(customer, number);
}

bool AdvanceReceipts::refuses(const CustomerRow& customer, int position) {
    return owed(customer) && openingReceipts().holder.contains(numberAt(position));
}

void AdvanceReceipts::written(const CustomerRow& customer, int position) {
    const QString key = comparableText(customer.id);
    openingReceipts(); // read again when forgotten: the written one is among them then
    known_->customers.insert(key);
    known_->holder.emplace(numberAt(position), key);
}

QStringList AdvanceReceipts::columns() {
    static const QStringList names = namesOf(receiptRow({}));
    return names;
}

ReceiptRow AdvanceReceipts::row(const CustomerRow& customer, const QString& number) const {
    return receiptRow({.number = number,
                       .date = opening::dateText(context_.baseDate),
                       .customer = customer.id,
                       .name = nameOf(customer),
                       .advance = customer.advance,
                       .user = context_.dataModule.current_user_id,
                       .host = context_.dataModule.LocalIP(),
                       .now = opening::stampText(QDateTime::currentDateTime())});
}

void AdvanceReceipts::insert(const ReceiptRow& row) {
    sql::SQLQuery& query = context_.query;
    query.setSql(sql::insertStatement(suite_tables::receipts, namesOf(row)));
    for (const ReceiptColumn& column : row)
        query.setParam(QLatin1String(column.name), column.value);
    query.execSql();
}
