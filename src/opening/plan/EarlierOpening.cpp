/*
 * Reads the opening documents of earlier runs, decides from the database's own columns whether
 * something has been built on each, and deletes those that are free. One select per kind carries
 * the amount and the use flags, which are turned into a usage text while the rows are folded into
 * documents. After both kinds are read, an index by customer is built over the finished list.
 * Removal does not rely on the usage text read before: the delete statement tests the use again,
 * so a change made since the reading still spares the document.
 */
#include "opening/plan/EarlierOpening.h"

#include "opening/OpeningDocuments.h"
#include "opening/SuiteTables.h"
#include "opening/documents/DocumentUse.h"
#include "sql/DatabaseError.h"
#include "sql/NumberText.h"
#include "sql/SQLQuery.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using Kind = EarlierDocument::Kind;

QString amountText(double amount) {
    return sql::formatAmount(amount);
}

// The flags of a document's use, as the select lists name them.
QString useColumns(const document_use::UseConditions& use) {
    // A condition that comes out as NULL, as on a column of a missing joined line, falls to ELSE
    // and counts as 0.
    const auto flag = [](const QString& condition, const char* name) {
        return QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END AS %2")
            .arg(condition, QLatin1String(name));
    };
    // The aliases must stay those that usageOf asks for. An empty balance condition would leave
    // CASE WHEN without an operand, which is no valid SQL, so FALSE takes its place.
    return QStringList{
        flag(use.recorded, "RECORDED"),
        flag(use.balance.isEmpty() ? QStringLiteral("FALSE") : use.balance, "BALANCE_CHANGED"),
        flag(use.edited, "EDITED")}
        .join(QStringLiteral(", "));
}

// A change whose writer left no time of it.
QString editedText() {
    return QStringLiteral("內容已被其他作業修改");
}

bool flagged(const sql::SQLQuery& query, const char* name) {
    return query.fieldByName(QLatin1String(name)).asWholeNumber(0) != 0;
}

// What the suite's windows recorded on a document: a collection, an advance
// applied, or another change (and when, if its writer said).
QString usageOf(const sql::SQLQuery& query, Kind kind) {
    // The first flag that is set decides the text: a bill with both RECORDED and BALANCE_CHANGED
    // set and a PAYED_AMT of 400 gives "已收款 400", and its balance is not mentioned. The kind has
    // to be that of the select, since PAYED_AMT and SURPLUS are fetched for bills only and
    // TOT_PATCHEDAMT for receipts only.
    const auto number = [&query](const char* field) {
        return query.fieldByName(QLatin1String(field)).asNumber(0);
    };
    if (flagged(query, "RECORDED"))
        return kind == Kind::Bill
                   ? QStringLiteral("已收款 %1").arg(amountText(number("PAYED_AMT")))
                   : QStringLiteral("已沖銷 %1").arg(amountText(number("TOT_PATCHEDAMT")));
    if (flagged(query, "BALANCE_CHANGED"))
        return QStringLiteral("未收餘額已改為 %1").arg(amountText(number("SURPLUS")));
    // The empty text is what inUse() takes for a free document, so a change must never end here.
    if (!flagged(query, "EDITED"))
        return {};
    const QString changed = query.fieldByName(QStringLiteral("CHG_DATETIME")).asText().trimmed();
    return changed.isEmpty() ? editedText() : QStringLiteral("已於 %1 修改").arg(changed);
}

