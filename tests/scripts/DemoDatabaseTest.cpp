// The demo database script, in a folder whose path SQL must quote.

#include "EmbeddedDatabase.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::EmbeddedEngine;

namespace {

// Builds the demo database in a folder whose name holds quotes of both kinds, then checks that
// CUSTOMER has as many rows as the script has customer INSERT statements.
TEST(DemoDatabase, IsCreatedWithTheDemoDataInAFolderWhosePathHoldsQuotes) {
    QFile demoData(testing_support::schemaFolder() + QStringLiteral("/demo-data.sql"));
    ASSERT_TRUE(demoData.open(QIODevice::ReadOnly));
    const QString customers =
        QString::number(QString::fromUtf8(demoData.readAll()).count(u"INSERT INTO CUSTOMER "));

    const EmbeddedEngine engine;
    QTemporaryDir parent;
    // Only the parent folder exists at this point; createDemoDatabase() has to make the quoted one
    // itself.
    const QString database = QDir(parent.filePath(QStringLiteral("o'clock, \"it's\" '' quotes")))
                                 .filePath(QStringLiteral("tesmal.fdb"));
    ASSERT_NO_THROW(engine.createDemoDatabase(database));
    EXPECT_EQ(engine.isql(database, "SELECT COUNT(*) FROM CUSTOMER;"), customers);
}

} // namespace
