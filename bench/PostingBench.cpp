// Customers per second that "確定開帳" posts: N customers, each with an
// opening receivable and an opening advance, on a fresh database of the
// private server with forced writes on. The real window's click handler runs;
// its message boxes are scripted. Every posting is set beside its reference,
// the server's own limit for the same documents: a DBA's script that writes
// them by three INSERT … SELECT statements in one transaction through
// isql-fb (PostingReference), on a database set up the same way, by the same
// route, and counted only when it wrote the posting's documents. Each row
// prints both and their ratio.
//
// First on the suite's tables with the indexes a real suite keeps on its key
// columns, also beside the floor: the same rows and commits written straight
// through fbclient with every statement prepared once, counted only when its
// rows are the posting's. Then the growth table, on the plain tables unless
// named `indexed`: a cost per customer that grows with their number shows in
// the milliseconds per customer, the posting's beside the reference's.
//
// The check comparison posts once on a fresh database and once on another
// right after "檢查" ran on it, as an accountant would: the posting after a
// check should cost what the posting alone does, and the check a fraction of
// it. Beside them, the server's record counters of each posting: versions of
// other transactions it backed out, purged or expunged, and the back versions
// it read.
//
// The correction comparison posts once through the window, changes the
// receivables of a hundred customers as the suite's customer window would,
// and runs again with the answer "只更正變動的客戶": the correction should
// cost a small fraction of the first posting.
//
// The LAN comparison posts and writes the reference once straight to the server
// and once through each relay that delays every packet as an office network
// would (scripts/bench.sh starts them): a round trip costs there several
// times what it costs on loopback, so the round trips per customer set the
// clerk's time.
//
//   posting_bench [CUSTOMERS]
//       indexed, then the growth table of N/5, N/2 and N (default 10000)
//   posting_bench growth [indexed] [CUSTOMERS...]
//       the growth table alone (default 2000 10000 30000)
//   posting_bench check [CUSTOMERS...]
//       indexed, a posting beside one after "檢查" (default 10000 30000)
//   posting_bench correction [CUSTOMERS...]
//       indexed, a posting beside a correction of 100 changed customers
//       (default 10000)
//   posting_bench lan CUSTOMERS ONE_WAY_MS RELAY [ONE_WAY_MS RELAY...]
//       indexed, on loopback and through each RELAY (host/port), which
//       delays each direction by its ONE_WAY_MS

#include "BenchDatabase.h"
#include "PostingFloor.h"
#include "PostingReference.h"
#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "TestObserver.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <malloc.h>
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

// The server's record counters of the whole database, summed over tables.
struct RecordCounters {
    std::int64_t backouts = 0;
    std::int64_t purges = 0;
    std::int64_t expunges = 0;
    std::int64_t backVersionReads = 0;

    RecordCounters operator-(const RecordCounters& before) const {
        return {backouts - before.backouts, purges - before.purges, expunges - before.expunges,
                backVersionReads - before.backVersionReads};
    }
};

RecordCounters recordCounters(TestDatabase& db) {
    const std::vector<testing_support::TextRow> rows = db.query(
        QStringLiteral("SELECT r.MON$RECORD_BACKOUTS, r.MON$RECORD_PURGES, r.MON$RECORD_EXPUNGES, "
                       "r.MON$BACKVERSION_READS FROM MON$DATABASE d JOIN MON$RECORD_STATS r "
                       "ON r.MON$STAT_ID = d.MON$STAT_ID"));
    if (rows.empty())
        return {};
    const testing_support::TextRow& row = rows.front();
    const auto number = [&row](std::size_t column) {
        return row[column].value_or(QString()).toLongLong();
    };
    return {number(0), number(1), number(2), number(3)};
}

struct Timings {
    double startUp;
    Cost posting;
    PostedRows rows;
    ReferenceAmounts amounts;    ///< what the posting's amounts followed
    std::optional<double> check; ///< seconds of "檢查" before the posting
    RecordCounters counters;     ///< the posting's
    double keptBytes;            ///< heap the posting's window holds after it
    double peakBytes;            ///< the process's peak resident memory during the posting
    double addedBytes;           ///< how far that peak rose above what it held before
};

// Bytes of the heap in use now, large blocks of their own mapping included.
double heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

