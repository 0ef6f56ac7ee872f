#pragma once

#include <QString>
#include <functional>

class QIODevice;

/// The one way the program writes a file: `write` fills it, and only a
/// file written whole replaces what `fileName` held. False with `error`
/// (the system's reason) when it cannot be written.
bool saveFile(const QString& fileName, const std::function<void(QIODevice&)>& write,
              QString& error);
