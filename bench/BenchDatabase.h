#pragma once

#include "TestDatabase.h"

#include <QElapsedTimer>
#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

/// A fresh database of the private server with forced writes on, with the
/// indexes of schema/suite-indexes.sql when `indexed`, holding `customers`
/// customers C0000001… each with an opening receivable and an opening advance.
std::unique_ptr<testing_support::TestDatabase> customerDatabase(bool indexed, int customers);

inline double seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

/// Seconds of processor time that this process has used so far.
double processorSeconds();

/// Data segments that this process has sent so far over its TCP connections
/// to `port` on loopback. A Firebird client sends its request and then waits
/// for the answer, and a deferred request travels with the next one, so each
/// segment is one round trip.
std::uint64_t segmentsSentTo(int port);

/// Bytes of this process's resident memory now, and at its peak since the
/// start or since resetPeakResident().
double residentBytes();
double peakResidentBytes();
/// Starts the peak of resident memory again from what is resident now.
void resetPeakResident();

/// The middle of the figures of several rounds (none may be missing).
double median(std::vector<double> values);

} // namespace bench
