/*
 * Creates a uniquely named Firebird database on a server, runs SQL in it, hands rows back as text
 * and drops the database at the end. Every direct call goes through one Handle, which holds the
 * status object, the provider and the single attachment that statements share. Scripts are cut
 * into statements that each run in a transaction of their own. A query has its columns redescribed
 * as three simple slot types, so that one small decoder can read any row buffer. A second way to
 * read rows starts isql as a separate process and parses its printed list.
 */
#include "TestDatabase.h"

#include "sql/FbClient.h"
#include "sql/NewerTypes.h"

#include <QFile>
#include <QProcess>
#include <QUuid>
#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

using namespace Firebird;
namespace fb = sql::fb;

namespace testing_support {

namespace {

// A variable that is set but empty counts as missing too, because qgetenv() gives an empty array
// for both.
QString requireEnvironment(const char* name) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) +
                                 " is not set: run the tests through scripts/test.sh");
    return QString::fromUtf8(value);
}

// Expects metadata from textSlots(), which yields just the three types handled here; any other
// type gives a null QString. The caller must have ruled out NULL first, as the null indicator is
// not looked at.
QString readColumn(IMessageMetadata* meta, ThrowStatusWrapper* status, unsigned i,
                   const unsigned char* buffer) {
    const unsigned char* at = buffer + meta->getOffset(status, i);
    // The lowest bit of a Firebird type code only says that the column is nullable, so 449 and 448
    // are both SQL_VARYING once it is masked off.
    switch (meta->getType(status, i) & ~1u) {
    case SQL_VARYING: {
        ISC_USHORT length;
        // A varying slot starts with a two-byte length, counted in bytes rather than characters,
        // and the text follows without a terminator. Copying with memcpy avoids reading through a
        // misaligned pointer.
        std::memcpy(&length, at, sizeof length);
        return QString::fromUtf8(reinterpret_cast<const char*>(at) + 2, length);
    }
    case SQL_INT64: {
        ISC_INT64 value;
        std::memcpy(&value, at, sizeof value);
        return QString::number(value);
    }
    case SQL_DOUBLE: {
        double value;
        std::memcpy(&value, at, sizeof value);
        char text[40];
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as 0.3, not
        // 0.30000000000000004.
        std::snprintf(text, sizeof text, "%.15g", value);
        return QString::fromLatin1(text);
    }
    }
    return {};
}

// The statement's columns as the slots they are read in: whole numbers as
// BIGINT, floating ones as DOUBLE, everything else as UTF-8 text.
fb::Ref<IMessageMetadata> textSlots(IStatement* statement, ThrowStatusWrapper* status) {
    const fb::Ref<IMessageMetadata> described(statement->getOutputMetadata(status));
    const unsigned count = described->getCount(status);
    const fb::Ref<IMetadataBuilder> builder(described->getBuilder(status));
    for (unsigned i = 0; i < count; ++i) {
        const unsigned type = described->getType(status, i) & ~1u;
        // Scaled numbers are stored as integers too, so the scale has to be checked: a
        // NUMERIC(9,2) arrives as SQL_LONG with scale -2 and is read as text, which keeps its
        // decimals. A BIGINT slot of scale 0 would lose them.
        const bool whole = (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) &&
                           described->getScale(status, i) == 0;
        const bool floating = type == SQL_FLOAT || type == SQL_DOUBLE;
        const unsigned slot = whole ? SQL_INT64 : floating ? SQL_DOUBLE : SQL_VARYING;
        builder->setType(status, i, slot);
        // The length is in bytes, so a text slot holds fewer than 1024 characters once they need
        // several bytes each. BIGINT and DOUBLE both take 8.
        builder->setLength(status, i, slot == SQL_VARYING ? 1024 : 8);
        // The builder starts out with the described column's properties, so scale, subtype and
        // character set are overwritten as well; otherwise those of the source type would stay on
        // the new slot.
        builder->setScale(status, i, 0);
        builder->setSubType(status, i, 0);
        builder->setCharSet(status, i, slot == SQL_VARYING ? 4 : 0);
    }
    // Offsets and message length follow from the new slots, so buffers must be laid out by this
    // result and not by the statement's own description.
    return fb::Ref<IMessageMetadata>(builder->getMetadata(status));
}

} // namespace

