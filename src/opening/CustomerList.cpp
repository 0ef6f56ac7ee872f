/*
 * Reads the customer list out of a dataset filled by query(): as typed rows, as totals, as the
 * negative amounts in it, and as a count of differences from an earlier copy. Cells are found by
 * column name, so the query and the name constants must agree. Amounts pass through
 * openingAmount() wherever they are read, and leftOutReason() decides whether one counts towards a
 * document. rows() gives the copy that differencesFrom() can later compare with.
 */
#include "opening/CustomerList.h"

#include "dataset/ClientDataSet.h"
#include "opening/SuiteTables.h"
#include "sql/NumberText.h"

#include <algorithm>
#include <set>

namespace {

// These must match the column names that query() yields, PARANT_CORP included, spelled as it is
// there.
const char* const idColumn = "CORP_ID";
const char* const nameColumn = "CORP_NAME";
const char* const receivableColumn = "BEFORE_NOTPAY";
const char* const advanceColumn = "BEFORE_ADVPAY";
const char* const parentColumn = "PARANT_CORP";
const char* const taxFlagColumn = "TAX_FLAG";

} // namespace

// The balances come from subqueries rather than a join, so a customer without a balances row stays
// in the list, with null amounts. Each subquery needs at most one balances row per customer. %2
// stands twice and both places get the same table. The order by CORP_ID sets the row order that
// the other methods work in.
QString CustomerList::query() {
    return QStringLiteral(
               "SELECT a.CORP_ID,a.CORP_NAME,  (SELECT BEFORE_NOTPAY FROM %2 where CORP_ID "
               "=a.CORP_ID) AS BEFORE_NOTPAY,  (SELECT BEFORE_ADVPAY FROM %2 where CORP_ID "
               "=a.CORP_ID) AS BEFORE_ADVPAY,a.PARANT_CORP,a.TAX_FLAG   FROM %1 a  ORDER BY "
               "a.CORP_ID ")
        .arg(suite_tables::customers, suite_tables::openingBalances);
}

// at() reads both of these columns, so they have to stay in the query even though they are named
// here.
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

// The tax flag is kept as the database value, while the other columns become text or numbers.
CustomerRow CustomerList::at(int row) const {
    const auto value = [this, row](const char* name) { return rows_.valueAt(row, column(name)); };
    return {.id = value(idColumn).asText(),
            .name = value(nameColumn).asText(),
            .receivable = openingAmount(value(receivableColumn)),
            .advance = openingAmount(value(advanceColumn)),
            .parent = value(parentColumn).asText(),
            .taxFlag = value(taxFlagColumn)};
}

// The copy keeps the list's order and any repeated customers.
std::vector<CustomerRow> CustomerList::rows() const {
    std::vector<CustomerRow> all;
    all.reserve(static_cast<std::size_t>(count()));
    for (int row = 0; row < count(); ++row)
        all.push_back(at(row));
    return all;
}

namespace {

// A customer's columns as one text: equal texts, equal rows.
QString rowKey(const CustomerRow& customer) {
    // The separator keeps neighbouring columns apart: without it, id "A1" with name "2" and id "A"
    // with name "12" would give the same key. Amounts are compared as formatted text, so two that
    // format alike count as equal.
    return QStringList{customer.id,
                       customer.name,
                       sql::formatGeneral(customer.receivable),
                       sql::formatGeneral(customer.advance),
                       customer.parent,
                       customer.taxFlag.asText()}
        .join(u'\x1f');
}

} // namespace

