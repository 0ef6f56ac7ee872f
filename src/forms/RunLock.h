#pragma once

#include "datamod/PostingLock.h"

#include <QString>

namespace ui {
class MessageBoxes;
} // namespace ui

/// Takes the posting's lock for a run that the clerk started with the
/// button `button` ("確定開帳", "檢查"); while another workstation holds it,
/// tells the clerk to press the button again later, and false.
bool acquireForRun(PostingLock& lock, ui::MessageBoxes& messageBoxes, const QString& button);
