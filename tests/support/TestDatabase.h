#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

/// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace testing_support {

/// Where the test server listens and how to log in, as scripts/test.sh hands
/// them over (FB_TEST_SERVER, FB_TEST_USER, FB_TEST_PASSWORD, FB_TEST_DIR).
/// Missing settings fail the test loudly.
struct TestServer {
    QString address; ///< host/port, e.g. 127.0.0.1/3051
    QString user;
    QString password;
    QString folder; ///< where the server may create database files

    static TestServer fromEnvironment();
};

using TextRow = std::vector<std::optional<QString>>;

struct TestDatabaseOptions {
    bool empty = false;        ///< leave out schema/suite.sql
    bool forcedWrites = false; ///< write through to the disk, as real databases do
    std::optional<TestServer> server = std::nullopt; ///< another server than the test server
};

/// A fresh database on the test server, created with a unique name, loaded
/// from a schema script, and dropped when the object goes. Its own reading
/// and writing go straight through fbclient, independent of the program's
/// connection and query objects (only the SQL layer's owners of fbclient's
/// interfaces are shared), so tests can set up and check what the program
/// did.
class TestDatabase {
public:
    /// Creates the database and runs schema/suite.sql in it.
    explicit TestDatabase(TestDatabaseOptions options = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const TestServer& server() const { return server_; }
    const QString& path() const { return path_; }
    /// The connection string of the database: host/port:path.
    QString connectionString() const;
    /// name=value lines that connect the program to this database.
    QStringList connectionLines() const;
    /// The server's version as it names itself ("LI-V4.0.5.3140 Firebird 4.0").
    QString serverVersion();
    /// Whether the server is of release 4 or later, with Firebird 4's types.
    bool hasFirebird4Types();
    /// Attaches anew, after the server lost its connections.
    void reattach();

    /// Runs statements separated by ";" at line ends, each committed.
    void runScript(const QString& script);
    void runScriptFile(const QString& fileName);
    void execute(const QString& statement);
    /// Every row of a query, each column as text (doubles with 15 significant
    /// digits) or nothing for NULL.
    std::vector<TextRow> query(const QString& statement);
    /// The first column of the first row, or nothing for no row or NULL.
    std::optional<QString> scalar(const QString& statement);
    /// Every row of a query as isql-fb shows it, a process of its own with
    /// its own client code: each column's text trimmed, nothing for <null>.
    /// Bytes show as upper-case hexadecimal, times with four decimals. It is
    /// the isql of the server's release when FB_TEST_ISQL names one.
    std::vector<TextRow> isql(const QString& statement);
    /// A table's columns as the catalogue describes them, in their order:
    /// name, RDB$FIELD_TYPE, and RDB$CHARACTER_LENGTH (nothing but for texts).
    std::vector<TextRow> columns(const QString& table);

private:
    class Handle;

    TestServer server_;
    QString path_;
    std::unique_ptr<Handle> handle_;
};

/// Folder of the SQL scripts (schema/).
QString schemaFolder();

} // namespace testing_support
