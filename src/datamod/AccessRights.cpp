#include "datamod/AccessRights.h"

#include "datamod/Identifiers.h"
#include "errors/ProgramError.h"
#include "sql/DatabaseError.h"
#include "sql/NumberText.h"
#include "ui/MessageBoxes.h"

#include <QGuiApplication>

namespace {

// The stored right of the first row; no row or NULL counts as no right.
std::int64_t storedRight(const sql::SQLQuery& query, const QString& column) {
    if (query.isEmpty())
        return 0;
    const sql::Value& value = query.result().rows.front().front();
    if (value.isNull())
        return 0;
    if (const std::optional<std::int64_t> number = sql::parseWholeNumber(value.asText()))
        return *number;
    throw sql::DatabaseError(QStringLiteral("The right %1 holds '%2', which is no whole number")
                                 .arg(column, value.asText()));
}

} // namespace

namespace datamod {

bool AccessRights::stateIn(const QString& table, const QString& org, const QString& item,
                           const QString& column) {
    if (!isPlainIdentifier(column))
        return false;
    // Parsed here rather than by the server, which would round "1.5" to the
    // integer column's 2 and answer for another item.
    const std::optional<std::int64_t> itemNo = sql::parseWholeNumber(item);
    if (!itemNo)
        throw ArgumentError(QStringLiteral("'%1' is no item number").arg(item));

    query_.setSql(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
    query_.addSql(QStringLiteral("WHERE ORG_ID = :ORG_ID AND ITEM_NO = :ITEM_NO"));
    query_.setParam(QStringLiteral("ORG_ID"), org);
    query_.setParam(QStringLiteral("ITEM_NO"), *itemNo);
    query_.open();
    return checkFlag(storedRight(query_, table + u'.' + column));
}

bool AccessRights::checkFlag(std::int64_t value) {
    if (value == 0 || value == 1)
        return value == 1;
    messageBoxes_.warning(QGuiApplication::applicationDisplayName(), QStringLiteral("輸入異常..!"));
    return false;
}

} // namespace datamod
