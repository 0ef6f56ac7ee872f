// Rounding of amounts and prices: add 0.00001, write as fixed-point text with
// the wanted decimals, read back.

#include "datamod/TSimpleDataMod.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double unchangedFrom = 4503599627370496.0; // 2^52
constexpr int significantDigits = 18;
constexpr int mostDecimals = 15; // a double holds no further decimals

// Rounds `value` to `decimals` decimals the way fixed-point formatting does:
// its decimal value to 18 significant digits (ties to even), then half away
// from zero at the last kept decimal.
double roundFixed(double value, int decimals) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", significantDigits - 1, value);
    const bool negative = text[0] == '-';
    const char* mantissa = text + (negative ? 1 : 0);
    std::string digits;
    const char* at = mantissa;
    for (; *at != 'e'; ++at) {
        if (*at != '.')
            digits += *at;
    }
    const int exponent = std::atoi(at + 1);
    // Digits at or above the last kept decimal.
    const int kept = exponent + 1 + decimals;
    if (kept < 0)
        return 0.0;
    std::string result =
        digits.substr(0, static_cast<std::size_t>(std::min(kept, significantDigits)));
    const bool roundUp = kept < significantDigits && digits[static_cast<std::size_t>(kept)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(result.size()) - 1;
        while (i >= 0 && result[static_cast<std::size_t>(i)] == '9')
            result[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0)
            ++result[static_cast<std::size_t>(i)];
        else
            result.insert(result.begin(), '1');
    }
    if (result.empty() || result.find_first_not_of('0') == std::string::npos)
        return 0.0; // never a negative zero
    const int scale = exponent + 1 - std::min(kept, significantDigits);
    const std::string decimal = (negative ? "-" : "") + result + "e" + std::to_string(scale);
    return std::strtod(decimal.c_str(), nullptr);
}

} // namespace

double TSimpleDataMod::RoundNum(double _fv, int _iDot) const {
    if (!std::isfinite(_fv))
        return 0.0;
    if (std::fabs(_fv) >= unchangedFrom)
        return _fv;
    return roundFixed(_fv + 0.00001, std::clamp(_iDot, 0, mostDecimals));
}

double TSimpleDataMod::RoundPrice(double _fv) const {
    return RoundNum(_fv, SysParams.price_dot);
}
