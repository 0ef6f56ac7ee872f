// Query services: a copy of an ad-hoc query's result for a caller, and the
// access rights of organisations.

#include "datamod/Identifiers.h"
#include "datamod/TSimpleDataMod.h"
#include "sql/DatabaseError.h"
#include "ui/MessageBoxes.h"

#include <QGuiApplication>

namespace {

// The stored right of the first row; no row or NULL counts as no right.
std::int64_t storedRight(const sql::SQLQuery& query, const QString& column) {
    if (query.isEmpty())
        return 0;
    // The query selects a single column, so the first value of the first row is the right; further
    // rows are ignored.
    const sql::Value& value = query.result().rows.front().front();
    if (value.isNull())
        return 0;
    if (const std::optional<std::int64_t> number = sql::parseWholeNumber(value.asText()))
        return *number;
    throw sql::DatabaseError(QStringLiteral("The right %1 holds '%2', which is no whole number")
                                 .arg(column, value.asText()));
}

} // namespace

// Runs the query in the shared ClientDataSet1 and then copies the result into ACDS, so whatever
// ClientDataSet1 held before is lost.
void TSimpleDataMod::CDS_Query(dataset::ClientDataSet& ACDS, const QString& ASQL) {
    SQLConnection1.params().setValue(QStringLiteral("servercharset"), QStringLiteral("UTF8"));
    ClientDataSet1.close();
    ClientDataSet1.setCommandText(ASQL, sql::Origin::Caller);
    // Opening stands outside the try: an error raised here reaches the caller, whereas a
    // ProgramError from the copy ends in the message box and the caller gets no sign of it.
    ClientDataSet1.open();
    try {
        ACDS.copyFrom(ClientDataSet1);
    } catch (const ProgramError& error) {
        messageBoxes_.error(QGuiApplication::applicationDisplayName(),
                            error.typeName() + QLatin1String(" error raised, with message : ") +
                                error.message());
    }
}

bool TSimpleDataMod::GetOrgPowerState(const QString& sOrg_id, const QString& sItem_no,
                                      const QString& sCol) {
    return orgPowerState(QStringLiteral("ORG_POWER"), sOrg_id, sItem_no, sCol);
}

bool TSimpleDataMod::GetOrgPowerReportState(const QString& sOrg_id, const QString& sItem_no,
                                            const QString& sCol) {
    return orgPowerState(QStringLiteral("ORG_POWER_REPORT"), sOrg_id, sItem_no, sCol);
}

bool TSimpleDataMod::orgPowerState(const QString& sTable, const QString& sOrg_id,
                                   const QString& sItem_no, const QString& sCol) {
    // A refused column name answers false before anything is asked, while a bad item number
    // throws.
    if (!isPlainIdentifier(sCol))
        return false;
    // Parsed here rather than by the server, which would round "1.5" to the
    // integer column's 2 and answer for another item.
    const std::optional<std::int64_t> item = sql::parseWholeNumber(sItem_no);
    if (!item)
        throw ArgumentError(QStringLiteral("'%1' is no item number").arg(sItem_no));

    // SQL parameters can stand only for values, so both names go into the statement text. The
    // column has passed the identifier check; the table is not checked here and has to be a fixed
    // name, as the two callers above pass.
    SQLQuery1.setSql(QStringLiteral("SELECT %1 FROM %2").arg(sCol, sTable));
    SQLQuery1.addSql(QStringLiteral("WHERE ORG_ID = :ORG_ID AND ITEM_NO = :ITEM_NO"));
    SQLQuery1.setParam(QStringLiteral("ORG_ID"), sOrg_id);
    SQLQuery1.setParam(QStringLiteral("ITEM_NO"), *item);
    SQLQuery1.open();
    return CheckPowerFlag(storedRight(SQLQuery1, sTable + u'.' + sCol));
}

// Only 1 grants. 0, which also stands for a missing row or NULL, refuses silently; a 2, say, shows
// the warning and then refuses.
bool TSimpleDataMod::CheckPowerFlag(std::int64_t value) {
    if (value == 0 || value == 1)
        return value == 1;
    messageBoxes_.warning(QGuiApplication::applicationDisplayName(), QStringLiteral("輸入異常..!"));
    return false;
}
