#pragma once

#include "opening/PostingSummary.h"

#include <QString>
#include <map>
#include <vector>

namespace sql {
class SQLQuery;
}

/// An opening document that an earlier run wrote, as the database holds it
/// now.
struct EarlierDocument {
    using Kind = PostingSummary::Document::Kind;
    Kind kind;
    QString number;
    QString customer; ///< CUST_CORP_ID as the database compares it (trailing blanks aside)
    /// The opening amount it stands for: the bill's line amounts, the
    /// receipt's CASH_AMT.
    double amount = 0;
    /// What the suite's windows recorded on it ("已收款 400"...); empty
    /// while nothing is: a document in use is never deleted or rewritten.
    QString usage;

    bool inUse() const { return !usage.isEmpty(); }
};

/// The opening documents of earlier runs: every sales bill and receipt whose
/// number begins with the opening flag, and for each whether the suite's
/// other windows have built on it. A bill is in use once a collection is
/// recorded against it (PAYED_AMT not zero, or SURPLUS no longer
/// TOTAL_SURPLUS), a receipt once its advance is applied (TOT_PATCHEDAMT not
/// zero), either once another window has changed it (CHG_DATETIME later than
/// CR_DATETIME; an opening bill's master row carries neither, so any
/// CHG_DATETIME is a change).
class EarlierOpening final {
public:
    /// Reads them with `query`, in the connection's transaction if one is
    /// open.
    static EarlierOpening read(sql::SQLQuery& query);

    const std::vector<EarlierDocument>& documents() const { return documents_; }
    bool empty() const { return documents_.empty(); }
    int inUseCount() const;
    /// The documents of a customer (CORP_ID as the database compares it).
    std::vector<const EarlierDocument*> of(const QString& customer) const;

    /// Deletes the given opening documents, a bill with its lines, in the
    /// connection's transaction: a few round trips for thousands.
    static void remove(sql::SQLQuery& query, const std::vector<const EarlierDocument*>& documents);

private:
    std::vector<EarlierDocument> documents_;
    std::multimap<QString, std::size_t> byCustomer_;
};

/// A text (a customer id, a document number) as the database compares it:
/// trailing blanks do not count.
QString comparableText(QString id);
