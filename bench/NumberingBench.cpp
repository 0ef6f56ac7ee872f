// Bill numbers per second when 1, 2 and 4 workstations (processes) draw the
// numbers of one date at the same moment, each on a fresh database; checks
// that no number went out twice.
//
//   numbering_bench [NUMBERS_PER_PROCESS]   (default 2000)

#include "ProgramFolder.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <memory>
#include <set>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int each = argc > 1 ? std::atoi(argv[1]) : 2000;
    std::printf("%-10s %10s %10s %14s\n", "processes", "numbers", "seconds", "numbers/s");
    for (int workers : {1, 2, 4}) {
        // Created anew for each worker count, so no run continues the numbers of the one before.
        testing_support::TestDatabase db;
        testing_support::ProgramFolder folder(db);
        QElapsedTimer timer;
        // Started before the workers, so their start-up and connecting are part of the rate; a
        // larger count per process dilutes that share.
        timer.start();
        std::vector<std::unique_ptr<QProcess>> processes;
        // All workers are started before any is waited for; waiting inside this loop would make
        // them draw one after another.
        for (int i = 0; i < workers; ++i) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(
                QStringLiteral(NUMBERING_WORKER),
                {folder.path(), QStringLiteral("2026/12/15"), QString::number(each)});
        }
        std::set<QByteArray> numbers;
        std::size_t drawn = 0;
        for (auto& process : processes) {
            // No time limit. Waiting in list order still ends with the slowest worker, so the time
            // covers them all.
            process->waitForFinished(-1);
            if (process->exitCode() != 0) {
                std::fprintf(stderr, "worker failed: %s\n",
                             process->readAllStandardError().constData());
                return 1;
            }
            for (const QByteArray& line : process->readAllStandardOutput().split('\n')) {
                // The newline after the last number leaves an empty piece, which must not count as
                // drawn.
                if (!line.isEmpty()) {
                    numbers.insert(line);
                    ++drawn;
                }
            }
        }
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        // The set keeps one copy of each number. If 4 workers draw 8000 and the set holds 7998, 2
        // draws were repeats and the run fails.
        if (numbers.size() != drawn) {
            std::fprintf(stderr, "%zu numbers went out twice\n", drawn - numbers.size());
            return 1;
        }
        std::printf("%-10d %10zu %10.2f %14.0f\n", workers, drawn, seconds, drawn / seconds);
    }
    return 0;
}
