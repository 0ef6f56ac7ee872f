#pragma once

#include "opening/AdvanceReceipts.h"
#include "opening/OpeningBills.h"
#include "opening/PostingRun.h"
#include "opening/RunContext.h"
#include "opening/RunNumbers.h"

/// The posting behind "確定開帳": under a lock that keeps other postings
/// and changes of opening balances away, removes an earlier posting's
/// documents when the person confirms, ensures the placeholder product, then
/// writes an opening sales bill per receivable and an advance receipt per
/// advance, customer by customer, under the observer's progress with Cancel.
/// An error of the database's or of the posting's rules that ends the run
/// is thrown as PostingStopped, saying how far the run got.
class OpeningPosting final {
public:
    explicit OpeningPosting(const RunContext& context);

    OpeningPosting(const OpeningPosting&) = delete;
    OpeningPosting& operator=(const OpeningPosting&) = delete;

    PostingRun run();

private:
    /// The steps of one walk over the customers: the numbers they draw are
    /// given back as the steps go.
    struct Steps {
        explicit Steps(const RunContext& context)
            : numbers(context)
            , bills(context, [this] { return numbers.next(); })
            , receipts(context) {}
        RunNumbers numbers;
        OpeningBills bills;
        AdvanceReceipts receipts;
    };

    void deleteOpeningDocuments();
    void postEveryCustomer(PostingRun& outcome);
    static void postCustomer(Steps& steps, const CustomerRow& customer, int position,
                             PostingSummary& summary);
    QString stoppedRunNote(int done, const PostingSummary& summary) const;

    RunContext context_;
};
