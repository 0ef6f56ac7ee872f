// Every input that once broke a parser, and the seeds that the fuzzing
// starts from, replayed through the entry of its fuzz target with the
// ordinary build.
#include "FuzzEntries.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace fuzz {

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

} // namespace fuzz

namespace {

class FuzzCorpus : public testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzCorpus, EveryKeptInputHolds) {
    for (const char* kind : {"corpus", "seeds"}) {
        const QDir folder(QStringLiteral(FUZZ_INPUT_DIR "/%1/%2")
                              .arg(QLatin1String(kind), QLatin1String(GetParam().name)));
        for (const QString& name : folder.entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
            EXPECT_EQ(GetParam().entry(file.readAll()).toStdString(), "")
                << qPrintable(file.fileName());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(fuzz::targets()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
