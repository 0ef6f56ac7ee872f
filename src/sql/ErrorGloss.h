#pragma once

// What a server's error means for a clerk, in the clerk's language. Not part
// of the SQL layer's public surface: the gloss reaches the program as the
// last line of a DatabaseError's text.

#include <QString>
#include <QStringList>
#include <firebird/Interface.h>
#include <vector>

namespace sql::fb {

/// One error of a server's status vector: its gds code and its arguments
/// (names, values, numbers as decimal text), in order.
struct StatusError {
    ISC_STATUS code;
    QStringList arguments;
};

/// A line in Traditional Chinese that says what the refusal means, for the
/// refusals a clerk meets: a value too long or a number too large for its
/// column, a missing required value, a duplicate, a broken reference, a
/// failed check, another transaction's lock and a lost connection. Empty
/// for every other error, and for an exception that a trigger raises, whose
/// text is its writer's own word.
QString refusalGloss(const std::vector<StatusError>& errors);
/// The gloss of a text too long for its column: `limit` characters fit,
/// `actual` were sent; the column named where it is known.
QString truncationGloss(const QString& column, const QString& limit, const QString& actual);

} // namespace sql::fb
