#include "opening/documents/BillWriter.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningObserver.h"
#include "opening/SuiteTables.h"
#include "opening/documents/ColumnValues.h"
#include "sql/DatabaseError.h"
#include "sql/InsertStatement.h"
#include "sql/TransactionScope.h"

namespace {

using dataset::ClientDataSet;

// The insert of a buffer's row: its stored fields, in their order.
QString insertText(const QString& table, const std::vector<dataset::FieldDef>& fields) {
    return sql::insertStatement(table, storedColumns(fields));
}

// The three deletes of whatever is stored under a bill's number, as one
// statement: each compares the number as its own table's column holds it.
QString deleteStoredStatement() {
    return QStringLiteral(
               "EXECUTE BLOCK (MASTER_ID TYPE OF COLUMN %1.MASTERBILLID = :MASTERBILLID, "
               "LINE_ID TYPE OF COLUMN %2.MASTERBILLID = :MASTERBILLID, "
               "CHANGE_ID TYPE OF COLUMN %3.MASTERBILLID = :MASTERBILLID, "
               "CHANGE_FLAG TYPE OF COLUMN %3.FLAG_ID = :FLAG_ID) AS BEGIN "
               "DELETE FROM %1 WHERE MASTERBILLID = :MASTER_ID; "
               "DELETE FROM %2 WHERE MASTERBILLID = :LINE_ID; "
               "DELETE FROM %3 WHERE MASTERBILLID = :CHANGE_ID AND FLAG_ID = "
               ":CHANGE_FLAG; END")
        .arg(suite_tables::salesBills, suite_tables::salesBillLines, suite_tables::stockChanges);
}

// Writes the current row of a buffer: each parameter takes the field of its
// own name.
void insertRow(sql::SQLQuery& query, const QString& text, const ClientDataSet& buffer,
               TextRule rule) {
    query.setSql(text);
    for (const QString& name : query.paramNames())
        query.setParam(name, columnValue(buffer.field(name), buffer.value(name), rule));
    query.execSql();
}

} // namespace

BillWriter::BillWriter(TSimpleDataMod& dataModule, BillBuffers bill, OpeningObserver& observer)
    : dataModule_(dataModule)
    , bill_(bill)
    , observer_(observer) {}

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

// The three deletes of whatever is stored under the number: one round trip
// where three would wait each for its answer.
void BillWriter::deleteStored() {
    sql::SQLQuery& query = dataModule_.SQLQueryD;
    static const QString statement = deleteStoredStatement();
    query.setSql(statement);
    query.setParam(QStringLiteral("MASTERBILLID"),
                   bill_.master.value(QStringLiteral("MASTERBILLID")).asText());
    query.setParam(QStringLiteral("FLAG_ID"),
                   bill_.master.value(QStringLiteral("FLAG_ID")).asText());
    query.execSql();
}
