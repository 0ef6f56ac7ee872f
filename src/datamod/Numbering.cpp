// Bill numbering: the next number of a date from a numbering table.

#include "datamod/Numbering.h"

#include "datamod/DocumentNumber.h"
#include "datamod/Identifiers.h"
#include "errors/ProgramError.h"
#include "sql/DatabaseError.h"
#include "sql/TransactionScope.h"

#include <QElapsedTimer>
#include <optional>

namespace {

void openRow(sql::SQLQuery& query, const QString& table, const QString& date) {
    query.setSql(QStringLiteral("SELECT LAST_ID FROM %1 WHERE BILL_DATE = :BILL_DATE").arg(table));
    query.setParam(QStringLiteral("BILL_DATE"), date);
    query.open();
}

// The counter of the row that openRow() opened: the number its next draw
// takes. A date without a row starts at 1, as its created row does.
std::int64_t counterOf(const sql::SQLQuery& query) {
    return query.isEmpty() ? 1 : query.fieldByName(QStringLiteral("LAST_ID")).asWholeNumber(1);
}

void createRow(sql::SQLQuery& query, const QString& table, const QString& date) {
    query.setSql(QStringLiteral("INSERT INTO %1(BILL_DATE,LAST_ID,CHG_DATE) ").arg(table));
    query.addSql(QStringLiteral(" VALUES(:BILL_DATE,:LAST_ID,:CHG_DATE) "));
    query.setParam(QStringLiteral("BILL_DATE"), date);
    query.setParam(QStringLiteral("LAST_ID"), 1);
    query.setParam(QStringLiteral("CHG_DATE"), date);
    query.execSql();
}

void storeCounter(sql::SQLQuery& query, const QString& table, const QString& date,
                  std::int64_t counter) {
    query.setSql(
        QStringLiteral("UPDATE %1 SET LAST_ID = :LASTID WHERE BILL_DATE = :BILL_DATE").arg(table));
    query.setParam(QStringLiteral("LASTID"), counter);
    query.setParam(QStringLiteral("BILL_DATE"), date);
    query.execSql();
}

// One try at a draw waits this long for another transaction's lock; the
// caller hears of the wait between tries (a window paints, a clerk cancels).
constexpr int tryWaitSeconds = 1;

// A draw that has waited this long for others' locks gives up.
constexpr qint64 giveUpSeconds = 30;

// One statement advances the date's counter by the count drawn and returns
// it as it was: the first number. The update locks the date's row (only a
// transaction that holds the same date's row makes the draw wait) and leaves
// one record version per draw: while a long read-write transaction holds
// back garbage collection, every version of the row slows each later draw,
// and a SELECT … WITH LOCK before the update would leave a second. Where an
// older suite left several rows for a date, the first row's counter is the
// number and every row of the date is locked with the select and moves past
// the drawn numbers. FOUND is 0 when the date has no row yet.
QString advanceStatement(const QString& table) {
    return QStringLiteral(
               "EXECUTE BLOCK (BILL_DATE VARCHAR(10) = :BILL_DATE, DRAWN INTEGER = :DRAWN) "
               "RETURNS (FOUND SMALLINT, LAST_ID BIGINT) AS "
               "DECLARE DATE_ROWS INTEGER; "
               "BEGIN "
               "FOUND = 0; "
               "SELECT COUNT(*) FROM %1 WHERE BILL_DATE = :BILL_DATE INTO :DATE_ROWS; "
               "IF (DATE_ROWS = 1) THEN BEGIN "
               "UPDATE %1 SET LAST_ID = COALESCE(LAST_ID, 1) + :DRAWN WHERE BILL_DATE = :BILL_DATE "
               "RETURNING OLD.LAST_ID INTO :LAST_ID; "
               "FOUND = ROW_COUNT; "
               "END ELSE IF (DATE_ROWS > 1) THEN BEGIN "
               "FOR SELECT LAST_ID FROM %1 WHERE BILL_DATE = :BILL_DATE WITH LOCK "
               "INTO :LAST_ID DO BEGIN FOUND = 1; LEAVE; END "
               "UPDATE %1 SET LAST_ID = COALESCE(:LAST_ID, 1) + :DRAWN WHERE BILL_DATE = "
               ":BILL_DATE; "
               "END "
               "SUSPEND; "
               "END")
        .arg(table);
}

// A draw of `count` consecutive numbers of a date.
struct Draw {
    const QString& table;
    const QString& date;
    int count;
};

// The date's counter, advanced in a transaction of its own; no row yet:
// nothing.
std::optional<std::int64_t> advanceRow(sql::SQLConnection& connection, sql::SQLQuery& query,
                                       const Draw& draw) {
    sql::TransactionScope transaction(connection, sql::WaitAtMost{tryWaitSeconds});
    query.setSql(advanceStatement(draw.table));
    query.setParam(QStringLiteral("BILL_DATE"), draw.date);
    query.setParam(QStringLiteral("DRAWN"), draw.count);
    query.open();
    const bool found = query.fieldByName(QStringLiteral("FOUND")).asWholeNumber(0) == 1;
    const std::int64_t counter = query.fieldByName(QStringLiteral("LAST_ID")).asWholeNumber(1);
    if (!found)
        return std::nullopt;
    transaction.commit();
    return counter;
}

// A transaction that reserves the numbering table for protected write: a
// second workstation's reservation waits until this one has ended.
// Reserving a table that the database does not know fails with a complaint
// about the transaction's parameters; reading the table then fails with the
// database's own "Table unknown" and the table's name, which is what the
// caller needs to hear.
sql::TransactionScope reserveTable(sql::SQLConnection& connection, sql::SQLQuery& query,
                                   const QString& table, const QString& date) {
    connection.open();
    try {
        return sql::TransactionScope(connection, sql::WaitAtMost{tryWaitSeconds},
                                     {asciiUpper(table)});
    } catch (const sql::DatabaseError& error) {
        if (!error.isLockWait())
            openRow(query, table, date);
        throw;
    }
}

// A date's first number: there is no row to lock, so the row is created in a
// transaction that reserves the whole table, and no two workstations create
// it or hand out its first number twice.
std::int64_t createRowAndAdvance(sql::SQLConnection& connection, sql::SQLQuery& query,
                                 sql::SQLQuery& update, const Draw& draw) {
    sql::TransactionScope transaction = reserveTable(connection, query, draw.table, draw.date);
    openRow(query, draw.table, draw.date);
    if (query.isEmpty()) {
        createRow(query, draw.table, draw.date);
        openRow(query, draw.table, draw.date);
    }
    const std::int64_t counter = counterOf(query);
    storeCounter(update, draw.table, draw.date, counter + draw.count);
    transaction.commit();
    return counter;
}

std::int64_t drawCounter(sql::SQLConnection& connection, sql::SQLQuery& query,
                         sql::SQLQuery& update, const Draw& draw) {
    if (const std::optional<std::int64_t> counter = advanceRow(connection, query, draw))
        return *counter;
    return createRowAndAdvance(connection, query, update, draw);
}

void requireTableName(const QString& table) {
    if (!isPlainIdentifier(table))
        throw ArgumentError(QStringLiteral("'%1' is no numbering table name").arg(table));
}

} // namespace