// Shows the window and posts every customer through "確定開帳"; nothing when
// the posting did not complete as it should.
std::optional<Timings> post(const char* schema, bool indexed, int customers,
                            const Route& route = loopback, bool checkFirst = false) {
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
    testing_support::showWithItsList(form);
    const double startUp = seconds(timer);
    form.DateTimePicker1->setDate(QDate(2026, 12, 15));
    std::optional<double> check;
    if (checkFirst) {
        timer.restart();
        form.CheckButton->click();
        check = seconds(timer);
    }
    const RecordCounters before = recordCounters(db);
    const double heapBefore = heapInUse();
    bench::resetPeakResident();
    const double residentBefore = bench::residentBytes();
    const Cost posting = measure(route.port(db), [&] { form.SpeedButton1->click(); });
    const double peakBytes = bench::peakResidentBytes();
    const double keptBytes = heapInUse() - heapBefore;
    const RecordCounters counters = recordCounters(db) - before;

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
    const ReferenceAmounts amounts{.decimals = dataModule.SysParams.in_totdot,
                                   .taxRate = dataModule.SysParams.tax_rate[0]};
    return Timings{startUp,   posting,   postedRows(db),
                   amounts,   check,     counters,
                   keptBytes, peakBytes, peakBytes - residentBefore};
}

// The reference of a posting: its documents written by the DBA's script on a
// fresh database set up as the posting's was, through the same route;
// nothing when the script did not write the posting's documents.
std::optional<double> referenceCost(bool indexed, const Timings& timings, const Route& route) {
    const std::unique_ptr<TestDatabase> db =
        customerDatabase(indexed, static_cast<int>(timings.rows.masters.rows.size()));
    const double seconds =
        referenceSeconds(route.connectionString(*db), db->server().user, db->server().password,
                         referenceScript(timings.rows, timings.amounts));
    if (!sameDocuments(timings.rows, postedRows(*db))) {
        std::fprintf(stderr, "the reference did not write the posting's documents\n");
        return std::nullopt;
    }
    return seconds;
}

// Every table prints one row per posting beside its reference (and its
// floor where asked); per customer: milliseconds, round trips and this
// process's processor time; the process's peak resident memory during the
// posting and how far the posting raised it, per customer; and the heap
// that the window holds after the posting beyond what it held before (the
// run's summary for its report).
void printHeader() {
    std::printf("%-10s %-11s %9s %10s %9s %11s %6s %9s %6s %7s %7s %6s %8s %7s %8s %7s\n", "schema",
                "route", "customers", "start-up s", "posting s", "reference s", "ratio", "floor s",
                "ratio", "ms/c", "ref", "RT/c", "CPU ms/c", "peak MB", "added/c", "heap/c");
}

// Which comparisons a row makes: the reference always, the floor when asked
// (it commits three times a customer: minutes for a long list).
enum class Floor : std::uint8_t { Left, Measured };

// One posting beside its reference (and floor), all by `route`; false when
// it did not complete or a comparison did not write its documents.
bool run(bool indexed, int customers, const Route& route = loopback, Floor floor = Floor::Left) {
    const char* schema = indexed ? "indexed" : "no indexes";
    const std::optional<Timings> timings = post(schema, indexed, customers, route);
    if (!timings)
        return false;
    const std::optional<double> reference = referenceCost(indexed, *timings, route);
    if (!reference)
        return false;
    std::optional<Cost> floorSeconds;
    if (floor == Floor::Measured && !(floorSeconds = floorCost(indexed, timings->rows, route)))
        return false;
    const Cost& posting = timings->posting;
    const auto perCustomer = [customers](double value) { return value / customers; };
    std::printf("%-10s %-11s %9d %10.2f %9.2f %11.2f %6.2f ", schema, qPrintable(route.label),
                customers, timings->startUp, posting.seconds, *reference,
                posting.seconds / *reference);
    if (floorSeconds)
        std::printf("%9.2f %6.2f ", floorSeconds->seconds, posting.seconds / floorSeconds->seconds);
    else
        std::printf("%9s %6s ", "-", "-");
    std::printf("%7.3f %7.3f %6.1f %8.3f %7.0f %8.0f %7.0f\n", perCustomer(posting.seconds * 1000),
                perCustomer(*reference * 1000),
                perCustomer(static_cast<double>(posting.roundTrips)),
                perCustomer(posting.processor * 1000), timings->peakBytes / 1e6,
                perCustomer(timings->addedBytes), perCustomer(timings->keptBytes));
    std::fflush(stdout);
    return true;
}

// Postings of each size beside their floors: a cost per customer that grows
// with their number shows in the milliseconds per customer.
bool growth(bool indexed, const std::vector<int>& sizes) {
    printHeader();
    for (int customers : sizes)
        if (!run(indexed, customers))
            return false;
    return true;
}

