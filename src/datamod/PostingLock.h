#pragma once

#include "sql/SQLConnection.h"

/// One opening-balance posting at a time across every workstation of the
/// database: a posting holds a protected-write reservation of the lock table
/// in a transaction on a connection of its own, from before it looks for an
/// earlier posting until its last document is written. The reservation ends
/// with the object, or with the connection when a workstation dies mid-run
/// (at once when its process dies; when the machine vanishes, once the
/// server's keepalive gives the connection up).
///
/// Firebird 3 can reserve a table only in a read-write transaction, and an
/// active one keeps the database's oldest active transaction where it is:
/// old record versions, the run's own included, are collected after the run.
class PostingLock {
public:
    /// The program's own table, created by the table upgrade at connect.
    static constexpr const char* table = "OPENING_POSTING_LOCK";

    /// Connects with the data module's parameters when acquired.
    explicit PostingLock(const sql::ConnectionParams& params);

    /// Takes the lock without waiting: false while another workstation's
    /// posting holds it.
    bool acquire();

private:
    sql::SQLConnection connection_;
};
