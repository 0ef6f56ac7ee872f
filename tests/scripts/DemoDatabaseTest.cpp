// The demo database script, in folders whose paths SQL must quote.

#include "EmbeddedDatabase.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::createDemoDatabase;
using testing_support::isqlEmbedded;

namespace {

TEST(DemoDatabase, IsCreatedWithTheDemoDataWhateverQuotesItsPathHolds) {
    QFile demoData(testing_support::schemaFolder() + QStringLiteral("/demo-data.sql"));
    ASSERT_TRUE(demoData.open(QIODevice::ReadOnly));
    const QString customers =
        QString::number(QString::fromUtf8(demoData.readAll()).count(u"INSERT INTO CUSTOMER "));

    for (const char* name : {"o'clock", "two '' quotes", "double \" quote"}) {
        SCOPED_TRACE(name);
        QTemporaryDir parent;
        const QString database =
            QDir(parent.filePath(QString::fromUtf8(name))).filePath(QStringLiteral("tesmal.fdb"));
        ASSERT_NO_THROW(createDemoDatabase(database));
        EXPECT_EQ(isqlEmbedded(database, "SELECT COUNT(*) FROM CUSTOMER;"), customers);
    }
}

} // namespace
