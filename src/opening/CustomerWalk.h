#pragma once

#include "opening/RunKind.h"

#include <functional>

struct CustomerRow;
struct RunContext;

/// Walks the customer list from the first under the context's observer,
/// showing each customer before `each(customer, position)` handles it
/// (position from 1), with `done` counting the customers handled. False when
/// the person cancelled (between customers, or while `each` waited and threw
/// CancelledWhileWaiting), true when every customer was handled. An error
/// from `each` ends the walk and passes on, `done` telling how far it got.
bool walkCustomers(const RunContext& context, RunKind kind, int& done,
                   const std::function<void(const CustomerRow& customer, int position)>& each);

/// Thrown from a wait inside a customer's handling when the person cancels.
struct CancelledWhileWaiting {};
