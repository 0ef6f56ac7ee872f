/*
 * Runs a callback over the customer rows in order and turns both ways of cancelling into the same
 * false result.
 */
#include "forms/CustomerWalk.h"

#include "forms/PostingContext.h"
#include "forms/PostingProgress.h"

bool walkCustomers(const PostingContext& context, PostingProgress& progress, int& done,
                   const std::function<void(int position)>& each) {
    dataset::ClientDataSet& customers = context.customers;
    done = 0;
    try {
        for (customers.first(); !customers.eof(); customers.next()) {
            progress.advance(done, context.customer("CORP_ID").asText() + u' ' +
                                       context.customer("CORP_NAME").asText());
            if (progress.wasCanceled())
                return false;
            each(done + 1);
            // Counted only once `each` has returned: if the third customer's handling throws,
            // `done` stays at 2.
            ++done;
        }
    } catch (const CancelledWhileWaiting&) {
        return false;
    }
    progress.finish();
    return true;
}
