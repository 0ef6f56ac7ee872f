#pragma once

#include "opening/RunContext.h"
#include "opening/outcome/PostingRun.h"
#include "opening/plan/RerunPlan.h"

/// The posting behind "確定開帳": under a lock that keeps other postings
/// and changes of opening balances away, reads the list again (and asks when
/// it changed), and where earlier runs left opening documents asks whether to
/// re-post every customer or correct only those whose documents differ from
/// the list; documents in use stay as they are either way. It ensures the
/// placeholder product, removes the documents of customers gone from the
/// list, then writes an opening sales bill per receivable and an advance
/// receipt per advance, many customers at a time (PostingBatches), each
/// customer's in place of the earlier ones the answer replaces, under the
/// observer's progress with Cancel.
/// An error of the database's or of the posting's rules that ends the run
/// is thrown as PostingStopped, saying how far the run got.
class OpeningPosting final {
public:
    explicit OpeningPosting(const RunContext& context);

    OpeningPosting(const OpeningPosting&) = delete;
    OpeningPosting& operator=(const OpeningPosting&) = delete;

    PostingRun run();

private:
    void postEveryCustomer(PostingRun& outcome, const RerunPlan& plan, RerunChoice choice);
    QString stoppedRunNote(const PostingRun& outcome, int done) const;

    RunContext context_;
};
