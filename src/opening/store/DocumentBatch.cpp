#include "opening/store/DocumentBatch.h"

#include "opening/OpeningDocuments.h"
#include "opening/SuiteTables.h"
#include "opening/documents/ColumnValues.h"
#include "opening/documents/DocumentUse.h"
#include "sql/UsageError.h"

#include <algorithm>
#include <utility>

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

// The local variables of the statement that each customer's block uses in
// its turn: the stamps of its documents, and a lock's row.
QString locals() {
    return QStringLiteral("DECLARE HELD SMALLINT = 0; DECLARE LOCKED SMALLINT; "
                          "DECLARE LOCK_HELD SMALLINT; "
                          "DECLARE BILL_STAMP TYPE OF COLUMN %1.%3; "
                          "DECLARE RECEIPT_STAMP TYPE OF COLUMN %2.%3; ")
        .arg(suite_tables::salesBills, suite_tables::receipts, document_use::stampColumn());
}

// Declares a row's parameters in a customer's block, each of its column's
// type, and returns the row's insert, whose stamp column takes `stamp`.
QString rowInsert(int slot, const StatementRow& row, QStringList& declarations,
                  const QString& stamp = QString()) {
    QStringList values;
    for (const QString& column : row.columns) {
        const QString name = columnParameter(slot, row, column);
        declarations.append(
            QStringLiteral("%1 TYPE OF COLUMN %2.%3 = :%1").arg(name, row.table, column));
        values.append(!stamp.isEmpty() && column == document_use::stampColumn() ? u':' + stamp
                                                                                : u':' + name);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3); ")
        .arg(row.table, row.columns.join(u','), values.join(u','));
}

// The stamps of a customer's documents, made of the values its block writes:
// the bill's, the receipt's.
std::pair<QString, QString> stamps(int slot) {
    const auto of = [slot](const StatementRow& row) {
        return [slot, &row](const QString& column) {
            return u':' + columnParameter(slot, row, column);
        };
    };
    return {
        QStringLiteral("BILL_STAMP = %1; ")
            .arg(document_use::inThisTransaction(
                document_use::billStamp(of(masterRow()), of(lineRow())))),
        QStringLiteral("RECEIPT_STAMP = %1; ")
            .arg(document_use::inThisTransaction(document_use::receiptStamp(of(receiptRow()))))};
}

// The codes of a row that another transaction holds: a conflict without
// waiting, or a wait that ran out.
QString heldCodes() {
    return QStringLiteral("GDSCODE IN (335544336, 335544451, 335544345, 335544510)");
}

