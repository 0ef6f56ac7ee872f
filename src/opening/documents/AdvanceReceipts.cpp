#include "opening/documents/AdvanceReceipts.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/SuiteTables.h"
#include "opening/documents/DocumentAmounts.h"
#include "opening/documents/DocumentUse.h"
#include "opening/plan/EarlierOpening.h"
#include "sql/InsertStatement.h"

#include <algorithm>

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

AdvanceReceipts::AdvanceReceipts(const RunContext& context, std::set<QString> replaced)
    : context_(context)
    , replaced_(std::move(replaced)) {}

QString AdvanceReceipts::numberAt(int position) const {
    return opening::documentNumber(context_.baseDate, position);
}

QString AdvanceReceipts::numberOf(const ReceiptRow& row) {
    return row.front().value.asText();
}

// Only a posting writes opening receipts, and only one posting runs at a
// time: the receipts are read once, when the first is about to be written,
// and the run adds its own. The tests compare texts as the database compares
// them, trailing blanks aside.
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
        const QString number =
            comparableText(query.fieldByName(QStringLiteral("MASTERBILLID")).asText());
        receipts.holder.emplace(number, customer);
        if (!query.fieldByName(QStringLiteral("BILL_DATE")).asText().isEmpty())
            receipts.dated.emplace(customer, number);
    }
    return known_.emplace(std::move(receipts));
}

// An advance above zero of a customer without a dated opening receipt that
// stays.
bool AdvanceReceipts::owed(const CustomerRow& customer) {
    if (!qualifies(customer.advance))
        return false;
    const auto [begin, end] = openingReceipts().dated.equal_range(comparableText(customer.id));
    return std::all_of(begin, end,
                       [this](const auto& receipt) { return replaced_.contains(receipt.second); });
}

// One number, one receipt: the position's, unless a receipt of another
// customer's, or one of the customer's that stays, holds it.
QString AdvanceReceipts::numberFor(const QString& customer, int position) {
    QString number = numberAt(position);
    const auto held = openingReceipts().holder.find(number);
    if (held == openingReceipts().holder.end() ||
        (held->second == customer && replaced_.contains(number)))
        return number;
    return freeNumber(customer);
}

// The first number after the list's positions that no opening receipt
// holds, the same for the customer each time it asks.
QString AdvanceReceipts::freeNumber(const QString& customer) {
    if (const auto given = freeTaken_.find(customer); given != freeTaken_.end())
        return given->second;
    const auto& holder = openingReceipts().holder;
    for (std::int64_t counter = context_.customers.count() + 1;; ++counter) {
        QString number = opening::documentNumber(context_.baseDate, counter);
        const bool given =
            std::any_of(freeTaken_.begin(), freeTaken_.end(),
                        [&number](const auto& taken) { return taken.second == number; });
        if (!holder.contains(number) && !given)
            return freeTaken_.emplace(customer, number).first->second;
    }
}

std::optional<QString> AdvanceReceipts::write(const CustomerRow& customer, int position) {
    std::optional<ReceiptRow> receipt = due(customer, position);
    if (!receipt)
        return std::nullopt;
    insert(*receipt);
    written(customer, *receipt);
    return numberOf(*receipt);
}

std::optional<ReceiptRow> AdvanceReceipts::due(const CustomerRow& customer, int position) {
    if (!owed(customer))
        return std::nullopt;
    return row(customer, numberFor(comparableText(customer.id), position));
}

void AdvanceReceipts::written(const CustomerRow& customer, const ReceiptRow& row) {
    const QString key = comparableText(customer.id);
    const QString number = numberOf(row);
    openingReceipts(); // read again when forgotten: the written one is among them then
    known_->dated.emplace(key, number);
    known_->holder.insert_or_assign(number, key);
    replaced_.erase(number);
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
                       .advance = carried(customer),
                       .user = context_.dataModule.current_user_id,
                       .host = context_.dataModule.LocalIP(),
                       .now = opening::stampText(QDateTime::currentDateTime())});
}

double AdvanceReceipts::carried(const CustomerRow& customer) const {
    return AmountRule::of(context_.dataModule.SysParams).carried(customer.advance);
}

PostingSummary::Document AdvanceReceipts::document(const CustomerRow& customer,
                                                   const QString& number) const {
    const double cash = carried(customer);
    return {.kind = PostingSummary::Document::Kind::Receipt,
            .number = number,
            .customer = customer.id,
            .name = customer.name,
            .opening = customer.advance,
            .carried = cash,
            .net = cash,
            .total = cash};
}

// The row with the stamp made of its values.
void AdvanceReceipts::insert(ReceiptRow row) {
    sql::SQLQuery& query = context_.query;
    std::vector<Value> values;
    for (const ReceiptColumn& column : row)
        values.push_back(column.value);
    const QString stamp = document_use::receiptStampOf(query, values);
    for (ReceiptColumn& column : row) {
        if (document_use::stampColumn() == QLatin1String(column.name))
            column.value = stamp;
    }
    query.setSql(sql::insertStatement(suite_tables::receipts, namesOf(row)));
    for (const ReceiptColumn& column : row)
        query.setParam(QLatin1String(column.name), column.value);
    query.execSql();
}
