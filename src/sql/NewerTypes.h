#pragma once

// Firebird 4's types that a Firebird 3 client cannot describe (INT128,
// NUMERIC / DECIMAL of 19 to 38 digits, DECFLOAT, TIME and TIMESTAMP WITH
// TIME ZONE). A session on a server of release 4 or later has them bound to
// text forms that carry every digit, scale, zone and 1/10000 s; these
// functions name the forms and read them back.

#include "sql/FieldKind.h"
#include "sql/Value.h"

#include <QString>
#include <optional>
#include <span>

namespace sql {

/// The release's major number in a server's version text ("LI-V4.0.5.3140
/// Firebird 4.0" gives 4); 0 when it names none.
int majorVersion(const QString& serverVersion);

/// The SET BIND statements that a session on a server of release 4 or later
/// runs before its first statement.
std::span<const char* const> newerTypeBindings();

/// The kind of a column that the server sends in a bound form (a VARCHAR in
/// CHARACTER SET ASCII of a form's own length); nothing for any other.
std::optional<FieldKind> boundKind(unsigned charSet, unsigned length);

/// A bound form's text as the value of its kind, as the server writes it;
/// nothing for a text that is no such form.
std::optional<Value> readBound(FieldKind kind, const QString& text);

/// The text that the server reads as the value's own type without loss: a
/// decimal as written, a zoned time "hh:mm:ss.ffff ZONE" and a zoned time
/// stamp "YYYY-MM-DD hh:mm:ss.ffff ZONE"; nothing for any other kind.
std::optional<QString> boundText(const Value& value);

} // namespace sql
