/*
 * Feeds the customer list to a CustomerSteps row by row, with the observer told of the start, each
 * customer and the end.
 */
#include "opening/store/CustomerWalk.h"

#include "opening/OpeningObserver.h"
#include "opening/RunContext.h"

#include <QScopeGuard>

bool walkCustomers(const RunContext& context, RunKind kind, CustomerSteps& steps) {
    OpeningObserver& observer = context.observer;
    const int total = context.customers.count();
    observer.walkStarted(kind, total);
    // Runs on an error from a step too, so the observer gets walkEnded on every way out;
    // walkFinished comes only after a complete walk.
    const auto ended = qScopeGuard([&observer] { observer.walkEnded(); });
    try {
        for (int row = 0; row < total; ++row) {
            const CustomerRow customer = context.customers.at(row);
            observer.progress(steps.done(), customer.caption());
            if (observer.cancelled()) {
                steps.finish();
                return false;
            }
            steps.take(customer, row + 1);
        }
        steps.finish();
    } catch (const CancelledWhileWaiting&) {
        return false;
    }
    observer.walkFinished();
    return true;
}