TestServer TestServer::fromEnvironment() {
    // The values stand in the order of TestServer's fields. Braced initialisers run left to right,
    // so the first missing variable is the one reported.
    return {requireEnvironment("FB_TEST_SERVER"), requireEnvironment("FB_TEST_USER"),
            requireEnvironment("FB_TEST_PASSWORD"), requireEnvironment("FB_TEST_DIR")};
}

QString schemaFolder() {
    return QStringLiteral(TEST_SCHEMA_DIR);
}

// Members are destroyed in reverse order, so the attachment goes before the provider that made it,
// and the status object outlives both.
class TestDatabase::Handle {
public:
    fb::Status status;
    fb::Ref<IProvider> provider{fb::master()->getDispatcher()};
    // Dropped at the end; after a lost connection only released.
    fb::Ref<IAttachment> attachment;

    // Also runs when the TestDatabase constructor throws after creating the handle, so a failing
    // schema script still gets its database dropped. No attachment means there is nothing to drop.
    // A Firebird error becomes a test failure here, since an exception must not leave a
    // destructor.
    ~Handle() {
        if (!attachment)
            return;
        try {
            attachment->dropDatabase(&status);
            attachment.release(); // dropDatabase() released it
        } catch (const FbException& error) {
            ADD_FAILURE() << "could not drop the test database: "
                          << fb::toDatabaseError(error.getStatus()).what();
        }
    }

    // Holds what creating and attaching have in common. The UTF8 connection character set matches
    // the toUtf8() conversions of the statements and the fromUtf8() in readColumn().
    fb::XpbBuilder dpb(const TestServer& server) {
        fb::XpbBuilder builder = fb::makeXpbBuilder(IXpbBuilder::DPB);
        builder->insertString(&status, isc_dpb_user_name, server.user.toUtf8().constData());
        builder->insertString(&status, isc_dpb_password, server.password.toUtf8().constData());
        builder->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        builder->insertInt(&status, isc_dpb_sql_dialect, 3);
        return builder;
    }

    // Firebird 4's newer types reach these reads in the text forms that the
    // program's own connection gets.
    void bindNewerTypes() {
        fb::bindNewerTypes(attachment.get(), fb::serverVersion(attachment.get()), 3);
    }

    fb::Transaction begin() {
        // An empty parameter block asks for Firebird's default transaction, a snapshot: it sees
        // what others had committed by the time it started.
        return fb::Transaction(attachment->startTransaction(&status, 0, nullptr));
    }

    // Takes the transaction over, because the interface is gone once the commit succeeds. If
    // commit() throws, release() is not reached and the parameter still owns the transaction.
    void commit(fb::Transaction transaction) {
        transaction->commit(&status);
        transaction.release(); // commit() released it
    }
};