// Judges the customer's earlier documents and removes them, each delete
// sparing a document in use as it meets it: the in-use ones keep all, and
// the block writes nothing new. A delete that spares one judged free just
// before (it changed meanwhile) or finds it gone undoes the block by an
// error of its own, a division by zero (raising an exception of one's own
// would need an object that a clerk cannot create), and the customer goes
// alone, whose transaction judges again.
QString replacement(const QString& oldBill, const QString& oldReceipt, const QString& customer,
                    const QString& write) {
    const QString inUse =
        QStringLiteral("EXISTS (SELECT 1 FROM %1 m WHERE m.MASTERBILLID = :%2 AND %3) OR "
                       "EXISTS (SELECT 1 FROM %4 r WHERE r.MASTERBILLID = :%5 AND "
                       "r.CUST_CORP_ID = :%6 AND %7)")
            .arg(suite_tables::salesBills, oldBill,
                 document_use::billUse(QStringLiteral("m")).any(), suite_tables::receipts,
                 oldReceipt, customer, document_use::receiptUse(QStringLiteral("r")).any());
    const QString undoUnlessDeleted =
        QStringLiteral("IF (ROW_COUNT = 0) THEN BEGIN LOCKED = 0; LOCKED = 1 / LOCKED; END ");
    const QString removeBill =
        QStringLiteral("IF (:%1 IS NOT NULL) THEN BEGIN DELETE FROM %2 x WHERE x.MASTERBILLID = "
                       ":%1 AND NOT %3; %4DELETE FROM %5 WHERE MASTERBILLID = :%1; END ")
            .arg(oldBill, suite_tables::salesBills,
                 document_use::billUse(QStringLiteral("x")).any(), undoUnlessDeleted,
                 suite_tables::salesBillLines);
    const QString removeReceipt =
        QStringLiteral("IF (:%1 IS NOT NULL) THEN BEGIN DELETE FROM %2 x WHERE x.MASTERBILLID = "
                       ":%1 AND x.CUST_CORP_ID = :%3 AND NOT %4; %5END ")
            .arg(oldReceipt, suite_tables::receipts, customer,
                 document_use::receiptUse(QStringLiteral("x")).any(), undoUnlessDeleted);
    // Only a row that another transaction holds is the customer's to keep;
    // any other error of the removal is a refusal, as is one of the writes.
    const QString removal =
        QStringLiteral("LOCK_HELD = 0; BEGIN %1%2WHEN ANY DO IF (%3) THEN LOCK_HELD = 1; "
                       "ELSE EXCEPTION; END ")
            .arg(removeBill, removeReceipt, heldCodes());
    return QStringLiteral("IF (%1) THEN %2ELSE BEGIN %3IF (LOCK_HELD = 1) THEN %4ELSE BEGIN "
                          "%5END END ")
        .arg(inUse, appended(Outcome::InUse), removal, appended(Outcome::Held), write);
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
    declarations.append(QStringLiteral("%1 TYPE OF COLUMN %2.CUST_CORP_ID = :%1")
                            .arg(name("CUSTOMER"), suite_tables::receipts));
    declarations.append(QStringLiteral("%1 TYPE OF COLUMN %2.MASTERBILLID = :%1")
                            .arg(name("OLD_BILL"), suite_tables::salesBills));
    declarations.append(QStringLiteral("%1 TYPE OF COLUMN %2.MASTERBILLID = :%1")
                            .arg(name("OLD_RECEIPT"), suite_tables::receipts));
    const QString master = rowInsert(slot, masterRow(), declarations, QStringLiteral("BILL_STAMP"));
    const QString line = rowInsert(slot, lineRow(), declarations);
    const QString receipt =
        rowInsert(slot, receiptRow(), declarations, QStringLiteral("RECEIPT_STAMP"));
    const QString customer = name("CUSTOMER");
    const QString billNumberTaken =
        QStringLiteral("%1 = 1 AND (EXISTS (SELECT 1 FROM %2 WHERE MASTERBILLID = :%3) OR "
                       "EXISTS (SELECT 1 FROM %4 WHERE MASTERBILLID = :%5))")
            .arg(name("BILL"), masterRow().table,
                 columnParameter(slot, masterRow(), QStringLiteral("MASTERBILLID")),
                 lineRow().table, columnParameter(slot, lineRow(), QStringLiteral("MASTERBILLID")));
    // The receipt it replaces is no other receipt of the customer's. The
    // customer's index finds its receipts; the flag is judged on them.
    const QString receiptsChanged =
        QStringLiteral("%1 = 1 AND EXISTS (SELECT 1 FROM %2 WHERE (MASTERBILLID = :%3 OR "
                       "(CUST_CORP_ID = :%4 AND %5)) AND MASTERBILLID IS DISTINCT FROM :%6)")
            .arg(name("RECEIPT"), receiptRow().table,
                 columnParameter(slot, receiptRow(), QStringLiteral("MASTERBILLID")), customer,
                 opening::numberConditionOnRow(), name("OLD_RECEIPT"));
    const QString staleChanges =
        QStringLiteral("DELETE FROM %1 WHERE MASTERBILLID = :%2 AND FLAG_ID = :%3; ")
            .arg(suite_tables::stockChanges, name("CHANGE_ID"), name("CHANGE_FLAG"));
    const auto [billStamp, receiptStamp] = stamps(slot);
    const QString write =
        QStringLiteral("IF (%1 = 1) THEN BEGIN %2%3%4%5END IF (%6 = 1) THEN BEGIN %7%8END %9")
            .arg(name("BILL"), billStamp, staleChanges, master, line, name("RECEIPT"), receiptStamp,
                 receipt, appended(Outcome::Stored));
    const QString anything =
        QStringLiteral("%1 = 1 OR %2 = 1 OR %3 IS NOT NULL OR %4 IS NOT NULL")
            .arg(name("BILL"), name("RECEIPT"), name("OLD_BILL"), name("OLD_RECEIPT"));
    return QStringLiteral("IF (HELD = 1) THEN %1ELSE IF (%2) THEN %3ELSE IF (%4) THEN %5"
                          "ELSE IF (%6) THEN BEGIN BEGIN %7END ")
               .arg(appended(Outcome::NotTried), billNumberTaken, holding(Outcome::BillNumberTaken),
                    receiptsChanged, holding(Outcome::ReceiptsChanged), anything,
                    replacement(name("OLD_BILL"), name("OLD_RECEIPT"), customer, write)) +
           QStringLiteral("WHEN ANY DO %1END ELSE %2")
               .arg(holding(Outcome::Refused), QStringLiteral("OUTCOMES = OUTCOMES || '-'; "));
}

