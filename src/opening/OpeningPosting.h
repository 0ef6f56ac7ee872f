#pragma once

#include "opening/AdvanceReceipts.h"
#include "opening/OpeningBills.h"
#include "opening/PostingRun.h"
#include "opening/RerunPlan.h"
#include "opening/RunContext.h"
#include "opening/RunNumbers.h"

/// The posting behind "確定開帳": under a lock that keeps other postings
/// and changes of opening balances away, reads the list again (and asks when
/// it changed), and where earlier runs left opening documents asks whether to
/// re-post every customer or correct only those whose documents differ from
/// the list; documents in use stay as they are either way. It deletes what
/// the answer replaces, ensures the placeholder product, then writes an
/// opening sales bill per receivable and an advance receipt per advance,
/// customer by customer, under the observer's progress with Cancel.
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

    /// What the person answered about earlier documents; nothing when the
    /// run ends before it posts.
    std::optional<RerunChoice> settleEarlier(const RerunPlan& plan, const EarlierOpening& earlier,
                                             PostingRun& outcome);
    void deleteDocuments(const std::vector<const EarlierDocument*>& documents);
    void postEveryCustomer(PostingRun& outcome, const RerunPlan& plan, RerunChoice choice);
    static void keepCustomer(const RerunPlan& plan, const CustomerRow& customer, RerunChoice choice,
                             PostingSummary& summary);
    static void postCustomer(Steps& steps, const CustomerRow& customer, int position,
                             PostingSummary& summary);
    QString stoppedRunNote(int done, const PostingSummary& summary) const;

    RunContext context_;
};
