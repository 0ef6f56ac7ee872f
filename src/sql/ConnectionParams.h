#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace sql {

/// The connection's parameter list: ordered "name=value" lines. A line's name
/// is the text before its first "=" (blanks belong to the name or the value);
/// names are compared without regard to case.
class ConnectionParams {
public:
    const QStringList& lines() const { return lines_; }
    void setLines(QStringList lines) { lines_ = std::move(lines); }
    void clear() { lines_.clear(); }

    /// The value of the first line with this name, if any.
    std::optional<QString> value(const QString& name) const;
    /// Replaces the value of the first line with this name, or appends
    /// "name=value" at the end.
    void setValue(const QString& name, const QString& value);

    static QString nameOf(const QString& line);
    static QString valueOf(const QString& line);

private:
    qsizetype indexOf(const QString& name) const;

    QStringList lines_;
};

} // namespace sql
