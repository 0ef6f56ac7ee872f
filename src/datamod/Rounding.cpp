#include "datamod/Rounding.h"

#include "sql/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double unchangedFrom = 4503599627370496.0; // 2^52
constexpr int mostDecimals = 15;                     // a double holds no further decimals

// The nudge per count of decimals: 0.00001, or a tenth of a unit of the last
// kept decimal where that is less, so that the nudge itself never shows.
constexpr std::array<double, mostDecimals + 1> nudges = {
    1e-5, 1e-5,  1e-5,  1e-5,  1e-5,  1e-6,  1e-7,  1e-8,
    1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16,
};

} // namespace

namespace datamod {

double Rounding::number(double value, int decimals) {
    if (!std::isfinite(value))
        return 0.0;
    if (std::fabs(value) >= unchangedFrom)
        return value;
    const int kept = std::clamp(decimals, 0, mostDecimals);
    const double nudged = value + nudges[static_cast<std::size_t>(kept)];
    return sql::parseNumber(sql::formatFixed(nudged, kept)).value_or(0.0);
}

} // namespace datamod
