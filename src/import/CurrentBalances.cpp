/*
 * Takes a snapshot of the listed customers' opening balances and joins to it whether a balance row
 * is stored and whether the opening documents are in use. One query object serves the stored ids
 * first and the earlier documents after them, while the list comes through a data set of its own.
 * The three results meet in memory under comparableText() of the customer's id, the same key that
 * find() uses.
 */
#include "import/CurrentBalances.h"

#include "dataset/ClientDataSet.h"
#include "opening/CustomerList.h"
#include "opening/SuiteTables.h"
#include "opening/UnreadableList.h"
#include "opening/plan/EarlierOpening.h"
#include "sql/DatabaseError.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <QSet>

namespace importing {

namespace {

// `query` does not load the list: it only goes to explainedListError() with the connection's
// character set when opening the list fails.
std::vector<CustomerRow> listRows(sql::SQLConnection& connection, sql::SQLQuery& query) {
    dataset::ClientDataSet list;
    list.setConnection(&connection);
    list.setCommandText(CustomerList::query());
    try {
        list.open();
    } catch (const sql::DatabaseError& error) {
        throw explainedListError(error, query, connection.charSetName());
    }
    return CustomerList(list).rows();
}

QSet<QString> storedIds(sql::SQLQuery& query) {
    query.setSql(QStringLiteral("SELECT CORP_ID FROM %1").arg(suite_tables::openingBalances));
    query.open();
    QSet<QString> ids;
    ids.reserve(query.recordCount());
    for (query.first(); !query.eof(); query.next())
        ids.insert(comparableText(query.fieldByName(QStringLiteral("CORP_ID")).asText()));
    query.close();
    return ids;
}

QSet<QString> inUseCustomers(sql::SQLQuery& query) {
    const EarlierOpening earlier = EarlierOpening::read(query);
    QSet<QString> customers;
    for (const EarlierDocument& document : earlier.documents()) {
        if (document.inUse())
            customers.insert(document.customer);
    }
    return customers;
}

} // namespace

CurrentBalances CurrentBalances::read(sql::SQLConnection& connection) {
    sql::SQLQuery query(&connection);
    const std::vector<CustomerRow> rows = listRows(connection, query);
    const QSet<QString> stored = storedIds(query);
    const QSet<QString> inUse = inUseCustomers(query);
    CurrentBalances balances;
    balances.customers_.reserve(rows.size());
    for (const CustomerRow& row : rows) {
        const QString id = comparableText(row.id);
        // The first row of an id wins. A later one with an equal comparable id is dropped, so sums
        // over customers() count no customer twice.
        if (balances.byId_.contains(id))
            continue;
        // Taken before the push_back, the size is the index that the new element gets.
        balances.byId_.insert(id, balances.customers_.size());
        balances.customers_.push_back({.id = row.id,
                                       .name = row.name,
                                       .receivable = row.receivable,
                                       .advance = row.advance,
                                       .stored = stored.contains(id),
                                       .documentsInUse = inUse.contains(id)});
    }
    return balances;
}

const CurrentBalance* CurrentBalances::find(const QString& id) const {
    const auto found = byId_.constFind(comparableText(id));
    // The pointer leads into customers_, so it is valid only while this object lives.
    return found == byId_.cend() ? nullptr : &customers_[*found];
}

} // namespace importing