// The select of a kind's opening documents with their use, under `where`.
QString documentsSelect(Kind kind, const QString& where) {
    // The LEFT JOIN keeps a bill that has no line left, which an inner join would hide from the
    // plan. `where` is put straight behind the table alias and a dot, so it has to begin with a
    // column name. All parts go in by one arg call: a % inside one of them is not taken for a
    // placeholder.
    if (kind == Kind::Bill)
        return QStringLiteral("SELECT m.MASTERBILLID, m.CUST_CORP_ID, m.BILL_DATE, m.PAYED_AMT, "
                              "m.SURPLUS, m.CHG_DATETIME, d.AMT AS OPENING_AMT, %3 FROM %1 m "
                              "LEFT JOIN %2 d ON d.MASTERBILLID = m.MASTERBILLID WHERE m.%4")
            .arg(suite_tables::salesBills, suite_tables::salesBillLines,
                 useColumns(document_use::billUse(QStringLiteral("m"), QStringLiteral("d"))),
                 where);
    return QStringLiteral("SELECT r.MASTERBILLID, r.CUST_CORP_ID, r.BILL_DATE, r.TOT_PATCHEDAMT, "
                          "r.CHG_DATETIME, r.CASH_AMT AS OPENING_AMT, %2 FROM %1 r WHERE r.%3")
        .arg(suite_tables::receipts, useColumns(document_use::receiptUse(QStringLiteral("r"))),
             where);
}

// A bill of several lines comes as a row for each: one document, its
// amount their sum, changed (a bill of the posting's has one line).
void readRows(sql::SQLQuery& query, Kind kind, std::vector<EarlierDocument>& documents) {
    query.open();
    // Where each number read by this query stands in `documents`, which may already hold the
    // results of earlier calls.
    std::map<QString, std::size_t> bills;
    for (query.first(); !query.eof(); query.next()) {
        // The customer loses its trailing blanks here because the index by customer compares texts
        // exactly. The number stays as read.
        EarlierDocument document{
            .kind = kind,
            .number = query.fieldByName(QStringLiteral("MASTERBILLID")).asText(),
            .customer = comparableText(query.fieldByName(QStringLiteral("CUST_CORP_ID")).asText()),
            .date = query.fieldByName(QStringLiteral("BILL_DATE")).asText(),
            .amount = query.fieldByName(QStringLiteral("OPENING_AMT")).asNumber(0),
            .usage = usageOf(query, kind)};
        // emplace leaves an existing entry alone, so `seen` points at the first row's position.
        // With five documents held, a bill with lines of 300 and 200 is stored at position 5 with
        // 300, and its second row raises that to 500.
        const auto [seen, first] = bills.emplace(document.number, documents.size());
        if (kind == Kind::Bill && !first) {
            EarlierDocument& bill = documents[seen->second];
            bill.amount += document.amount;
            // A second line alone marks the bill as in use, even with every flag at 0; a text
            // found on the first row is kept.
            if (bill.usage.isEmpty())
                bill.usage = editedText();
            continue;
        }
        documents.push_back(std::move(document));
    }
}

QLatin1String tableOf(Kind kind) {
    return kind == Kind::Bill ? suite_tables::salesBills : suite_tables::receipts;
}

// Deletes the document unless it is in use as the statement meets it, and
// tells whether it was deleted or is gone; a bill's lines go with it.
bool removedOrGone(sql::SQLQuery& query, const EarlierDocument& document) {
    // The use test and the delete are one statement, which leaves no gap in which a document could
    // come into use between them. A use condition that is NULL stays NULL under NOT, so that row
    // is spared as well.
    const bool bill = document.kind == Kind::Bill;
    const document_use::UseConditions use = bill ? document_use::billUse(QStringLiteral("x"))
                                                 : document_use::receiptUse(QStringLiteral("x"));
    query.setSql(QStringLiteral("DELETE FROM %1 x WHERE x.MASTERBILLID = :MASTERBILLID AND "
                                "x.CUST_CORP_ID = :CUST_CORP_ID AND NOT %2")
                     .arg(tableOf(document.kind), use.any()));
    query.setParam(QStringLiteral("MASTERBILLID"), document.number);
    query.setParam(QStringLiteral("CUST_CORP_ID"), document.customer);
    // No row deleted means either spared or already gone, and the count tells which. It asks by
    // number alone, so a document that has moved to another customer counts as staying and is
    // reported as in use.
    if (query.execSqlCountingRows() == 0) {
        query.setSql(QStringLiteral("SELECT COUNT(*) AS STAYING FROM %1 WHERE MASTERBILLID = "
                                    ":MASTERBILLID")
                         .arg(tableOf(document.kind)));
        query.setParam(QStringLiteral("MASTERBILLID"), document.number);
        query.open();
        if (query.fieldByName(QStringLiteral("STAYING")).asWholeNumber(0) > 0)
            return false;
    }
    // The lines go last, once it is certain that the bill itself does not stay. For a bill that
    // was already gone this still clears lines left under its number.
    if (bill) {
        query.setSql(QStringLiteral("DELETE FROM %1 WHERE MASTERBILLID = :MASTERBILLID")
                         .arg(suite_tables::salesBillLines));
        query.setParam(QStringLiteral("MASTERBILLID"), document.number);
        query.execSql();
    }
    return true;
}

} // namespace

