// What every connect costs before the window can ask for anything: the
// data module's after-connect work (the table-upgrade checks, then the 40
// system parameters and the display formats derived from them), on a fresh
// database of the private server holding the demo data. Each round makes a
// new data module and attaches it without the handler, so that the attach is
// timed on its own, then runs the handler on that new attachment, with no
// statement prepared yet, as a real connect does.
//
//   connect_bench [ROUNDS]   (default 50)

#include "BenchDatabase.h"
#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void print(const char* step, const std::vector<double>& times, const char* target) {
    std::printf("%-16s %8zu %10.2f %10.2f   %s\n", step, times.size(), bench::median(times),
                *std::min_element(times.begin(), times.end()), target);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int rounds = std::max(argc > 1 ? std::atoi(argv[1]) : 50, 1);

    testing_support::TestDatabase db({.forcedWrites = true});
    db.runScriptFile(testing_support::schemaFolder() + QStringLiteral("/demo-data.sql"));
    testing_support::ProgramFolder folder(db);
    testing_support::ScriptedMessageBoxes boxes;

    // The first connect of the database does what the upgrade finds missing.
    QElapsedTimer timer;
    timer.start();
    TSimpleDataMod(folder.path(), boxes).SQLConnection1.open();
    const double first = milliseconds(timer);

    std::vector<double> attach;
    std::vector<double> afterConnect;
    for (int round = 0; round < rounds; ++round) {
        TSimpleDataMod dataModule(folder.path(), boxes);
        dataModule.SQLConnection1.setAfterConnect({});
        timer.restart();
        dataModule.SQLConnection1.open();
        attach.push_back(milliseconds(timer));
        timer.restart();
        dataModule.SQLConnection1AfterConnect();
        afterConnect.push_back(milliseconds(timer));
        if (dataModule.SysParams.corp_title.isEmpty() || dataModule.SysParams.price_dot != 2) {
            std::fprintf(stderr, "the parameters of the demo data were not read\n");
            return 1;
        }
    }
    if (!boxes.shown().empty()) {
        std::fprintf(stderr, "the connect showed: %s\n", qPrintable(boxes.shown()[0].text));
        return 1;
    }

    std::printf("%-16s %8s %10s %10s   %s\n", "step", "rounds", "median ms", "best ms", "target");
    print("attach", attach, "");
    print("after-connect", afterConnect, "≤ 30 ms");
    std::printf("%-16s %8d %10.2f %10s   %s\n", "first open", 1, first, "",
                "(attach and after-connect, first on the database)");
    return 0;
}
