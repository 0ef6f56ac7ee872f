/*
 * Finds and rewrites entries of the ordered line list; value and setValue both go through indexOf,
 * so they act on the same line.
 */
#include "sql/ConnectionParams.h"

namespace sql {

QString ConnectionParams::nameOf(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? line : line.left(equals);
}

QString ConnectionParams::valueOf(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    // Splitting at the first "=" keeps later ones: "a=b=c" gives "b=c".
    return equals < 0 ? QString() : line.mid(equals + 1);
}

qsizetype ConnectionParams::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        // Without the "=" test, nameOf would return a bare line "x" whole and match it.
        if (lines_[i].contains(u'=') && nameOf(lines_[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> ConnectionParams::value(const QString& name) const {
    const qsizetype index = indexOf(name);
    if (index < 0)
        return std::nullopt;
    return valueOf(lines_[index]);
}

void ConnectionParams::setValue(const QString& name, const QString& value) {
    const qsizetype index = indexOf(name);
    const QString line = name + u'=' + value;
    // Replacing in place keeps the line's position, but takes the caller's spelling of the name.
    if (index < 0)
        lines_.append(line);
    else
        lines_[index] = line;
}

} // namespace sql
