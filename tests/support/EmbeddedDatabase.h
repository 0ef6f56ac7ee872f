#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

/// The embedded engine of the processes that a test starts. They share a
/// lock folder of the test's own, so they see each other's locks on a file,
/// and need no write access to the system's /tmp/firebird (root and the
/// group firebird only).
class EmbeddedEngine {
public:
    EmbeddedEngine();

    /// The environment of a process that opens database files embedded.
    QProcessEnvironment environment() const;

    /// Creates the demo database file at `path` with
    /// scripts/create-demo-database.sh, as the demo does; throws with the
    /// script's error output when it fails.
    void createDemoDatabase(const QString& path) const;

    /// Runs statements with isql-fb on a database file, with column headings
    /// off. Returns what it printed, standard output and then standard error,
    /// trimmed: an error shows as its text.
    QString isql(const QString& database, const QByteArray& statements) const;

private:
    QTemporaryDir lockFolder_;
};

} // namespace testing_support
