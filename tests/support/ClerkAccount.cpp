/*
 * Gives a test its own database user with limited rights and takes it away again. The constructor
 * creates the user and then runs the grants rewritten for its name, and connectionLines() hands
 * out the same name and password. The TestDatabase must outlive this object, whose destructor
 * still uses it.
 */
#include "ClerkAccount.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

namespace testing_support {

ClerkAccount::ClerkAccount(TestDatabase& db)
    : db_(db)
    , name_(QStringLiteral("CLERK_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->bounded(1000000)))
    , password_(QStringLiteral("c%1").arg(QRandomGenerator::global()->bounded(1000000))) {
    // Read before the user is created: the destructor does not run after a constructor throws, so
    // a missing script leaves no user behind.
    QFile file(schemaFolder() + QStringLiteral("/clerk-grants.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read clerk-grants.sql");
    const QString grants =
        QString::fromUtf8(file.readAll())
            .replace(QStringLiteral(" TO CLERK;"), QStringLiteral(" TO %1;").arg(name_));
    db_.execute(QStringLiteral("CREATE USER %1 PASSWORD '%2'").arg(name_, password_));
    db_.runScript(grants);
}

// An exception leaving a destructor would end the whole test process.
ClerkAccount::~ClerkAccount() {
    try {
        db_.execute(QStringLiteral("DROP USER %1").arg(name_));
    } catch (const std::exception&) {
        // A user left behind lives only in the test server's own security
        // database, which goes with the server.
    }
}

QStringList ClerkAccount::connectionLines() const {
    return {QStringLiteral("Database=") + db_.connectionString(),
            QStringLiteral("user_name=") + name_, QStringLiteral("password=") + password_,
            QStringLiteral("sqldialect=3"), QStringLiteral("servercharset=UTF8")};
}

} // namespace testing_support
