#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "Kits/AudioKit/SampleLoops.h"

namespace audiokit::test
{
namespace
{
using detail::AddSamples;
using detail::AddScaledSamples;
using detail::ScaleSamples;

// Values whose products and sums round, plus a denormal and a negative zero, so a lane that computed in another
// order or precision, or a missed or extra sample at a block's tail, shows in the bits.
std::vector<float> Samples(size_t count, uint32_t seed)
{
    std::vector<float> out(count);
    uint32_t state = seed;
    for (size_t i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        out[i] = static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / 3.0e6f;
    }
    if (count > 2)
    {
        out[1] = 1.0e-40f;
        out[2] = -0.0f;
    }
    return out;
}

void ExpectSameBits(const std::vector<float>& got, const std::vector<float>& want, const char* what, size_t count,
    size_t offset)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want[i]))
            << what << ": sample " << i << " of a run of " << count << " at offset " << offset;
}

// Every length around the four-lane step and a block's size, at every alignment; the samples just outside the run
// must stay as they were.
TEST(SampleLoops, MatchThePlainLoopBitForBitAtEveryLengthAndAlignment)
{
    const float scale = 0.7071f;
    for (size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 13u, 512u, 515u})
        for (size_t offset = 0; offset < 4; ++offset)
        {
            const size_t total = count + offset + 3;
            const std::vector<float> into = Samples(total, 7u + static_cast<uint32_t>(count));
            const std::vector<float> from = Samples(total, 91u + static_cast<uint32_t>(offset));

            std::vector<float> want = into;
            for (size_t i = offset; i < offset + count; ++i)
                want[i] += from[i] * scale;
            std::vector<float> got = into;
            AddScaledSamples(got.data() + offset, from.data() + offset, scale, count);
            ExpectSameBits(got, want, "add scaled", count, offset);

            want = into;
            for (size_t i = offset; i < offset + count; ++i)
                want[i] += from[i];
            got = into;
            AddSamples(got.data() + offset, from.data() + offset, count);
            ExpectSameBits(got, want, "add", count, offset);

            want = into;
            for (size_t i = offset; i < offset + count; ++i)
                want[i] *= scale;
            got = into;
            ScaleSamples(got.data() + offset, scale, count);
            ExpectSameBits(got, want, "scale", count, offset);

            // The same samples as both source and target: each sample reads only itself.
            want = into;
            for (size_t i = offset; i < offset + count; ++i)
                want[i] += want[i] * scale;
            got = into;
            AddScaledSamples(got.data() + offset, got.data() + offset, scale, count);
            ExpectSameBits(got, want, "add scaled onto itself", count, offset);
        }
}
}
}
