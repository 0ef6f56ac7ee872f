/*
 * Reloads the customer list and lets the run go on without a question when no customer differs;
 * otherwise the observer's answer decides.
 */
#include "opening/run/ListRefresh.h"

#include "opening/OpeningObserver.h"
#include "opening/RunContext.h"

bool refreshedListAgreed(const RunContext& context, RunKind kind) {
    // Rows and totals are copied first, because the reload replaces what they are read from.
    const std::vector<CustomerRow> shown = context.customers.rows();
    const OpeningTotals before = context.customers.totals();
    context.reloadList();
    const int changed = context.customers.differencesFrom(shown);
    if (changed == 0)
        return true;
    return context.observer.confirmChangedList(
        kind, {.customers = changed, .before = before, .after = context.customers.totals()});
}
