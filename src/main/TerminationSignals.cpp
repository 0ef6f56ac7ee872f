/*
 * Turns blocked signals into a Qt signal by way of a descriptor that the event loop watches.
 * Signals arriving between construction and watch() wait in the descriptor and are reported once
 * the loop runs.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <stdexcept>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

TerminationSignals::TerminationSignals() {
    const sigset_t set = terminationSet();
    // pthread_sigmask returns its error instead of setting errno, unlike signalfd below.
    if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr))
        throw std::runtime_error(std::string("cannot block SIGTERM and SIGINT: ") +
                                 std::strerror(error));
    // Without SFD_NONBLOCK the loop in readPending would hang on its last read, once nothing is
    // left.
    descriptor_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (descriptor_ < 0)
        throw std::runtime_error(std::string("cannot read SIGTERM and SIGINT: ") +
                                 std::strerror(errno));
}

TerminationSignals::~TerminationSignals() {
    // The notifier goes first, so that it never watches a closed descriptor.
    notifier_.reset();
    ::close(descriptor_);
}

void TerminationSignals::watch() {
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPending);
}

void TerminationSignals::readPending() {
    // Several signals may wait; each is read so that the descriptor is
    // quiet again, and one notice covers them all.
    signalfd_siginfo info;
    bool any = false;
    while (::read(descriptor_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        any = true;
    if (any)
        emit received();
}
