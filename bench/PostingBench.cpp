// Customers per second that "確定開帳" posts: N customers, each with an
// opening receivable and an opening advance, on a fresh database of the
// private server with forced writes on. The real window's click handler runs;
// its message boxes are scripted.
//
// First on the suite's tables with the indexes a real suite keeps on its key
// columns, beside the floor: the same rows and commits written straight
// through fbclient on a database set up the same way. Then the growth table
// on the plain tables, for N/5, N/2 and N customers: a cost per customer that
// grows with their number shows in its last column.
//
// The LAN comparison posts and writes the floor once straight to the server
// and once through a relay that delays every packet as an office network
// would (scripts/bench.sh starts it): a round trip costs there several times
// what it costs on loopback, so the round trips per customer set the clerk's
// time.
//
//   posting_bench [CUSTOMERS]              (default 10000)
//   posting_bench growth [CUSTOMERS...]    the growth table alone (default 2000 5000 10000)
//   posting_bench lan CUSTOMERS RELAY      indexed, on loopback and through RELAY (host/port)

#include "BenchDatabase.h"
#include "PostingFloor.h"
#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QToolButton>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

using bench::customerDatabase;
using bench::seconds;
using testing_support::TestDatabase;

// How the program and the floor reach the server: straight, or through a
// relay on another port of loopback.
struct Route {
    QString label;
    std::optional<QString> relay; ///< host/port of the relay

    QString address(const TestDatabase& db) const { return relay.value_or(db.server().address); }
    QString connectionString(const TestDatabase& db) const {
        return address(db) + u':' + db.path();
    }
    int port(const TestDatabase& db) const { return address(db).section(u'/', 1).toInt(); }
};

const Route loopback{QStringLiteral("loopback"), std::nullopt};

// What one side of the comparison cost: its time, this process's processor
// time of it, and the packets it sent the server (a round trip each).
struct Cost {
    double seconds = 0;
    double processor = 0;
    std::uint64_t roundTrips = 0;
};

// Measures `work`, which talks to the server on `port`.
template <class Work> Cost measure(int port, Work&& work) {
    const std::uint64_t sentBefore = bench::segmentsSentTo(port);
    const double processorBefore = bench::processorSeconds();
    QElapsedTimer timer;
    timer.start();
    work();
    Cost cost;
    cost.seconds = seconds(timer);
    cost.processor = bench::processorSeconds() - processorBefore;
    cost.roundTrips = bench::segmentsSentTo(port) - sentBefore;
    return cost;
}

// The floor of a posting: its rows written again on a fresh database
// set up as the posting's was; nothing when it did not write the same rows.
std::optional<Cost> floorCost(bool indexed, const PostedRows& rows, const Route& route) {
    const std::unique_ptr<TestDatabase> db =
        customerDatabase(indexed, static_cast<int>(rows.masters.rows.size()));
    Cost cost;
    postingFloor(
        route.connectionString(*db), db->server().user, db->server().password, rows,
        [&](const std::function<void()>& write) { cost = measure(route.port(*db), write); });
    const PostedRows written = postedRows(*db);
    if (written.masters.rows != rows.masters.rows || written.lines.rows != rows.lines.rows ||
        written.receipts.rows != rows.receipts.rows) {
        std::fprintf(stderr, "the floor did not write the posting's rows\n");
        return std::nullopt;
    }
    return cost;
}

struct Timings {
    double startUp;
    Cost posting;
    PostedRows rows;
};

