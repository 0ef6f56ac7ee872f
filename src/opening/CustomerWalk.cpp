#include "opening/CustomerWalk.h"

#include "opening/OpeningObserver.h"
#include "opening/PostingContext.h"

#include <QScopeGuard>

bool walkCustomers(PostingContext& context, const QString& title, int& done,
                   const std::function<void(int position)>& each) {
    OpeningObserver& observer = context.observer;
    const int total = context.customers.recordCount();
    observer.walkStarted(title, total);
    const auto ended = qScopeGuard([&observer] { observer.walkEnded(); });
    done = 0;
    try {
        for (context.row = 0; context.row < total; ++context.row) {
            observer.progress(done, context.customer("CORP_ID").asText() + u' ' +
                                        context.customer("CORP_NAME").asText());
            if (observer.cancelled())
                return false;
            each(done + 1);
            ++done;
        }
    } catch (const CancelledWhileWaiting&) {
        return false;
    }
    observer.walkFinished();
    return true;
}
