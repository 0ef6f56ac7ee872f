/*
 * Scans a statement once, left to right, copying it piece by piece into the positional text and
 * putting a marker in place of each named parameter. Quoted pieces and comments are copied whole,
 * so a colon, bracket or keyword inside them has no effect on the parameters or the block's state.
 * The words outside them set the flags, with the previous word and the bracket depth as context.
 */
#include "sql/StatementText.h"

#include <QHash>

namespace sql {

namespace {

// The monitoring tables' names begin so.
const QString monitoringPrefix = QStringLiteral("MON$");

bool isNameStart(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// Digits and `$` count only after the first character, so ":1" is no parameter and a MON$ name
// reads as one word.
bool isNamePart(QChar c) {
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// Index just past a quoted literal or identifier that opens at `start`; a
// doubled quote inside stands for the quote itself.
qsizetype skipQuoted(const QString& text, qsizetype start) {
    const QChar quote = text[start];
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            // 'it''s' opened at 0 ends at 7; without the pair check it would end at 4.
            if (i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

qsizetype wordEnd(const QString& text, qsizetype start) {
    qsizetype end = start + 1;
    while (end < text.size() && isNamePart(text[end]))
        ++end;
    return end;
}

qsizetype skipComment(const QString& text, qsizetype start) {
    if (text[start + 1] == u'-') {
        // The line break is left out of the comment, for the next round to copy.
        const qsizetype end = text.indexOf(u'\n', start);
        return end < 0 ? text.size() : end;
    }
    const qsizetype end = text.indexOf(QStringLiteral("*/"), start + 2);
    return end < 0 ? text.size() : end + 2;
}

} // namespace

StatementText StatementText::parse(const QString& text, Origin origin) {
    StatementText result;
    result.origin = origin;
    result.positional.reserve(text.size());
    QString previousWord;
    // An EXECUTE BLOCK's body, after the AS that ends its parameter lists,
    // is PSQL, where ":NAME" is one of the block's own variables.
    bool executeBlock = false;
    bool blockBody = false;
    int depth = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        qsizetype next = i + 1;
        if (c == u'\'' || c == u'"') {
            next = skipQuoted(text, i);
            result.readsMonitoring =
                result.readsMonitoring || (c == u'"' && QStringView(text).mid(i + 1).startsWith(
                                                            monitoringPrefix, Qt::CaseInsensitive));
        } else if ((c == u'-' || c == u'/') && i + 1 < text.size() &&
                   text[i + 1] == (c == u'-' ? u'-' : u'*')) {
            next = skipComment(text, i);
        } else if (c == u':' && !blockBody && i + 1 < text.size() && isNameStart(text[i + 1])) {
            const qsizetype end = wordEnd(text, i + 1);
            // "ID = :Key" becomes "ID = ?" with the name KEY; a name used twice is listed twice.
            result.parameterNames.append(text.mid(i + 1, end - i - 1).toUpper());
            result.positional += u'?';
            i = end;
            continue;
        } else if (isNameStart(c)) {
            next = wordEnd(text, i);
            const QString word = text.mid(i, next - i).toUpper();
            if (result.firstWord.isEmpty())
                result.firstWord = word;
            executeBlock = executeBlock || (previousWord == u"EXECUTE" && word == u"BLOCK" &&
                                            result.firstWord == u"EXECUTE");
            // An AS inside brackets, as in a CAST, does not begin the body. In "EXECUTE BLOCK (A
            // INT = :P) AS" the P becomes a marker, while a later ":A" is copied unchanged.
            blockBody = blockBody || (executeBlock && depth == 0 && word == u"AS");
            result.locksRows = result.locksRows || (previousWord == u"WITH" && word == u"LOCK");
            result.readsMonitoring = result.readsMonitoring || word.startsWith(monitoringPrefix);
            // Only words move this on, so a comment or line break between WITH and LOCK does not
            // hide the pair.
            previousWord = word;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        }
        result.positional += QStringView(text).mid(i, next - i);
        i = next;
    }
    result.positionalHash = qHash(result.positional);
    return result;
}

} // namespace sql
