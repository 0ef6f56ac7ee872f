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

// What a receipt's row is made of.
struct ReceiptValues {
    QString number;
    QString date;
    Value customer;
    Value name;
    Value advance;
    QString user;
    QString host;
    QString now;
};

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

// An advance above zero of a customer without a dated opening receipt.
bool AdvanceReceipts::owed() {
    return qualifies(context_.customer("BEFORE_ADVPAY")) &&
           !openingReceipts().customers.contains(comparable(context_.customer("CORP_ID")));
}

bool AdvanceReceipts::write(int position) {
    if (!owed())
        return false;
    const QString number = numberAt(position);
    refuseTakenNumber(number, context_.customer("CORP_ID").asText());
    insert(row(number));
    written(position);
    return true;
}

std::optional<ReceiptRow> AdvanceReceipts::due(int position) {
    if (!owed())
        return std::nullopt;
    const QString number = numberAt(position);
    if (openingReceipts().holder.contains(number))
        return std::nullopt;
    return row(number);
}

void AdvanceReceipts::written(int position) {
    const QString key = comparable(context_.customer("CORP_ID"));
    known_->customers.insert(key);
    known_->holder.emplace(numberAt(position), key);
}

QStringList AdvanceReceipts::columns() {
    static const QStringList names = namesOf(receiptRow({}));
    return names;
}

ReceiptRow AdvanceReceipts::row(const QString& number) const {
    return receiptRow({.number = number,
                       .date = opening::dateText(context_.baseDate),
                       .customer = context_.customer("CORP_ID"),
                       .name = context_.customer("CORP_NAME"),
                       .advance = context_.customer("BEFORE_ADVPAY"),
                       .user = context_.dataModule.current_user_id,
                       .host = context_.dataModule.LocalIP(),
                       .now = opening::stampText(QDateTime::currentDateTime())});
}

void AdvanceReceipts::insert(const ReceiptRow& row) {
    sql::SQLQuery& query = context_.query;
    query.setSql(sql::insertStatement(QStringLiteral("REC_MASTER"), namesOf(row)));
    for (const ReceiptColumn& column : row)
        query.setParam(QLatin1String(column.name), column.value);
    query.execSql();
}
