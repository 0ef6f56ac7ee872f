#include "opening/DocumentBatch.h"

#include "opening/ColumnValues.h"
#include "opening/OpeningDocuments.h"
#include "opening/SuiteTables.h"
#include "sql/UsageError.h"

namespace {

using sql::Value;
using Outcome = DocumentBatch::Outcome;

// A row of a customer's documents in the statement: its table, its stored
// columns, and the prefix of their parameters.
struct StatementRow {
    QLatin1String table;
    QLatin1String prefix;
    QStringList columns;
};

const StatementRow& masterRow() {
    static const StatementRow row{suite_tables::salesBills, QLatin1String("M_"),
                                  storedColumns(masterBufferFields())};
    return row;
}

const StatementRow& lineRow() {
    static const StatementRow row{suite_tables::salesBillLines, QLatin1String("L_"),
                                  storedColumns(lineBufferFields())};
    return row;
}

const StatementRow& receiptRow() {
    static const StatementRow row{suite_tables::receipts, QLatin1String("R_"),
                                  AdvanceReceipts::columns()};
    return row;
}

// The parameters of a customer's block: "S<slot>_" before each name.
QString slotName(int slot, const QString& name) {
    return QStringLiteral("S%1_%2").arg(slot).arg(name);
}

QString columnParameter(int slot, const StatementRow& row, const QString& column) {
    return slotName(slot, row.prefix + column);
}

QString appended(Outcome outcome) {
    return QStringLiteral("OUTCOMES = OUTCOMES || '%1'; ").arg(QChar::fromLatin1(char(outcome)));
}

// A customer not stored holds back those after it.
QString holding(Outcome outcome) {
    return QStringLiteral("BEGIN %1HELD = 1; END ").arg(appended(outcome));
}

// Declares a row's parameters in a customer's block, each of its column's
// type, and returns the row's insert.
QString rowInsert(int slot, const StatementRow& row, QStringList& declarations) {
    QStringList values;
    for (const QString& column : row.columns) {
        const QString name = columnParameter(slot, row, column);
        declarations.append(
            QStringLiteral("%1 TYPE OF COLUMN %2.%3 = :%1").arg(name, row.table, column));
        values.append(u':' + name);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3); ")
        .arg(row.table, row.columns.join(u','), values.join(u','));
}

// A customer's block: its flags and its documents' rows, as parameters of
// the statement, and what it does with them.
QString customerBlock(int slot, QStringList& declarations) {
    const auto name = [slot](const char* parameter) {
        return slotName(slot, QLatin1String(parameter));
    };
    declarations.append(QStringLiteral("%1 SMALLINT = :%1").arg(name("BILL")));
    declarations.append(QStringLiteral("%1 SMALLINT = :%1").arg(name("RECEIPT")));
    declarations.append(QStringLiteral("%1 TYPE OF COLUMN %2.MASTERBILLID = :%1")
                            .arg(name("CHANGE_ID"), suite_tables::stockChanges));
    declarations.append(QStringLiteral("%1 TYPE OF COLUMN %2.FLAG_ID = :%1")
                            .arg(name("CHANGE_FLAG"), suite_tables::stockChanges));
    const QString master = rowInsert(slot, masterRow(), declarations);
    const QString line = rowInsert(slot, lineRow(), declarations);
    const QString receipt = rowInsert(slot, receiptRow(), declarations);
    const QString billNumberTaken =
        QStringLiteral("%1 = 1 AND (EXISTS (SELECT 1 FROM %2 WHERE MASTERBILLID = :%3) OR "
                       "EXISTS (SELECT 1 FROM %4 WHERE MASTERBILLID = :%5))")
            .arg(name("BILL"), masterRow().table,
                 columnParameter(slot, masterRow(), QStringLiteral("MASTERBILLID")),
                 lineRow().table, columnParameter(slot, lineRow(), QStringLiteral("MASTERBILLID")));
    const QString receiptsChanged =
        QStringLiteral("%1 = 1 AND EXISTS (SELECT 1 FROM %2 WHERE MASTERBILLID = :%3 OR "
                       "(CUST_CORP_ID = :%4 AND %5))")
            .arg(name("RECEIPT"), receiptRow().table,
                 columnParameter(slot, receiptRow(), QStringLiteral("MASTERBILLID")),
                 columnParameter(slot, receiptRow(), QStringLiteral("CUST_CORP_ID")),
                 opening::numberCondition());
    const QString staleChanges =
        QStringLiteral("DELETE FROM %1 WHERE MASTERBILLID = :%2 AND FLAG_ID = :%3; ")
            .arg(suite_tables::stockChanges, name("CHANGE_ID"), name("CHANGE_FLAG"));
    return QStringLiteral("IF (HELD = 1) THEN %1ELSE IF (%2) THEN %3ELSE IF (%4) THEN %5"
                          "ELSE IF (%6 = 1 OR %7 = 1) THEN BEGIN "
                          "BEGIN IF (%6 = 1) THEN BEGIN %8%9")
               .arg(appended(Outcome::NotTried), billNumberTaken, holding(Outcome::BillNumberTaken),
                    receiptsChanged, holding(Outcome::ReceiptsChanged), name("BILL"),
                    name("RECEIPT"), staleChanges, master) +
           QStringLiteral("%1END IF (%2 = 1) THEN %3END %4WHEN ANY DO %5END ELSE %6")
               .arg(line, name("RECEIPT"), receipt, appended(Outcome::Stored),
                    holding(Outcome::Refused), QStringLiteral("OUTCOMES = OUTCOMES || '-'; "));
}

// The statement, of this shape for each customer (slot) in it:
//
//   EXECUTE BLOCK (S<slot>_BILL, S<slot>_RECEIPT, <the number as the stock
//                  changes hold it>, S<slot>_M_<column>..., S<slot>_L_<column>...,
//                  S<slot>_R_<column>..., ...) RETURNS (OUTCOMES)
//   AS DECLARE HELD SMALLINT = 0; BEGIN
//     IF (HELD = 1) THEN <N>
//     ELSE IF (<a bill or line holds the bill's number>) THEN <B, HELD = 1>
//     ELSE IF (<an opening receipt of the customer or the number is there>) THEN <H, HELD = 1>
//     ELSE IF (<a bill or a receipt to write>) THEN BEGIN
//       BEGIN <the number's stale stock changes deleted, the master row and
//              the line inserted; the receipt inserted> END <S>
//       WHEN ANY DO <R, HELD = 1>   -- undoes that customer's inner block only
//     END ELSE <->
//     ...
//     SUSPEND;
//   END
//
// each parameter of its column's type; OUTCOMES holds one letter a customer.
QString batchStatement(int slotCount) {
    QStringList declarations;
    QString blocks;
    for (int slot = 1; slot <= slotCount; ++slot)
        blocks += customerBlock(slot, declarations);
    return QStringLiteral("EXECUTE BLOCK (%1) RETURNS (OUTCOMES VARCHAR(%2)) AS "
                          "DECLARE HELD SMALLINT = 0; BEGIN OUTCOMES = ''; %3SUSPEND; END")
        .arg(declarations.join(QStringLiteral(", ")))
        .arg(slotCount)
        .arg(blocks);
}

// A lone customer goes in a statement of one slot: a short run, and the
// first customers of a long one, do without preparing the full one, which
// takes the server a third of a second.
int slotsFor(std::size_t entries) {
    return entries == 1 ? 1 : DocumentBatch::capacity;
}

const QString& statementWith(int slotCount) {
    if (slotCount == 1) {
        static const QString single = batchStatement(1);
        return single;
    }
    static const QString full = batchStatement(DocumentBatch::capacity);
    return full;
}

void bindRow(sql::SQLQuery& query, int slot, const StatementRow& row,
             const std::vector<Value>* values) {
    for (qsizetype i = 0; i < row.columns.size(); ++i)
        query.setParam(columnParameter(slot, row, row.columns[i]),
                       values ? (*values)[static_cast<std::size_t>(i)] : Value());
}

void bindReceipt(sql::SQLQuery& query, int slot, const std::optional<ReceiptRow>& receipt) {
    if (!receipt) {
        for (const QString& column : receiptRow().columns)
            query.setParam(columnParameter(slot, receiptRow(), column), Value());
        return;
    }
    for (const ReceiptColumn& column : *receipt)
        query.setParam(columnParameter(slot, receiptRow(), QLatin1String(column.name)),
                       column.value);
}

// A master row's value of a column by its name.
const Value& masterValue(const BillRows& bill, const char* column) {
    const auto index = static_cast<std::size_t>(masterRow().columns.indexOf(QLatin1String(column)));
    return bill.master[index];
}

std::vector<Value> captured(const dataset::ClientDataSet& buffer, const StatementRow& row,
                            TextRule rule) {
    std::vector<Value> values;
    values.reserve(static_cast<std::size_t>(row.columns.size()));
    for (const QString& column : row.columns)
        values.push_back(columnValue(buffer.field(column), buffer.value(column), rule));
    return values;
}

Outcome outcomeOf(QChar letter) {
    for (Outcome outcome : {Outcome::Stored, Outcome::BillNumberTaken, Outcome::ReceiptsChanged,
                            Outcome::Refused, Outcome::NotTried}) {
        if (letter == QChar::fromLatin1(char(outcome)))
            return outcome;
    }
    throw sql::UsageError(QStringLiteral("Unknown outcome '%1' of a batch").arg(letter));
}

} // namespace

