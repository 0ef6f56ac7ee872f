// Start-up with many customers as a clerk meets it, on the suite's tables
// with the indexes of a real suite: the time from starting the program's
// process to its window shown and painted with the customer list and its
// totals (loading the libraries, the application and its typeface, the
// attach, the after-connect work, the customer query, the list's model), and
// the peak resident memory of that process by then. The measured process is
// this program again, started as the program starts, so that setting up the
// database counts for neither. Beside it, a fresh isql-fb fetches the same
// customer query from the same database, its output thrown away.
//
// Both run several rounds, each a fresh process; the best of each is
// printed, and the largest peak. The window shows on the display that
// DISPLAY names, offscreen when none.
//
//   startup_bench [CUSTOMERS [ROUNDS]]   (default 100000, 3 rounds)

#include "BenchDatabase.h"
#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"
#include "ui/DataSetTableModel.h"
#include "ui/ProgramLanguage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace {

using bench::seconds;

// The window's customer query, as it runs when the window is shown.
const char* const customerListSql =
    "SELECT a.CORP_ID,a.CORP_NAME,  (SELECT BEFORE_NOTPAY FROM CUSTOMER_ACCOUNTS where CORP_ID "
    "=a.CORP_ID) AS BEFORE_NOTPAY,  (SELECT BEFORE_ADVPAY FROM CUSTOMER_ACCOUNTS where CORP_ID "
    "=a.CORP_ID) AS BEFORE_ADVPAY,a.PARANT_CORP,a.TAX_FLAG   FROM CUSTOMER a  ORDER BY a.CORP_ID ";

const char* const childFlag = "--measured-start-up";

// The measured process, started as the program is: once the window shows
// its list and totals, prints the peak resident kilobytes and the rows
// listed, the moment the starting process takes as the end of the start-up.
int startUp(int argc, char* argv[]) {
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    ui::setUpApplication(application);
    const QString programFolder = QString::fromLocal8Bit(argv[2]);
    testing_support::ScriptedMessageBoxes boxes;
    TFormVantrel form(boxes);
    TSimpleDataMod dataModule(programFolder, boxes);
    form.bindDataModule(dataModule);
    testing_support::showWithItsList(form);
    QCoreApplication::processEvents(); // the list and its totals drawn
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (!boxes.shown().empty()) {
        std::fprintf(stderr, "the start-up showed: %s\n", qPrintable(boxes.shown()[0].text));
        return 1;
    }
    std::printf("%ld %d\n", usage.ru_maxrss, form.DataSource1->rowCount());
    std::fflush(stdout);
    return argc > 3 && form.DataSource1->rowCount() == std::atoi(argv[3]) ? 0 : 1;
}

// Seconds that isql-fb takes to fetch the customer query; negative on failure.
double isqlSeconds(const testing_support::TestDatabase& db) {
    QProcess isql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), db.server().user);
    environment.insert(QStringLiteral("ISC_PASSWORD"), db.server().password);
    isql.setProcessEnvironment(environment);
    isql.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                QStringLiteral("UTF8"), db.connectionString()});
    isql.write(QByteArray(customerListSql) + ";\n");
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    const double elapsed = seconds(timer);
    const QByteArray errors = isql.readAllStandardError();
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 || !errors.isEmpty()) {
        std::fprintf(stderr, "isql-fb failed: %s\n", errors.constData());
        return -1;
    }
    return elapsed;
}

struct StartUp {
    double seconds;
    double peakMegabytes;
};

// Runs the measured start-up in a process of its own, timed from its start
// to the line it prints when its window is shown.
std::optional<StartUp> measuredStartUp(const QString& programFolder, int customers) {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    program.start(QCoreApplication::applicationFilePath(),
                  {QLatin1String(childFlag), programFolder, QString::number(customers)});
    while (!program.canReadLine() && program.state() != QProcess::NotRunning)
        program.waitForReadyRead(-1);
    const double elapsed = seconds(timer);
    program.waitForFinished(-1);
    const QList<QByteArray> figures = program.readAllStandardOutput().simplified().split(' ');
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0 ||
        figures.size() != 2) {
        std::fprintf(stderr, "the start-up failed (%s rows listed)\n",
                     figures.size() == 2 ? figures[1].constData() : "no");
        return std::nullopt;
    }
    return StartUp{elapsed, figures[0].toDouble() / 1024};
}

} // namespace

int main(int argc, char* argv[]) {
    // On the display there is, as a clerk's program starts (scripts/bench.sh
    // provides a virtual one); offscreen only where there is none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && std::strcmp(argv[1], childFlag) == 0)
        return startUp(argc, argv);

    QCoreApplication application(argc, argv);
    const int customers = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = std::max(argc > 2 ? std::atoi(argv[2]) : 3, 1);
    const auto db = bench::customerDatabase(true, customers);
    testing_support::ProgramFolder folder(*db);

    // Rounds of both, one after the other, all finding the database's pages
    // in the server's cache; the best of each are compared.
    if (isqlSeconds(*db) < 0)
        return 1;
    std::vector<double> startUps;
    std::vector<double> isqls;
    double peakMegabytes = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::optional<StartUp> measured = measuredStartUp(folder.path(), customers);
        const double isql = isqlSeconds(*db);
        if (!measured || isql < 0)
            return 1;
        startUps.push_back(measured->seconds);
        peakMegabytes = std::max(peakMegabytes, measured->peakMegabytes);
        isqls.push_back(isql);
    }
    const double startUp = *std::min_element(startUps.begin(), startUps.end());
    const double isql = *std::min_element(isqls.begin(), isqls.end());

    std::printf("%10s %7s %12s %10s %8s %13s   %s\n", "customers", "rounds", "start-up s",
                "isql-fb s", "ratio", "peak RSS MB", "target");
    std::printf("%10d %7d %12.2f %10.2f %8.2f %13.1f   %s\n", customers, rounds, startUp, isql,
                startUp / isql, peakMegabytes, "≤ isql-fb, ≤ 100 MB");
    return 0;
}
