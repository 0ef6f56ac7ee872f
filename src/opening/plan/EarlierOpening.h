#pragma once

#include "opening/DocumentKind.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace sql {
class SQLQuery;
}

/// An opening document that an earlier run wrote, as the database holds it
/// now.
struct EarlierDocument {
    using Kind = DocumentKind;
    Kind kind;
    QString number;
    QString customer; ///< CUST_CORP_ID as the database compares it (trailing blanks aside)
    QString date;     ///< its BILL_DATE, the base date of the run that wrote it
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
/// other windows have built on it (document_use) when it was read. What a
/// run reads here is its plan; the statement that removes a document decides
/// again.
class EarlierOpening final {
public:
    /// How the removal of a customer's earlier documents ended.
    enum class Removal {
        Removed, ///< all of them deleted
        InUse,   ///< one is in use by now: none deleted
        Held,    ///< another transaction is changing one: none deleted
    };

    /// Reads them with `query`, in the connection's transaction if one is
    /// open.
    static EarlierOpening read(sql::SQLQuery& query);
    /// The given documents as the database holds them now; those gone are
    /// left out.
    static std::vector<EarlierDocument>
    readAgain(sql::SQLQuery& query, const std::vector<const EarlierDocument*>& documents);

    const std::vector<EarlierDocument>& documents() const { return documents_; }
    bool empty() const { return documents_.empty(); }
    int inUseCount() const;
    /// The documents of a customer (CORP_ID as the database compares it).
    std::vector<const EarlierDocument*> of(const QString& customer) const;

    /// The distinct base dates of the documents, in order.
    QStringList dates() const;

    /// Deletes a customer's given documents, a bill with its lines, in the
    /// connection's open transaction, unless one of them is in use or held
    /// by another transaction by now: each delete spares a document in use
    /// as it meets it. What it deleted before it met one stays in the
    /// transaction, for the caller to undo.
    static Removal removeUnlessInUse(sql::SQLQuery& query,
                                     const std::vector<const EarlierDocument*>& documents);

private:
    std::vector<EarlierDocument> documents_;
    std::multimap<QString, std::size_t> byCustomer_;
};

/// A text (a customer id, a document number) as the database compares it:
/// trailing blanks do not count.
QString comparableText(QString id);