DocumentBatch::DocumentBatch(sql::SQLConnection& connection)
    : query_(&connection) {}

BillRows DocumentBatch::capture(BillBuffers bill) {
    bill.lines.first();
    return {.master = captured(bill.master, masterRow(), TextRule::Unchanged),
            .line = captured(bill.lines, lineRow(), TextRule::Trimmed)};
}

std::vector<Outcome> DocumentBatch::store(const std::vector<Entry>& entries) {
    if (entries.size() > static_cast<std::size_t>(capacity))
        throw sql::UsageError(QStringLiteral("A batch of %1 customers, more than %2")
                                  .arg(entries.size())
                                  .arg(capacity));
    const int slotCount = slotsFor(entries.size());
    query_.setSql(statementWith(slotCount));
    for (int slot = 1; slot <= slotCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot - 1);
        bindSlot(slot, index < entries.size() ? &entries[index] : nullptr);
    }
    query_.open();
    const QString letters = query_.fieldByName(QStringLiteral("OUTCOMES")).asText();
    query_.close();
    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < entries.size(); ++i)
        outcomes.push_back(outcomeOf(letters.at(static_cast<qsizetype>(i))));
    return outcomes;
}

// An empty slot (no entry) writes nothing: each of its parameters is null.
void DocumentBatch::bindSlot(int slot, const Entry* entry) {
    const BillRows* bill = entry && entry->bill ? &*entry->bill : nullptr;
    query_.setParam(slotName(slot, QStringLiteral("BILL")), bill ? 1 : 0);
    query_.setParam(slotName(slot, QStringLiteral("RECEIPT")), entry && entry->receipt ? 1 : 0);
    query_.setParam(slotName(slot, QStringLiteral("CHANGE_ID")),
                    bill ? masterValue(*bill, "MASTERBILLID") : Value());
    query_.setParam(slotName(slot, QStringLiteral("CHANGE_FLAG")),
                    bill ? masterValue(*bill, "FLAG_ID") : Value());
    bindRow(query_, slot, masterRow(), bill ? &bill->master : nullptr);
    bindRow(query_, slot, lineRow(), bill ? &bill->line : nullptr);
    bindReceipt(query_, slot, entry ? entry->receipt : std::nullopt);
}
