// Draws bill numbers for one date from its own connection and prints them one
// per line: numbering_worker PROGRAM_FOLDER DATE COUNT [caller|blocks]. With
// "caller" each number is drawn inside a transaction of the caller's own,
// committed after the draw; with "blocks" four at a time, as a posting
// draws them, of which it prints three and gives the fourth back. Several
// of these run at once in the numbering tests and benchmark.

#include "datamod/DocumentNumber.h"
#include "datamod/TSimpleDataMod.h"
#include "sql/TransactionScope.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

class PrintedMessageBoxes final : public ui::MessageBoxes {
public:
    bool question(const QString&, const QString& text) override { return print(text), false; }
    Answer questionWithThird(const QString&, const QString& text, const QString&,
                             const QString&) override {
        return print(text), Answer::No;
    }
    void information(const QString&, const QString& text) override { print(text); }
    void warning(const QString&, const QString& text, const QString&) override { print(text); }
    void error(const QString&, const QString& text) override { print(text); }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&) override { return {}; }
    std::optional<int> choose(const QString&, const QString&, const QStringList&) override {
        return std::nullopt;
    }

private:
    static void print(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

const QString table = QStringLiteral("CUSTSALE_NUM");

enum class Mode { Alone, InCallersTransaction, InBlocks };

QString draw(TSimpleDataMod& dataModule, const QString& date, Mode mode) {
    const auto next = [&] { return dataModule.GetMaxBillID(table, date, QStringLiteral("0")); };
    if (mode == Mode::Alone)
        return next();
    sql::TransactionScope transaction(dataModule.SQLConnection1);
    const QString number = next();
    transaction.commit();
    return number;
}

void drawInBlocks(TSimpleDataMod& dataModule, const QString& date, int count) {
    constexpr int block = 4;
    for (int printed = 0; printed < count;) {
        const std::int64_t first = dataModule.drawCounters(table, date, block);
        std::int64_t counter = first;
        for (; counter < first + block - 1 && printed < count; ++counter, ++printed)
            std::printf("%s\n", qPrintable(documentNumber(QStringLiteral("0"),
                                                          numberDateDigits(date), counter)));
        dataModule.giveBackCounters(table, date, counter, first + block);
    }
}

std::optional<Mode> modeOf(int argc, char* argv[]) {
    if (argc == 4)
        return Mode::Alone;
    if (argc == 5 && std::strcmp(argv[4], "caller") == 0)
        return Mode::InCallersTransaction;
    if (argc == 5 && std::strcmp(argv[4], "blocks") == 0)
        return Mode::InBlocks;
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::optional<Mode> mode = modeOf(argc, argv);
    if (!mode) {
        std::fprintf(stderr, "usage: numbering_worker PROGRAM_FOLDER DATE COUNT [caller|blocks]\n");
        return 2;
    }
    PrintedMessageBoxes boxes;
    TSimpleDataMod dataModule(QString::fromLocal8Bit(argv[1]), boxes);
    const QString date = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    try {
        if (*mode == Mode::InBlocks) {
            drawInBlocks(dataModule, date, count);
        } else {
            for (int i = 0; i < count; ++i)
                std::printf("%s\n", qPrintable(draw(dataModule, date, *mode)));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