// The statement, of this shape for each customer (slot) in it:
//
//   EXECUTE BLOCK (S<slot>_BILL, S<slot>_RECEIPT, <the number as the stock
//                  changes hold it>, S<slot>_CUSTOMER, S<slot>_OLD_BILL,
//                  S<slot>_OLD_RECEIPT,
//                  S<slot>_M_<column>..., S<slot>_L_<column>...,
//                  S<slot>_R_<column>..., ...) RETURNS (OUTCOMES)
//   AS DECLARE HELD ...; DECLARE <the stamps>; BEGIN
//     IF (HELD = 1) THEN <N>
//     ELSE IF (<a bill or line holds the bill's number>) THEN <B, HELD = 1>
//     ELSE IF (<an opening receipt of the customer or the number is there,
//               but the one it replaces>) THEN <H, HELD = 1>
//     ELSE IF (<a bill or a receipt to write, or one to replace>) THEN BEGIN
//       BEGIN IF (<the earlier bill or receipt in use>) THEN <U>
//         ELSE BEGIN <each deleted unless in use, or the block undone; a
//                     row that another transaction holds noted, any other
//                     error raised again>
//           IF (<a row held>) THEN <L>
//           ELSE BEGIN <the stamps made; the number's stale stock changes
//                       deleted, the master row and the line inserted; the
//                       receipt inserted> <S> END
//         END
//       END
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
                          "%3BEGIN OUTCOMES = ''; %4SUSPEND; END")
        .arg(declarations.join(QStringLiteral(", ")))
        .arg(slotCount)
        .arg(locals(), blocks);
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
                            Outcome::Refused, Outcome::NotTried, Outcome::InUse, Outcome::Held}) {
        if (letter == QChar::fromLatin1(char(outcome)))
            return outcome;
    }
    throw sql::UsageError(QStringLiteral("Unknown outcome '%1' of a batch").arg(letter));
}

} // namespace

DocumentBatch::DocumentBatch(sql::SQLConnection& connection)
    : query_(&connection) {}

bool DocumentBatch::names(const std::vector<const EarlierDocument*>& documents) {
    const auto of = [&documents](EarlierDocument::Kind kind) {
        return std::count_if(documents.begin(), documents.end(),
                             [kind](const EarlierDocument* d) { return d->kind == kind; });
    };
    return of(EarlierDocument::Kind::Bill) <= 1 && of(EarlierDocument::Kind::Receipt) <= 1;
}

DocumentBatch::Replaced
DocumentBatch::replacedOf(const std::vector<const EarlierDocument*>& documents) {
    Replaced replaced;
    for (const EarlierDocument* document : documents)
        (document->kind == EarlierDocument::Kind::Bill ? replaced.bill : replaced.receipt) =
            document->number;
    return replaced;
}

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
    const auto either = [](const std::optional<QString>& number) {
        return number ? Value(*number) : Value();
    };
    query_.setParam(slotName(slot, QStringLiteral("CUSTOMER")),
                    entry ? Value(entry->customer) : Value());
    query_.setParam(slotName(slot, QStringLiteral("OLD_BILL")),
                    either(entry ? entry->replaced.bill : std::nullopt));
    query_.setParam(slotName(slot, QStringLiteral("OLD_RECEIPT")),
                    either(entry ? entry->replaced.receipt : std::nullopt));
    bindRow(query_, slot, masterRow(), bill ? &bill->master : nullptr);
    bindRow(query_, slot, lineRow(), bill ? &bill->line : nullptr);
    bindReceipt(query_, slot, entry ? entry->receipt : std::nullopt);
}
