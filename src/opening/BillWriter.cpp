#include "opening/BillWriter.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningObserver.h"
#include "opening/SuiteTables.h"
#include "sql/DatabaseError.h"
#include "sql/InsertStatement.h"
#include "sql/TransactionScope.h"

namespace {

using dataset::ClientDataSet;
using dataset::FieldDef;
using sql::FieldKind;
using sql::Value;

// How a text reaches its parameter: a master row's texts keep their blanks, a
// line's lose the blanks and control characters around them.
enum class TextRule { Unchanged, Trimmed };

// Only blanks and control characters: a full-width space (U+3000) is data.
QString trimmedLineText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// A field's value as its column receives it: read as text, then bound by the
// field's kind; a null text is stored as the empty text, a null number as 0.
Value bound(const FieldDef& field, const Value& value, TextRule rule) {
    const QString text =
        rule == TextRule::Trimmed ? trimmedLineText(value.asText()) : value.asText();
    switch (field.kind) {
    case FieldKind::Integer:
    case FieldKind::BigInt:
        return Value(sql::parseWholeNumber(text).value_or(0));
    case FieldKind::Double:
        return Value(sql::parseNumber(text).value_or(0.0));
    default:
        return Value(text);
    }
}

QStringList storedColumns(const std::vector<FieldDef>& fields) {
    QStringList columns;
    for (const FieldDef& field : fields) {
        if (field.stored)
            columns.append(field.name);
    }
    return columns;
}

// The insert of a buffer's row: its stored fields, in their order.
QString insertText(const QString& table, const std::vector<FieldDef>& fields) {
    return sql::insertStatement(table, storedColumns(fields));
}

// The parameters of the deletes of whatever is stored under a bill's number:
// each delete compares the number as its own table's column holds it.
QString storedUnderNumber() {
    return QStringLiteral("MASTER_ID TYPE OF COLUMN %1.MASTERBILLID = :MASTERBILLID, "
                          "LINE_ID TYPE OF COLUMN %2.MASTERBILLID = :MASTERBILLID, "
                          "CHANGE_ID TYPE OF COLUMN %3.MASTERBILLID = :MASTERBILLID, "
                          "CHANGE_FLAG TYPE OF COLUMN %3.FLAG_ID = :FLAG_ID")
        .arg(suite_tables::salesBills, suite_tables::salesBillLines, suite_tables::stockChanges);
}

QString deleteStoredUnderNumber() {
    return QStringLiteral("DELETE FROM %1 WHERE MASTERBILLID = :MASTER_ID; "
                          "DELETE FROM %2 WHERE MASTERBILLID = :LINE_ID; "
                          "DELETE FROM %3 WHERE MASTERBILLID = :CHANGE_ID AND FLAG_ID = "
                          ":CHANGE_FLAG; ")
        .arg(suite_tables::salesBills, suite_tables::salesBillLines, suite_tables::stockChanges);
}

void bindNumber(sql::SQLQuery& query, const ClientDataSet& master) {
    query.setParam(QStringLiteral("MASTERBILLID"),
                   master.value(QStringLiteral("MASTERBILLID")).asText());
    query.setParam(QStringLiteral("FLAG_ID"), master.value(QStringLiteral("FLAG_ID")).asText());
}

// The rows of a customer's documents, each with its table, its columns and
// their parameters in the one statement that writes them: the column's name
// under the row's prefix.
struct OneTripRow {
    OneTripRow(QLatin1String table, const char* prefix, QStringList columns)
        : table(table)
        , columns(std::move(columns)) {
        for (const QString& column : this->columns)
            parameters.append(QLatin1String(prefix) + column);
    }

    QString table;
    QStringList columns;
    QStringList parameters;
};

const OneTripRow& masterRow() {
    static const OneTripRow row(suite_tables::salesBills, "M_",
                                storedColumns(masterBufferFields()));
    return row;
}

const OneTripRow& lineRow() {
    static const OneTripRow row(suite_tables::salesBillLines, "L_",
                                storedColumns(lineBufferFields()));
    return row;
}

const OneTripRow& receiptRow() {
    static const OneTripRow row(suite_tables::receipts, "R_", AdvanceReceipts::columns());
    return row;
}

// Declares a row's parameters, each of its column's type, and returns its
// insert.
QString oneTripInsert(const OneTripRow& row, QStringList& parameters) {
    QStringList values;
    for (qsizetype i = 0; i < row.columns.size(); ++i) {
        const QString& parameter = row.parameters[i];
        parameters.append(QStringLiteral("%1 TYPE OF COLUMN %2.%3 = :%1")
                              .arg(parameter, row.table, row.columns[i]));
        values.append(u':' + parameter);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3); ")
        .arg(row.table, row.columns.join(u','), values.join(u','));
}

// A customer's documents as one statement, of this shape:
//
//   EXECUTE BLOCK (<the number as each table holds it>, REPLACE_STORED,
//                  WITH_RECEIPT, M_<column>..., L_<column>..., R_<column>...)
//   AS BEGIN
//     IF (REPLACE_STORED = 1) THEN BEGIN <delete what the number holds> END
//     INSERT INTO CUSTSALE_MASTER ...; INSERT INTO CUSTSALE_DETAIL ...;
//     IF (WITH_RECEIPT = 1) THEN INSERT INTO REC_MASTER ...;
//   END
//
// each parameter of its column's type. The server runs it whole or undoes
// all of it.
QString oneTripStatement() {
    QStringList parameters{storedUnderNumber(),
                           QStringLiteral("REPLACE_STORED SMALLINT = :REPLACE_STORED"),
                           QStringLiteral("WITH_RECEIPT SMALLINT = :WITH_RECEIPT")};
    const QString master = oneTripInsert(masterRow(), parameters);
    const QString line = oneTripInsert(lineRow(), parameters);
    const QString receipt = oneTripInsert(receiptRow(), parameters);
    return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN "
                          "IF (REPLACE_STORED = 1) THEN BEGIN %2END "
                          "%3%4IF (WITH_RECEIPT = 1) THEN %5END")
        .arg(parameters.join(QStringLiteral(", ")), deleteStoredUnderNumber(), master, line,
             receipt);
}

