#pragma once

#include <QString>
#include <functional>
#include <optional>

/// Runs `step` and returns the text of a refusal that ended it: the
/// database's own (sql::DatabaseError) or a rule of the posting's
/// (PostingRefused); nothing when it went through. Any other error is a
/// fault of the program's and passes on.
std::optional<QString> refusalOf(const std::function<void()>& step);
