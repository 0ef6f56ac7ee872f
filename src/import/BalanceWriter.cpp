/*
 * Stores the balances of an import table as one unit of work. The lock is taken first, then the
 * preview is computed from balances read on the lock's own connection, and the rows it selects go
 * through one query on that same connection before a single commit.
 */
#include "import/BalanceWriter.h"

#include "opening/SuiteTables.h"
#include "opening/run/PostingLock.h"
#include "sql/SQLQuery.h"

namespace importing {

namespace {

// The row of a customer, matched as the database compares ids; a customer
// with several rows (which makes the list unreadable) has each updated.
QString writeStatement() {
    // The id alone decides between update and insert; an update touches just the columns named
    // here.
    return QStringLiteral("UPDATE OR INSERT INTO %1 (CORP_ID, BEFORE_NOTPAY, BEFORE_ADVPAY) "
                          "VALUES (:CORP_ID, :BEFORE_NOTPAY, :BEFORE_ADVPAY) MATCHING (CORP_ID)")
        .arg(suite_tables::openingBalances);
}

void write(sql::SQLQuery& query, const PreviewRow& row) {
    query.setSql(writeStatement());
    query.setParam(QStringLiteral("CORP_ID"), row.storedId);
    query.setParam(QStringLiteral("BEFORE_NOTPAY"), row.receivableAfter);
    query.setParam(QStringLiteral("BEFORE_ADVPAY"), row.advanceAfter);
    query.execSql();
}

} // namespace

std::optional<ImportOutcome> writeImport(const sql::ConnectionParams& params,
                                         const ImportTable& table, const ImportColumns& columns,
                                         int decimals, OpeningObserver& observer) {
    PostingLock lock(params);
    if (!lock.acquireFor(RunKind::Import, observer))
        return std::nullopt;
    sql::SQLConnection& connection = lock.connection();
    const ImportPreview preview(table, columns, CurrentBalances::read(connection), decimals);
    sql::SQLQuery query(&connection);
    for (const PreviewRow* row : preview.writes())
        write(query, *row);
    // Reached once the last row has gone through, so an exception from an earlier row leaves
    // before anything is committed.
    connection.commit();
    const PreviewTotals& totals = preview.totals();
    // These counts come from the preview's judgement of the rows, not from the database.
    return ImportOutcome{.added = totals.added,
                         .changed = totals.changed,
                         .unchanged = totals.unchanged,
                         .errors = totals.errors};
}

} // namespace importing