void bindBuffer(sql::SQLQuery& query, const OneTripRow& row, const ClientDataSet& buffer,
                TextRule rule) {
    for (qsizetype i = 0; i < row.columns.size(); ++i) {
        const QString& column = row.columns[i];
        query.setParam(row.parameters[i], bound(buffer.field(column), buffer.value(column), rule));
    }
}

// Each column of the receipt's row binds the parameter of its name; without
// a receipt, every one of them is null.
void bindReceipt(sql::SQLQuery& query, const std::optional<ReceiptRow>& receipt) {
    query.setParam(QStringLiteral("WITH_RECEIPT"), receipt ? 1 : 0);
    const OneTripRow& row = receiptRow();
    if (!receipt) {
        for (const QString& parameter : row.parameters)
            query.setParam(parameter, Value());
        return;
    }
    for (const ReceiptColumn& column : *receipt)
        query.setParam(QStringLiteral("R_") + QLatin1String(column.name), column.value);
}

// Writes the current row of a buffer: each parameter takes the field of its
// own name.
void insertRow(sql::SQLQuery& query, const QString& text, const ClientDataSet& buffer,
               TextRule rule) {
    query.setSql(text);
    for (const QString& name : query.paramNames())
        query.setParam(name, bound(buffer.field(name), buffer.value(name), rule));
    query.execSql();
}

} // namespace

BillWriter::BillWriter(TSimpleDataMod& dataModule, BillBuffers bill, OpeningObserver& observer)
    : dataModule_(dataModule)
    , bill_(bill)
    , observer_(observer)
    , oneTrip_(&dataModule.SQLConnection1) {}

bool BillWriter::save(Stored stored) {
    refusal_.clear();
    if (dataModule_.SQLConnection1.inTransaction()) {
        refusal_ = QStringLiteral("另一個交易尚未結束，單據未存檔。");
        return false;
    }
    try {
        store(stored);
        return true;
    } catch (const sql::DatabaseError& error) {
        refusal_ = error.message();
        // The transaction has been rolled back by now: nothing of this bill
        // holds locks while the observer is told, and its reason.
        observer_.billRefused(refusal_);
        return false;
    }
}

BillWriter::Saved BillWriter::saveWith(Stored stored, const std::optional<ReceiptRow>& receipt) {
    if (bill_.lines.recordCount() == 1 && !dataModule_.SQLConnection1.inTransaction()) {
        try {
            storeInOneTrip(stored, receipt);
            refusal_.clear();
            return {.billStored = true, .receiptStored = receipt.has_value(), .refusal = {}};
        } catch (const sql::DatabaseError&) {
            // Nothing of the statement holds. Its error names the statement's
            // place in the block rather than the row's; stored apart, the
            // bill meets the refusal again in the database's own words.
        }
    }
    const bool billStored = save(stored);
    return {.billStored = billStored, .receiptStored = false, .refusal = refusal_};
}

void BillWriter::storeInOneTrip(Stored stored, const std::optional<ReceiptRow>& receipt) {
    static const QString statement = oneTripStatement();
    oneTrip_.setSql(statement);
    oneTrip_.setParam(QStringLiteral("REPLACE_STORED"), stored == Stored::Unknown ? 1 : 0);
    bindNumber(oneTrip_, bill_.master);
    bill_.lines.first();
    bindBuffer(oneTrip_, masterRow(), bill_.master, TextRule::Unchanged);
    bindBuffer(oneTrip_, lineRow(), bill_.lines, TextRule::Trimmed);
    bindReceipt(oneTrip_, receipt);
    oneTrip_.execSql();
}

void BillWriter::store(Stored stored) {
    sql::TransactionScope transaction(dataModule_.SQLConnection1);
    write(stored);
    transaction.commit();
}

void BillWriter::write(Stored stored) {
    static const QString masterInsert = insertText(suite_tables::salesBills, masterBufferFields());
    static const QString lineInsert = insertText(suite_tables::salesBillLines, lineBufferFields());

    if (stored == Stored::Unknown)
        deleteStored();
    insertRow(dataModule_.SQL_Master, masterInsert, bill_.master, TextRule::Unchanged);
    for (bill_.lines.first(); !bill_.lines.eof(); bill_.lines.next())
        insertRow(dataModule_.SQL_Sub, lineInsert, bill_.lines, TextRule::Trimmed);
}

// The three deletes of whatever is stored under the number, as one statement:
// one round trip where three would wait each for its answer.
void BillWriter::deleteStored() {
    sql::SQLQuery& query = dataModule_.SQLQueryD;
    static const QString statement = QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN %2END")
                                         .arg(storedUnderNumber(), deleteStoredUnderNumber());
    query.setSql(statement);
    bindNumber(query, bill_.master);
    query.execSql();
}
