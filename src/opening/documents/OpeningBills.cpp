#include "opening/documents/OpeningBills.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "opening/PostingRefused.h"
#include "opening/SuiteTables.h"
#include "opening/documents/BillTotals.h"
#include "opening/documents/DocumentAmounts.h"
#include "opening/documents/DocumentUse.h"
#include "opening/documents/PlaceholderProduct.h"
#include "opening/store/DocumentBatch.h"
#include "sql/DatabaseError.h"

#include <optional>

using sql::Value;

OpeningBills::OpeningBills(const RunContext& context, NumberSource nextNumber)
    : context_(context)
    , nextNumber_(std::move(nextNumber))
    , writer_(context.dataModule, context.bill, context.observer) {}

QString OpeningBills::build(const CustomerRow& customer, const std::optional<QString>& firstTry) {
    QString number = openFreshBill(firstTry);
    fill(customer, number, ProductRow::of(context_.query));
    return number;
}

OpeningBills::Prepared OpeningBills::prepare(const CustomerRow& customer) {
    if (!product_)
        product_ = readPlaceholderProduct(context_.query);
    const QString number = nextNumber_();
    openEmptyBuffers(number);
    fill(customer, number, *product_);
    return {.document = writtenBill(customer, number),
            .rows = DocumentBatch::capture(context_.bill)};
}

void OpeningBills::fill(const CustomerRow& customer, const QString& number,
                        const ProductRow& product) {
    context_.bill.master.append();
    fillMaster(customer, number);
    context_.bill.lines.append();
    fillLine(customer, product);
    context_.bill.lines.post();
    calcOpeningBillTotals(context_.bill, BillTaxCode::of(customer.taxFlag).code,
                          context_.dataModule);
    context_.bill.master.post();
}

PostingSummary::BillOutcome OpeningBills::post(const CustomerRow& customer,
                                               const std::optional<QString>& firstTry) {
    const QString number = build(customer, firstTry);
    stamp();
    if (!writer_.save(storedUnder()))
        return PostingSummary::RefusedBill{.customer = customer.id,
                                           .number = number,
                                           .name = customer.name,
                                           .receivable = customer.receivable,
                                           .reason = writer_.refusal()};
    return writtenBill(customer, number);
}

// The bill in the buffers, with the totals as its master row's columns
// receive them.
PostingSummary::Document OpeningBills::writtenBill(const CustomerRow& customer,
                                                   const QString& number) const {
    const auto total = [this](const char* field) {
        return context_.bill.master.value(QLatin1String(field)).asNumber(0);
    };
    const double carried = context_.bill.lines.value(QStringLiteral("AMT")).asNumber(0);
    return {.kind = PostingSummary::Document::Kind::Bill,
            .number = number,
            .customer = customer.id,
            .name = customer.name,
            .opening = customer.receivable,
            .carried = carried,
            .net = total("TOTAL_NETAMT"),
            .tax = total("TOTAL_TAXAMT"),
            .total = total("TOTAL_TOTAMT")};
}

void OpeningBills::write() {
    stamp();
    writer_.write(storedUnder());
}

// The stamp of the bill in the buffers, made of the values it is stored
// with, into its master row. Values that the server cannot take for their
// columns make no stamp: storing them meets the same refusal, in the bill
// writer's words for the clerk.
void OpeningBills::stamp() {
    const BillRows rows = DocumentBatch::capture(context_.bill);
    QString made;
    try {
        made = document_use::billStampOf(context_.query, rows.master, rows.line);
    } catch (const sql::DatabaseError&) {
        return;
    }
    dataset::ClientDataSet& master = context_.bill.master;
    master.edit();
    master.setValue(document_use::stampColumn(), made);
    master.post();
}

// A free number holds no bill and no line; stock changes under it are
// stale rows that storing the bill deletes.
BillWriter::Stored OpeningBills::storedUnder() const {
    return stockChangesUnderNumber_ ? BillWriter::Stored::Unknown : BillWriter::Stored::Nothing;
}

// A counter that lags behind the bills of its date would hand out a number
// that is in use; the posting never overwrites a bill it did not write, so it
// draws on until a number is free. It cannot pass over more numbers
// than the date has in use: more means a counter that does not advance.
QString OpeningBills::openFreshBill(const std::optional<QString>& firstTry) {
    const QString date = opening::dateText(context_.baseDate);
    std::optional<std::int64_t> inUse;
    if (firstTry && numberIsFree(*firstTry)) {
        openEmptyBuffers(*firstTry);
        return *firstTry;
    }
    for (std::int64_t passedOver = 0;; ++passedOver) {
        QString number = nextNumber_();
        if (numberIsFree(number)) {
            openEmptyBuffers(number);
            return number;
        }
        if (!inUse)
            inUse = openingNumbersInUse();
        if (passedOver >= *inUse)
            throw PostingRefused(
                QStringLiteral("%3 的 %1 計數器給出的單號都已使用（已略過 %2 個），"
                               "計數器沒有前進，請檢查 %3。")
                    .arg(date)
                    .arg(passedOver + 1)
                    .arg(suite_tables::billCounters));
    }
}

