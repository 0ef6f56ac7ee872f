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
    form.workspace().ClientDataSet1.setFieldDefs(
        {{QStringLiteral("TAX_FLAG"), sql::FieldKind::Text, 6, QString(), false}});
    form.workspace().ClientDataSet1.createDataSet();
    for (const char* taxFlag : {"0", "1"}) {
        form.workspace().ClientDataSet1.append();
        form.workspace().ClientDataSet1.setValue(QStringLiteral("TAX_FLAG"),
                                                 QString::fromLatin1(taxFlag));
        form.workspace().ClientDataSet1.post();
    }
    form.workspace().CDS_DataSub.createDataSet();
    form.workspace().CDS_DataSub.append();
    form.workspace().CDS_DataSub.setValue(QStringLiteral("AMT"), 1000.0);
    form.workspace().CDS_DataSub.post();
    form.workspace().CDS_DataMaster.createDataSet();
    form.workspace().CDS_DataMaster.append();

    form.workspace().ClientDataSet1.first(); // code 0: amounts before tax
    TFormVantrelProbe::CalcBillTotals(form);
    EXPECT_EQ(form.workspace().CDS_DataMaster.value(QStringLiteral("TOTAL_TOTAMT")).asNumber(0),
              1050);
    form.workspace().ClientDataSet1.next(); // code 1: amounts with tax
    TFormVantrelProbe::CalcBillTotals(form);
    EXPECT_EQ(form.workspace().CDS_DataMaster.value(QStringLiteral("TOTAL_TOTAMT")).asNumber(0),
              1000);
}

} // namespace
