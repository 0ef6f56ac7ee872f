// The import of 10,000 customers' opening balances from a CSV file on
// loopback: the preview (reading the file, the list as it stands and each
// row's verdict) and the write under the posting's lock, each beside its
// target (1 s and 2 s), best of three rounds on fresh databases.

#include "BenchDatabase.h"
#include "TestObserver.h"
#include "import/BalanceWriter.h"
#include "import/CurrentBalances.h"
#include "import/ImportFile.h"
#include "import/ImportPreview.h"
#include "sql/SQLConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int customers = 10000;
constexpr int rounds = 3;

// Every customer with amounts other than those the database holds.
QString writeFile(const QTemporaryDir& folder) {
    QByteArray csv("客戶代號,客戶名稱,期初未收,期初預收\r\n");
    // Row 5 reads C0000005 with 12.5 and 2, where customerDatabase stored 1005 and 105. The code
    // is padded to seven digits to match the keys stored there.
    for (int i = 1; i <= customers; ++i)
        csv += QStringLiteral("C%1,客戶,%2.5,%3\r\n")
                   .arg(i, 7, 10, QLatin1Char('0'))
                   .arg(i + 7)
                   .arg(i % 3)
                   .toUtf8();
    const QString name = folder.filePath(QStringLiteral("balances.csv"));
    QFile file(name);
    // A short write counts as failure too, since a truncated list would make the timings look
    // better than they are. main does not catch the exception, so the run ends here.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        throw std::runtime_error("the benchmark's file cannot be written");
    return name;
}

// Times are in seconds; written is the number of customers the import added or changed.
struct Round {
    double preview = 0;
    double write = 0;
    int written = 0;
};

Round timeRound(const QString& fileName) {
    // Each round needs its own database: after one write the balances already hold the file's
    // amounts, and the next round would have different work to do.
    const std::unique_ptr<testing_support::TestDatabase> db =
        bench::customerDatabase(true, customers);
    sql::ConnectionParams params;
    params.setLines(db->connectionLines());
    sql::SQLConnection connection;
    connection.params() = params;
    // Opened before the timer starts, so connecting is not part of the preview's time. The write
    // below is given the parameters instead of this connection, so any connecting it does counts
    // as write time.
    connection.open();

    Round round;
    QElapsedTimer timer;
    timer.start();
    const std::optional<importing::ImportTable> table =
        importing::readImportFile(fileName, [](const QStringList&) { return 0; });
    const importing::ImportColumns columns = importing::ImportColumns::recognise(table->headings);
    const importing::ImportPreview preview(*table, columns,
                                           importing::CurrentBalances::read(connection), 2);
    round.preview = bench::seconds(timer);

    testing_support::TestObserver observer;
    timer.restart();
    const std::optional<importing::ImportOutcome> outcome =
        importing::writeImport(params, *table, columns, 2, observer);
    round.write = bench::seconds(timer);
    // Without an outcome the count is 0 and the round's times are still kept, so the count printed
    // by main is what shows whether a round did its full work.
    round.written = outcome ? outcome->added + outcome->changed : 0;
    return round;
}

} // namespace

int main() {
    // Deletes the folder and the CSV when destroyed, so it has to outlive every round.
    const QTemporaryDir folder;
    const QString fileName = writeFile(folder);
    std::vector<double> previews;
    std::vector<double> writes;
    for (int i = 0; i < rounds; ++i) {
        const Round round = timeRound(fileName);
        std::printf("round %d: preview %.3f s, write %.3f s (%d customers written)\n", i + 1,
                    round.preview, round.write, round.written);
        previews.push_back(round.preview);
        writes.push_back(round.write);
    }
    // The two minima are taken separately and may come from different rounds. Both lists need at
    // least one entry, so rounds must stay above 0.
    std::printf("import of %d rows, best of %d: preview %.3f s (target 1 s), write %.3f s "
                "(target 2 s)\n",
                customers, rounds, *std::min_element(previews.begin(), previews.end()),
                *std::min_element(writes.begin(), writes.end()));
    return 0;
}
