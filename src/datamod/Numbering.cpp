// Bill numbering: the next number of a date from a numbering table.

#include "datamod/Identifiers.h"
#include "datamod/TSimpleDataMod.h"
#include "sql/ProgramError.h"

namespace {

// The eight digits YYYYMMDD of a "YYYY/MM/DD" date text.
QString dateDigits(const QString& date) {
    return date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2);
}

} // namespace

QString TSimpleDataMod::GetMaxBillID(const QString& sTable, const QString& sDate,
                                     const QString& sFlag) {
    if (!isPlainIdentifier(sTable))
        throw sql::ArgumentError(QStringLiteral("'%1' is no numbering table name").arg(sTable));

    // Reading, creating and advancing the date's row in one transaction that
    // reserves the table: a second workstation waits until this one has
    // committed, so no number is handed out twice, not even the first of a
    // date. A caller's own transaction cannot reserve tables; then the rows
    // of that transaction are used as they are.
    const bool ownTransaction = !SQLConnection1.inTransaction();
    if (ownTransaction)
        SQLConnection1.startTransaction({asciiUpper(sTable)});
    try {
        const QString readRow =
            QStringLiteral("SELECT LAST_ID FROM %1 WHERE BILL_DATE = :BILL_DATE").arg(sTable);
        const auto openRow = [&] {
            SQLQuery1.setSql(readRow);
            SQLQuery1.setParam(QStringLiteral("BILL_DATE"), sDate);
            SQLQuery1.open();
        };
        openRow();
        if (SQLQuery1.isEmpty()) {
            SQLQuery1.setSql(
                QStringLiteral("INSERT INTO %1(BILL_DATE,LAST_ID,CHG_DATE) ").arg(sTable));
            SQLQuery1.addSql(QStringLiteral(" VALUES(:BILL_DATE,:LAST_ID,:CHG_DATE) "));
            SQLQuery1.setParam(QStringLiteral("BILL_DATE"), sDate);
            SQLQuery1.setParam(QStringLiteral("LAST_ID"), 1);
            SQLQuery1.setParam(QStringLiteral("CHG_DATE"), sDate);
            SQLQuery1.execSql();
            openRow();
        }
        const std::int64_t counter =
            SQLQuery1.fieldByName(QStringLiteral("LAST_ID")).asWholeNumber(1);

        SQL_ID.setSql(QStringLiteral("UPDATE %1 SET LAST_ID = :LASTID WHERE BILL_DATE = :BILL_DATE")
                          .arg(sTable));
        SQL_ID.setParam(QStringLiteral("LASTID"), counter + 1);
        SQL_ID.setParam(QStringLiteral("BILL_DATE"), sDate);
        SQL_ID.execSql();
        if (ownTransaction)
            SQLConnection1.commit();
        return sFlag + dateDigits(sDate) +
               QString::asprintf("%.4lld", static_cast<long long>(counter));
    } catch (...) {
        if (ownTransaction && SQLConnection1.inTransaction()) {
            try {
                SQLConnection1.rollback();
            } catch (const std::exception&) {
                // The first error is the one the caller must see; the
                // transaction is released either way.
            }
        }
        throw;
    }
}
