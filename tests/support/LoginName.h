#pragma once

#include <QProcess>
#include <QString>

namespace testing_support {

/// The login name of the account that runs the tests, as `id -un` says it.
inline QString loginName() {
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    id.waitForFinished();
    return QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
}

} // namespace testing_support
