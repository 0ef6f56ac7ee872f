/*
 * Finds the opening documents already in the database, works out from their columns whether each
 * has been used since, and deletes chosen ones in batches. Reading goes bills first, then
 * receipts, into one vector, with a multimap from customer to positions in it. Both reads and all
 * deletions reuse the caller's query, each setting its own statement, so rows are copied out
 * before the next one. Deletion works from document numbers and ends by clearing bill lines that
 * have no bill.
 */
#include "opening/EarlierOpening.h"

#include "opening/OpeningDocuments.h"
#include "opening/SuiteTables.h"
#include "sql/NumberText.h"
#include "sql/SQLQuery.h"

#include <QStringList>
#include <algorithm>

namespace {

// Documents deleted by one statement.
constexpr int deleteBatch = 50;

QString amountText(double amount) {
    return sql::formatGeneral(amount);
}

// What the suite's windows recorded on a bill: a collection, or a change.
QString billUsage(const sql::SQLQuery& query) {
    const auto number = [&query](const char* field) {
        return query.fieldByName(QLatin1String(field)).asNumber(0);
    };
    QStringList usage;
    // A collection hides a changed balance, so at most one of the two is told. Balances count as
    // different from half a cent up: 100.00 against 100.004 is the same, 99.99 against 100.00 is a
    // change.
    if (number("PAYED_AMT") != 0)
        usage.append(QStringLiteral("已收款 %1").arg(amountText(number("PAYED_AMT"))));
    else if (std::abs(number("SURPLUS") - number("TOTAL_SURPLUS")) >= 0.005)
        usage.append(QStringLiteral("未收餘額已改為 %1").arg(amountText(number("SURPLUS"))));
    return usage.join(QStringLiteral("；"));
}

QString receiptUsage(const sql::SQLQuery& query) {
    const double applied = query.fieldByName(QStringLiteral("TOT_PATCHEDAMT")).asNumber(0);
    return applied != 0 ? QStringLiteral("已沖銷 %1").arg(amountText(applied)) : QString();
}

// Another window's change, the time it stands at.
QString changeUsage(const sql::SQLQuery& query) {
    const QString changed = query.fieldByName(QStringLiteral("CHG_DATETIME")).asText().trimmed();
    const QString created = query.fieldByName(QStringLiteral("CR_DATETIME")).asText().trimmed();
    // The two times are compared as text, which follows time order only while both are stored in
    // one format with the largest unit first. An empty creation time sorts before any text, so
    // then any change time counts.
    return !changed.isEmpty() && changed > created ? QStringLiteral("已於 %1 修改").arg(changed)
                                                   : QString();
}

// The separator appears only between two non-empty texts. Two empty ones give an empty result,
// which is what marks a document as not in use.
QString joined(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    return first + QStringLiteral("；") + second;
}

void readBills(sql::SQLQuery& query, std::vector<EarlierDocument>& documents) {
    // The lines are summed in a subquery rather than a join, so a bill gives one row however many
    // lines it has. A bill without lines is still read: its sum is null and becomes 0.
    query.setSql(
        QStringLiteral("SELECT m.MASTERBILLID, m.CUST_CORP_ID, m.PAYED_AMT, m.SURPLUS, "
                       "m.TOTAL_SURPLUS, m.CHG_DATETIME, m.CR_DATETIME, (SELECT SUM(d.AMT) FROM "
                       "%2 d WHERE d.MASTERBILLID = m.MASTERBILLID) AS OPENING_AMT FROM %1 m "
                       "WHERE m.%3")
            .arg(suite_tables::salesBills, suite_tables::salesBillLines,
                 opening::numberCondition()));
    query.open();
    for (query.first(); !query.eof(); query.next())
        documents.push_back(
            {.kind = EarlierDocument::Kind::Bill,
             .number = query.fieldByName(QStringLiteral("MASTERBILLID")).asText(),
             .customer = comparableText(query.fieldByName(QStringLiteral("CUST_CORP_ID")).asText()),
             .amount = query.fieldByName(QStringLiteral("OPENING_AMT")).asNumber(0),
             .usage = joined(billUsage(query), changeUsage(query))});
}

void readReceipts(sql::SQLQuery& query, std::vector<EarlierDocument>& documents) {
    query.setSql(QStringLiteral("SELECT MASTERBILLID, CUST_CORP_ID, CASH_AMT, TOT_PATCHEDAMT, "
                                "CHG_DATETIME, CR_DATETIME FROM %1 WHERE %2")
                     .arg(suite_tables::receipts, opening::numberCondition()));
    query.open();
    for (query.first(); !query.eof(); query.next())
        documents.push_back(
            {.kind = EarlierDocument::Kind::Receipt,
             .number = query.fieldByName(QStringLiteral("MASTERBILLID")).asText(),
             .customer = comparableText(query.fieldByName(QStringLiteral("CUST_CORP_ID")).asText()),
             .amount = query.fieldByName(QStringLiteral("CASH_AMT")).asNumber(0),
             .usage = joined(receiptUsage(query), changeUsage(query))});
}

// One statement deletes a batch of documents of a kind: each parameter a
// number, a null one matching nothing.
QString deleteStatement(EarlierDocument::Kind kind) {
    // The text depends on the kind alone, not on how many documents are left, so every batch of a
    // kind runs the same statement. For bills, one parameter serves two deletes, the master row
    // and its lines.
    const bool bill = kind == EarlierDocument::Kind::Bill;
    const QLatin1String table = bill ? suite_tables::salesBills : suite_tables::receipts;
    QStringList parameters;
    QString body;
    for (int i = 0; i < deleteBatch; ++i) {
        parameters.append(
            QStringLiteral("N%1 TYPE OF COLUMN %2.MASTERBILLID = :N%1").arg(i).arg(table));
        body += QStringLiteral("DELETE FROM %1 WHERE MASTERBILLID = :N%2; ").arg(table).arg(i);
        if (bill)
            body += QStringLiteral("DELETE FROM %1 WHERE MASTERBILLID = :N%2; ")
                        .arg(suite_tables::salesBillLines)
                        .arg(i);
    }
    return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN %2END")
        .arg(parameters.join(QStringLiteral(", ")), body);
}

void removeKind(sql::SQLQuery& query, const std::vector<const EarlierDocument*>& documents,
                EarlierDocument::Kind kind) {
    std::vector<QString> numbers;
    for (const EarlierDocument* document : documents) {
        if (document->kind == kind)
            numbers.push_back(document->number);
    }
    // With 120 numbers this runs three times, from 0, 50 and 100; the last run binds 20 numbers
    // and sets the other 30 parameters to null. With no document of the kind, nothing is sent.
    for (std::size_t first = 0; first < numbers.size(); first += deleteBatch) {
        query.setSql(deleteStatement(kind));
        for (std::size_t i = 0; i < deleteBatch; ++i) {
            const std::size_t at = first + i;
            query.setParam(QStringLiteral("N%1").arg(i),
                           at < numbers.size() ? sql::Value(numbers[at]) : sql::Value());
        }
        query.execSql();
    }
}

} // namespace

