/*
 * Generates an SQL script that writes a posting's documents set by set, times it through isql-fb
 * and compares its rows with the posting's. referenceScript() nests three levels:
 * customersSelect() numbers the customers and computes their amounts, selectList() turns these
 * into typed, prefixed columns, and insertFrom() inserts them and adds the stamp. The posted rows
 * serve as the model, giving the number prefix, the first bill number and the values shared by all
 * rows, so they must not be empty. Columns that differ between customers need an entry in
 * perCustomer(), or valueOf() throws. The script inserts into the suite's tables and commits, so
 * comparing comes after running it.
 */
#include "PostingReference.h"

#include "opening/SuiteTables.h"
#include "opening/documents/AdvanceReceipts.h"
#include "opening/documents/BillBuffers.h"
#include "opening/documents/ColumnValues.h"
#include "opening/documents/DocumentUse.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

using testing_support::TextRow;

// Which customers a document's select lists, and how it numbers them.
struct Customers {
    const char* amount;    ///< the opening balance's column: a customer whose is above zero
    bool numberedAmongAll; ///< numbered by its position in the whole list, as a receipt is
    // The number given to position 1: with 5 here, positions 1, 2 and 3 become 5, 6 and 7.
    std::int64_t firstNumber;
};

// Doubles each apostrophe so that the text cannot end the literal early: A'B becomes 'A''B'. The
// replacing is done on a copy.
QString quoted(const QString& text) {
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A missing value becomes the bare keyword NULL; an empty string stays the literal ''.
QString literal(const std::optional<QString>& value) {
    return value ? quoted(*value) : QStringLiteral("NULL");
}

// The number of the document at position `n`, after the base date's prefix:
// at least four digits, as the program writes them.
QString numberOf(const QString& prefix, const QString& n) {
    // LPAD cuts text that is longer than the length asked for, hence MAXVALUE: 7 becomes 0007,
    // while 12345 keeps its five digits instead of shrinking to 1234.
    return QStringLiteral("%1 || LPAD(%2, MAXVALUE(4, CHAR_LENGTH(%2)), '0')")
        .arg(quoted(prefix), n);
}

// The customers as a select: N their position in CORP_ID's order, NUMBER
// the document's number, CORP_ID, CORP_NAME, CODE the tax code a bill
// carries, AMT the amount rounded to the currency's decimals, and NET, TAX
// and TOT a bill's totals of that code.
QString customersSelect(const Customers& customers, const QString& prefix,
                        const ReferenceAmounts& amounts) {
    const QString d = QString::number(amounts.decimals);
    const QString qualifying = QStringLiteral("a.%1 > 0").arg(QLatin1String(customers.amount));
    // ROW_NUMBER() runs inside, before the outer filter on RAW. With balances 5, 0 and 7, bills
    // filter here and get positions 1 and 2, while receipts skip this filter and get 1 and 3. RAW
    // stays unrounded for that filter, so a balance of 0.4 at no decimals still gets its document,
    // with an AMT of 0. A tax flag that is NULL or outside 0 to 3 counts as 1.
    const QString numbered =
        QStringLiteral(
            "SELECT c.CORP_ID, c.CORP_NAME, CASE WHEN c.TAX_FLAG IN ('0', '1', '2', '3') THEN "
            "c.TAX_FLAG ELSE '1' END AS CODE, ROUND(a.%1, %2) AS AMT, a.%1 AS RAW, "
            "ROW_NUMBER() OVER (ORDER BY c.CORP_ID) AS N FROM %3 c JOIN %4 a ON a.CORP_ID = "
            "c.CORP_ID%5")
            .arg(QLatin1String(customers.amount), d, suite_tables::customers,
                 suite_tables::openingBalances,
                 customers.numberedAmongAll ? QString() : QStringLiteral(" WHERE ") + qualifying);
    const QString counter = QStringLiteral("(s.N + %1)").arg(customers.firstNumber - 1);
    // Code 1 amounts include the tax, so it is divided out at the fixed 1.05: 100 at no decimals
    // gives 95. The other codes keep the amount as net.
    const QString net = QStringLiteral("CASE s.CODE WHEN '1' THEN ROUND(s.AMT / 1.05, %1) "
                                       "ELSE s.AMT END")
                            .arg(d);
    // Code 0 adds tax at the given rate: 100 at 0.05 gives 5. Code 1 takes what the net left over,
    // 100 - 95 = 5, rather than rounding a tax of its own. Other codes have none. Seventeen digits
    // carry the double into the SQL without loss.
    const QString tax =
        QStringLiteral("CASE s.CODE WHEN '0' THEN ROUND(s.AMT * %1, %2) WHEN '1' THEN "
                       "ROUND(s.AMT - ROUND(s.AMT / 1.05, %2), %2) ELSE 0 END")
            .arg(QString::number(amounts.taxRate, 'g', 17), d);
    // The total of code 1 is the amount itself, 100 in the example, and of code 0 net plus tax,
    // 105. All four arguments are put in by one arg() call, so a percent sign within one of them
    // is not taken for a placeholder.
    return QStringLiteral("SELECT s.*, %1 AS NUMBER, %2 AS NET, %3 AS TAX, CASE s.CODE WHEN '1' "
                          "THEN s.AMT ELSE (%2) + (%3) END AS TOT FROM (%4) s WHERE s.RAW > 0")
        .arg(numberOf(prefix, counter), net, tax, numbered);
}

// The expressions of the columns whose values differ from customer to
// customer, over the customers' select `b`.
const std::map<QString, QString>& perCustomer(QLatin1String table) {
    // Built once and returned by reference, so iterators from separate calls for one table can be
    // compared. A bill's surplus columns take its whole total. A table without an entry makes at()
    // throw.
    static const std::map<QLatin1String, std::map<QString, QString>> expressions{
        {suite_tables::salesBills,
         {{QStringLiteral("MASTERBILLID"), QStringLiteral("b.NUMBER")},
          {QStringLiteral("CUST_CORP_ID"), QStringLiteral("b.CORP_ID")},
          {QStringLiteral("CUST_CORP_NAME"), QStringLiteral("b.CORP_NAME")},
          {QStringLiteral("TAX_FLAG"), QStringLiteral("b.CODE")},
          {QStringLiteral("TOTAL_NETAMT"), QStringLiteral("b.NET")},
          {QStringLiteral("TOTAL_TAXAMT"), QStringLiteral("b.TAX")},
          {QStringLiteral("TOTAL_TOTAMT"), QStringLiteral("b.TOT")},
          {QStringLiteral("TOTAL_MONEY"), QStringLiteral("b.TOT")},
          {QStringLiteral("TOTAL_SURPLUS"), QStringLiteral("b.TOT")},
          {QStringLiteral("SURPLUS"), QStringLiteral("b.TOT")}}},
        {suite_tables::salesBillLines,
         {{QStringLiteral("MASTERBILLID"), QStringLiteral("b.NUMBER")},
          {QStringLiteral("CUST_CORP_ID"), QStringLiteral("b.CORP_ID")},
          {QStringLiteral("TAX_FLAG"), QStringLiteral("b.CODE")},
          {QStringLiteral("V_PRICE"), QStringLiteral("b.AMT")},
          {QStringLiteral("AMT"), QStringLiteral("b.AMT")}}},
        {suite_tables::receipts,
         {{QStringLiteral("MASTERBILLID"), QStringLiteral("b.NUMBER")},
          {QStringLiteral("CUST_CORP_ID"), QStringLiteral("b.CORP_ID")},
          {QStringLiteral("CUST_CORP_NAME"), QStringLiteral("b.CORP_NAME")},
          {QStringLiteral("CASH_AMT"), QStringLiteral("b.AMT")},
          {QStringLiteral("OVER_PAY"), QStringLiteral("b.AMT")}}},
    };
    return expressions.at(table);
}

// A column's value in the select: its expression when the posting wrote a
// value of the customer's, else the one value it wrote (a time: its first),
// of the column's type.
QString valueOf(const PostedRows::Table& posted, QLatin1String table, const QString& column) {
    const auto expression = perCustomer(table).find(column);
    QString value;
    if (expression != perCustomer(table).end()) {
        value = expression->second;
    } else {
        // The column must be among the posted ones and there must be at least one posted row;
        // neither is checked here.
        const auto index = static_cast<std::size_t>(posted.columns.indexOf(column));
        const std::optional<QString>& first = posted.rows.front()[index];
        // Guards the shortcut of one literal for all rows: A, A, B in a column without an
        // expression throws instead of writing A three times. Times may differ, and then the first
        // is used.
        for (const TextRow& row : posted.rows) {
            if (row[index] != first && !timeOrStamp(column))
                throw std::runtime_error("the reference has no expression for " +
                                         column.toStdString() + " of " + table.data());
        }
        value = literal(first);
    }
    // Without the cast a literal would be text of its own length and a NULL would have no type of
    // its own, both here and in the stamp computed from these columns.
    return QStringLiteral("CAST(%1 AS TYPE OF COLUMN %2.%3)").arg(value, table, column);
}

// A table's stored columns but the stamp, each as `prefix`<column> of the
// select.
QStringList selectList(const PostedRows::Table& posted, QLatin1String table,
                       const QStringList& columns, const QString& prefix) {
    QStringList list;
    for (const QString& column : columns) {
        // The stamp is computed from the other columns, so it can only be added one level further
        // out, by insertFrom().
        if (column != document_use::stampColumn())
            list.append(valueOf(posted, table, column) + QStringLiteral(" AS ") + prefix + column);
    }
    return list;
}

// The insert of a table's stored columns from the select `x`, the stamp
// made of its values.
QString insertFrom(QLatin1String table, const QStringList& columns, const QString& prefix,
                   const QString& stamp, const QString& from) {
    // Values are built in the order of `columns`, which pairs the two lists of the INSERT. The
    // stamp's text is used only if `columns` contains the stamp column; a table passed an empty
    // stamp must not have one there, as an empty entry is invalid SQL.
    QStringList values;
    for (const QString& column : columns)
        values.append(
            column == document_use::stampColumn() ? stamp : QStringLiteral("x.") + prefix + column);
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (%4) x;\n")
        .arg(table, columns.join(u','), values.join(u','), from);
}

// Captures the prefix by value, because the returned function outlives this call. With M_ it turns
// a column AMT into x.M_AMT, the name that insertFrom()'s inner select gives it.
document_use::ColumnRef selected(const QString& prefix) {
    return [prefix](const QString& column) -> QString {
        return QStringLiteral("x.") + prefix + column;
    };
}

// A number's counter after the base date's prefix.
std::int64_t counterOf(const QString& number, const QString& prefix) {
    // Leading zeros vanish: 0007 after the prefix gives 7. Text that is not a number gives 0.
    return number.mid(prefix.size()).toLongLong();
}

// isql-fb's seconds for `script`, from its start to its end.
double isqlSeconds(const QString& connection, const QString& user, const QString& password,
                   const QString& script) {
    // The file is deleted when this object goes out of scope, so it has to live until isql-fb has
    // finished.
    QTemporaryFile file;
    if (!file.open())
        throw std::runtime_error("no file for the reference's script");
    file.write(script.toUtf8());
    // isql-fb opens the file by name, so text still in Qt's buffer would be missing from its
    // script.
    file.flush();
    QProcess isql;
    QElapsedTimer timer;
    // Started before the process, so launching and attaching count too; referenceSeconds()
    // subtracts them.
    timer.start();
    // With -bail isql-fb stops at the first error and reports it in its exit code, rather than
    // carrying on with half the documents. The character set has to match the script's UTF-8.
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                QStringLiteral("UTF8"), QStringLiteral("-user"), user, QStringLiteral("-password"),
                password, QStringLiteral("-i"), file.fileName(), connection});
    // Waits without a time limit; a false result also covers a program that could not be started.
    if (!isql.waitForFinished(-1) || isql.exitStatus() != QProcess::NormalExit ||
        isql.exitCode() != 0)
        throw std::runtime_error("isql-fb failed: " + isql.readAllStandardError().toStdString() +
                                 isql.readAllStandardOutput().toStdString());
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

