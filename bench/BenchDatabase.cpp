#include "BenchDatabase.h"

namespace bench {

using testing_support::TestDatabase;

std::unique_ptr<TestDatabase> customerDatabase(bool indexed, int customers) {
    auto db =
        std::make_unique<TestDatabase>(testing_support::TestDatabaseOptions{.forcedWrites = true});
    if (indexed)
        db->runScriptFile(testing_support::schemaFolder() + QStringLiteral("/suite-indexes.sql"));
    db->execute(
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                       "INSERT INTO CUSTOMER VALUES ('C' || LPAD(:i, 7, '0'), '客戶 ' || :i, '', "
                       "MOD(:i, 4), 'N'); "
                       "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C' || LPAD(:i, 7, '0'), 1000 + :i, "
                       "100 + :i); "
                       "i = i + 1; END END")
            .arg(customers));
    return db;
}

} // namespace bench
