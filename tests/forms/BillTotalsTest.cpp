// Bill totals over the bill buffers and the customer's tax code.

#include "ScriptedMessageBoxes.h"
#include "TFormVantrelProbe.h"
#include "datamod/TSimpleDataMod.h"
#include "dataset/DatasetError.h"
#include "forms/TFormVantrel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using testing_support::ScriptedMessageBoxes;

namespace {

// One bill and the totals expected from it. The difference between nullptr and an empty text
// matters: the first leaves the field null, the second assigns a text.
struct TotalsCase {
    const char* name;
    const char* taxFlag;              // the customer's TAX_FLAG; nullptr for none
    std::vector<const char*> amounts; // line AMT values as text; nullptr for null
    double rate;
    int decimals;
    double net, tax, total;
};

// The form and the data module both take the message boxes when they are built, and the module
// also takes the folder's path, so folder and boxes must stay declared before them. The
// constructor binds the module to the form before any total is calculated.
class BillTotals : public ::testing::Test {
protected:
    BillTotals() {
        form.bindDataModule(dataModule);
        form.ClientDataSet1.setFieldDefs(
            {{QStringLiteral("CORP_ID"), sql::FieldKind::Text, 60, QString(), false},
             {QStringLiteral("TAX_FLAG"), sql::FieldKind::Text, 6, QString(), false}});
        form.ClientDataSet1.createDataSet();
        form.CDS_DataSub.createDataSet();
        form.CDS_DataMaster.createDataSet();
    }

    void customer(const char* taxFlag) {
        form.ClientDataSet1.append();
        if (taxFlag)
            form.ClientDataSet1.setValue(QStringLiteral("TAX_FLAG"), QString::fromLatin1(taxFlag));
        form.ClientDataSet1.post();
    }

    void line(const char* amount) {
        form.CDS_DataSub.append();
        if (amount)
            form.CDS_DataSub.setValue(QStringLiteral("AMT"), QString::fromLatin1(amount));
        form.CDS_DataSub.post();
    }

    // The fallback -999 is a number no case expects, so a total that was never written cannot pass
    // for a correct 0.
    double master(const char* field) const {
        return form.CDS_DataMaster.value(QLatin1String(field)).asNumber(-999);
    }

    QTemporaryDir folder;
    ScriptedMessageBoxes boxes;
    TFormVantrel form{boxes};
    TSimpleDataMod dataModule{folder.path(), boxes};
};

TEST_F(BillTotals, ByTaxCodeRateAndDecimals) {
    // Code 0 adds tax on top: 1000 * 0.05 = 50. Code 1 takes it as included: 1000 / 1.05 = 952.38,
    // rounded to 952, and 952 * 0.05 = 47.6 gives 48. The divisor is fixed but the tax follows the
    // rate: 1050 / 1.05 = 1000 at rate 0.1 gives 100, hence 1100 in all. Codes are read as
    // numbers, so "02" is 2.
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
        // New buffers for every case; otherwise the lines of earlier cases would be added to this
        // one's sum.
        form.ClientDataSet1.createDataSet();
        form.CDS_DataSub.createDataSet();
        form.CDS_DataMaster.createDataSet();
        dataModule.SysParams.tax_rate[0] = c.rate;
        dataModule.SysParams.in_totdot = c.decimals;
        customer(c.taxFlag);
        for (const char* amount : c.amounts)
            line(amount);
        form.CDS_DataMaster.append();

        TFormVantrelProbe::CalcBillTotals(form);

        EXPECT_EQ(master("TOTAL_NETAMT"), c.net);
        EXPECT_EQ(master("TOTAL_TAXAMT"), c.tax);
        EXPECT_EQ(master("TOTAL_TOTAMT"), c.total);
        // With the allowances, the paid amounts and the discounts unset,
        // every further total equals the total with tax.
        EXPECT_EQ(master("TOTAL_MONEY"), c.total);
        EXPECT_EQ(master("TOTAL_SURPLUS"), c.total);
        EXPECT_EQ(master("SURPLUS"), c.total);
        // The calculation writes into the pending master row but does not post it; that is left to
        // the caller.
        EXPECT_EQ(form.CDS_DataMaster.state(), dataset::ClientDataSet::State::Insert);
    }
}

