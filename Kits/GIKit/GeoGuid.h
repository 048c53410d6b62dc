#pragma once
// The kit's 16-byte identifier of a system or probe set.
#include <cstdint>
#include <cstring>

namespace Geo
{
struct GeoGuid
{
    uint8_t bytes[16] = {};

    bool operator==(const GeoGuid& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }
};

// Key order: the two 64-bit words in memory, each compared unsigned, the first one first.
inline bool GeoGuidLess(const GeoGuid& a, const GeoGuid& b)
{
    uint64_t wa[2];
    uint64_t wb[2];
    std::memcpy(wa, a.bytes, 16);
    std::memcpy(wb, b.bytes, 16);
    return wa[0] != wb[0] ? wa[0] < wb[0] : wa[1] < wb[1];
}
}
