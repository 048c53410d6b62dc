#pragma once
// Builds packed parameter value groups by hand: (count << 16 | index) headers and raw floats.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace orvan::test
{
inline void AppendPackedWord(std::vector<uint8_t>& stream, uint32_t word)
{
    const size_t at = stream.size();
    stream.resize(at + 4);
    std::memcpy(stream.data() + at, &word, 4);
}

inline void AppendPackedFloats(std::vector<uint8_t>& stream, std::initializer_list<float> values)
{
    for (float value : values)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        AppendPackedWord(stream, bits);
    }
}
}
