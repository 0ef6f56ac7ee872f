#include "sql/SQLConnection.h"

#include "sql/FbClient.h"
#include "sql/NewerTypes.h"
#include "sql/PreparedStatement.h"
#include "sql/UsageError.h"

#include <QScopeGuard>
#include <algorithm>
#include <limits>

using namespace Firebird;

namespace sql {

namespace {

// Prepared statements kept per connection; texts that splice a value in
// (a bill number) would otherwise pile up for the whole run. The least
// recently used one makes room for a new one.
constexpr std::size_t statementCacheLimit = 128;

// What a transaction does about a lock held by another: wait as long as it
// takes, give up at once, or wait at most this many seconds.
constexpr int waitForever = -1;
constexpr int noWait = 0;

// Seconds to wait for a server to answer the attach; the client library's
// own limit, three minutes, would leave the program without a window that
// long when a port accepts and never answers.
constexpr int defaultConnectTimeout = 15;

bool isTrue(const QString& text) {
    return text.trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

int connectTimeout(const ConnectionParams& params) {
    const std::optional<std::int64_t> seconds =
        parseWholeNumber(params.value(QStringLiteral("connecttimeout")).value_or(QString()));
    return seconds && *seconds > 0 && *seconds <= std::numeric_limits<int>::max()
               ? static_cast<int>(*seconds)
               : defaultConnectTimeout;
}

} // namespace

/// A transaction that is rolled back unless it was committed.
class SQLConnection::Transaction {
public:
    Transaction(IAttachment* attachment, const CharacterSet& charSet, bool readOnly,
                bool readCommitted, int lockTimeout, const QStringList& protectedTables = {},
                bool autocommit = false)
        : charSet_(charSet) {
        fb::call(charSet_, [&] {
            fb::XpbBuilder tpb = fb::makeXpbBuilder(IXpbBuilder::TPB);
            fb::Status status;
            if (readCommitted) {
                tpb->insertTag(&status, isc_tpb_read_committed);
                tpb->insertTag(&status, isc_tpb_rec_version);
            } else {
                tpb->insertTag(&status, isc_tpb_concurrency);
            }
            tpb->insertTag(&status, lockTimeout == noWait ? isc_tpb_nowait : isc_tpb_wait);
            if (lockTimeout > 0)
                tpb->insertInt(&status, isc_tpb_lock_timeout, lockTimeout);
            tpb->insertTag(&status, readOnly ? isc_tpb_read : isc_tpb_write);
            if (autocommit)
                tpb->insertTag(&status, isc_tpb_autocommit);
            for (const QString& table : protectedTables) {
                tpb->insertString(&status, isc_tpb_lock_write, table.toUtf8().constData());
                tpb->insertTag(&status, isc_tpb_protected);
            }
            handle_.reset(attachment->startTransaction(&status, tpb->getBufferLength(&status),
                                                       tpb->getBuffer(&status)));
        });
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    ITransaction* get() const { return handle_.get(); }

    void commit() {
        fb::call(charSet_, [&] {
            fb::Status status;
            handle_->commit(&status);
        });
        fb::givenUp(handle_); // commit() released it
    }

    void rollback() {
        // A rollback that fails is not tried again: the interface is only
        // released.
        fb::Ref<ITransaction> handle(handle_.release());
        fb::call(charSet_, [&] {
            fb::Status status;
            handle->rollback(&status);
        });
        fb::givenUp(handle); // rollback() released it
    }

private:
    const CharacterSet& charSet_;
    fb::Transaction handle_;
};

SQLConnection::SQLConnection()
    : provider_(fb::master()->getDispatcher()) {}

SQLConnection::~SQLConnection() {
    close();
}

void SQLConnection::attach() {
    const QByteArray database =
        params_.value(QStringLiteral("Database")).value_or(QString()).toUtf8();
    charSet_.emplace(
        params_.value(QStringLiteral("servercharset")).value_or(QStringLiteral("UTF8")));
    dialect_ = params_.value(QStringLiteral("sqldialect")).value_or(QStringLiteral("3")).toUInt();
    if (dialect_ == 0)
        dialect_ = 3;
    const QString isolation =
        params_.value(QStringLiteral("isolationlevel")).value_or(QStringLiteral("ReadCommitted"));
    readCommitted_ =
        isolation.trimmed().compare(QStringLiteral("RepeatableRead"), Qt::CaseInsensitive) != 0;
    waitOnLocks_ =
        isTrue(params_.value(QStringLiteral("waitonlocks")).value_or(QStringLiteral("True")));

    fb::call(*charSet_, [&] {
        fb::XpbBuilder dpb = fb::makeXpbBuilder(IXpbBuilder::DPB);
        fb::Status status;
        const auto addText = [&](unsigned char tag, const char* name) {
            const std::optional<QString> value = params_.value(QString::fromLatin1(name));
            if (value && !value->isEmpty())
                dpb->insertString(&status, tag, value->toUtf8().constData());
        };
        addText(isc_dpb_user_name, "user_name");
        addText(isc_dpb_password, "password");
        addText(isc_dpb_sql_role_name, "rolename");
        dpb->insertString(&status, isc_dpb_lc_ctype, charSet_->name().toLatin1().constData());
        dpb->insertInt(&status, isc_dpb_sql_dialect, static_cast<int>(dialect_));
        dpb->insertInt(&status, isc_dpb_connect_timeout, connectTimeout(params_));
        attachment_.reset(provider_->attachDatabase(
            &status, database.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
    });
}

void SQLConnection::readServerVersion() {
    serverVersion_ = fb::call(*charSet_, [&] { return fb::serverVersion(attachment_.get()); });
    keepsReader_ = majorVersion(serverVersion_) < 4;
}

// Firebird 4 added types that a Firebird 3 client cannot describe: the
// session has them sent in forms that the client carries without loss.
void SQLConnection::bindNewerTypes() {
    fb::call(*charSet_, [&] { fb::bindNewerTypes(attachment_.get(), serverVersion_, dialect_); });
}

void SQLConnection::attachNoting() {
    try {
        attach();
    } catch (const DatabaseError& error) {
        QString note = QStringLiteral("資料庫：") +
                       params_.value(QStringLiteral("Database")).value_or(QString());
        if (!openFailureNote_.isEmpty())
            note += u'\n' + openFailureNote_;
        throw DatabaseError(error.message() + QStringLiteral("\n\n") + note, error.sqlCode(),
                            error.sqlState(), error.gdsCode());
    }
}

void SQLConnection::open() {
    if (connected_)
        return;
    attachNoting();
    readServerVersion();
    bindNewerTypes();
    connected_ = true;
    if (afterConnect_)
        afterConnect_();
}

void SQLConnection::close() {
    clearStatements();
    explicit_.reset();
    reader_.reset();
    autocommit_.reset();
    attachment_.reset();
    serverVersion_.clear();
    connected_ = false;
}

bool SQLConnection::inTransaction() const {
    return explicit_ != nullptr;
}

void SQLConnection::startTransaction(const QStringList& protectedTables) {
    startExplicit(waitOnLocks_ ? waitForever : noWait, protectedTables);
}

void SQLConnection::startTransactionWaitingAtMost(int seconds, const QStringList& protectedTables) {
    startExplicit(waitOnLocks_ ? std::max(seconds, 1) : noWait, protectedTables);
}

bool SQLConnection::tryStartTransaction(const QStringList& protectedTables) {
    try {
        startExplicit(noWait, protectedTables);
    } catch (const DatabaseError& error) {
        if (error.gdsCode() == isc_lock_conflict)
            return false;
        throw;
    }
    return true;
}

void SQLConnection::startExplicit(int lockTimeout, const QStringList& protectedTables) {
    open();
    if (explicit_)
        throw UsageError(QStringLiteral("A transaction is already active"));
    explicit_ = std::make_unique<Transaction>(attachment_.get(), *charSet_, false, readCommitted_,
                                              lockTimeout, protectedTables);
}

void SQLConnection::commit() {
    if (!explicit_)
        throw UsageError(QStringLiteral("No transaction is active"));
    // A failed commit leaves the transaction active for the caller to roll back.
    explicit_->commit();
    explicit_.reset();
}

void SQLConnection::rollback() {
    if (!explicit_)
        throw UsageError(QStringLiteral("No transaction is active"));
    std::unique_ptr<Transaction> transaction = std::move(explicit_);
    transaction->rollback();
}

void SQLConnection::holdAutocommit() {
    ++autocommitHolders_;
}

void SQLConnection::holdAutocommit(int seconds) {
    if (autocommitHolders_ == 0)
        autocommitWait_ = seconds;
    holdAutocommit();
}

void SQLConnection::releaseAutocommit() {
    if (--autocommitHolders_ > 0)
        return;
    autocommitWait_.reset();
    if (!autocommit_)
        return;
    std::unique_ptr<Transaction> transaction = std::move(autocommit_);
    transaction->commit();
}

std::unique_ptr<SQLConnection::Transaction> SQLConnection::begin(bool readOnly) {
    return std::make_unique<Transaction>(attachment_.get(), *charSet_, readOnly, readCommitted_,
                                         waitOnLocks_ ? waitForever : noWait);
}

// Read-only read-committed transactions are pre-committed: kept open, this
// one holds back no garbage collection, and each read sees what is committed
// when it runs. It ends with the connection, or before a DDL statement. On
// Firebird 4, whose read-committed transactions read consistently (each
// statement from a snapshot of its own), a kept one holds the database's
// oldest snapshot back: it ends after each read instead.
ITransaction* SQLConnection::reader() {
    if (!reader_)
        reader_ = begin(true);
    return reader_->get();
}

void SQLConnection::endReaderUnlessKept() {
    if (!keepsReader_)
        reader_.reset();
}

// Started with the first write that needs it: a read-committed one, as the
// short transactions of single writes are.
ITransaction* SQLConnection::autocommitted() {
    if (!autocommit_)
        autocommit_ =
            std::make_unique<Transaction>(attachment_.get(), *charSet_, false, readCommitted_,
                                          !waitOnLocks_     ? noWait
                                          : autocommitWait_ ? std::max(*autocommitWait_, 1)
                                                            : waitForever,
                                          QStringList(), true);
    return autocommit_->get();
}

PreparedStatement* SQLConnection::cached(const StatementText& statement) {
    const auto found = statements_.find({statement.positional, statement.positionalHash});
    if (found == statements_.end())
        return nullptr;
    found->second.lastUse = ++useClock_;
    return found->second.statement.get();
}

PreparedStatement& SQLConnection::prepare(const StatementText& statement,
                                          ITransaction* transaction) {
    auto prepared = std::make_unique<PreparedStatement>(attachment_.get(), transaction, statement,
                                                        dialect_, *charSet_);
    if (statements_.size() >= statementCacheLimit) {
        const auto oldest = std::min_element(
            statements_.begin(), statements_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        statements_.erase(oldest);
    }
    CachedStatement& entry = statements_[{statement.positional, statement.positionalHash}];
    entry = CachedStatement{std::move(prepared), ++useClock_};
    return *entry.statement;
}

ResultSet SQLConnection::runIn(ITransaction* transaction, PreparedStatement& prepared,
                               const StatementText& statement, const std::vector<Value>& values,
                               RowCount count) {
    // The reads' transaction keeps the tables it read in use; a DROP of
    // one would be refused.
    if (prepared.isDdl())
        reader_.reset();
    ResultSet result =
        prepared.run(attachment_.get(), transaction, values, statement.parameterNames, count);
    // A cached statement would keep an old column list after DDL, and would
    // keep its tables in use.
    if (prepared.isDdl())
        clearStatements();
    return result;
}

ResultSet SQLConnection::run(const StatementText& statement, const std::vector<Value>& values,
                             RowCount count) {
    open();
    if (!explicit_)
        return runOutsideTransaction(statement, values, count);
    ITransaction* transaction = explicit_->get();
    PreparedStatement* known = cached(statement);
    return runIn(transaction, known ? *known : prepare(statement, transaction), statement, values,
                 count);
}

namespace {

// The program's own plain reads may run read-only; a caller's text runs as
// given, and a selectable procedure that it reads from may write.
bool readOnlyWillDo(const PreparedStatement& prepared, const StatementText& statement) {
    return prepared.readsOnly() && statement.origin == Origin::Program;
}

} // namespace

// Preparing needs a transaction, and only the prepared statement tells
// whether a read-only one will do: a new statement is prepared in a
// read-only one, and one that writes runs in a writing one of its own, as
// do a caller's text and a read of the monitoring tables (in a read-only one).
ResultSet SQLConnection::runOutsideTransaction(const StatementText& statement,
                                               const std::vector<Value>& values, RowCount count) {
    const auto endReader = qScopeGuard([this] { endReaderUnlessKept(); });
    PreparedStatement* known = cached(statement);
    if (readCommitted_) {
        PreparedStatement& prepared = known ? *known : prepare(statement, reader());
        const bool readOnly = readOnlyWillDo(prepared, statement);
        if (readOnly && !prepared.readsMonitoring())
            return runIn(reader(), prepared, statement, values, count);
        if (autocommitHolders_ > 0 && !readOnly && !prepared.isDdl())
            return runIn(autocommitted(), prepared, statement, values, count);
        std::unique_ptr<Transaction> own = begin(readOnly);
        ResultSet result = runIn(own->get(), prepared, statement, values, count);
        own->commit();
        return result;
    }
    const bool callers = statement.origin == Origin::Caller;
    std::unique_ptr<Transaction> transaction = begin(!callers && (!known || known->readsOnly()));
    PreparedStatement& prepared = known ? *known : prepare(statement, transaction->get());
    if (!known && !callers && !prepared.readsOnly())
        transaction = begin(false);
    ResultSet result = runIn(transaction->get(), prepared, statement, values, count);
    transaction->commit();
    return result;
}

bool SQLConnection::returnsResultSet(const StatementText& statement) {
    open();
    if (const PreparedStatement* known = cached(statement))
        return known->hasCursor();
    if (explicit_)
        return prepare(statement, explicit_->get()).hasCursor();
    // Preparing needs a transaction but writes nothing; the statement stays
    // cached for the run that usually follows.
    if (readCommitted_) {
        const auto endReader = qScopeGuard([this] { endReaderUnlessKept(); });
        return prepare(statement, reader()).hasCursor();
    }
    std::unique_ptr<Transaction> transaction = begin(true);
    const bool cursor = prepare(statement, transaction->get()).hasCursor();
    transaction->commit();
    return cursor;
}

void SQLConnection::clearStatements() {
    statements_.clear();
}

} // namespace sql
