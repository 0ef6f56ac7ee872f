#pragma once

#include "opening/RunKind.h"

struct CustomerRow;
struct RunContext;

/// What a walk hands its customers to, one after the other.
class CustomerSteps {
public:
    virtual ~CustomerSteps() = default;
    /// Takes the customer at `position` (from 1) in hand; its handling may
    /// end later, with others taken after it.
    virtual void take(const CustomerRow& customer, int position) = 0;
    /// Ends the handling of every customer taken.
    virtual void finish() = 0;
    /// The customers, from the first, whose handling has ended.
    virtual int done() const = 0;
};

/// Walks the customer list from the first under the context's observer,
/// showing each customer beside the count of those done before `steps`
/// takes it. False when the person cancelled (between customers: what was
/// taken is finished first; or while a step waited and threw
/// CancelledWhileWaiting), true when every customer was handled. An error
/// from a step ends the walk and passes on, `steps.done()` telling how far
/// it got.
bool walkCustomers(const RunContext& context, RunKind kind, CustomerSteps& steps);

/// Thrown from a wait inside a customer's handling when the person cancels.
struct CancelledWhileWaiting {};