// Only blanks at the end are cut: "C01  " becomes "C01", while leading blanks stay and a text of
// blanks becomes empty.
QString comparableText(QString id) {
    while (id.endsWith(u' '))
        id.chop(1);
    return id;
}

EarlierOpening EarlierOpening::read(sql::SQLQuery& query) {
    EarlierOpening earlier;
    for (const Kind kind : {Kind::Bill, Kind::Receipt}) {
        query.setSql(documentsSelect(kind, opening::numberCondition()));
        readRows(query, kind, earlier.documents_);
    }
    // The index holds positions, not pointers, so it remains right when the list is moved with the
    // object. Equal keys keep their insertion order: of() returns a customer's bills before the
    // receipts.
    for (std::size_t i = 0; i < earlier.documents_.size(); ++i)
        earlier.byCustomer_.emplace(earlier.documents_[i].customer, i);
    return earlier;
}

std::vector<EarlierDocument>
EarlierOpening::readAgain(sql::SQLQuery& query,
                          const std::vector<const EarlierDocument*>& documents) {
    std::vector<EarlierDocument> now;
    // One query for each document. One that is gone adds nothing, so the result can be shorter
    // than the input and must be matched by number, not by position.
    for (const EarlierDocument* document : documents) {
        query.setSql(
            documentsSelect(document->kind, QStringLiteral("MASTERBILLID = :MASTERBILLID")));
        query.setParam(QStringLiteral("MASTERBILLID"), document->number);
        readRows(query, document->kind, now);
    }
    return now;
}

// Counts documents, not customers: a used bill and a used receipt of one customer make two.
int EarlierOpening::inUseCount() const {
    return static_cast<int>(std::count_if(documents_.begin(), documents_.end(),
                                          [](const EarlierDocument& d) { return d.inUse(); }));
}

// `customer` must have gone through comparableText, or nothing is found. The pointers lead into
// documents_ and last only as long as this object.
std::vector<const EarlierDocument*> EarlierOpening::of(const QString& customer) const {
    std::vector<const EarlierDocument*> found;
    const auto [begin, end] = byCustomer_.equal_range(customer);
    for (auto it = begin; it != end; ++it)
        found.push_back(&documents_[it->second]);
    return found;
}

QStringList EarlierOpening::dates() const {
    std::set<QString> dates;
    for (const EarlierDocument& document : documents_)
        dates.insert(document.date);
    return {dates.begin(), dates.end()};
}

EarlierOpening::Removal
EarlierOpening::removeUnlessInUse(sql::SQLQuery& query,
                                  const std::vector<const EarlierDocument*>& documents) {
    // Stops at the first document that cannot go; an empty list ends as Removed. Database errors
    // other than a lock wait are passed on to the caller.
    try {
        for (const EarlierDocument* document : documents) {
            if (!removedOrGone(query, *document))
                return Removal::InUse;
        }
    } catch (const sql::DatabaseError& error) {
        // Another transaction is changing it: a conflict, or a wait for it
        // that ran out.
        if (error.isLockWait())
            return Removal::Held;
        throw;
    }
    return Removal::Removed;
}
