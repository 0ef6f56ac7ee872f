#pragma once

#include <QString>
#include <QStringList>

/// The lines of a settings text file. A byte-order mark selects UTF-8,
/// UTF-16 LE or UTF-16 BE; without one the locale's encoding applies. Lines
/// end at CR LF, LF or CR and are kept unchanged otherwise. Throws
/// std::runtime_error when the file cannot be read.
QStringList readSettingsFile(const QString& path);

/// Splits a decoded text into lines the same way.
QStringList splitLines(const QString& text);
