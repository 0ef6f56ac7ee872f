#pragma once

#include "opening/RunKind.h"

#include <QString>

/// The caption of the button that starts a run of kind `kind`: the window's
/// buttons, the progress dialog and the boxes of a run name it alike.
inline QString runCaption(RunKind kind) {
    switch (kind) {
    case RunKind::Posting:
        return QStringLiteral("確定開帳");
    case RunKind::Check:
        return QStringLiteral("檢查");
    case RunKind::Import:
        return QStringLiteral("匯入期初帳款");
    }
    return {};
}
