/*
 * Turns a caught exception into an error box, reading what() as UTF-8.
 */
#include "ui/ErrorDisplay.h"

#include <QGuiApplication>

namespace ui {

void showError(MessageBoxes& boxes, const std::exception& error) {
    boxes.error(QGuiApplication::applicationDisplayName(), QString::fromUtf8(error.what()));
}

} // namespace ui
