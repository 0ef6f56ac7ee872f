#pragma once

#include <QString>

/// True for a plain SQL identifier: an ASCII letter followed by ASCII
/// letters, digits, "_" or "$", at most 31 characters in all (Firebird 3's
/// limit for a name). Only such names are ever written into SQL.
bool isPlainIdentifier(const QString& name);

/// The name with the ASCII letters a to z upper-cased, nothing else changed.
QString asciiUpper(const QString& name);