std::int64_t nextCounter(sql::SQLQuery& query, const QString& table, const QString& date) {
    openRow(query, table, date);
    return counterOf(query);
}

namespace datamod {

QString Numbering::billId(const QString& table, const QString& date, const QString& flag) {
    requireTableName(table);
    const std::int64_t counter = drawWaitingBounded(table, date, 1);
    return documentNumber(flag, numberDateDigits(date), counter);
}

std::int64_t Numbering::draw(const QString& table, const QString& date, int count) {
    requireTableName(table);
    if (count < 1)
        throw ArgumentError(QStringLiteral("A draw takes at least one number"));
    return drawWaitingBounded(table, date, count);
}

bool Numbering::giveBack(const QString& table, const QString& date, std::int64_t first,
                         std::int64_t end) {
    requireTableName(table);
    const Channel channel = this->channel();
    sql::SQLQuery& query = channel.update;
    try {
        sql::TransactionScope transaction(channel.connection, sql::WaitAtMost{tryWaitSeconds});
        query.setSql(QStringLiteral("UPDATE %1 SET LAST_ID = :FIRST WHERE BILL_DATE = :BILL_DATE "
                                    "AND LAST_ID = :DRAWN_END")
                         .arg(table));
        query.setParam(QStringLiteral("FIRST"), first);
        query.setParam(QStringLiteral("BILL_DATE"), date);
        query.setParam(QStringLiteral("DRAWN_END"), end);
        const bool givenBack = query.execSqlCountingRows() > 0;
        transaction.commit();
        return givenBack;
    } catch (const sql::DatabaseError& error) {
        // Another draw holds the row: it moves the counter past the end.
        if (error.isLockWait())
            return false;
        throw;
    }
}

// Each try waits a second at most for others' locks; between tries the lock
// wait handler runs (and may end the draw by throwing), until the draw has
// waited long enough to give up with a message that says what it waited for.
std::int64_t Numbering::drawWaitingBounded(const QString& table, const QString& date, int count) {
    const Draw draw{table, date, count};
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            const Channel channel = this->channel();
            return drawCounter(channel.connection, channel.query, channel.update, draw);
        } catch (const sql::DatabaseError& error) {
            // Without waiting on locks (waitonlocks False), a held counter is
            // the caller's error at once.
            if (!error.isLockWait() || !connection_.waitsOnLocks())
                throw;
            if (waited.hasExpired(giveUpSeconds * 1000))
                throw sql::DatabaseError(
                    QStringLiteral("取得 %1 %2 的單號時，等候其他作業釋放鎖定已逾 %3 秒，"
                                   "未取得單號。請待其他工作站完成存檔後再試。\n\n%4")
                        .arg(table, date, QString::number(giveUpSeconds), error.message()),
                    error.sqlCode(), error.sqlState(), error.gdsCode());
            if (lockWaitHandler_)
                lockWaitHandler_();
        }
    }
}

// A caller's open transaction cannot reserve the table any more, and row
// locks cannot guard the first row of a date (BILL_DATE has no key): the
// draw then runs on a connection of its own, in the same reserving
// transaction.
Numbering::Channel Numbering::channel() {
    if (!connection_.inTransaction())
        return {connection_, query_, update_};
    if (!ownConnection_.connected())
        ownConnection_.params() = connection_.params();
    return {ownConnection_, ownQuery_, ownUpdate_};
}

} // namespace datamod
