#pragma once

#include "ui/MessageBoxes.h"

#include <exception>
#include <utility>

namespace ui {

/// The default error display: an error box with the error's own text, under
/// the program's name.
void showError(MessageBoxes& boxes, const std::exception& error);

/// Runs an event handler; an error that escapes it is shown by the default
/// error display and the program goes on.
template <class Handler> void guarded(MessageBoxes& boxes, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        showError(boxes, error);
    }
}

} // namespace ui