// The initialisers depend on the declaration order in the class: path_ needs server_ to be filled
// already.
TestDatabase::TestDatabase(TestDatabaseOptions options)
    : server_(options.server ? *options.server : TestServer::fromEnvironment())
    , path_(server_.folder + QStringLiteral("/test-") +
            QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"))
    , handle_(std::make_unique<Handle>()) {
    fb::call([&] {
        const fb::XpbBuilder builder = handle_->dpb(server_);
        // Page size, default character set and forced writes are stored in the database itself, so
        // only creation sets them and reattach() leaves them out.
        builder->insertInt(&handle_->status, isc_dpb_page_size, 8192);
        builder->insertString(&handle_->status, isc_dpb_set_db_charset, "UTF8");
        builder->insertInt(&handle_->status, isc_dpb_force_write, options.forcedWrites ? 1 : 0);
        const QByteArray name = connectionString().toUtf8();
        handle_->attachment.reset(handle_->provider->createDatabase(
            &handle_->status, name.constData(), builder->getBufferLength(&handle_->status),
            builder->getBuffer(&handle_->status)));
        handle_->bindNewerTypes();
    });
    if (!options.empty)
        runScriptFile(schemaFolder() + QStringLiteral("/suite.sql"));
}

// Defined here because unique_ptr needs the complete Handle to delete it, and the header only
// declares that class.
TestDatabase::~TestDatabase() = default;

QString TestDatabase::connectionString() const {
    // The server resolves the part after the colon on its own file system, so the folder must
    // exist there and not necessarily on the machine running the tests.
    return server_.address + u':' + path_;
}

void TestDatabase::reattach() {
    fb::call([&] {
        // The old attachment is let go before the new one is made. If attaching fails, the handle
        // stays empty and its destructor will not try to drop the database.
        handle_->attachment.reset();
        const fb::XpbBuilder builder = handle_->dpb(server_);
        const QByteArray name = connectionString().toUtf8();
        handle_->attachment.reset(handle_->provider->attachDatabase(
            &handle_->status, name.constData(), builder->getBufferLength(&handle_->status),
            builder->getBuffer(&handle_->status)));
        handle_->bindNewerTypes();
    });
}

QString TestDatabase::serverVersion() {
    return fb::call([&] { return fb::serverVersion(handle_->attachment.get()); });
}

bool TestDatabase::hasFirebird4Types() {
    return sql::majorVersion(serverVersion()) >= 4;
}

QStringList TestDatabase::connectionLines() const {
    return {QStringLiteral("Database=") + connectionString(),
            QStringLiteral("user_name=") + server_.user,
            QStringLiteral("password=") + server_.password, QStringLiteral("sqldialect=3"),
            QStringLiteral("servercharset=UTF8")};
}

void TestDatabase::runScriptFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    runScript(QString::fromUtf8(file.readAll()));
}

// Only a semicolon at the end of a line closes a statement; one inside a line is passed on as part
// of it. A procedure body with semicolons at its line ends would therefore be cut apart and has to
// go through execute() whole.
void TestDatabase::runScript(const QString& script) {
    QString statement;
    for (const QString& line : script.split(u'\n')) {
        // Comment lines are skipped before the semicolon test, so a comment ending in one does not
        // close the statement around it.
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        statement += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            // Trimming first makes the semicolon the last character, so chop() removes it and not
            // the newline added above.
            statement = statement.trimmed();
            statement.chop(1);
            execute(statement);
            statement.clear();
        }
    }
    // The last statement may lack its semicolon; leftover blank lines are not run.
    if (!statement.trimmed().isEmpty())
        execute(statement);
}

void TestDatabase::execute(const QString& statement) {
    fb::call([&] {
        // Committing each statement separately makes a table created by one statement usable by
        // the next.
        fb::Transaction transaction = handle_->begin();
        const QByteArray text = statement.toUtf8();
        // Length 0 tells Firebird that the text is null-terminated. The four null pointers mean no
        // parameters and no output row.
        handle_->attachment->execute(&handle_->status, transaction.get(), 0, text.constData(), 3,
                                     nullptr, nullptr, nullptr, nullptr);
        handle_->commit(std::move(transaction));
    });
}

