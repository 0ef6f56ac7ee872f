#pragma once

#include "opening/RunKind.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

class OpeningObserver;

/// One opening-balance posting (or check) at a time across every workstation of the
/// database: a posting holds a protected-write reservation of the opening
/// balances, CUSTOMER_ACCOUNTS, in a transaction on a connection of its own,
/// from before it looks for an earlier posting until its last document is
/// written. Reserving needs no right on the table and no table of the
/// program's own, so a clerk's account takes it on any suite database.
///
/// While it is held, other windows read the opening balances and write every
/// other table as usual (sales bills, receipts, bill numbers); only a change
/// of the opening balances waits for the posting's end, which is what a
/// change made during the posting deserves. The reservation ends with the
/// object, or with the connection when a workstation dies mid-run (at once
/// when its process dies; when the machine vanishes, once the server's
/// keepalive gives the connection up). Where a database still holds the
/// table that earlier versions reserved, OPENING_POSTING_LOCK, it is reserved
/// as well.
///
/// Firebird 3 reserves tables only in read-write transactions, and an active
/// one keeps the database's oldest active transaction where it is: old record
/// versions, the run's own included, are collected after the run.
class PostingLock final {
public:
    /// Connects with the data module's parameters when acquired.
    explicit PostingLock(const sql::ConnectionParams& params);

    /// Takes the lock without waiting: false while another workstation's
    /// posting holds it, or while another window has changed opening
    /// balances and not yet committed.
    bool acquire();
    /// Takes the lock for a run of kind `kind`; while another workstation
    /// holds it, tells the observer that the run is turned away, and false.
    bool acquireFor(RunKind kind, OpeningObserver& observer);

    /// The lock's connection: once acquired, its transaction holds the
    /// reservation and may itself write the opening balances; its commit
    /// ends the lock.
    sql::SQLConnection& connection() { return connection_; }

    PostingLock(const PostingLock&) = delete;
    PostingLock& operator=(const PostingLock&) = delete;

private:
    bool earlierLockTableExists();

    sql::SQLConnection connection_;
    sql::SQLQuery catalogue_{&connection_};
};
