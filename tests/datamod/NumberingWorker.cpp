// Draws bill numbers for one date from its own connection and prints them one
// per line: numbering_worker PROGRAM_FOLDER DATE COUNT [caller]. With
// "caller" each number is drawn inside a transaction of the caller's own,
// committed after the draw. Several of these run at once in the numbering
// tests and benchmark.

#include "datamod/TSimpleDataMod.h"
#include "sql/TransactionScope.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

class PrintedMessageBoxes final : public ui::MessageBoxes {
public:
    bool question(const QString&, const QString& text) override { return print(text), false; }
    void information(const QString&, const QString& text) override { print(text); }
    void warning(const QString&, const QString& text, const QString&) override { print(text); }
    void error(const QString&, const QString& text) override { print(text); }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }

private:
    static void print(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

QString draw(TSimpleDataMod& dataModule, const QString& date, bool inCallersTransaction) {
    const auto next = [&] {
        return dataModule.GetMaxBillID(QStringLiteral("CUSTSALE_NUM"), date, QStringLiteral("0"));
    };
    if (!inCallersTransaction)
        return next();
    sql::TransactionScope transaction(dataModule.SQLConnection1);
    const QString number = next();
    transaction.commit();
    return number;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool inCallersTransaction = argc == 5 && std::strcmp(argv[4], "caller") == 0;
    if (argc != 4 && !inCallersTransaction) {
        std::fprintf(stderr, "usage: numbering_worker PROGRAM_FOLDER DATE COUNT [caller]\n");
        return 2;
    }
    PrintedMessageBoxes boxes;
    TSimpleDataMod dataModule(QString::fromLocal8Bit(argv[1]), boxes);
    const QString date = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    try {
        for (int i = 0; i < count; ++i)
            std::printf("%s\n", qPrintable(draw(dataModule, date, inCallersTransaction)));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
