#pragma once

#include "ui/ProgramName.h"

class QApplication;

namespace ui {

/// Names the application after the program, so that boxes without a title
/// of their own carry that name, gives the whole program one typeface, 15
/// pixels high: Latin letters and digits in DejaVu Serif, which tells "l"
/// from "1", and Chinese in the Ming of its window ("新細明體", or a Ming
/// typeface of the system), and loads Qt's own Traditional-Chinese texts for what Qt writes
/// itself (standard buttons, "Show Details..."). Texts the program gives
/// are untranslated and stay as given. Without the translations installed
/// Qt's texts stay English.
void setUpApplication(QApplication& application);

} // namespace ui
