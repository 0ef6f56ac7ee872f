#pragma once

#include "sql/SQLQuery.h"

#include <QString>
#include <cstdint>

namespace ui {
class MessageBoxes;
}

namespace datamod {

/// The access rights of organisations in ORG_POWER and ORG_POWER_REPORT,
/// asked with the query object it is given; a stored value that is no right
/// is shown in a box.
class AccessRights final {
public:
    AccessRights(sql::SQLQuery& query, ui::MessageBoxes& messageBoxes)
        : query_(query)
        , messageBoxes_(messageBoxes) {}

    /// Whether organisation `org` holds the right stored in column `column`
    /// of ORG_POWER for item `item` (a decimal whole number; anything else
    /// raises an ArgumentError). A `column` that is no plain identifier
    /// gives false without asking the database; no row or NULL gives false;
    /// other values as checkFlag. A stored value that is no whole number and
    /// database errors reach the caller.
    bool orgPower(const QString& org, const QString& item, const QString& column) {
        return stateIn(QStringLiteral("ORG_POWER"), org, item, column);
    }
    /// orgPower on ORG_POWER_REPORT.
    bool orgPowerReport(const QString& org, const QString& item, const QString& column) {
        return stateIn(QStringLiteral("ORG_POWER_REPORT"), org, item, column);
    }
    /// A stored right: 1 is true, 0 false; any other value shows "輸入異常..!"
    /// and gives false.
    bool checkFlag(std::int64_t value);

private:
    bool stateIn(const QString& table, const QString& org, const QString& item,
                 const QString& column);

    sql::SQLQuery& query_;
    ui::MessageBoxes& messageBoxes_;
};

} // namespace datamod
