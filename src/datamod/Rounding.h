#pragma once

#include "datamod/SysParams.h"

namespace datamod {

/// Rounding of amounts and prices: a nudge is added, the sum written as
/// fixed-point text with the wanted decimals and read back.
class Rounding final {
public:
    /// Rounds prices to the decimals of `params` (price_dot) as they stand
    /// at each call.
    explicit Rounding(const TSysParams& params)
        : params_(params) {}

    /// `value` rounded to `decimals` decimals: a nudge is added, the sum
    /// written as fixed-point text with that many decimals (its decimal
    /// value to 18 significant digits, then half away from zero) and read
    /// back. The nudge, 0.00001 for 0 to 4 decimals and a tenth of a unit of
    /// the last decimal for more, lets values stored just below a half
    /// (2.675) round up and never shows in a result: number(1000, 5) is
    /// 1000. A negative count counts as 0, more than 15 as 15; non-finite
    /// values give 0, and magnitudes of 2^52 or more come back unchanged.
    static double number(double value, int decimals);
    /// A price rounded to price_dot decimals.
    double price(double value) const { return number(value, params_.price_dot); }

private:
    const TSysParams& params_;
};

} // namespace datamod
