#pragma once

#include "opening/AdvanceReceipts.h"
#include "opening/OpeningBills.h"
#include "opening/PostingContext.h"
#include "opening/PostingRun.h"
#include "opening/RunNumbers.h"

/// The posting behind "確定開帳": under a lock that keeps other postings
/// and changes of opening balances away, removes an earlier posting's
/// documents when the person confirms, ensures the placeholder product, then
/// writes an opening sales bill per receivable and an advance receipt per
/// advance, customer by customer, under the observer's progress with Cancel.
/// An error that ends the run is thrown as PostingStopped, saying how far
/// the run got.
class OpeningPosting {
public:
    explicit OpeningPosting(const PostingContext& context);

    PostingRun run();

private:
    void deleteOpeningDocuments();
    void postEveryCustomer(PostingRun& outcome);
    void postCustomer(int position, PostingSummary& summary);
    QString stoppedRunNote(int done, const PostingSummary& summary) const;

    PostingContext context_;
    RunNumbers numbers_;
    OpeningBills bills_;
    AdvanceReceipts receipts_;
};