// The list may hold a customer twice (CUSTOMER has no key): the rows are
// compared as collections of whole rows. A changed customer leaves a row on
// either side, an added or gone one on one side only.
int CustomerList::differencesFrom(const std::vector<CustomerRow>& earlier) const {
    // Each current row uses up one equal earlier row, so a row listed twice before and once now
    // leaves one over. Erasing by iterator matters here, since erasing by key would remove both
    // copies.
    std::multiset<QString> before;
    for (const CustomerRow& customer : earlier)
        before.insert(rowKey(customer));
    int added = 0;
    for (int row = 0; row < count(); ++row) {
        const auto found = before.find(rowKey(at(row)));
        if (found == before.end())
            ++added;
        else
            before.erase(found);
    }
    // The larger side is taken so that a changed row counts once. Earlier A, B and now A, changed
    // B, C: two rows are unmatched now and one is left from before, giving 2. One customer gone
    // and a different one added therefore count as a single difference.
    return std::max(added, static_cast<int>(before.size()));
}

sql::Value CustomerList::taxFlag(int row) const {
    return rows_.valueAt(row, column(taxFlagColumn));
}

// Covers the rows from firstRow to the end. firstRow must not exceed count(), as the number of
// customers is a plain subtraction.
OpeningTotals CustomerList::totals(int firstRow) const {
    OpeningTotals totals;
    totals.customers = count() - firstRow;
    // Looked up once, before the loop, instead of by name for every row.
    const int receivables = column(receivableColumn);
    const int advances = column(advanceColumn);
    // The first two sums take only amounts that lead to a document; the listed ones take every
    // amount in the range. With receivables of 500 and -20, where the negative one is left out,
    // the receivable sum is 500 with one bill, and the listed sum is 480.
    AmountSum receivable;
    AmountSum advance;
    AmountSum listedReceivable;
    AmountSum listedAdvance;
    for (int row = firstRow; row < count(); ++row) {
        const sql::Value& receivableValue = rows_.valueAt(row, receivables);
        const sql::Value& advanceValue = rows_.valueAt(row, advances);
        const double receivableAmount = openingAmount(receivableValue);
        const double advanceAmount = openingAmount(advanceValue);
        listedReceivable.add(receivableAmount);
        listedAdvance.add(advanceAmount);
        // The reason is judged on the field's own value, not on the converted amount. Receivable
        // and advance are judged separately, so a row can add a bill and still have its advance
        // left out.
        const std::optional<LeftOutReason> receivableLeftOut = leftOutReason(receivableValue);
        const std::optional<LeftOutReason> advanceLeftOut = leftOutReason(advanceValue);
        if (receivableLeftOut) {
            totals.receivableLeftOut.add(receivableAmount, *receivableLeftOut);
        } else {
            receivable.add(receivableAmount);
            ++totals.bills;
        }
        if (advanceLeftOut) {
            totals.advanceLeftOut.add(advanceAmount, *advanceLeftOut);
        } else {
            advance.add(advanceAmount);
            ++totals.receipts;
        }
        // Counts the row once even when both of its amounts are left out, so this can be less than
        // the two left-out counts together.
        if (receivableLeftOut || advanceLeftOut)
            ++totals.customersLeftOut;
    }
    totals.receivable = receivable.value();
    totals.advance = advance.value();
    totals.listedReceivable = listedReceivable.value();
    totals.listedAdvance = listedAdvance.value();
    return totals;
}

// Looks through the whole list, whatever row totals() was asked to start from.
std::vector<CustomerList::NegativeAmount> CustomerList::negativeAmounts() const {
    std::vector<NegativeAmount> amounts;
    const int receivables = column(receivableColumn);
    const int advances = column(advanceColumn);
    for (int row = 0; row < count(); ++row) {
        // A row with both amounts negative gives two entries, the receivable first.
        for (const int amountColumn : {receivables, advances}) {
            const sql::Value& amount = rows_.valueAt(row, amountColumn);
            // An amount that is not left out has no reason, and an empty optional does not equal
            // Negative, so it is skipped like one left out for another reason.
            if (leftOutReason(amount) == LeftOutReason::Negative)
                amounts.push_back({.receivable = amountColumn == receivables,
                                   .id = rows_.valueAt(row, column(idColumn)).asText(),
                                   .name = rows_.valueAt(row, column(nameColumn)).asText(),
                                   .amount = openingAmount(amount)});
        }
    }
    return amounts;
}