// Shows the window and posts every customer through "確定開帳"; nothing when
// the posting did not complete as it should.
std::optional<Timings> post(const char* schema, bool indexed, int customers,
                            const Route& route = loopback) {
    const std::unique_ptr<TestDatabase> database = customerDatabase(indexed, customers);
    TestDatabase& db = *database;
    QStringList connection = db.connectionLines();
    connection.replaceInStrings(QRegularExpression(QStringLiteral("^Database=.*")),
                                QStringLiteral("Database=") + route.connectionString(db));
    testing_support::ProgramFolder folder(connection);
    testing_support::ScriptedMessageBoxes boxes;
    TFormVantrel form(boxes);
    TSimpleDataMod dataModule(folder.path(), boxes);
    form.bindDataModule(dataModule);

    QElapsedTimer timer;
    timer.start();
    form.show();
    const double startUp = seconds(timer);
    form.DateTimePicker1->setDate(QDate(2026, 12, 15));
    const Cost posting = measure(route.port(db), [&] { form.SpeedButton1->click(); });

    const bool completed =
        boxes.shown().size() == 1 && boxes.shown()[0].text == QStringLiteral("期初帳款開立完成..!");
    const QString bills =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTSALE_MASTER")).value_or(QString());
    const QString receipts =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM REC_MASTER")).value_or(QString());
    if (!completed || bills.toInt() != customers || receipts.toInt() != customers) {
        std::fprintf(stderr, "%s: the posting did not complete (%s bills, %s receipts)\n", schema,
                     qPrintable(bills), qPrintable(receipts));
        for (const auto& box : boxes.shown())
            std::fprintf(stderr, "  %s: %s\n", qPrintable(box.kind), qPrintable(box.text));
        return std::nullopt;
    }
    return Timings{startUp, posting, postedRows(db)};
}

void printComparisonHeader() {
    std::printf("%-10s %-8s %9s %10s %9s %9s %8s %6s %6s %10s %10s %11s\n", "schema", "route",
                "customers", "start-up s", "posting s", "floor s", "ratio", "RT/c", "floor",
                "CPU ms/c", "floor", "customers/s");
}

// One posting beside its floor, both by `route`; false when it did not
// complete. Per customer: round trips and this process's processor time.
bool run(const char* schema, bool indexed, int customers, const Route& route = loopback) {
    const std::optional<Timings> timings = post(schema, indexed, customers, route);
    if (!timings)
        return false;
    const std::optional<Cost> floor = floorCost(indexed, timings->rows, route);
    if (!floor)
        return false;
    const Cost& posting = timings->posting;
    const auto perCustomer = [customers](double value) { return value / customers; };
    std::printf(
        "%-10s %-8s %9d %10.2f %9.2f %9.2f %8.2f %6.1f %6.1f %10.3f %10.3f %11.1f\n", schema,
        qPrintable(route.label), customers, timings->startUp, posting.seconds, floor->seconds,
        posting.seconds / floor->seconds, perCustomer(static_cast<double>(posting.roundTrips)),
        perCustomer(static_cast<double>(floor->roundTrips)), perCustomer(posting.processor * 1000),
        perCustomer(floor->processor * 1000), customers / posting.seconds);
    std::fflush(stdout);
    return true;
}

// Postings of each size on the plain tables; growth is the seconds per
// customer against the first row's (1.00: the cost grows linearly).
bool growth(const std::vector<int>& sizes) {
    std::printf("%10s %12s %14s %8s\n", "customers", "posting s", "customers/s", "growth");
    double first = 0;
    for (int customers : sizes) {
        const std::optional<Timings> timings = post("no indexes", false, customers);
        if (!timings)
            return false;
        const double perCustomer = timings->posting.seconds / customers;
        if (first == 0)
            first = perCustomer;
        std::printf("%10d %12.2f %14.1f %8.2f\n", customers, timings->posting.seconds,
                    customers / timings->posting.seconds, perCustomer / first);
        std::fflush(stdout);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    if (argc > 1 && std::strcmp(argv[1], "growth") == 0) {
        std::vector<int> sizes;
        for (int i = 2; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
        if (sizes.empty())
            sizes = {2000, 5000, 10000};
        return growth(sizes) ? 0 : 1;
    }
    if (argc > 3 && std::strcmp(argv[1], "lan") == 0) {
        const int customers = std::atoi(argv[2]);
        const Route lan{QStringLiteral("LAN"), QString::fromLocal8Bit(argv[3])};
        printComparisonHeader();
        return run("indexed", true, customers) && run("indexed", true, customers, lan) ? 0 : 1;
    }
    // The floor's comparison on the indexed tables, then how the plain
    // tables' scans make the posting grow.
    const int customers = argc > 1 ? std::atoi(argv[1]) : 10000;
    printComparisonHeader();
    if (!run("indexed", true, customers))
        return 1;
    std::printf("\nno indexes\n");
    return growth({customers / 5, customers / 2, customers}) ? 0 : 1;
}
