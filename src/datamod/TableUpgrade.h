#pragma once

#include "sql/SQLQuery.h"

#include <QString>

namespace datamod {

/// The table upgrade at every connect: tables and columns that the suite
/// gained after older databases were made, added with the query object it is
/// given.
class TableUpgrade final {
public:
    explicit TableUpgrade(sql::SQLQuery& query)
        : query_(query) {}

    /// Makes the tables that are missing (PRODUCT_PLACE with its index,
    /// PRINTLABELBAR, STORY_PURCHASE, STORY_CUSTSALE) and adds PUT_ID to the
    /// order, sale and sale-return lines that lack it.
    void run();
    /// Adds the column `field` VARCHAR(`size`) to `table` unless it is there.
    /// False, with no statement run, for a table or column that is no plain
    /// identifier or a size that is no positive whole number; false too when
    /// the database refuses (the column then stays as it was).
    bool addColumn(const QString& table, const QString& field, const QString& size);

private:
    /// Runs a table's CREATE; made meanwhile by another workstation counts
    /// as made. The index of PRODUCT_PLACE follows its table.
    void createTableUnlessMade(const QString& table, const QString& statement);

    sql::SQLQuery& query_;
};

} // namespace datamod
