#pragma once

#include "opening/AdvanceReceipts.h"
#include "opening/BillBuffers.h"
#include "sql/SQLQuery.h"

#include <QString>
#include <optional>

class OpeningObserver;
class TSimpleDataMod;

/// Stores the sales bill held in the buffers under its number, in one
/// transaction that replaces whatever the database held under that number:
/// the master row, the lines and the stock changes of the number.
class BillWriter final {
public:
    /// What the database holds under the bill's number as the bill is stored.
    enum class Stored {
        Unknown, ///< whatever it is, it is deleted first
        Nothing, ///< seen to be nothing just before: no delete is sent
    };

    /// What saveWith() stored.
    struct Saved {
        bool billStored = false;
        bool receiptStored = false; ///< the receipt given went with the bill
        QString refusal;            ///< the database's text when the bill was not stored
    };

    BillWriter(TSimpleDataMod& dataModule, BillBuffers bill, OpeningObserver& observer);

    BillWriter(const BillWriter&) = delete;
    BillWriter& operator=(const BillWriter&) = delete;

    /// True when the bill was stored. A failure is told to the observer with
    /// the database's reason (the window shows "資料存檔失敗..!" with the
    /// reason below it) and stores nothing, keeping the reason (refusal()); a
    /// transaction already open on the connection stores nothing either.
    bool save(Stored stored = Stored::Unknown);
    /// Stores the bill as save() does, and the customer's receipt with it
    /// when one is given, as one statement that the server runs whole or
    /// not at all and that is committed as it returns: one round trip where
    /// the separate writes take several. A bill of more than one line, or a
    /// transaction open on the connection, goes the way of save(). Where the
    /// database refuses the statement, the bill is stored the way of save(),
    /// which meets the same refusal in the database's own words or stores
    /// it; the receipt is then left to its caller (receiptStored false).
    Saved saveWith(Stored stored, const std::optional<ReceiptRow>& receipt);
    /// Why the last save() stored nothing: the database's text, empty after
    /// a stored bill.
    const QString& refusal() const { return refusal_; }

    /// Replaces what the number held with the bill, in the connection's open
    /// transaction; a failure throws, and what this call wrote stays in the
    /// transaction for the caller to undo.
    void write(Stored stored = Stored::Unknown);

private:
    void store(Stored stored);
    void storeInOneTrip(Stored stored, const std::optional<ReceiptRow>& receipt);
    void deleteStored();

    TSimpleDataMod& dataModule_;
    BillBuffers bill_;
    OpeningObserver& observer_;
    QString refusal_;
    sql::SQLQuery oneTrip_; ///< prepared once, for every customer
};
