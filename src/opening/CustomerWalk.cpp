#include "opening/CustomerWalk.h"

#include "opening/OpeningObserver.h"
#include "opening/RunContext.h"

#include <QScopeGuard>

bool walkCustomers(const RunContext& context, RunKind kind, int& done,
                   const std::function<void(const CustomerRow& customer, int position)>& each) {
    OpeningObserver& observer = context.observer;
    const int total = context.customers.count();
    observer.walkStarted(kind, total);
    const auto ended = qScopeGuard([&observer] { observer.walkEnded(); });
    done = 0;
    try {
        for (int row = 0; row < total; ++row) {
            const CustomerRow customer = context.customers.at(row);
            observer.progress(done, customer.caption());
            if (observer.cancelled())
                return false;
            each(customer, done + 1);
            ++done;
        }
    } catch (const CancelledWhileWaiting&) {
        return false;
    }
    observer.walkFinished();
    return true;
}
