// Bill totals: net, tax and payable amounts of the bill in the buffers.

#include "opening/documents/BillTotals.h"

#include "datamod/TSimpleDataMod.h"
#include "dataset/DatasetError.h"

#include <cstdint>

namespace {

struct Totals {
    double net;
    double tax;
    double total;
};

double numberOf(const dataset::ClientDataSet& data, const char* field) {
    return data.value(QLatin1String(field)).asNumber(0);
}

// Suspends the updating of a dataset's views for a scope; they re-read the
// dataset when it ends, however it ends.
class ControlsSuspended {
public:
    explicit ControlsSuspended(dataset::ClientDataSet& data)
        : data_(data) {
        data_.disableControls();
    }
    ~ControlsSuspended() { data_.enableControls(); }
    ControlsSuspended(const ControlsSuspended&) = delete;
    ControlsSuspended& operator=(const ControlsSuspended&) = delete;

private:
    dataset::ClientDataSet& data_;
};

// Remembers a dataset's current row and goes back to it when the scope ends,
// however it ends.
class RowKept {
public:
    explicit RowKept(dataset::ClientDataSet& data)
        : data_(data)
        , bookmark_(data.bookmark()) {}
    ~RowKept() {
        try {
            data_.gotoBookmark(bookmark_);
        } catch (const dataset::DatasetError&) {
            // Only a dataset closed or emptied within the scope has no row to
            // go back to; the walk over the lines does neither.
        }
        data_.freeBookmark(bookmark_);
    }
    RowKept(const RowKept&) = delete;
    RowKept& operator=(const RowKept&) = delete;

private:
    dataset::ClientDataSet& data_;
    dataset::ClientDataSet::Bookmark bookmark_;
};

double sumOfAmounts(dataset::ClientDataSet& lines) {
    // Declared in this order so that the views re-read the lines once they
    // are back on their row.
    const ControlsSuspended suspended(lines);
    const RowKept kept(lines);
    double sum = 0;
    for (lines.first(); !lines.eof(); lines.next())
        sum += numberOf(lines, "AMT");
    return sum;
}

// How a bill whose line amounts include tax (code 1) is split.
enum class TaxIncluded : std::uint8_t {
    // As every bill window of the suite splits it: the tax reckoned from
    // the net, so net + tax may differ from the sum by a unit.
    TaxOfTheNet,
    // The total is the sum and the tax what remains after the net: an
    // opening bill totals exactly what the customer owes.
    TotalIsTheSum,
};

Totals totalsOf(double sum, std::int64_t code, TaxIncluded split,
                const TSimpleDataMod& dataModule) {
    const TSysParams& params = dataModule.SysParams;
    const auto round = [&](double value) { return dataModule.RoundNum(value, params.in_totdot); };
    const double rate = params.tax_rate[0];

    Totals totals{};
    if (code == 0) { // amounts before tax: the tax is added
        totals.net = round(sum);
        totals.tax = round(totals.net * rate);
        totals.total = totals.net + totals.tax;
    } else if (code == 1) {
        // Amounts include tax. The divisor is the suite's fixed 1.05, not
        // 1 + rate, as every bill window of the suite divides: an opening
        // bill's totals must agree with a bill of the same line written there.
        totals.net = round(sum / 1.05);
        if (split == TaxIncluded::TotalIsTheSum) {
            totals.total = round(sum);
            totals.tax = round(totals.total - totals.net);
        } else {
            totals.tax = round(totals.net * rate);
            totals.total = totals.net + totals.tax;
        }
    } else { // 2 and 3 carry no tax; so does any code the suite does not know
        totals.net = round(sum);
        totals.tax = 0;
        totals.total = totals.net;
    }
    return totals;
}

void assignTotals(BillBuffers bill, const Totals& totals) {
    bill.master.setValue(QStringLiteral("TOTAL_NETAMT"), totals.net);
    bill.master.setValue(QStringLiteral("TOTAL_TAXAMT"), totals.tax);
    bill.master.setValue(QStringLiteral("TOTAL_TOTAMT"), totals.total);
    const double money = totals.total - numberOf(bill.master, "TOTAL_DISCOUNT") -
                         numberOf(bill.master, "TOTAL_DISTAX");
    bill.master.setValue(QStringLiteral("TOTAL_MONEY"), money);
    const double due = money - numberOf(bill.master, "NOW_PAY");
    bill.master.setValue(QStringLiteral("TOTAL_SURPLUS"), due);
    bill.master.setValue(QStringLiteral("SURPLUS"), due - numberOf(bill.master, "PAYED_AMT"));
}

} // namespace

void calcBillTotals(BillBuffers bill, const sql::Value& taxCode, const TSimpleDataMod& dataModule) {
    const double sum = sumOfAmounts(bill.lines);
    assignTotals(bill,
                 totalsOf(sum, taxCode.asWholeNumber(1), TaxIncluded::TaxOfTheNet, dataModule));
}

void calcOpeningBillTotals(BillBuffers bill, int taxCode, const TSimpleDataMod& dataModule) {
    const double sum = sumOfAmounts(bill.lines);
    assignTotals(bill, totalsOf(sum, taxCode, TaxIncluded::TotalIsTheSum, dataModule));
}
