#include "opening/OpeningTotals.h"

#include "datamod/Rounding.h"
#include "opening/OpeningDocuments.h"
#include "sql/NumberText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

void AmountSum::add(double amount) {
    const double total = total_ + amount;
    correction_ += std::abs(total_) >= std::abs(amount) ? (total_ - total) + amount
                                                        : (amount - total) + total_;
    total_ = total;
}

double amountDifference(double difference, double scale) {
    const double magnitude = std::max(std::abs(scale), std::abs(difference));
    if (magnitude == 0 || !std::isfinite(magnitude))
        return difference;
    const int wholeDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    return datamod::Rounding::number(difference, std::clamp(15 - wholeDigits, 0, 15));
}

double differenceOf(double from, double taken) {
    return amountDifference(from - taken, std::max(std::abs(from), std::abs(taken)));
}

double openingAmount(const sql::Value& amount) {
    return amount.asNumber(0);
}

bool qualifies(double amount) {
    return amount > 0;
}

bool qualifies(const sql::Value& amount) {
    return qualifies(openingAmount(amount));
}

std::optional<LeftOutReason> leftOutReason(const sql::Value& amount) {
    const double value = openingAmount(amount);
    if (qualifies(value))
        return std::nullopt;
    // A value that is no number reads as whichever default it is given.
    if (value != amount.asNumber(1))
        return LeftOutReason::Empty;
    return value < 0 ? LeftOutReason::Negative : LeftOutReason::Zero;
}

QString reasonText(LeftOutReason reason) {
    switch (reason) {
    case LeftOutReason::Negative:
        return QStringLiteral("負數");
    case LeftOutReason::Zero:
        return QStringLiteral("零");
    default:
        return QStringLiteral("空白");
    }
}

void LeftOutAmounts::add(double amount, LeftOutReason reason) {
    switch (reason) {
    case LeftOutReason::Negative:
        ++negative;
        negatives.add(amount);
        break;
    case LeftOutReason::Zero:
        ++zero;
        break;
    default:
        ++empty;
    }
}

namespace {

// "期初未收 負數 2 位 -1250、零 3 位": the reasons of one column that occur.
QString columnLeftOut(const QString& caption, const LeftOutAmounts& amounts) {
    QStringList reasons;
    if (amounts.negative > 0)
        reasons.append(QStringLiteral("%1 %2 位 %3")
                           .arg(reasonText(LeftOutReason::Negative))
                           .arg(amounts.negative)
                           .arg(sql::formatAmount(amounts.negatives.value())));
    if (amounts.zero > 0)
        reasons.append(
            QStringLiteral("%1 %2 位").arg(reasonText(LeftOutReason::Zero)).arg(amounts.zero));
    if (amounts.empty > 0)
        reasons.append(
            QStringLiteral("%1 %2 位").arg(reasonText(LeftOutReason::Empty)).arg(amounts.empty));
    return reasons.isEmpty() ? QString() : caption + u' ' + reasons.join(u'、');
}

} // namespace

QString OpeningTotals::leftOut() const {
    QStringList columns;
    for (const QString& column : {columnLeftOut(opening::receivableCaption(), receivableLeftOut),
                                  columnLeftOut(opening::advanceCaption(), advanceLeftOut)}) {
        if (!column.isEmpty())
            columns.append(column);
    }
    return columns.join(u'；');
}

QString OpeningTotals::leftOutBriefly() const {
    if (customersLeftOut == 0)
        return {};
    QStringList reasons;
    const auto occurs = [this](int LeftOutAmounts::*count) {
        return receivableLeftOut.*count + advanceLeftOut.*count > 0;
    };
    if (occurs(&LeftOutAmounts::negative))
        reasons.append(reasonText(LeftOutReason::Negative));
    if (occurs(&LeftOutAmounts::zero))
        reasons.append(reasonText(LeftOutReason::Zero));
    if (occurs(&LeftOutAmounts::empty))
        reasons.append(reasonText(LeftOutReason::Empty));
    return QStringLiteral("%1 位客戶（%2）").arg(customersLeftOut).arg(reasons.join(u'、'));
}
