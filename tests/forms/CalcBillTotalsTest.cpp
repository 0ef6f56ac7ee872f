// The window's CalcBillTotals: the totals of its bill buffers by the tax code
// of the customer at hand in its list (what the totals come to is
// opening/BillTotalsTest's).

#include "ScriptedMessageBoxes.h"
#include "TFormVantrelProbe.h"
#include "datamod/TSimpleDataMod.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ScriptedMessageBoxes;

namespace {

TEST(CalcBillTotals, TakesTheTaxCodeOfTheCustomerAtHand) {
    QTemporaryDir folder;
    ScriptedMessageBoxes boxes;
    TFormVantrel form{boxes};
    TSimpleDataMod dataModule{folder.path(), boxes};
    form.bindDataModule(dataModule);
    dataModule.SysParams.tax_rate[0] = 0.05;
    form.ClientDataSet1.setFieldDefs(
        {{QStringLiteral("TAX_FLAG"), sql::FieldKind::Text, 6, QString(), false}});
    form.ClientDataSet1.createDataSet();
    for (const char* taxFlag : {"0", "1"}) {
        form.ClientDataSet1.append();
        form.ClientDataSet1.setValue(QStringLiteral("TAX_FLAG"), QString::fromLatin1(taxFlag));
        form.ClientDataSet1.post();
    }
    form.CDS_DataSub.createDataSet();
    form.CDS_DataSub.append();
    form.CDS_DataSub.setValue(QStringLiteral("AMT"), 1000.0);
    form.CDS_DataSub.post();
    form.CDS_DataMaster.createDataSet();
    form.CDS_DataMaster.append();

    form.ClientDataSet1.first(); // code 0: amounts before tax
    TFormVantrelProbe::CalcBillTotals(form);
    EXPECT_EQ(form.CDS_DataMaster.value(QStringLiteral("TOTAL_TOTAMT")).asNumber(0), 1050);
    form.ClientDataSet1.next(); // code 1: amounts with tax
    TFormVantrelProbe::CalcBillTotals(form);
    EXPECT_EQ(form.CDS_DataMaster.value(QStringLiteral("TOTAL_TOTAMT")).asNumber(0), 1000);
}

} // namespace
