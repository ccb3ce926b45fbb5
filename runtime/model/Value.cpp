/*
 * Conversions and comparisons of TValue. In each comparison the left operand's kind chooses
 * integer or float arithmetic, and the right operand follows through AsInt or AsFloat.
 */
#include "Value.h"

#include <cmath>
#include <limits>

int64_t TValue::AsInt() const {
    if (FHasInt)
        return FIVal;
    const double rounded = std::nearbyint(FFVal);
    if (std::isnan(rounded))
        return 0;
    // This literal is exactly 2^63 as a double, so values from there up, and from -2^63 down,
    // saturate instead of going through an undefined cast.
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (rounded <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

bool ValueEqual(const TValue& a, const TValue& b) {
    if (a.FHasInt)
        return a.FIVal == b.AsInt();
    return a.FFVal == b.AsFloat();
}

namespace {

int Compare(const TValue& a, const TValue& b, bool isSigned) {
    if (a.FHasInt) {
        const int64_t y = b.AsInt();
        if (isSigned)
            return a.FIVal < y ? -1 : a.FIVal > y ? 1 : 0;
        // Unsigned order compares the int64 bit patterns as uint64, so -1 (the U64 maximum) ranks
        // above 1.
        const auto ux = static_cast<uint64_t>(a.FIVal), uy = static_cast<uint64_t>(y);
        return ux < uy ? -1 : ux > uy ? 1 : 0;
    }
    const double y = b.AsFloat();
    // A NaN is neither less nor greater, so ValueClamp leaves a NaN value unchanged and reports no
    // change.
    return a.FFVal < y ? -1 : a.FFVal > y ? 1 : 0;
}

} // namespace

bool ValueLess(const TValue& a, const TValue& b, bool isSigned) {
    return Compare(a, b, isSigned) < 0;
}
bool ValueGreater(const TValue& a, const TValue& b, bool isSigned) {
    return Compare(a, b, isSigned) > 0;
}

bool ValueClamp(TValue& v, const TValue& low, const TValue& high, bool isSigned) {
    if (ValueLess(v, low, isSigned)) {
        v = low;
        return true;
    }
    if (ValueGreater(v, high, isSigned)) {
        v = high;
        return true;
    }
    return false;
}
