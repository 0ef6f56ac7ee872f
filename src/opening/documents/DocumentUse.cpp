#include "opening/documents/DocumentUse.h"

#include "opening/SuiteTables.h"
#include "opening/documents/AdvanceReceipts.h"
#include "opening/documents/BillBuffers.h"
#include "opening/documents/ColumnValues.h"
#include "sql/SQLQuery.h"

#include <QStringList>

namespace document_use {

namespace {

// What marks a stamp of the posting's: a digest follows it.
QString stampMark() {
    return QStringLiteral("OB1 ");
}

// Each column as text, a null one apart from every text: the server's own
// text of each type, so that the stamp made of a statement's values equals
// the one made of the stored row.
QString columnsText(const QStringList& columns, const ColumnRef& column) {
    QStringList parts;
    for (const QString& name : columns) {
        if (name != stampColumn())
            parts.append(QStringLiteral("COALESCE('|' || %1, '|~')").arg(column(name)));
    }
    return parts.join(QStringLiteral(" || "));
}

QString digest(const QString& text) {
    return QStringLiteral("'%1' || HASH(%2)").arg(stampMark(), text);
}

QString stamped(const QString& alias) {
    return QStringLiteral("COALESCE(%1.%2, '') STARTING WITH '%3'")
        .arg(alias, stampColumn(), stampMark());
}

// What follows the digest of a stamp made in the transaction that wrote the
// document: the transaction's number.
QString transactionMark() {
    return QStringLiteral(" T");
}

// Whether the row is still the version that the stamp's transaction wrote:
// then nothing has changed it. A new version (another window's change, or a
// restore of the database, which numbers transactions anew) is judged by
// its digest.
QString versionStamped(const QString& alias) {
    return QStringLiteral("%1.%2 LIKE '%%3' || %1.RDB$RECORD_VERSION")
        .arg(alias, stampColumn(), transactionMark());
}

// Whether the stamp holds the digest, alone or before its transaction (the
// digest made once: a statement names each table it reads in it).
QString digestMatches(const QString& alias, const QString& digestNow) {
    return QStringLiteral("(%1.%2 || '%4' STARTING WITH %3 || '%4')")
        .arg(alias, stampColumn(), digestNow, transactionMark());
}

QString aliased(const QString& alias) {
    return alias + u'.';
}

} // namespace

QString stampColumn() {
    return QStringLiteral("WUID");
}

namespace {

// A bill's text: its master row's, then its line's.
QString billText(const ColumnRef& master, const QString& lineText) {
    return columnsText(storedColumns(masterBufferFields()), master) +
           QStringLiteral(" || '#' || ") + lineText;
}

} // namespace

QString billStamp(const ColumnRef& master, const ColumnRef& line) {
    return digest(billText(master, columnsText(storedColumns(lineBufferFields()), line)));
}

QString receiptStamp(const ColumnRef& receipt) {
    return digest(columnsText(AdvanceReceipts::columns(), receipt));
}

QString inThisTransaction(const QString& stamp) {
    return QStringLiteral("%1 || '%2' || CURRENT_TRANSACTION").arg(stamp, transactionMark());
}

namespace {

// A selectable block that makes a stamp of values as the columns would hold
// them: each parameter of its column's type.
struct StampedRow {
    QLatin1String table;
    QString prefix;
    QStringList columns;
    const std::vector<sql::Value>* values;

