/*
 * Takes a run through the customer list one row at a time, reporting to the observer and handing
 * each customer to a set of steps. The observer hears of the start, of each customer before it is
 * taken, and of the end. A second overload wraps a plain callback as steps that handle a customer
 * at once. The count of handled customers belongs to the steps, so progress reads it back from
 * them.
 */
#include "opening/CustomerWalk.h"

#include "opening/OpeningObserver.h"
#include "opening/RunContext.h"

#include <QScopeGuard>

namespace {

// Steps that handle each customer as it is taken.
class EachAtOnce final : public CustomerSteps {
public:
    EachAtOnce(int& done, const std::function<void(const CustomerRow&, int)>& each)
        : done_(done)
        , each_(each) {
        done_ = 0;
    }

    void take(const CustomerRow& customer, int position) override {
        each_(customer, position);
        // Counted only after the callback returns: if it throws at the third customer, the
        // caller's count stays at 2.
        ++done_;
    }
    void finish() override {}
    int done() const override { return done_; }

private:
    int& done_;
    const std::function<void(const CustomerRow&, int)>& each_;
};

} // namespace

bool walkCustomers(const RunContext& context, RunKind kind, CustomerSteps& steps) {
    OpeningObserver& observer = context.observer;
    const int total = context.customers.count();
    observer.walkStarted(kind, total);
    // The guard reports the end on every way out, a cancel or a passing error included; after a
    // full walk it runs after walkFinished().
    const auto ended = qScopeGuard([&observer] { observer.walkEnded(); });
    try {
        for (int row = 0; row < total; ++row) {
            const CustomerRow customer = context.customers.at(row);
            observer.progress(steps.done(), customer.caption());
            if (observer.cancelled()) {
                // A cancel between customers still calls finish(), so steps that gather customers
                // can handle those already taken. A cancel thrown while waiting skips it.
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

bool walkCustomers(const RunContext& context, RunKind kind, int& done,
                   const std::function<void(const CustomerRow& customer, int position)>& each) {
    EachAtOnce steps(done, each);
    return walkCustomers(context, kind, steps);
}
