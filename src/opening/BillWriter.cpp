#include "opening/BillWriter.h"

#include "datamod/TSimpleDataMod.h"
#include "opening/OpeningObserver.h"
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

// The insert of a buffer's row: its stored fields, in their order.
QString insertText(const QString& table, const std::vector<FieldDef>& fields) {
    QStringList columns;
    for (const FieldDef& field : fields) {
        if (field.stored)
            columns.append(field.name);
    }
    return sql::insertStatement(table, columns);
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
    } catch (const std::exception& error) {
        refusal_ = QString::fromUtf8(error.what());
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
    static const QString masterInsert =
        insertText(QStringLiteral("CUSTSALE_MASTER"), masterBufferFields());
    static const QString lineInsert =
        insertText(QStringLiteral("CUSTSALE_DETAIL"), lineBufferFields());

    if (stored == Stored::Unknown)
        deleteStored();
    insertRow(dataModule_.SQL_Master, masterInsert, bill_.master, TextRule::Unchanged);
    for (bill_.lines.first(); !bill_.lines.eof(); bill_.lines.next())
        insertRow(dataModule_.SQL_Sub, lineInsert, bill_.lines, TextRule::Trimmed);
}

// The three deletes of whatever is stored under the number, as one statement:
// one round trip where three would wait each for its answer. Each delete
// compares the number as its own table's column holds it.
void BillWriter::deleteStored() {
    sql::SQLQuery& query = dataModule_.SQLQueryD;
    query.setSql(QStringLiteral(
        "EXECUTE BLOCK ("
        "MASTER_ID TYPE OF COLUMN CUSTSALE_MASTER.MASTERBILLID = :MASTERBILLID, "
        "LINE_ID TYPE OF COLUMN CUSTSALE_DETAIL.MASTERBILLID = :MASTERBILLID, "
        "CHANGE_ID TYPE OF COLUMN PROD_CHGDATA.MASTERBILLID = :MASTERBILLID, "
        "CHANGE_FLAG TYPE OF COLUMN PROD_CHGDATA.FLAG_ID = :FLAG_ID) AS "
        "BEGIN "
        "DELETE FROM CUSTSALE_MASTER WHERE MASTERBILLID = :MASTER_ID; "
        "DELETE FROM CUSTSALE_DETAIL WHERE MASTERBILLID = :LINE_ID; "
        "DELETE FROM PROD_CHGDATA WHERE MASTERBILLID = :CHANGE_ID AND FLAG_ID = :CHANGE_FLAG; "
        "END"));
    query.setParam(QStringLiteral("MASTERBILLID"),
                   bill_.master.value(QStringLiteral("MASTERBILLID")).asText());
    query.setParam(QStringLiteral("FLAG_ID"),
                   bill_.master.value(QStringLiteral("FLAG_ID")).asText());
    query.execSql();
}
