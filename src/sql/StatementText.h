#pragma once

#include <QString>
#include <QStringList>

namespace sql {

/// A statement text with its named parameters (":NAME" outside quotes and
/// comments) turned into positional markers for the server.
struct StatementText {
    QString positional;         ///< the text with each ":NAME" replaced by "?"
    QStringList parameterNames; ///< upper-cased names, one per marker, in text order

    static StatementText parse(const QString& text);
};

} // namespace sql
