// Bill totals: net, tax and payable amounts of the bill in the buffers.

#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"

namespace {

struct Totals {
    double net;
    double tax;
    double total;
};

double numberOf(const dataset::ClientDataSet& data, const char* field) {
    return data.value(QLatin1String(field)).asNumber(0);
}

} // namespace

void TFormVantrel::CalcBillTotals() {
    const dataset::ClientDataSet::Bookmark current = CDS_DataSub.bookmark();
    CDS_DataSub.disableControls();
    double sum = 0;
    for (CDS_DataSub.first(); !CDS_DataSub.eof(); CDS_DataSub.next())
        sum += numberOf(CDS_DataSub, "AMT");
    CDS_DataSub.gotoBookmark(current);
    CDS_DataSub.freeBookmark(current);
    CDS_DataSub.enableControls();

    const std::int64_t taxCode = ClientDataSet1.value(QStringLiteral("TAX_FLAG")).asWholeNumber(1);
    const TSysParams& params = dataModule_->SysParams;
    const auto round = [&](double value) { return dataModule_->RoundNum(value, params.in_totdot); };
    const double rate = params.tax_rate[0];

    Totals totals{};
    if (taxCode == 0) { // amounts before tax: the tax is added
        totals.net = round(sum);
        totals.tax = round(totals.net * rate);
    } else if (taxCode == 1) { // amounts include tax, always divided by 1.05
        totals.net = round(sum / 1.05);
        totals.tax = round(totals.net * rate);
    } else { // 2 and 3 carry no tax; so does any code the suite does not know
        totals.net = round(sum);
        totals.tax = 0;
    }
    totals.total = totals.net + totals.tax;

    CDS_DataMaster.setValue(QStringLiteral("TOTAL_NETAMT"), totals.net);
    CDS_DataMaster.setValue(QStringLiteral("TOTAL_TAXAMT"), totals.tax);
    CDS_DataMaster.setValue(QStringLiteral("TOTAL_TOTAMT"), totals.total);
    const double money = totals.total - numberOf(CDS_DataMaster, "TOTAL_DISCOUNT") -
                         numberOf(CDS_DataMaster, "TOTAL_DISTAX");
    CDS_DataMaster.setValue(QStringLiteral("TOTAL_MONEY"), money);
    const double due = money - numberOf(CDS_DataMaster, "NOW_PAY");
    CDS_DataMaster.setValue(QStringLiteral("TOTAL_SURPLUS"), due);
    CDS_DataMaster.setValue(QStringLiteral("SURPLUS"), due - numberOf(CDS_DataMaster, "PAYED_AMT"));
}