// The bill numbers of the base date with the opening flag that sales bills
// or their lines hold.
std::int64_t OpeningBills::openingNumbersInUse() {
    sql::SQLQuery& query = context_.query;
    query.setSql(
        QStringLiteral("SELECT COUNT(*) AS IN_USE FROM (SELECT MASTERBILLID FROM %1 "
                       "WHERE MASTERBILLID STARTING WITH :MASTER_PREFIX UNION SELECT MASTERBILLID "
                       "FROM %2 WHERE MASTERBILLID STARTING WITH :LINE_PREFIX)")
            .arg(suite_tables::salesBills, suite_tables::salesBillLines));
    const QString prefix = opening::numberPrefix(context_.baseDate);
    query.setParam(QStringLiteral("MASTER_PREFIX"), prefix);
    query.setParam(QStringLiteral("LINE_PREFIX"), prefix);
    query.open();
    return query.fieldByName(QStringLiteral("IN_USE")).asWholeNumber(0);
}

// Whether no sales bill and no line holds the number, asked together with the
// read of the placeholder product that the line will copy from the query;
// notes whether stale stock changes lie under it.
bool OpeningBills::numberIsFree(const QString& number) {
    sql::SQLQuery& query = context_.query;
    readPlaceholderProductBeside(query, number);
    stockChangesUnderNumber_ =
        query.fieldByName(QStringLiteral("CHANGE_ROWS")).asWholeNumber(0) > 0;
    return query.fieldByName(QStringLiteral("BILL_ROWS")).asWholeNumber(0) == 0 &&
           query.fieldByName(QStringLiteral("LINE_ROWS")).asWholeNumber(0) == 0;
}

// The buffers as their SELECTs of a free number would open them: empty, on
// their fields.
void OpeningBills::openEmptyBuffers(const QString& number) {
    const auto openEmpty = [&number](dataset::ClientDataSet& buffer, QLatin1String table) {
        buffer.close();
        buffer.setCommandText(
            QStringLiteral("SELECT * FROM %1 WHERE MASTERBILLID = :MASTERBILLID").arg(table));
        buffer.setParam(QStringLiteral("MASTERBILLID"), number);
        buffer.createDataSet();
    };
    openEmpty(context_.bill.master, suite_tables::salesBills);
    openEmpty(context_.bill.lines, suite_tables::salesBillLines);
}

void OpeningBills::fillMaster(const CustomerRow& customer, const QString& number) {
    const auto set = [this](const char* field, const Value& value) {
        context_.bill.master.setValue(QLatin1String(field), value);
    };
    const TSimpleDataMod& dataModule = context_.dataModule;
    const TSysParams& params = dataModule.SysParams;
    const QString date = opening::dateText(context_.baseDate);
    set("BILL_DATE", date);
    set("ACC_DATE", date);
    set("MASTERBILLID", number);
    set("CUST_CORP_ID", customer.id);
    set("CUST_CORP_NAME", customer.name);
    set("MONEY_ID", params.in_money_id);
    set("AGREE_YN", "Y");
    set("FLAG", opening::billKind());
    set("FLAG_ID", opening::flag());
    set("STOCK_ID", params.main_stockid);
    set("CUST_CORP_IDAC", customer.parent);
    set("TAX_FLAG", QString::number(BillTaxCode::of(customer.taxFlag).code));
    set("PRICE_NO", 1);
    set("EMPLOYEE_ID", dataModule.current_user_id);
}

void OpeningBills::fillLine(const CustomerRow& customer, const ProductRow& product) {
    const auto master = [this](const char* field) {
        return context_.bill.master.value(QLatin1String(field)).asText();
    };
    const auto copied = [&product](const char* field) { return product.text(field); };
    const auto set = [this](const char* field, const Value& value) {
        context_.bill.lines.setValue(QLatin1String(field), value);
    };
    const QDateTime now = QDateTime::currentDateTime();
    const Value amount = AmountRule::of(context_.dataModule.SysParams).carried(customer.receivable);
    set("MASTERBILLID", master("MASTERBILLID"));
    set("KEYINTIME", opening::lineKeyText(now));
    for (const char* field : {"TAX_FLAG", "BILL_DATE", "ACC_DATE", "STOCK_ID", "FLAG"})
        set(field, master(field));
    set("FLAG_ID", opening::flag());
    for (const char* field :
         {"CUST_CORP_ID", "CUST_CORP_IDAC", "EMPLOYEE_ID", "SOURCE_TYPE", "SOURCE_ID", "MONEY_ID"})
        set(field, master(field));
    set("MONEY_RATE", sql::parseNumber(master("MONEY_RATE")).value_or(1.0));
    set("PROD_ID", copied("PROD_ID"));
    set("TEMPPRODID", copied("PROD_ID"));
    set("PROD_NAME", copied("PROD_NAME"));
    set("V_NAME", copied("PROD_NAME"));
    set("UNIT_ID", copied("UNIT_ID"));
    set("V_UNIT", copied("UNIT_ID"));
    for (const char* field : {"TAX_KIND", "PROD_BARCODE", "PROD_SCALE", "STK_QTY_YN", "PD_ITEMID"})
        set(field, copied(field));
    set("SALE_PRICE", sql::parseNumber(copied("SALE_PRICE")).value_or(0.0));
    set("PUT_ID", "");
    set("U_DIS", 100);
    set("PACK_QTY", 1);
    set("V_QTY", 1);
    set("V_PRICE", amount);
    set("AMT", amount);
    set("CHG_USER", context_.dataModule.current_user_id);
    set("CHG_HOST", context_.dataModule.LocalIP());
    set("CHG_DATETIME", opening::stampText(now));
}
