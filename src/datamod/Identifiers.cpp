/*
 * Decides which names may be written into SQL text and upper-cases names, both by ASCII ranges
 * alone, so the locale has no influence.
 */
#include "datamod/Identifiers.h"

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

constexpr qsizetype longestName = 31;

} // namespace

bool isPlainIdentifier(const QString& name) {
    // The empty test comes first because name[0] needs a character.
    if (name.isEmpty() || name.size() > longestName || !isAsciiLetter(name[0]))
        return false;
    for (QChar c : name) {
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'_' && c != u'$')
            return false;
    }
    return true;
}

QString asciiUpper(const QString& name) {
    QString upper = name;
    for (QChar& c : upper) {
        // QString's toUpper would also change letters such as é.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}
