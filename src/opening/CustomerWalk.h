#pragma once

#include <QString>
#include <functional>

struct PostingContext;

/// Walks the customer rows from the first under the context's observer,
/// titled `title`, showing each customer before `each(position)` handles it
/// (position from 1, the context's row on that customer), with `done`
/// counting the customers handled. False when the person cancelled (between
/// customers, or while `each` waited and threw CancelledWhileWaiting), true
/// when every customer was handled. An error from `each` ends the walk and
/// passes on, `done` telling how far it got.
bool walkCustomers(PostingContext& context, const QString& title, int& done,
                   const std::function<void(int position)>& each);

/// Thrown from a wait inside a customer's handling when the person cancels.
struct CancelledWhileWaiting {};