// Decides two things at once: valueOf() lets these columns differ between customers, and
// sameDocuments() skips them. A column added here is no longer compared at all.
bool timeOrStamp(const QString& column) {
    return column == QLatin1String("KEYINTIME") || column == QLatin1String("CHG_DATETIME") ||
           column == QLatin1String("CR_DATETIME") || column == document_use::stampColumn();
}

QString referenceScript(const PostedRows& rows, const ReferenceAmounts& amounts) {
    // The rows are sorted by MASTERBILLID, so the front one has the lowest number. It must exist
    // and its number must not be NULL.
    const QString& firstBill = *rows.masters.rows.front()[static_cast<std::size_t>(
        rows.masters.columns.indexOf(QStringLiteral("MASTERBILLID")))];
    const QString prefix = firstBill.left(9);
    const QStringList masterColumns = storedColumns(masterBufferFields());
    const QStringList lineColumns = storedColumns(lineBufferFields());
    const QStringList receiptColumns = AdvanceReceipts::columns();
    // Bills continue from the posting's first number and count only customers with an unpaid
    // balance. Receipts start at 1 and count every customer in the list, so their numbers may have
    // gaps.
    const QString bills =
        customersSelect({"BEFORE_NOTPAY", false, counterOf(firstBill, prefix)}, prefix, amounts);
    const QString receipts = customersSelect({"BEFORE_ADVPAY", true, 1}, prefix, amounts);
    const auto from = [](const QStringList& list, const QString& customers) {
        return QStringLiteral("SELECT %1 FROM (%2) b").arg(list.join(u','), customers);
    };
    // The prefixes keep equal names apart, such as M_MASTERBILLID and L_MASTERBILLID, once both
    // lists stand in one select.
    const QStringList masterList =
        selectList(rows.masters, suite_tables::salesBills, masterColumns, QStringLiteral("M_"));
    const QStringList lineList =
        selectList(rows.lines, suite_tables::salesBillLines, lineColumns, QStringLiteral("L_"));
    // The bill's stamp reads the master's and the line's columns, which is why the insert of the
    // masters below selects both lists though it stores only the first.
    const QString billStamp = document_use::inThisTransaction(
        document_use::billStamp(selected(QStringLiteral("M_")), selected(QStringLiteral("L_"))));
    const QString receiptStamp =
        document_use::inThisTransaction(document_use::receiptStamp(selected(QStringLiteral("R_"))));
    // LAST_ID ends as the number after the last bill: a first bill 1 and three customers give 1 +
    // 3 = 4, as three runs of a counter that begins at 2 would. The count reads the balances
    // alone, so it matches the bills only if each positive balance has its customer.
    return QStringLiteral("INSERT INTO %1 (BILL_DATE, LAST_ID, CHG_DATE) SELECT %2, %3 + "
                          "COUNT(*), %2 FROM %4 WHERE BEFORE_NOTPAY > 0;\n")
               .arg(suite_tables::billCounters, quoted(rows.billDate))
               .arg(counterOf(firstBill, prefix))
               .arg(suite_tables::openingBalances) +
           insertFrom(suite_tables::salesBills, masterColumns, QStringLiteral("M_"), billStamp,
                      from(masterList + lineList, bills)) +
           insertFrom(suite_tables::salesBillLines, lineColumns, QStringLiteral("L_"), QString(),
                      from(lineList, bills)) +
           insertFrom(suite_tables::receipts, receiptColumns, QStringLiteral("R_"), receiptStamp,
                      from(selectList(rows.receipts, suite_tables::receipts, receiptColumns,
                                      QStringLiteral("R_")),
                           receipts)) +
           QStringLiteral("COMMIT;\n");
}

