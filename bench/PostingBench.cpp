// Customers per second that "確定開帳" posts: N customers, each with an
// opening receivable and an opening advance, on a fresh database of the
// private server with forced writes on, once with the suite's tables as they
// are and once with the indexes a real suite keeps on its key columns. The
// real window's click handler runs; its message boxes are scripted. Beside
// each, the floor: the same rows and commits written straight through
// fbclient on a database set up the same way.
//
//   posting_bench [CUSTOMERS]   (default 10000)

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

namespace {

using bench::customerDatabase;
using bench::seconds;
using testing_support::TestDatabase;

double floorSeconds(bool indexed, int customers) {
    const std::unique_ptr<TestDatabase> db = customerDatabase(indexed, customers);
    return postingFloor(db->connectionString(), db->server().user, db->server().password,
                        customers);
}

// Runs one posting; false when it did not complete as it should.
bool run(const char* schema, bool indexed, int customers) {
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
    form.SpeedButton1->click();
    const double posting = seconds(timer);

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
        return false;
    }
    const double floor = floorSeconds(indexed, customers);
    std::printf("%-12s %10d %12.2f %12.2f %10.2f %8.2f %14.1f\n", schema, customers, startUp,
                posting, floor, posting / floor, customers / posting);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    const int customers = argc > 1 ? std::atoi(argv[1]) : 10000;
    std::printf("%-12s %10s %12s %12s %10s %8s %14s\n", "schema", "customers", "start-up s",
                "posting s", "floor s", "ratio", "customers/s");
    const bool plain = run("no indexes", false, customers);
    const bool indexed = run("indexed", true, customers);
    return plain && indexed ? 0 : 1;
}
