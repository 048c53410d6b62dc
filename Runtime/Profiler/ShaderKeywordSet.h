#pragma once
// ShaderKeywordSet: 256 shader keyword bits in four 64-bit words; keyword index i is bit (i mod 64)
// of word (i div 64). A plain value: variants are selected, compared and hashed by these words.
#include <cstdint>

struct ShaderKeywordSet
{
    static constexpr int kMaxKeywords = 256;

    uint64_t words[4];

    void Enable(uint32_t index) { words[(index / 64) % 4] |= 1ull << (index % 64); }
    void Disable(uint32_t index) { words[(index / 64) % 4] &= ~(1ull << (index % 64)); }
    bool IsEnabled(uint32_t index) const { return (words[(index / 64) % 4] >> (index % 64)) & 1u; }
    void Reset() { words[0] = words[1] = words[2] = words[3] = 0; }
    bool IsEmpty() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    int Count() const
    {
        return __builtin_popcountll(words[0]) + __builtin_popcountll(words[1]) + __builtin_popcountll(words[2]) +
            __builtin_popcountll(words[3]);
    }

    friend bool operator==(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
    {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] && a.words[3] == b.words[3];
    }
    friend bool operator!=(const ShaderKeywordSet& a, const ShaderKeywordSet& b) { return !(a == b); }
};
static_assert(sizeof(ShaderKeywordSet) == 32);
