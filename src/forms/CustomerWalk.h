#pragma once

#include <functional>

class PostingProgress;
struct PostingContext;

/// Walks the customer list from its first row under `progress`, showing
/// each customer before `each(position)` handles it (position from 1), with
/// `done` counting the customers handled. False when the clerk cancelled
/// (between customers, or while `each` waited and threw
/// CancelledWhileWaiting), true when every customer was handled. An error
/// from `each` ends the walk and passes on, `done` telling how far it got.
bool walkCustomers(const PostingContext& context, PostingProgress& progress, int& done,
                   const std::function<void(int position)>& each);

/// Thrown from a wait inside a customer's handling when the clerk cancels.
struct CancelledWhileWaiting {};
