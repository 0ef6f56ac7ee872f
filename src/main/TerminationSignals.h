#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

/// SIGTERM and SIGINT as events of the Qt event loop.
///
/// The Firebird client library installs handlers of its own for both when it
/// first attaches (they only shut the attachments down and leave the program
/// running with a dead connection). So the two signals are blocked in every
/// thread and read from a signal file descriptor instead: no handler runs,
/// whoever installed it, and the program decides what a signal means.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    /// Blocks both signals for this thread and every thread started after it
    /// and opens the descriptor. Construct it first thing in main, before
    /// the application object starts any thread.
    TerminationSignals();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    /// Starts delivering `received` from the event loop; needs the
    /// application object.
    void watch();

signals:
    void received();

private:
    void readPending();

    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
