#pragma once

#include "opening/documents/BillBuffers.h"

#include <QString>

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

    BillWriter(TSimpleDataMod& dataModule, BillBuffers bill, OpeningObserver& observer);

    BillWriter(const BillWriter&) = delete;
    BillWriter& operator=(const BillWriter&) = delete;

    /// True when the bill was stored. A failure is told to the observer with
    /// the database's reason (the window shows "資料存檔失敗..!" with the
    /// reason below it) and stores nothing, keeping the reason (refusal()); a
    /// transaction already open on the connection stores nothing either.
    bool save(Stored stored = Stored::Unknown);
    /// Why the last save() stored nothing: the database's text, empty after
    /// a stored bill.
    const QString& refusal() const { return refusal_; }

    /// Replaces what the number held with the bill, in the connection's open
    /// transaction; a failure throws, and what this call wrote stays in the
    /// transaction for the caller to undo.
    void write(Stored stored = Stored::Unknown);

private:
    void store(Stored stored);
    void deleteStored();

    TSimpleDataMod& dataModule_;
    BillBuffers bill_;
    OpeningObserver& observer_;
    QString refusal_;
};
