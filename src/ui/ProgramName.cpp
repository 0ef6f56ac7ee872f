/*
 * Holds the display name that setUpApplication hands to Qt.
 */
#include "ui/ProgramName.h"

namespace ui {

QString programName() {
    return QStringLiteral("客戶期初帳款開帳作業");
}

} // namespace ui