// In numbers: 1000 plus 50 tax is 1050, less the allowance of 100 and its tax of 5 is 945, less 45
// paid now is 900, less 400 paid before is 500. Each total starts from the one before it.
TEST_F(BillTotals, SubtractsAllowancesAndPaymentsInTurn) {
    dataModule.SysParams.tax_rate[0] = 0.05;
    customer("0");
    line("1000");
    form.CDS_DataMaster.append();
    form.CDS_DataMaster.setValue(QStringLiteral("TOTAL_DISCOUNT"), 100.0);
    form.CDS_DataMaster.setValue(QStringLiteral("TOTAL_DISTAX"), 5.0);
    form.CDS_DataMaster.setValue(QStringLiteral("NOW_PAY"), 45.0);
    form.CDS_DataMaster.setValue(QStringLiteral("PAYED_AMT"), 400.0);
    TFormVantrelProbe::CalcBillTotals(form);
    EXPECT_EQ(master("TOTAL_MONEY"), 945);
    EXPECT_EQ(master("TOTAL_SURPLUS"), 900);
    EXPECT_EQ(master("SURPLUS"), 500);
}

TEST_F(BillTotals, LeavesTheLineBufferOnItsRowAndItsViewsInformedOnEveryWayOut) {
    customer("0");
    // The order matters: the failing pass replaces the line buffer's field list on the shared
    // form, so the succeeding pass, which needs AMT, has to come first.
    for (const bool walkFails : {false, true}) {
        SCOPED_TRACE(walkFails ? "the walk fails" : "the walk succeeds");
        // Lines without an AMT field make the walk fail on its first row.
        const QString field = walkFails ? QStringLiteral("NOTE") : QStringLiteral("AMT");
        if (walkFails)
            form.CDS_DataSub.setFieldDefs({{field, sql::FieldKind::Text, 10, QString(), false}});
        form.CDS_DataSub.createDataSet();
        for (const char* text : {"1", "2", "3"}) {
            form.CDS_DataSub.append();
            form.CDS_DataSub.setValue(field, QString::fromLatin1(text));
            form.CDS_DataSub.post();
        }
        // Row 2 of 3 is neither where a walk starts nor where it ends, so the cursor is there
        // afterwards only if it was put back.
        form.CDS_DataSub.first();
        form.CDS_DataSub.next();
        int resets = 0;
        // Connected after the lines are in place, so only resets caused by the calculation are
        // counted. Exactly one is expected on both ways out: silence during the walk, then a
        // single signal when controls are enabled again.
        const QMetaObject::Connection counting = QObject::connect(
            &form.CDS_DataSub, &dataset::ClientDataSet::contentReset, [&] { ++resets; });
        form.CDS_DataMaster.createDataSet();
        form.CDS_DataMaster.append();

        if (walkFails) {
            EXPECT_THROW(TFormVantrelProbe::CalcBillTotals(form), dataset::DatasetError);
        } else {
            TFormVantrelProbe::CalcBillTotals(form);
            EXPECT_EQ(master("TOTAL_NETAMT"), 6);
        }
        EXPECT_EQ(form.CDS_DataSub.value(field).asText(), QStringLiteral("2"));
        EXPECT_FALSE(form.CDS_DataSub.controlsDisabled());
        EXPECT_EQ(resets, 1);
        // The handler refers to this pass's own counter, so it must be disconnected before the
        // variable goes out of scope; the next pass changes the same buffer.
        QObject::disconnect(counting);
    }
}

// The master buffer is open but nothing was appended, so it is in Browse state and refuses the
// totals. The dataset's error has to reach the caller.
TEST_F(BillTotals, MasterNotBeingEditedFailsWithTheDatasetsError) {
    customer("0");
    line("1000");
    EXPECT_THROW(TFormVantrelProbe::CalcBillTotals(form), dataset::DatasetError);
}

} // namespace