std::vector<TextRow> TestDatabase::query(const QString& statement) {
    return fb::call([&] {
        ThrowStatusWrapper* status = &handle_->status;
        fb::Transaction transaction = handle_->begin();
        const QByteArray text = statement.toUtf8();
        fb::Statement prepared(handle_->attachment->prepare(status, transaction.get(), 0,
                                                            text.constData(), 3,
                                                            IStatement::PREPARE_PREFETCH_METADATA));
        const fb::Ref<IMessageMetadata> meta = textSlots(prepared.get(), status);
        const unsigned count = meta->getCount(status);
        // One buffer serves all rows and each fetch overwrites it, so the values are copied into
        // strings before the next one.
        std::vector<unsigned char> buffer(meta->getMessageLength(status));
        std::vector<TextRow> rows;
        // Passing the slots' metadata makes Firebird convert every column to the layout that
        // readColumn() expects.
        fb::Ref<IResultSet> cursor(
            prepared->openCursor(status, transaction.get(), nullptr, nullptr, meta.get(), 0));
        while (cursor->fetchNext(status, buffer.data()) == IStatus::RESULT_OK) {
            TextRow row;
            for (unsigned i = 0; i < count; ++i) {
                ISC_SHORT null;
                // The indicator is a separate 16-bit field, nonzero for NULL. NULL becomes an
                // empty optional, distinct from an empty string.
                std::memcpy(&null, buffer.data() + meta->getNullOffset(status, i), sizeof null);
                if (null)
                    row.emplace_back();
                else
                    row.emplace_back(readColumn(meta.get(), status, i, buffer.data()));
            }
            rows.push_back(std::move(row));
        }
        // Closed from the inside out: the cursor, the statement it came from, then the transaction
        // both ran in.
        cursor->close(status);
        cursor.release(); // close() released it
        prepared->free(status);
        prepared.release(); // free() released it
        handle_->commit(std::move(transaction));
        return rows;
    });
}

std::optional<QString> TestDatabase::scalar(const QString& statement) {
    const std::vector<TextRow> rows = query(statement);
    // No row and a NULL in the first column give the same result; use query() where the difference
    // matters.
    if (rows.empty() || rows.front().empty())
        return std::nullopt;
    return rows.front().front();
}

// isql-fb lists each row's columns one a line, name then value, and ends a
// row with an empty line. The isql of the test server's own release
// (FB_TEST_ISQL) when the test run names one.
std::vector<TextRow> TestDatabase::isql(const QString& statement) {
    QProcess isql;
    // This process has its own connection, so it sees only committed data. With -bail it stops at
    // the first error, which the exit code check below relies on.
    isql.start(qEnvironmentVariable("FB_TEST_ISQL", QStringLiteral("isql-fb")),
               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                QStringLiteral("UTF8"), QStringLiteral("-user"), server_.user,
                QStringLiteral("-password"), server_.password, connectionString()});
    isql.write("SET LIST ON;\n" + statement.toUtf8() + ";\n");
    // Ends isql's input so that it finishes; left open, it would wait for more until the time
    // limit below.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit ||
        isql.exitCode() != 0)
        throw std::runtime_error("isql-fb failed: " + isql.readAllStandardError().toStdString());
    std::vector<TextRow> rows;
    TextRow row;
    for (const QString& line : QString::fromUtf8(isql.readAllStandardOutput()).split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            // Several empty lines in a row add no empty rows, and exchange() leaves the row ready
            // for the next one.
            if (!row.empty())
                rows.push_back(std::exchange(row, {}));
            continue;
        }
        // Everything up to the first blank is the column name, so "CITY   New York" yields "New
        // York". Column names or aliases must not contain blanks themselves.
        const qsizetype blank = line.indexOf(u' ');
        const QString value = blank < 0 ? QString() : line.mid(blank).trimmed();
        row.push_back(value == QLatin1String("<null>") ? std::nullopt : std::optional(value));
    }
    if (!row.empty())
        rows.push_back(std::move(row));
    return rows;
}

std::vector<TextRow> TestDatabase::columns(const QString& table) {
    // The name is compared exactly, and Firebird stores unquoted names in upper case, so a
    // lower-case name finds no rows. TRIM removes the padding of the catalogue's fixed-length
    // names.
    return query(QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
                                "f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf "
                                "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                "WHERE rf.RDB$RELATION_NAME = '%1' ORDER BY rf.RDB$FIELD_POSITION")
                     .arg(table));
}

} // namespace testing_support
