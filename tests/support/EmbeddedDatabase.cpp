#include "EmbeddedDatabase.h"

#include <QProcess>
#include <stdexcept>

namespace testing_support {

namespace {

constexpr int generousWaitMs = 60000;

} // namespace

void createDemoDatabase(const QString& path) {
    QProcess script;
    script.start(QStringLiteral(DEMO_DATABASE_SCRIPT), {path});
    if (!script.waitForFinished(generousWaitMs) || script.exitStatus() != QProcess::NormalExit ||
        script.exitCode() != 0)
        throw std::runtime_error("create-demo-database.sh failed: " +
                                 script.readAllStandardError().toStdString());
}

QString isqlEmbedded(const QString& database, const QByteArray& statements) {
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database});
    isql.write("SET HEADING OFF;\n" + statements);
    isql.closeWriteChannel();
    if (!isql.waitForFinished(generousWaitMs))
        throw std::runtime_error("isql-fb did not finish");
    return QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError()).trimmed();
}

} // namespace testing_support
