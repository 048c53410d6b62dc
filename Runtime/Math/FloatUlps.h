#pragma once
// Whether two floats lie within maxUlps units in the last place of each other. Floats of different
// sign are close only when they compare equal (+0 and -0); for one sign the distance of the raw
// bit patterns is the distance in units in the last place.
#include <cstdint>
#include <cstring>

inline bool FloatsWithinUlps(float a, float b, int32_t maxUlps)
{
    int32_t ia;
    int32_t ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    if ((ia < 0) != (ib < 0))
        return a == b;
    const int64_t difference = static_cast<int64_t>(ia) - static_cast<int64_t>(ib);
    return difference <= maxUlps && difference >= -static_cast<int64_t>(maxUlps);
}
