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
//   posting_bench [CUSTOMERS]              (default 10000)
//   posting_bench growth [CUSTOMERS...]    the growth table alone (default 2000 5000 10000)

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
#include <QToolButton>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using bench::customerDatabase;
using bench::seconds;
using testing_support::TestDatabase;

// The floor of a posting: its rows written again on a fresh database
// set up as the posting's was; nothing when it did not write the same rows.
std::optional<double> floorSeconds(bool indexed, const PostedRows& rows) {
    const std::unique_ptr<TestDatabase> db =
        customerDatabase(indexed, static_cast<int>(rows.masters.rows.size()));
    const double seconds =
        postingFloor(db->connectionString(), db->server().user, db->server().password, rows);
    const PostedRows written = postedRows(*db);
    if (written.masters.rows != rows.masters.rows || written.lines.rows != rows.lines.rows ||
        written.receipts.rows != rows.receipts.rows) {
        std::fprintf(stderr, "the floor did not write the posting's rows\n");
        return std::nullopt;
    }
    return seconds;
}

struct Timings {
    double startUp;
    double posting;
    double postingProcessor; // this process's own share: the rest is waiting
    PostedRows rows;
};

// Shows the window and posts every customer through "確定開帳"; nothing when
// the posting did not complete as it should.
std::optional<Timings> post(const char* schema, bool indexed, int customers) {
    const std::unique_ptr<TestDatabase> database = customerDatabase(indexed, customers);
    TestDatabase& db = *database;
    testing_support::ProgramFolder folder(db);
    testing_support::ScriptedMessageBoxes boxes;
    TFormVantrel form(boxes);
    TSimpleDataMod dataModule(folder.path(), boxes);
    form.bindDataModule(dataModule);

    QElapsedTimer timer;
    timer.start();
    form.show();
    const double startUp = seconds(timer);
    form.DateTimePicker1->setDate(QDate(2026, 12, 15));
    timer.restart();
    const double processorBefore = bench::processorSeconds();
    form.SpeedButton1->click();
    const double posting = seconds(timer);
    const double postingProcessor = bench::processorSeconds() - processorBefore;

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
    return Timings{startUp, posting, postingProcessor, postedRows(db)};
}

// One posting beside its floor; false when it did not complete.
bool run(const char* schema, bool indexed, int customers) {
    const std::optional<Timings> timings = post(schema, indexed, customers);
    if (!timings)
        return false;
    const std::optional<double> floor = floorSeconds(indexed, timings->rows);
    if (!floor)
        return false;
    std::printf("%-12s %10d %12.2f %12.2f %12.2f %10.2f %8.2f %14.1f\n", schema, customers,
                timings->startUp, timings->posting, timings->postingProcessor, *floor,
                timings->posting / *floor, customers / timings->posting);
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
        const double perCustomer = timings->posting / customers;
        if (first == 0)
            first = perCustomer;
        std::printf("%10d %12.2f %14.1f %8.2f\n", customers, timings->posting,
                    customers / timings->posting, perCustomer / first);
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
    // The floor's comparison on the indexed tables, then how the plain
    // tables' scans make the posting grow.
    const int customers = argc > 1 ? std::atoi(argv[1]) : 10000;
    std::printf("%-12s %10s %12s %12s %12s %10s %8s %14s\n", "schema", "customers", "start-up s",
                "posting s", "of it CPU s", "floor s", "ratio", "customers/s");
    if (!run("indexed", true, customers))
        return 1;
    std::printf("\nno indexes\n");
    return growth({customers / 5, customers / 2, customers}) ? 0 : 1;
}
