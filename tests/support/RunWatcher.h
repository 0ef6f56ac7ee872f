#pragma once

#include "forms/TFormVantrel.h"

#include <QProgressDialog>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

namespace testing_support {

/// Watches a posting from the event loop as the clerk would: a zero-interval
/// timer ticks whenever the posting lets the window paint, reads the progress
/// dialog, and acts once when `actAt` customers are done.
class RunWatcher {
public:
    explicit RunWatcher(TFormVantrel& form, int actAt = -1,
                        std::function<void(QProgressDialog&)> act = {})
        : form_(form)
        , actAt_(actAt)
        , act_(std::move(act)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }

    int ticks = 0;
    int highest = -1; ///< the highest value the dialog showed
    int maximum = -1;
    QStringList labels; ///< each label the dialog showed, once

private:
    void tick() {
        ++ticks;
        auto* dialog = form_.findChild<QProgressDialog*>();
        if (!dialog)
            return;
        highest = std::max(highest, dialog->value());
        maximum = dialog->maximum();
        if (!labels.contains(dialog->labelText()))
            labels.append(dialog->labelText());
        if (act_ && dialog->value() >= actAt_)
            std::exchange(act_, nullptr)(*dialog);
    }

    TFormVantrel& form_;
    int actAt_;
    std::function<void(QProgressDialog&)> act_;
    QTimer timer_;
};

} // namespace testing_support
