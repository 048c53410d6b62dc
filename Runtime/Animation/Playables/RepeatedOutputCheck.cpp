#include "Runtime/Animation/Playables/RepeatedOutputCheck.h"

#include <bit>
#include <cstddef>
#include <vector>

namespace
{
// Up to this length comparing every pair takes fewer steps than filling a table, and nothing is allocated.
constexpr int32_t kLongestListComparedPairwise = 16;
}

bool NamesAnOutputTwice(AnimationPlayableOutput* const* outputs, int32_t count)
{
    if (count <= kLongestListComparedPairwise)
    {
        for (int32_t i = 1; i < count; ++i)
            for (int32_t j = 0; j < i; ++j)
                if (outputs[i] == outputs[j])
                    return true;
        return false;
    }
    // An open-addressed table at most half full, probed from a multiplicative hash of the address; an empty slot
    // holds null, so null outputs are counted apart.
    const size_t slotCount = std::bit_ceil(2 * static_cast<size_t>(count));
    const int shift = 64 - std::countr_zero(slotCount);
    const size_t mask = slotCount - 1;
    std::vector<const AnimationPlayableOutput*> slots(slotCount, nullptr);
    bool seenNull = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const AnimationPlayableOutput* output = outputs[i];
        if (output == nullptr)
        {
            if (seenNull)
                return true;
            seenNull = true;
            continue;
        }
        size_t slot = static_cast<size_t>((reinterpret_cast<uintptr_t>(output) * 0x9E3779B97F4A7C15ull) >> shift);
        while (slots[slot] != nullptr)
        {
            if (slots[slot] == output)
                return true;
            slot = (slot + 1) & mask;
        }
        slots[slot] = output;
    }
    return false;
}
