#pragma once

#include <QString>
#include <QStringList>

namespace sql {

/// Who wrote a statement text: the program itself, or a caller of a service
/// that takes SQL, whose text runs as given: in a transaction that may write,
/// committed, whatever it reads.
enum class Origin { Program, Caller };

/// A statement text with its named parameters (":NAME" outside quotes and
/// comments, and before the body of an EXECUTE BLOCK, whose ":NAME"s are the
/// block's variables) turned into positional markers for the server, and the words
/// that the server's description of a statement does not tell.
struct StatementText {
    QString positional;           ///< the text with each ":NAME" replaced by "?"
    QStringList parameterNames;   ///< upper-cased names, one per marker, in text order
    QString firstWord;            ///< its first word, upper-cased: SELECT, UPDATE, EXECUTE, ...
    bool locksRows = false;       ///< it says WITH LOCK: the rows it reads are locked to write
    bool readsMonitoring = false; ///< it names a monitoring table (MON$…)
    Origin origin = Origin::Program;
    /// qHash of `positional`, taken once: a statement run again is looked up
    /// by its text among the prepared ones.
    std::size_t positionalHash = 0;

    static StatementText parse(const QString& text, Origin origin = Origin::Program);
};

} // namespace sql
