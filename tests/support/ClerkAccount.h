#pragma once

#include "TestDatabase.h"

#include <QString>
#include <QStringList>

namespace testing_support {

/// A clerk's database account on the test server: a user of its own with the
/// rights of schema/clerk-grants.sql on one test database, and nothing else
/// (no DDL, not the database's owner). The user is dropped when the object
/// goes.
class ClerkAccount {
public:
    explicit ClerkAccount(TestDatabase& db);
    ~ClerkAccount();
    ClerkAccount(const ClerkAccount&) = delete;
    ClerkAccount& operator=(const ClerkAccount&) = delete;

    const QString& name() const { return name_; }
    /// name=value lines that connect the program to the database as the clerk.
    QStringList connectionLines() const;

private:
    TestDatabase& db_;
    QString name_;
    QString password_;
};

} // namespace testing_support
