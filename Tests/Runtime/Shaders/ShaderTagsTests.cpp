/*
 * Checks the table that maps shader tag strings to small integer ids and back. Each test opens a
 * fresh module scope, in which ids 0 to 27 are taken by built-in names and the next new string
 * gets 28. Lookup ignores letter case, registers unknown strings on the way, and must stay
 * consistent when several threads register at once.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"

namespace
{
// Copied into a std::string so that the checks compare characters rather than pointers.
std::string TagName(ShaderTagID id)
{
    return GetShaderTagName(id).c_str();
}

TEST(ShaderTagsTest, TheFixedNamesAndLightModeValuesHoldTheirIds)
{
    KestrandModuleScope module;
    const char* const fixed[] = {"<invalid>", "LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM",
        "VertexLMRGBM", "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT",
        "PASSFLAGS", "RenderType", "DisableBatching", "LodFading", "RenderPipeline"};
    // Starts at 1 because id 0 belongs to no string that can be looked up; its name reads back as
    // empty.
    for (int id = 1; id < 18; ++id)
    {
        EXPECT_EQ(GetShaderTagID(fixed[id]), id) << fixed[id];
        EXPECT_EQ(TagName(id), fixed[id]);
    }
    // Reading the ids as an array relies on the fields lying back to back in id order, so a field
    // inserted or moved breaks this loop.
    const ShaderTagID* stored = &gShaderTags.invalid;
    for (int id = 0; id < 18; ++id)
        EXPECT_EQ(stored[id], id);

    // Values whose names are already fixed reuse those ids (4, 5, 6, 2, 3); the other ten take 18
    // to 27, which leaves 28 as the first free id.
    const ShaderTagID lightModes[kLightModeTagValueCount] = {18, 4, 5, 6, 19, 20, 21, 22, 2, 3, 23, 24, 25, 26, 27};
    for (int i = 0; i < kLightModeTagValueCount; ++i)
        EXPECT_EQ(gShaderTags.lightModeValues[i], lightModes[i]) << i;
    EXPECT_EQ(TagName(27), "SRPDEFAULTUNLIT");
    EXPECT_EQ(GetShaderTagID("Opaque"), 28);
    EXPECT_EQ(GetShaderTagID("Transparent"), 29);
}

TEST(ShaderTagsTest, LetterCaseDoesNotCountAndTheFirstSpellingIsKept)
{
    KestrandModuleScope module;
    for (const char* variant : {"LIGHTMODE", "lightmode", "LightMode", "lIGHTmODE"})
        EXPECT_EQ(GetShaderTagID(variant), 1) << variant;
    EXPECT_EQ(GetShaderTagID(core::string("ForwardBase")), 19);
    EXPECT_EQ(TagName(19), "FORWARDBASE");
    EXPECT_EQ(GetShaderTagID("vertex"), 4);
    EXPECT_EQ(TagName(4), "Vertex");
    EXPECT_EQ(GetShaderTagID("rendertype"), 14);

    EXPECT_EQ(GetShaderTagID(""), 0);
    EXPECT_EQ(TagName(0), "");
    // Must run before the last check, which registers a string under 28.
    EXPECT_EQ(TagName(28), "<unknown tag>");
    EXPECT_EQ(TagName(-5), "<unknown tag>");
    // The empty string was not registered.
    EXPECT_EQ(GetShaderTagID("Background"), 28);
}

TEST(ShaderTagsTest, AKnownStringAllocatesNothing)
{
    KestrandModuleScope module;
    // Created after the module scope, so that start-up allocations stay out of the count.
    orvan::test::AllocationCounter counter;
    EXPECT_EQ(GetShaderTagID("shadowcaster"), 2);
    EXPECT_EQ(GetShaderTagID("RenderPipeline"), 17);
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST(ShaderTagsTest, ThreadsRegisteringAtOnceGetOneIdPerStringAndDenseIds)
{
    KestrandModuleScope module;
    constexpr int kThreads = 4;
    constexpr int kStrings = 30;
    std::vector<std::vector<ShaderTagID>> seen(kThreads, std::vector<ShaderTagID>(kStrings));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &seen] {
            for (int k = 0; k < kStrings; ++k)
            {
                // The offset starts the threads at strings 0, 11, 22 and 3, so they collide in
                // different orders while each still visits all 30.
                const int n = (k + t * 11) % kStrings;
                // Threads spell the same string differently.
                std::string text = "Tag" + std::to_string(n);
                if (t % 2 == 1)
                    text = "TAG" + std::to_string(n);
                // Each thread writes only its own row, which was sized beforehand, so the results
                // need no lock.
                seen[t][n] = GetShaderTagID(text.c_str());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<bool> used(kStrings, false);
    for (int n = 0; n < kStrings; ++n)
    {
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[t][n], seen[0][n]);
        const int slot = seen[0][n] - 28;
        // These bounds protect the index into used. With 30 strings the ids must fill 28 to 57
        // exactly once.
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, kStrings);
        EXPECT_FALSE(used[slot]);
        used[slot] = true;
    }
    // Getting 58 shows that no id was used up by a thread that lost a race.
    EXPECT_EQ(GetShaderTagID("OneMore"), 28 + kStrings);
}
}
