#pragma once

#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace datamod {

/// Bill numbering: the counters of a date in a numbering table (BILL_DATE,
/// LAST_ID), drawn for the data module's connection. No two callers, on any
/// workstation, ever receive one number. While the caller holds a
/// transaction on the connection the number is drawn and committed on a
/// connection of the numbering's own: the caller's rollback does not give it
/// back, and the caller's transaction must not have written the numbering
/// table itself (the draw would wait for it). A draw waits only for a
/// transaction that holds the same date's counter (the first number of a
/// date: for any writer of the table); while it waits, the lock wait handler
/// runs about once a second, and after 30 seconds the draw gives up with an
/// error that says so.
class Numbering final {
public:
    /// Draws on `connection` with `query` and `update` while no transaction
    /// of a caller's holds it.
    Numbering(sql::SQLConnection& connection, sql::SQLQuery& query, sql::SQLQuery& update)
        : connection_(connection)
        , query_(query)
        , update_(update) {}
    Numbering(const Numbering&) = delete;
    Numbering& operator=(const Numbering&) = delete;

    /// The next bill number of a date: the leading text, the date as
    /// YYYYMMDD and the date's counter (at least 4 digits).
    QString billId(const QString& table, const QString& date, const QString& flag);
    /// Draws `count` consecutive numbers of a date at once, as billId draws
    /// one (same waits, same connection rules), and returns the first
    /// counter: the counter row moves once for the lot.
    std::int64_t draw(const QString& table, const QString& date, int count);
    /// Gives the counters from `first` up to `end` (exclusive), drawn and
    /// never used, back to the date: only while nobody has drawn after them
    /// (the counter still stands at `end`), so none is ever handed out
    /// twice. False when the counter has moved on or another draw holds it:
    /// the counters then stay unused.
    bool giveBack(const QString& table, const QString& date, std::int64_t first, std::int64_t end);
    /// Runs while a draw waits for another transaction's lock: a window
    /// paints and lets its clerk cancel (by throwing). None by default.
    void setLockWaitHandler(std::function<void()> handler) {
        lockWaitHandler_ = std::move(handler);
    }

private:
    /// The connection and query objects that a draw uses: the data module's,
    /// unless a caller's transaction holds its connection.
    struct Channel {
        sql::SQLConnection& connection;
        sql::SQLQuery& query;
        sql::SQLQuery& update;
    };
    Channel channel();
    std::int64_t drawWaitingBounded(const QString& table, const QString& date, int count);

    sql::SQLConnection& connection_;
    sql::SQLQuery& query_;
    sql::SQLQuery& update_;
    std::function<void()> lockWaitHandler_;

    /// Draws bill numbers while a caller's transaction holds the connection;
    /// opened with its parameters when first needed.
    sql::SQLConnection ownConnection_;
    sql::SQLQuery ownQuery_{&ownConnection_};
    sql::SQLQuery ownUpdate_{&ownConnection_};
};

} // namespace datamod

/// The counter that the next draw of a number for the date text `date`
/// would take from the numbering table `table`, read with `query` without
/// moving it.
std::int64_t nextCounter(sql::SQLQuery& query, const QString& table, const QString& date);
