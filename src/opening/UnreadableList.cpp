/*
 * Adds an explanation to a database error met while the customer list was loaded, by asking the
 * database which customers cause it. explainedListError hands the error to explanation(), which
 * runs a search only for the two causes it knows and otherwise returns an empty text. The searches
 * share idsOf() to collect the customer ids, and named() puts them into the sentence.
 */
#include "opening/UnreadableList.h"

#include "opening/SuiteTables.h"
#include "sql/SQLQuery.h"

#include <QStringList>

namespace {

// The customers named in a line, at most this many, then how many more.
constexpr int namedCustomers = 10;

QStringList idsOf(sql::SQLQuery& query) {
    QStringList ids;
    query.open();
    for (query.first(); !query.eof(); query.next())
        ids.append(query.fieldByName(QStringLiteral("CORP_ID")).asText().trimmed());
    return ids;
}

// With 12 ids the text lists the first ten and ends with 12, the size of the whole list; up to ten
// are listed without a count.
QString named(const QStringList& ids) {
    QString text = ids.mid(0, namedCustomers).join(QStringLiteral("、"));
    if (ids.size() > namedCustomers)
        text += QStringLiteral(" 等 %1 位").arg(ids.size());
    return text;
}

QStringList withSeveralBalances(sql::SQLQuery& query) {
    query.setSql(QStringLiteral("SELECT CORP_ID FROM %1 GROUP BY CORP_ID HAVING COUNT(*) > 1 "
                                "ORDER BY CORP_ID")
                     .arg(suite_tables::openingBalances));
    return idsOf(query);
}

// Each name is converted on the server inside a block of its own, which
// catches the one refusal: one round trip, however many customers.
QStringList withUntranslatableNames(sql::SQLQuery& query, const QString& charSetName) {
    // The assignment to CONVERTED forces the conversion, and SUSPEND stands only in the handler,
    // so a row comes out just for a name that fails.
    query.setSql(QStringLiteral("EXECUTE BLOCK RETURNS (CORP_ID TYPE OF COLUMN %1.CORP_ID) AS "
                                "DECLARE NAME TYPE OF COLUMN %1.CORP_NAME; "
                                "DECLARE CONVERTED VARCHAR(8191) CHARACTER SET %2; "
                                "BEGIN FOR SELECT CORP_ID, CORP_NAME FROM %1 ORDER BY CORP_ID "
                                "INTO :CORP_ID, :NAME DO BEGIN BEGIN CONVERTED = NAME; "
                                "WHEN ANY DO SUSPEND; END END END")
                     .arg(suite_tables::customers, charSetName));
    return idsOf(query);
}

QString explanation(const sql::DatabaseError& error, sql::SQLQuery& query,
                    const QString& charSetName) {
    if (error.isSeveralRowsForOne()) {
        const QStringList ids = withSeveralBalances(query);
        if (!ids.isEmpty())
            return QStringLiteral("說明：客戶 %1 在 %2 有不只一筆期初帳款，無法判斷該用哪一筆："
                                  "請刪除或合併多出的資料，只留一筆後再開啟本作業。")
                .arg(named(ids), suite_tables::openingBalances);
    }
    // The character set's name becomes part of the statement's text, so an empty one would leave
    // the declaration of CONVERTED incomplete.
    if (error.isUntranslatable() && !charSetName.isEmpty()) {
        const QStringList ids = withUntranslatableNames(query, charSetName);
        if (!ids.isEmpty())
            return QStringLiteral("說明：客戶 %1 的名稱有連線字元集 %2 無法表示的字：請管理者把 "
                                  "dbconfig.txt 的 servercharset 改為 UTF8，或改正這些客戶的名稱。")
                .arg(named(ids), charSetName);
    }
    return {};
}

} // namespace

sql::DatabaseError explainedListError(const sql::DatabaseError& error, sql::SQLQuery& query,
                                      const QString& charSetName) {
    QString line;
    try {
        line = explanation(error, query, charSetName);
    } catch (const sql::DatabaseError&) {
        return error; // the database's own text is all there is to say
    }
    if (line.isEmpty())
        return error;
    // The codes are carried over, so a caller that tests them sees the same error with a longer
    // text.
    return sql::DatabaseError(error.message() + u'\n' + line, error.sqlCode(), error.sqlState(),
                              error.gdsCode());
}
