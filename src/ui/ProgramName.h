#pragma once

#include <QString>

namespace ui {

/// The program's name as its desktop entry and its window show it.
QString programName();

} // namespace ui
