// Bill totals over the bill buffers and the customer's tax code, without a
// window.

#include "opening/documents/BillTotals.h"
#include "ScriptedMessageBoxes.h"
#include "datamod/TSimpleDataMod.h"
#include "dataset/DatasetError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using testing_support::ScriptedMessageBoxes;

namespace {

// One bill to total: the inputs down to decimals, then the totals expected of them. The totals are
// compared as exact doubles, so they have to be given as rounded values, 95.24 and not 95.238.
struct TotalsCase {
    const char* name;
    const char* taxFlag;              // the customer's TAX_FLAG; nullptr for none
    std::vector<const char*> amounts; // line AMT values as text; nullptr for null
    double rate;
    int decimals;
    double net, tax, total;
};

// The fixture sets up no database: a test fills the two buffers and taxCode by hand, sets rate and
// decimals in the data module's SysParams, and then calls calcBillTotals().
class BillTotals : public ::testing::Test {
protected:
    BillTotals() {
        masterBuffer.setFieldDefs(masterBufferFields());
        lineBuffer.setFieldDefs(lineBufferFields());
        lineBuffer.createDataSet();
        masterBuffer.createDataSet();
    }

    // A null pointer gives a null value, which is not the same input as the empty text that ""
    // gives; the cases cover both.
    void customer(const char* taxFlag) {
        taxCode = taxFlag ? sql::Value(QString::fromLatin1(taxFlag)) : sql::Value();
    }

    // The leading :: reaches the function under test, which this member of the same name hides.
    void calcBillTotals() { ::calcBillTotals({masterBuffer, lineBuffer}, taxCode, dataModule); }

    // A null pointer leaves AMT unset, so the posted row holds a null and not a 0.
    void line(const char* amount) {
        lineBuffer.append();
        if (amount)
            lineBuffer.setValue(QStringLiteral("AMT"), QString::fromLatin1(amount));
        lineBuffer.post();
    }

    // No test expects -999, so a total without a number cannot pass for a calculated 0.
    double master(const char* field) const {
        return masterBuffer.value(QLatin1String(field)).asNumber(-999);
    }

