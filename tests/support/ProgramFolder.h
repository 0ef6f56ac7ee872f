#pragma once

#include "TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

namespace testing_support {

/// A program folder whose dbconfig.txt names a test database.
class ProgramFolder {
public:
    explicit ProgramFolder(const TestDatabase& db)
        : ProgramFolder(db.connectionLines()) {}
    /// A dbconfig.txt of these lines.
    explicit ProgramFolder(const QStringList& connectionLines) {
        QFile file(folder_.filePath(QStringLiteral("dbconfig.txt")));
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write dbconfig.txt");
        file.write(connectionLines.join(u'\n').toUtf8());
    }

    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};

} // namespace testing_support