    ColumnRef parameter() const {
        return [this](const QString& column) { return u':' + prefix + column; };
    }
};

QString stampOf(sql::SQLQuery& query, const std::vector<StampedRow>& rows, const QString& stamp) {
    QStringList declarations;
    for (const StampedRow& row : rows) {
        for (const QString& column : row.columns)
            declarations.append(QStringLiteral("%1%2 TYPE OF COLUMN %3.%2 = :%1%2")
                                    .arg(row.prefix, column, row.table));
    }
    query.setSql(QStringLiteral("EXECUTE BLOCK (%1) RETURNS (STAMP TYPE OF COLUMN %2.%3) AS "
                                "BEGIN STAMP = %4; SUSPEND; END")
                     .arg(declarations.join(QStringLiteral(", ")), rows.front().table,
                          stampColumn(), stamp));
    for (const StampedRow& row : rows) {
        for (qsizetype i = 0; i < row.columns.size(); ++i)
            query.setParam(row.prefix + row.columns[i], (*row.values)[static_cast<std::size_t>(i)]);
    }
    query.open();
    QString made = query.fieldByName(QStringLiteral("STAMP")).asText();
    query.close();
    return made;
}

} // namespace

QString billStampOf(sql::SQLQuery& query, const std::vector<sql::Value>& master,
                    const std::vector<sql::Value>& line) {
    const StampedRow masterRow{suite_tables::salesBills, QStringLiteral("M_"),
                               storedColumns(masterBufferFields()), &master};
    const StampedRow lineRow{suite_tables::salesBillLines, QStringLiteral("L_"),
                             storedColumns(lineBufferFields()), &line};
    return stampOf(query, {masterRow, lineRow},
                   billStamp(masterRow.parameter(), lineRow.parameter()));
}

QString receiptStampOf(sql::SQLQuery& query, const std::vector<sql::Value>& receipt) {
    const StampedRow row{suite_tables::receipts, QStringLiteral("R_"), AdvanceReceipts::columns(),
                         &receipt};
    return stampOf(query, {row}, receiptStamp(row.parameter()));
}

QString UseConditions::any() const {
    QStringList conditions{recorded, edited};
    if (!balance.isEmpty())
        conditions.append(balance);
    return u'(' + conditions.join(QStringLiteral(" OR ")) + u')';
}

namespace {

// A bill's conditions: `unchanged`, when it holds, spares the digest.
UseConditions billUseWith(const QString& alias, const QString& lineText, const QString& unchanged) {
    const QString digestNow =
        digest(billText([&alias](const QString& c) { return aliased(alias) + c; }, lineText));
    return {
        .recorded = QStringLiteral("COALESCE(%1.PAYED_AMT, 0) <> 0").arg(alias),
        .balance = QStringLiteral("ABS(COALESCE(%1.SURPLUS, 0) - COALESCE(%1.TOTAL_SURPLUS, 0)) "
                                  ">= 0.005")
                       .arg(alias),
        .edited = QStringLiteral("(CASE WHEN NOT (%1) THEN COALESCE(TRIM(%2.CHG_DATETIME), '') "
                                 "<> '' WHEN %3 THEN FALSE ELSE NOT %4 END)")
                      .arg(stamped(alias), alias, unchanged, digestMatches(alias, digestNow)),
    };
}

QString lineTextOf(const QString& lineAlias) {
    return columnsText(storedColumns(lineBufferFields()),
                       [&lineAlias](const QString& c) { return aliased(lineAlias) + c; });
}

} // namespace

// A bill is its master row and one line: a line more or less is a change
// (no stamp of its line then).
UseConditions billUse(const QString& alias) {
    return billUseWith(
        alias,
        QStringLiteral("(SELECT CASE WHEN COUNT(*) = 1 THEN MAX(%1) END FROM %2 d "
                       "WHERE d.MASTERBILLID = %3.MASTERBILLID)")
            .arg(lineTextOf(QStringLiteral("d")), suite_tables::salesBillLines, alias),
        QStringLiteral("FALSE"));
}

// The line, written by the same transaction as its master row, is unchanged
// when it is still that transaction's version.
UseConditions billUse(const QString& alias, const QString& lineAlias) {
    return billUseWith(alias, lineTextOf(lineAlias),
                       QStringLiteral("%1 AND %2.RDB$RECORD_VERSION = %3.RDB$RECORD_VERSION")
                           .arg(versionStamped(alias), lineAlias, alias));
}

UseConditions receiptUse(const QString& alias) {
    const QString digestNow =
        receiptStamp([&alias](const QString& c) { return aliased(alias) + c; });
    return {
        .recorded = QStringLiteral("COALESCE(%1.TOT_PATCHEDAMT, 0) <> 0").arg(alias),
        .balance = QString(),
        .edited =
            QStringLiteral("(CASE WHEN NOT (%1) THEN COALESCE(TRIM(%2.CHG_DATETIME), '') "
                           "<> COALESCE(TRIM(%2.CR_DATETIME), '') WHEN %3 THEN FALSE "
                           "ELSE NOT %4 END)")
                .arg(stamped(alias), alias, versionStamped(alias), digestMatches(alias, digestNow)),
    };
}

} // namespace document_use
