#pragma once

#include <cstring>

// Four float lanes in one vector register (a GCC vector extension: SSE on x86-64, Advanced SIMD
// on arm64). Arithmetic is lane by lane with the same operations as the scalar formulas, so
// results are bit-identical to them.
typedef float Lane4 __attribute__((vector_size(16)));
typedef int Mask4 __attribute__((vector_size(16)));

inline Lane4 LoadLanes(const void* p)
{
    Lane4 lanes;
    std::memcpy(&lanes, p, sizeof(lanes));
    return lanes;
}

inline void StoreLanes(void* p, const Lane4& lanes)
{
    std::memcpy(p, &lanes, sizeof(lanes));
}

inline Lane4 SplatLanes(float s)
{
    return Lane4{s, s, s, s};
}

inline Lane4 AbsLanes(Lane4 v)
{
    Mask4 bits;
    std::memcpy(&bits, &v, sizeof(bits));
    bits &= Mask4{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

// True when any lane of a comparison result is set.
inline bool AnyLane(const Mask4& mask)
{
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
}
