// The check whether a pass's list names an output twice, on both sides of the length where it moves from comparing
// pairs to a table. The lists hold made-up addresses (never read through), spaced as separate records are.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Playables/RepeatedOutputCheck.h"

namespace
{
std::vector<AnimationPlayableOutput*> SpacedOutputs(int32_t length, uintptr_t stride)
{
    std::vector<AnimationPlayableOutput*> list;
    for (int32_t k = 0; k < length; ++k)
        list.push_back(reinterpret_cast<AnimationPlayableOutput*>(uintptr_t{0x7f3a00001000} + static_cast<uintptr_t>(k) * stride));
    return list;
}

TEST(RepeatedOutputCheck, AnOutputNamedTwiceIsFoundWhereverItStands)
{
    // The output at position `at` is named again at `again`; -1 for a list without repeats.
    struct Case
    {
        int32_t length;
        int32_t at;
        int32_t again;
    };
    const Case cases[] = {
        {0, -1, -1},
        {1, -1, -1},
        {2, -1, -1},
        {2, 0, 1},
        {16, -1, -1},
        {16, 0, 15},
        {16, 14, 15},
        {17, -1, -1},
        {17, 0, 16},
        {17, 7, 8},
        {64, -1, -1},
        {64, 63, 0},
        {1000, -1, -1},
        {1000, 0, 999},
        {1000, 500, 501},
        {1000, 998, 999},
        {5000, -1, -1},
        {5000, 17, 4321},
    };
    for (uintptr_t stride : {uintptr_t{16}, uintptr_t{4096}, uintptr_t{12112}, uintptr_t{1} << 20})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.length << " outputs " << stride << " bytes apart, " << c.at << " again at " << c.again);
            std::vector<AnimationPlayableOutput*> list = SpacedOutputs(c.length, stride);
            if (c.at >= 0)
                list[static_cast<size_t>(c.again)] = list[static_cast<size_t>(c.at)];
            EXPECT_EQ(NamesAnOutputTwice(list.data(), c.length), c.at >= 0);
        }
}

TEST(RepeatedOutputCheck, ANullEntryCountsAsAnOutputNamedLikeAnyOther)
{
    struct Case
    {
        int32_t length;
        std::vector<int32_t> nulls;
        bool twice;
    };
    const Case cases[] = {
        {3, {1}, false},
        {3, {0, 2}, true},
        {40, {39}, false},
        {40, {0, 39}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.length << " outputs, " << c.nulls.size() << " null");
        std::vector<AnimationPlayableOutput*> list = SpacedOutputs(c.length, 4096);
        for (int32_t at : c.nulls)
            list[static_cast<size_t>(at)] = nullptr;
        EXPECT_EQ(NamesAnOutputTwice(list.data(), c.length), c.twice);
    }
}
}
