/*
 * Settles which amount and tax code an opening document carries, and words the reasons when they
 * depart from the list or from the customer's own code. The reading kept beside the code selects
 * the wording of the note.
 */
#include "opening/documents/DocumentAmounts.h"

#include "datamod/Rounding.h"
#include "datamod/SysParams.h"
#include "opening/OpeningTotals.h"
#include "sql/NumberText.h"

#include <QStringList>

AmountRule AmountRule::of(const TSysParams& params) {
    return AmountRule(params.in_totdot);
}

double AmountRule::carried(double amount) const {
    return datamod::Rounding::number(amount, decimals_);
}

QString AmountRule::roundingCause() const {
    return QStringLiteral("依幣別小數 %1 位四捨五入").arg(decimals_);
}

BillTaxCode BillTaxCode::of(const sql::Value& taxFlag) {
    // A value that is no whole number reads as whichever default it is given.
    const std::int64_t code = taxFlag.asWholeNumber(0);
    // An empty flag gives 0 and then 1, so it is Unreadable; 7 gives 7 twice and passes on to the
    // range check, which makes it Unknown.
    if (code != taxFlag.asWholeNumber(1))
        return {.code = 1, .reading = Reading::Unreadable};
    if (code < 0 || code > 3)
        return {.code = 1, .reading = Reading::Unknown};
    return {.code = static_cast<int>(code), .reading = Reading::Known};
}

QString BillTaxCode::note(const sql::Value& taxFlag) const {
    switch (reading) {
    case Reading::Unreadable:
        return QStringLiteral(
                   "客戶稅別「%1」無法辨識：期初銷貨單以稅別 %2（內含）開立，合計等於期初未收。")
            .arg(taxFlag.asText())
            .arg(code);
    case Reading::Unknown:
        return QStringLiteral("客戶稅別「%1」不是 0–3 的稅別：期初銷貨單以稅別 "
                              "%2（內含）開立，合計等於期初未收。")
            .arg(taxFlag.asText())
            .arg(code);
    default:
        return {};
    }
}

QString taxAddedCause() {
    return QStringLiteral("稅別 0 外加營業稅");
}

// Splits the way from listed to total at carried, so the two shares do not overlap. With 0
// decimals, code 0 and a 5% rate, a listed 100.4 is carried as 100 and totals 105: rounding
// accounts for 0.4 and tax for 5.
QString differenceCauses(double listed, double carried, double total, const AmountRule& rule) {
    QStringList causes;
    if (const double rounding = differenceOf(carried, listed); rounding != 0)
        causes.append(rule.roundingCause() + u' ' + sql::formatAmount(rounding));
    if (const double tax = differenceOf(total, carried); tax != 0)
        causes.append(taxAddedCause() + u' ' + sql::formatAmount(tax));
    return causes.join(QStringLiteral("；"));
}
