#pragma once

#include "sql/Value.h"

#include <QString>
#include <cstdint>

struct TSysParams;

/// How the opening documents carry an amount of the list: rounded to the
/// decimals of the currency's totals (in_totdot), the bill's line and totals
/// and the receipt alike, so that a customer's bill and receipt follow one
/// rule and a bill's line adds up to its totals.
class AmountRule final {
public:
    explicit AmountRule(int decimals)
        : decimals_(decimals) {}
    static AmountRule of(const TSysParams& params);

    /// The amount a document carries for the list's `amount`.
    double carried(double amount) const;
    int decimals() const { return decimals_; }
    /// The cause of a difference that the rounding makes, as the clerk reads it.
    QString roundingCause() const;

private:
    int decimals_;
};

/// The tax code an opening bill stores, which its totals follow too: the
/// customer's own when it is one the suite knows (0 tax added, 1 tax
/// included, 2 and 3 no tax); 1, the code whose bill totals exactly the
/// customer's receivable, for a code that is empty, not a whole number or
/// none the suite knows.
struct BillTaxCode {
    enum class Reading : std::uint8_t { Known, Unreadable, Unknown };
    int code = 1;
    Reading reading = Reading::Known;

    static BillTaxCode of(const sql::Value& taxFlag);
    /// Why the bill carries another code than the customer's `taxFlag`;
    /// empty when it carries the customer's own.
    QString note(const sql::Value& taxFlag) const;
};

/// The cause of a difference that the tax added to a bill of code 0 makes.
QString taxAddedCause();

/// Why a document carries `total` for the list's `listed`, whose amount it
/// carries as `carried`: each cause with its share, for the clerk; empty
/// when the document carries the list's amount exactly.
QString differenceCauses(double listed, double carried, double total, const AmountRule& rule);