// Only trailing spaces go: "C01  " becomes "C01", while leading blanks and tabs stay. Customer
// keys are stored in this form, so a lookup must use it too.
QString comparableText(QString id) {
    while (id.endsWith(u' '))
        id.chop(1);
    return id;
}

EarlierOpening EarlierOpening::read(sql::SQLQuery& query) {
    EarlierOpening earlier;
    readBills(query, earlier.documents_);
    readReceipts(query, earlier.documents_);
    // The map holds positions, not pointers, so they still fit when the object is copied or moved.
    // A customer with several documents gets one entry for each.
    for (std::size_t i = 0; i < earlier.documents_.size(); ++i)
        earlier.byCustomer_.emplace(earlier.documents_[i].customer, i);
    return earlier;
}

int EarlierOpening::inUseCount() const {
    return static_cast<int>(std::count_if(documents_.begin(), documents_.end(),
                                          [](const EarlierDocument& d) { return d.inUse(); }));
}

// The id is looked up as given, so pass it through comparableText() first. Entries of one customer
// come in reading order, bills before receipts; an unknown customer gives an empty vector. The
// pointers lead into this object and must not outlive it.
std::vector<const EarlierDocument*> EarlierOpening::of(const QString& customer) const {
    std::vector<const EarlierDocument*> found;
    const auto [begin, end] = byCustomer_.equal_range(customer);
    for (auto it = begin; it != end; ++it)
        found.push_back(&documents_[it->second]);
    return found;
}

// Whether a document is in use is not tested here: the caller's selection must already leave those
// out. The sweep at the end runs even when the selection is empty, and covers lines of any opening
// number, not just the selected ones.
void EarlierOpening::remove(sql::SQLQuery& query,
                            const std::vector<const EarlierDocument*>& documents) {
    removeKind(query, documents, EarlierDocument::Kind::Bill);
    removeKind(query, documents, EarlierDocument::Kind::Receipt);
    // Lines of an opening number without their bill belong to no document:
    // they would hide from every later run and stay for good.
    query.setSql(QStringLiteral("DELETE FROM %2 d WHERE d.%3 AND NOT EXISTS (SELECT 1 FROM %1 m "
                                "WHERE m.MASTERBILLID = d.MASTERBILLID)")
                     .arg(suite_tables::salesBills, suite_tables::salesBillLines,
                          opening::numberCondition()));
    query.execSql();
}
