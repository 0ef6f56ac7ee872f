#pragma once

#include "opening/RunContext.h"
#include "opening/outcome/PostingSummary.h"
#include "opening/plan/EarlierOpening.h"
#include "opening/plan/RerunPlan.h"

struct CustomerRow;

/// Notes a customer that keeps its earlier documents because, as the run
/// came to replace them, one was in use or held by another transaction:
/// each as the database holds it now, with what was recorded on it, and the
/// differences the accountant settles.
void noteKeptSinceQuestion(const RunContext& context, const CustomerRow& customer,
                           const std::vector<const EarlierDocument*>& documents,
                           EarlierOpening::Removal why, PostingSummary& summary);

/// Removes the lines of opening numbers without their bill, which belong to
/// no document and would hide from every later run, then the earlier
/// documents of the customers that the list no longer holds, many customers a statement
/// (DocumentBatch), each customer's in a block of its own, committed as the statement returns; a
/// customer whose documents are in use by then keeps them all. One that a statement does not remove
/// is removed alone, in a transaction of its own.
void removeGoneCustomers(const RunContext& context, const RerunPlan& plan, PostingSummary& summary);
