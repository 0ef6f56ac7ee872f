#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace sql {
class SQLConnection;
}

namespace importing {

/// A customer of the suite with its opening balances as the customer list
/// shows them now.
struct CurrentBalance {
    QString id; ///< CORP_ID as CUSTOMER holds it
    QString name;
    double receivable = 0;
    double advance = 0;
    bool stored = false; ///< CUSTOMER_ACCOUNTS has its row
    /// Its opening documents are in use (DocumentUse): a correction keeps
    /// them, whatever amounts the import brings.
    bool documentsInUse = false;
};

/// Every customer of the suite with its opening balances, read in the
/// connection's transaction when one is open.
class CurrentBalances final {
public:
    static CurrentBalances read(sql::SQLConnection& connection);

    /// The customer whose id the database compares equal to `id` (trailing
    /// blanks aside); none for an id the suite does not know.
    const CurrentBalance* find(const QString& id) const;
    const std::vector<CurrentBalance>& customers() const { return customers_; }

private:
    std::vector<CurrentBalance> customers_;
    QHash<QString, std::size_t> byId_;
};

} // namespace importing
