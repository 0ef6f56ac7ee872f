#pragma once

#include "opening/RunKind.h"

#include <QString>

/// The caption of the button that starts a run of kind `kind`: the window's
/// buttons, the progress dialog and the boxes of a run name it alike.
inline QString runCaption(RunKind kind) {
    return kind == RunKind::Posting ? QStringLiteral("確定開帳") : QStringLiteral("檢查");
}
