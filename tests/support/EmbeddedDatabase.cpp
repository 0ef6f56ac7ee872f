/*
 * Runs the demo database script and isql-fb as child processes on the embedded engine. Both get
 * the environment from environment(), so the processes started through one object share its lock
 * folder.
 */
#include "EmbeddedDatabase.h"

#include <QProcess>
#include <stdexcept>

namespace testing_support {

namespace {

constexpr int generousWaitMs = 60000;

} // namespace

EmbeddedEngine::EmbeddedEngine() {
    if (!lockFolder_.isValid())
        throw std::runtime_error("cannot create a lock folder for the embedded engine");
}

QProcessEnvironment EmbeddedEngine::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder_.path());
    return environment;
}

void EmbeddedEngine::createDemoDatabase(const QString& path) const {
    QProcess script;
    script.setProcessEnvironment(environment());
    script.start(QStringLiteral(DEMO_DATABASE_SCRIPT), {path});
    // A timeout, a crash and a nonzero exit code all count as failure. The exit code means
    // something only after a normal exit, so that is tested first.
    if (!script.waitForFinished(generousWaitMs) || script.exitStatus() != QProcess::NormalExit ||
        script.exitCode() != 0)
        throw std::runtime_error("create-demo-database.sh failed: " +
                                 script.readAllStandardError().toStdString());
}

QString EmbeddedEngine::isql(const QString& database, const QByteArray& statements) const {
    QProcess isql;
    isql.setProcessEnvironment(environment());
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database});
    isql.write("SET HEADING OFF;\n" + statements);
    // Closing the input tells isql that no more statements follow; otherwise it would wait for
    // more until the time limit.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(generousWaitMs))
        throw std::runtime_error("isql-fb did not finish");
    // Errors are returned as text after the normal output, so a caller can compare a refused
    // statement's message.
    return QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError()).trimmed();
}

} // namespace testing_support