bool sameDocuments(const PostedRows& posted, const PostedRows& written) {
    const std::pair<const PostedRows::Table*, const PostedRows::Table*> tables[] = {
        {&posted.masters, &written.masters},
        {&posted.lines, &written.lines},
        {&posted.receipts, &written.receipts}};
    for (const auto& [mine, theirs] : tables) {
        // Has to come first, because the loops below index both tables by the sizes of `mine`.
        if (mine->columns != theirs->columns || mine->rows.size() != theirs->rows.size()) {
            std::fprintf(stderr, "%s: the reference wrote %zu rows, the posting %zu\n",
                         qPrintable(mine->name), theirs->rows.size(), mine->rows.size());
            return false;
        }
        // Rows are paired by position, which works because readTable() sorts both sides by
        // MASTERBILLID.
        for (std::size_t row = 0; row < mine->rows.size(); ++row) {
            for (qsizetype column = 0; column < mine->columns.size(); ++column) {
                const auto at = static_cast<std::size_t>(column);
                // Compares optionals, so NULL equals NULL but differs from an empty string, a
                // difference that the text printed below also shows.
                if (timeOrStamp(mine->columns[column]) ||
                    mine->rows[row][at] == theirs->rows[row][at])
                    continue;
                std::fprintf(stderr, "%s row %zu %s: the posting wrote %s, the reference %s\n",
                             qPrintable(mine->name), row + 1, qPrintable(mine->columns[column]),
                             qPrintable(mine->rows[row][at].value_or(QStringLiteral("NULL"))),
                             qPrintable(theirs->rows[row][at].value_or(QStringLiteral("NULL"))));
                return false;
            }
        }
    }
    return true;
}

// Runs the script once for real, and its rows stay in the database. The second run holds only a
// COMMIT and measures process start, attach and exit: 2.5 s less 0.3 s leaves 2.2 s.
double referenceSeconds(const QString& connection, const QString& user, const QString& password,
                        const QString& script) {
    const double whole = isqlSeconds(connection, user, password, script);
    return whole - isqlSeconds(connection, user, password, QStringLiteral("COMMIT;\n"));
}
