#pragma once

#include "opening/documents/AdvanceReceipts.h"
#include "opening/documents/BillBuffers.h"
#include "opening/plan/EarlierOpening.h"
#include "sql/SQLQuery.h"

#include <optional>
#include <vector>

/// Stores several customers' documents with one statement, one round trip:
/// each customer's bill (its master row and line) and receipt go in a block
/// of their own, which the database undoes alone when it refuses one of its
/// rows; the statement runs in the connection's autocommit transaction and
/// what it wrote is committed as it returns. Each customer's block first
/// looks whether a bill or line holds the bill's number, or an opening
/// receipt of the customer or under the receipt's number is there, and then
/// writes nothing of that customer: such a customer is for its caller to
/// store alone, as are those the database refused; the customers after one
/// not stored are not tried, so that its caller settles it first. A block
/// that replaces the customer's earlier opening documents removes them with
/// the new ones written in their place, unless one is in use or held by
/// another transaction by then: the customer then keeps them all, and
/// nothing of it is written.
class DocumentBatch final {
public:
    /// Customers in one statement, at most: each customer's block names 14
    /// tables, and a statement may name 256 at most.
    static constexpr int capacity = 16;

    /// What became of a customer's documents; the letter is the statement's.
    enum class Outcome : char {
        Stored = 'S',          ///< written and committed
        BillNumberTaken = 'B', ///< a bill or line holds the bill's number: nothing written
        ReceiptsChanged = 'H', ///< an opening receipt of the customer or under the
                               ///< receipt's number is there: nothing written
        Refused = 'R',         ///< the database refused a row: nothing written
        NotTried = 'N',        ///< after a customer not stored: not tried, nothing written
        InUse = 'U',           ///< an earlier document is in use by now: all kept, nothing written
        Held = 'L',            ///< another transaction holds an earlier document: all kept,
                               ///< nothing written
    };

    /// A customer's earlier opening documents that its new ones replace: at
    /// most a bill and a receipt.
    struct Replaced {
        std::optional<QString> bill;
        std::optional<QString> receipt;
    };

    /// A customer's documents: a bill, a receipt, or both, and what they
    /// replace (or only what goes).
    struct Entry {
        QString customer = {}; ///< its CORP_ID
        std::optional<BillRows> bill = std::nullopt;
        std::optional<ReceiptRow> receipt = std::nullopt;
        Replaced replaced = {};
    };

    explicit DocumentBatch(sql::SQLConnection& connection);

    DocumentBatch(const DocumentBatch&) = delete;
    DocumentBatch& operator=(const DocumentBatch&) = delete;

    /// Whether a customer's block can name these earlier documents: at most
    /// a bill and a receipt.
    static bool names(const std::vector<const EarlierDocument*>& documents);
    /// Those documents as the block names them.
    static Replaced replacedOf(const std::vector<const EarlierDocument*>& documents);
    /// The bill held in the buffers, with its one line, as store() binds it.
    static BillRows capture(BillBuffers bill);
    /// Stores up to `capacity` entries and returns each one's outcome, in
    /// their order. An error of the statement as a whole (the connection
    /// lost, the statement refused) throws sql::DatabaseError, and nothing of
    /// any entry is written.
    std::vector<Outcome> store(const std::vector<Entry>& entries);

private:
    void bindSlot(int slot, const Entry* entry);

    sql::SQLQuery query_; ///< prepared once, for every batch of the run
};