    // The folder and the boxes stand before dataModule because its constructor takes both: members
    // are built in this order and destroyed in reverse.
    QTemporaryDir folder;
    ScriptedMessageBoxes boxes;
    TSimpleDataMod dataModule{folder.path(), boxes};
    dataset::ClientDataSet masterBuffer;
    dataset::ClientDataSet lineBuffer;
    sql::Value taxCode; ///< the customer's TAX_FLAG
};

// Code 1 takes the tax out with a fixed divisor: 1000 / 1.05 is 952.38, so net 952, tax 48, total
// 1000. The rate only sets the tax, so at 0.1 an amount of 1050 gives net 1000, tax 100 and total
// 1100. Code 0 adds the tax: 100.25 + 0.5 is 100.75, its tax 5.0375 becomes 5.04, and the total is
// 105.79.
TEST_F(BillTotals, ByTaxCodeRateAndDecimals) {
    const std::vector<TotalsCase> cases = {
        {"code 0", "0", {"1000"}, 0.05, 0, 1000, 50, 1050},
        {"code 1", "1", {"1000"}, 0.05, 0, 952, 48, 1000},
        {"code 2", "2", {"1000"}, 0.05, 0, 1000, 0, 1000},
        {"code 3", "3", {"1000"}, 0.05, 0, 1000, 0, 1000},
        {"code 1 of 100", "1", {"100"}, 0.05, 0, 95, 5, 100},
        {"rate 0.1 keeps the 1.05 divisor", "1", {"1050"}, 0.1, 0, 1000, 100, 1100},
        {"empty code counts as 1", "", {"1000"}, 0.05, 0, 952, 48, 1000},
        {"no code counts as 1", nullptr, {"1000"}, 0.05, 0, 952, 48, 1000},
        {"text code counts as 1", "x", {"1000"}, 0.05, 0, 952, 48, 1000},
        {"code 02", "02", {"1000"}, 0.05, 0, 1000, 0, 1000},
        {"unknown code carries no tax", "7", {"1000"}, 0.05, 0, 1000, 0, 1000},
        {"no lines", "0", {}, 0.05, 0, 0, 0, 0},
        {"lines summed, null counts 0",
         "0",
         {"100.25", nullptr, "0.5"},
         0.05,
         2,
         100.75,
         5.04,
         105.79},
        {"decimals of the totals", "1", {"100"}, 0.05, 2, 95.24, 4.76, 100},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts both buffers afresh, or the lines of the case before would be summed into this
        // one.
        lineBuffer.createDataSet();
        masterBuffer.createDataSet();
        dataModule.SysParams.tax_rate[0] = c.rate;
        dataModule.SysParams.in_totdot = c.decimals;
        customer(c.taxFlag);
        for (const char* amount : c.amounts)
            line(amount);
        // The totals go into a row that is being edited, so it has to be opened before the
        // calculation.
        masterBuffer.append();

        calcBillTotals();

        EXPECT_EQ(master("TOTAL_NETAMT"), c.net);
        EXPECT_EQ(master("TOTAL_TAXAMT"), c.tax);
        EXPECT_EQ(master("TOTAL_TOTAMT"), c.total);
        // With the allowances, the paid amounts and the discounts unset,
        // every further total equals the total with tax.
        EXPECT_EQ(master("TOTAL_MONEY"), c.total);
        EXPECT_EQ(master("TOTAL_SURPLUS"), c.total);
        EXPECT_EQ(master("SURPLUS"), c.total);
        // The calculation does not post the row; that is left to its caller.
        EXPECT_EQ(masterBuffer.state(), dataset::ClientDataSet::State::Insert);
    }
}

// The net 1000 and tax 50 make 1050. Less the allowances 100 and 5 that is 945, less NOW_PAY 45 it
// is 900, and less PAYED_AMT 400 it is 500.
TEST_F(BillTotals, SubtractsAllowancesAndPaymentsInTurn) {
    dataModule.SysParams.tax_rate[0] = 0.05;
    customer("0");
    line("1000");
    masterBuffer.append();
    masterBuffer.setValue(QStringLiteral("TOTAL_DISCOUNT"), 100.0);
    masterBuffer.setValue(QStringLiteral("TOTAL_DISTAX"), 5.0);
    masterBuffer.setValue(QStringLiteral("NOW_PAY"), 45.0);
    masterBuffer.setValue(QStringLiteral("PAYED_AMT"), 400.0);
    calcBillTotals();
    EXPECT_EQ(master("TOTAL_MONEY"), 945);
    EXPECT_EQ(master("TOTAL_SURPLUS"), 900);
    EXPECT_EQ(master("SURPLUS"), 500);
}

TEST_F(BillTotals, LeavesTheLineBufferOnItsRowAndItsViewsInformedOnEveryWayOut) {
    customer("0");
    // The failing pass has to come second, because it replaces the line buffer's field list and
    // nothing puts the old one back.
    for (const bool walkFails : {false, true}) {
        SCOPED_TRACE(walkFails ? "the walk fails" : "the walk succeeds");
        // Lines without an AMT field make the walk fail on its first row.
        const QString field = walkFails ? QStringLiteral("NOTE") : QStringLiteral("AMT");
        if (walkFails)
            lineBuffer.setFieldDefs({{field, sql::FieldKind::Text, 10, QString(), false}});
        lineBuffer.createDataSet();
        for (const char* text : {"1", "2", "3"}) {
            lineBuffer.append();
            lineBuffer.setValue(field, QString::fromLatin1(text));
            lineBuffer.post();
        }
        // Rests on the middle row, so that a walk which stayed on the first or the last row would
        // be noticed.
        lineBuffer.first();
        lineBuffer.next();
        int resets = 0;
        // Connected only after the rows are in place, so that the count covers the calculation
        // alone.
        const QMetaObject::Connection counting =
            QObject::connect(&lineBuffer, &dataset::ClientDataSet::contentReset, [&] { ++resets; });
        masterBuffer.createDataSet();
        masterBuffer.append();

        if (walkFails) {
            EXPECT_THROW(calcBillTotals(), dataset::DatasetError);
        } else {
            calcBillTotals();
            EXPECT_EQ(master("TOTAL_NETAMT"), 6);
        }
        EXPECT_EQ(lineBuffer.value(field).asText(), QStringLiteral("2"));
        EXPECT_FALSE(lineBuffer.controlsDisabled());
        // Exactly one reset, on success and on failure alike: none would leave the views stale.
        EXPECT_EQ(resets, 1);
        // The lambda refers to this pass's resets, which is gone when the next pass changes the
        // buffer.
        QObject::disconnect(counting);
    }
}

// The master buffer gets no append here, so there is no row being edited to take the totals.
TEST_F(BillTotals, MasterNotBeingEditedFailsWithTheDatasetsError) {
    customer("0");
    line("1000");
    EXPECT_THROW(calcBillTotals(), dataset::DatasetError);
}

} // namespace
