#pragma once

#include "opening/RunKind.h"

struct RunContext;

/// Under the run's lock, reads the customer list again: a colleague may have
/// corrected an amount since the window showed it. Where the list has
/// changed, the observer is told how, with the new list shown, and asked
/// whether to go on. True when the run may go on.
bool refreshedListAgreed(const RunContext& context, RunKind kind);
