#include "opening/CustomerList.h"

#include "dataset/ClientDataSet.h"
#include "opening/SuiteTables.h"

namespace {

const char* const idColumn = "CORP_ID";
const char* const nameColumn = "CORP_NAME";
const char* const receivableColumn = "BEFORE_NOTPAY";
const char* const advanceColumn = "BEFORE_ADVPAY";
const char* const parentColumn = "PARANT_CORP";
const char* const taxFlagColumn = "TAX_FLAG";

} // namespace

QString CustomerList::query() {
    return QStringLiteral(
               "SELECT a.CORP_ID,a.CORP_NAME,  (SELECT BEFORE_NOTPAY FROM %2 where CORP_ID "
               "=a.CORP_ID) AS BEFORE_NOTPAY,  (SELECT BEFORE_ADVPAY FROM %2 where CORP_ID "
               "=a.CORP_ID) AS BEFORE_ADVPAY,a.PARANT_CORP,a.TAX_FLAG   FROM %1 a  ORDER BY "
               "a.CORP_ID ")
        .arg(suite_tables::customers, suite_tables::openingBalances);
}

QStringList CustomerList::unshownColumns() {
    return {QLatin1String(parentColumn), QLatin1String(taxFlagColumn)};
}

CustomerList::CustomerList(const dataset::ClientDataSet& rows)
    : rows_(rows) {}

int CustomerList::count() const {
    return rows_.recordCount();
}

int CustomerList::column(const char* name) const {
    return rows_.fieldIndex(QLatin1String(name));
}

CustomerRow CustomerList::at(int row) const {
    const auto value = [this, row](const char* name) { return rows_.valueAt(row, column(name)); };
    return {.id = value(idColumn).asText(),
            .name = value(nameColumn).asText(),
            .receivable = openingAmount(value(receivableColumn)),
            .advance = openingAmount(value(advanceColumn)),
            .parent = value(parentColumn).asText(),
            .taxFlag = value(taxFlagColumn)};
}

sql::Value CustomerList::taxFlag(int row) const {
    return rows_.valueAt(row, column(taxFlagColumn));
}

OpeningTotals CustomerList::totals(int firstRow) const {
    OpeningTotals totals;
    totals.customers = count() - firstRow;
    const int receivables = column(receivableColumn);
    const int advances = column(advanceColumn);
    AmountSum receivable;
    AmountSum advance;
    for (int row = firstRow; row < count(); ++row) {
        if (const double amount = openingAmount(rows_.valueAt(row, receivables));
            qualifies(amount)) {
            receivable.add(amount);
            ++totals.bills;
        }
        if (const double amount = openingAmount(rows_.valueAt(row, advances)); qualifies(amount)) {
            advance.add(amount);
            ++totals.receipts;
        }
    }
    totals.receivable = receivable.value();
    totals.advance = advance.value();
    return totals;
}
