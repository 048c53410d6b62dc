// The managed conversions of floating values to integers, which a plain C++ cast leaves undefined out of range.
#pragma once
#include <cmath>
#include <cstdint>

namespace zorbel {

// Truncation toward zero; beyond the 32-bit range the result saturates, and NaN gives 0.
inline int32_t ConvertToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace zorbel
