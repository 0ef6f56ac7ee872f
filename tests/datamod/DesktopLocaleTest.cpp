// Amounts under a desktop locale that writes decimal commas, inside a running
// Qt application (which takes the C library's locale from the desktop): the
// texts of values, rounding, dataset fields and the data packet keep "." and
// their amounts.

#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "ValuePrinter.h"
#include "datamod/TSimpleDataMod.h"
#include "dataset/ClientDataSet.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

using dataset::ClientDataSet;
using sql::FieldKind;
using sql::Value;

namespace {

// Checks that amounts keep the decimal point while both the C library and Qt default to German
// conventions. SetUp switches both before each test and TearDown moves them off German again,
// because these defaults belong to the whole process and would reach later tests. Under them,
// numbers go through value texts, rounding, and a dataset with its copy and data packet.
class CommaDecimalDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the locale de_DE.UTF-8 is missing: run scripts/install-deps.sh";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void TearDown() override {
        std::setlocale(LC_ALL, previousLocale.c_str());
        QLocale::setDefault(QLocale::c());
    }

    // Queried before SetUp changes anything, as members are initialised first. It is a string copy
    // because a later setlocale may overwrite the text returned here.
    const std::string previousLocale = std::setlocale(LC_ALL, nullptr);
    QTemporaryDir folder;
    testing_support::ScriptedMessageBoxes boxes;
};

TEST_F(CommaDecimalDesktop, ValuesWriteAndReadDecimalPoints) {
    const std::vector<std::pair<double, const char*>> cases = {
        {1.5, "1.5"},
        {-952.38, "-952.38"},
        {0.1, "0.1"},
        {0.00001, "1E-5"},
    };
    for (const auto& [number, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Value(number).asText(), QLatin1String(text));
        EXPECT_EQ(Value(number).asNumber(-1), number);
        EXPECT_EQ(Value(QLatin1String(text)).asNumber(-1), number);
    }
}

TEST_F(CommaDecimalDesktop, RoundingKeepsAmounts) {
    const TSimpleDataMod dataModule{folder.path(), boxes};
    // The double nearest 2.675 is slightly smaller, so rounding its exact binary value would give
    // 2.67; the expected 2.68 comes from rounding the digits as written.
    EXPECT_EQ(dataModule.RoundNum(2.675, 2), 2.68);
    EXPECT_EQ(dataModule.RoundNum(952.38, 0), 952);
    EXPECT_EQ(dataModule.RoundNum(-2.346, 2), -2.35);
    EXPECT_EQ(dataModule.RoundNum(1000, 4), 1000);
}

TEST_F(CommaDecimalDesktop, DatasetFieldsAndDataPacketsKeepAmounts) {
    ClientDataSet amounts;
    amounts.setFieldDefs({{QStringLiteral("AMT"), FieldKind::Double, 0, QString(), false},
                          {QStringLiteral("QTY"), FieldKind::Integer, 0, QString(), false}});
    amounts.createDataSet();
    amounts.append();
    amounts.setValue(QStringLiteral("AMT"), 952.5);
    amounts.setValue(QStringLiteral("QTY"), QStringLiteral("3"));
    amounts.post();
    amounts.append();
    // Given as text, so the field must read the point as the decimal sign for the copy below to
    // hold the number 0.1.
    amounts.setValue(QStringLiteral("AMT"), QStringLiteral("0.1"));
    amounts.post();

    ClientDataSet copy;
    copy.copyFrom(amounts);
    copy.first();
    EXPECT_EQ(copy.value(QStringLiteral("AMT")), Value(952.5));
    EXPECT_EQ(copy.value(QStringLiteral("QTY")), Value(3));
    copy.next();
    EXPECT_EQ(copy.value(QStringLiteral("AMT")), Value(0.1));
    EXPECT_TRUE(amounts.xmlData().contains(QLatin1String("AMT=\"952.5\"")));
}

} // namespace
