/*
 * Builds the filled databases the benchmarks run on and reads the figures they report about their
 * own process: processor time from getrusage, sent segments from its open sockets, memory from
 * /proc/self, which ties the code to Linux. Processor time and segments are running totals, so a
 * caller reads them before and after its work and subtracts, as measure in PostingBench.cpp does.
 * The memory peak works the other way round: it is reset just before the work and read right after
 * it.
 */
#include "BenchDatabase.h"

#include <arpa/inet.h>
#include <linux/tcp.h> // tcp_info with the data segment counts
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <QDir>
#include <QFile>

#include <algorithm>

namespace bench {

using testing_support::TestDatabase;

std::unique_ptr<TestDatabase> customerDatabase(bool indexed, int customers) {
    auto db =
        std::make_unique<TestDatabase>(testing_support::TestDatabaseOptions{.forcedWrites = true});
    if (indexed)
        db->runScriptFile(testing_support::schemaFolder() + QStringLiteral("/suite-indexes.sql"));
    // The loop runs inside the server as one statement, so filling costs no round trip per
    // customer. For i = 42 it writes C0000042 with the amounts 1042 and 142.
    db->execute(
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                       "INSERT INTO CUSTOMER VALUES ('C' || LPAD(:i, 7, '0'), '客戶 ' || :i, '', "
                       "MOD(:i, 4), 'N'); "
                       "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C' || LPAD(:i, 7, '0'), 1000 + :i, "
                       "100 + :i); "
                       "i = i + 1; END END")
            .arg(customers));
    return db;
}

// Takes a copy, so that sorting leaves the caller's order alone. Four values 4, 1, 3, 2 give
// middle = 2 and (2 + 3) / 2 = 2.5; three values give the one at index 1.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto toSeconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

// Sums over the connections open at the moment of the call. One that closes takes its count with
// it, so a difference of two calls holds for connections that stay open in between.
std::uint64_t segmentsSentTo(int port) {
    std::uint64_t segments = 0;
    const QStringList descriptors = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files);
    for (const QString& name : descriptors) {
        const int fd = name.toInt();
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        // Files and pipes fail getpeername, and sockets of other families are dropped by the
        // family check. The port arrives in network byte order, hence ntohs.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
            peer.sin_family != AF_INET || ntohs(peer.sin_port) != port)
            continue;
        tcp_info info{};
        socklen_t infoLength = sizeof info;
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoLength) == 0)
            segments += info.tcpi_data_segs_out;
    }
    return segments;
}

namespace {

// A figure of /proc/self/status in kB ("VmRSS:     1234 kB"), in bytes.
double statusBytes(const QByteArray& name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // For "VmRSS:     1234 kB" the name and colon are cut off, the padding trimmed and 1234 * 1024
    // = 1263616 returned. A missing line gives 0, as does a file that cannot be opened.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').front().toDouble() * 1024;
    }
    return 0;
}

} // namespace

double residentBytes() {
    return statusBytes("VmRSS");
}

double peakResidentBytes() {
    return statusBytes("VmHWM");
}

void resetPeakResident() {
    // Writing 5 here makes the kernel set VmHWM back to the current VmRSS. The write is flushed
    // when the QFile is destroyed, before the caller goes on; if the open fails, the old peak
    // stays.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace bench
