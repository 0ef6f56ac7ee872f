#pragma once

#include "errors/ProgramError.h"

#include <QString>
#include <QStringList>
#include <optional>

/// A settings file that cannot be used: it cannot be read, or a line holds a
/// NUL character, which the connection would take for the end of its value.
class SettingsFileError final : public ProgramError {
public:
    using ProgramError::ProgramError;
    QString typeName() const override { return QStringLiteral("SettingsFileError"); }
};

/// The lines of a settings text file. A byte-order mark selects UTF-8,
/// UTF-16 LE or UTF-16 BE; without one the locale's encoding applies. Lines
/// end at CR LF, LF or CR and are kept unchanged otherwise. Throws
/// SettingsFileError when the file cannot be read or a line holds a NUL
/// character.
QStringList readSettingsFile(const QString& path);

/// The lines of a settings file's content, read the same way; `path` names
/// the file in the errors.
QStringList readSettingsText(const QByteArray& content, const QString& path);

/// Splits a decoded text into lines the same way.
QStringList splitLines(const QString& text);

/// The value of `key` in the section "[section]" of a settings file's lines,
/// exactly as written: everything after the first "=" of the first line of
/// that section whose name, blanks around it ignored, is `key`. Section and
/// key names are compared without regard to case; nothing in a value is
/// special.
std::optional<QString> sectionValue(const QStringList& lines, const QString& section,
                                    const QString& key);