// A posting beside one after "檢查", on the indexed tables: seconds and the
// server's record counters of each, for every size.
bool checkThenPost(const std::vector<int>& sizes) {
    std::printf("%9s %9s %9s %7s %9s %7s   %s\n", "customers", "posting s", "check s", "ratio",
                "after s", "ratio", "posting's backouts/purges/expunges/back versions read");
    for (int customers : sizes) {
        const std::optional<Timings> alone = post("indexed", true, customers);
        const std::optional<Timings> after = post("indexed", true, customers, loopback, true);
        if (!alone || !after)
            return false;
        const double posting = alone->posting.seconds;
        std::printf("%9d %9.2f %9.2f %7.2f %9.2f %7.2f", customers, posting, *after->check,
                    *after->check / posting, after->posting.seconds,
                    after->posting.seconds / posting);
        for (const Timings* timings : {&*alone, &*after}) {
            const RecordCounters& c = timings->counters;
            std::printf("   %lld/%lld/%lld/%lld", static_cast<long long>(c.backouts),
                        static_cast<long long>(c.purges), static_cast<long long>(c.expunges),
                        static_cast<long long>(c.backVersionReads));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return true;
}

// A first posting beside the correction of `changed` customers after it, on
// the indexed tables.
bool correctAfterPosting(const std::vector<int>& sizes, int changed) {
    std::printf("%9s %9s %9s %12s %7s\n", "customers", "changed", "posting s", "correction s",
                "ratio");
    for (int customers : sizes) {
        const std::unique_ptr<TestDatabase> database = customerDatabase(true, customers);
        TestDatabase& db = *database;
        testing_support::ProgramFolder folder(db.connectionLines());
        testing_support::ScriptedMessageBoxes boxes;
        TFormVantrel form(boxes);
        TSimpleDataMod dataModule(folder.path(), boxes);
        form.bindDataModule(dataModule);
        testing_support::showWithItsList(form);
        const QDate baseDate(2026, 12, 15);
        form.DateTimePicker1->setDate(baseDate);
        QElapsedTimer timer;
        timer.start();
        form.SpeedButton1->click();
        const double posting = seconds(timer);
        db.execute(QStringLiteral("UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = BEFORE_NOTPAY + 1 "
                                  "WHERE CORP_ID IN (SELECT FIRST %1 CORP_ID FROM CUSTOMER "
                                  "ORDER BY CORP_ID DESC)")
                       .arg(changed));

        OpeningWorkspace workspace;
        workspace.bindDataModule(dataModule);
        workspace.loadCustomers();
        testing_support::TestObserver observer;
        observer.answerRerunNext(RerunChoice::CorrectChanged);
        timer.restart();
        const PostingRun correction = workspace.post(observer, baseDate);
        const double corrected = seconds(timer);
        if (correction.end != PostingRun::End::Completed || correction.summary.bills() != changed) {
            std::fprintf(stderr, "the correction did not complete (%d bills)\n",
                         correction.summary.bills());
            return false;
        }
        std::printf("%9d %9d %9.2f %12.2f %7.3f\n", customers, changed, posting, corrected,
                    corrected / posting);
        std::fflush(stdout);
    }
    return true;
}

// The sizes that `arguments` name; `fallback` when they name none.
std::vector<int> sizes(const QStringList& arguments, const std::vector<int>& fallback) {
    std::vector<int> sizes;
    for (const QString& argument : arguments)
        sizes.push_back(argument.toInt());
    return sizes.empty() ? fallback : sizes;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString mode = arguments.value(0);
    if (mode == QStringLiteral("growth")) {
        arguments.removeFirst();
        const bool indexed = !arguments.isEmpty() && arguments[0] == QStringLiteral("indexed");
        if (indexed)
            arguments.removeFirst();
        return growth(indexed, sizes(arguments, {2000, 10000, 30000})) ? 0 : 1;
    }
    if (mode == QStringLiteral("check")) {
        arguments.removeFirst();
        return checkThenPost(sizes(arguments, {10000, 30000})) ? 0 : 1;
    }
    if (mode == QStringLiteral("correction")) {
        arguments.removeFirst();
        return correctAfterPosting(sizes(arguments, {10000}), 100) ? 0 : 1;
    }
    if (mode == QStringLiteral("lan")) {
        if (arguments.size() < 4 || arguments.size() % 2 != 0) {
            std::fprintf(stderr, "posting_bench lan CUSTOMERS ONE_WAY_MS RELAY...\n");
            return 2;
        }
        const int customers = arguments[1].toInt();
        printHeader();
        if (!run(true, customers))
            return 1;
        for (qsizetype i = 2; i < arguments.size(); i += 2) {
            const Route lan{QStringLiteral("LAN %1 ms").arg(arguments[i]), arguments[i + 1]};
            if (!run(true, customers, lan))
                return 1;
        }
        return 0;
    }
    // The floor's comparison on the indexed tables, then how the plain
    // tables' scans make the posting grow.
    const int customers = mode.isEmpty() ? 10000 : mode.toInt();
    printHeader();
    if (!run(true, customers, loopback, Floor::Measured))
        return 1;
    std::printf("\n");
    return growth(false, {customers / 5, customers / 2, customers}) ? 0 : 1;
}
