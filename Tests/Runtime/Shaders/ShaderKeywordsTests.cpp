/*
 * Exercises the shader keyword registry, which maps names to indices below 256, and the
 * conversions between keyword sets, strings and name lists. Each test creates its own
 * KestrandModuleScope, and new names are numbered from 33 again inside it, so the expected indices
 * depend on the order of registration within that one test. Looking up an unknown name registers
 * it, which means that adding a lookup to a test can shift the indices after it. The helpers turn
 * sets into text and ascending bit lists, so that whole sets can be compared at once.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/RenderingPluginHooks.h"
#include "Runtime/Profiler/ShaderKeywordTable.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"

namespace
{
std::string KeywordSetText(const ShaderKeywordSet& set)
{
    core::string text;
    ShaderKeywordSetToString(set, text);
    return std::string(text.c_str());
}

ShaderKeywordSet KeywordSetFrom(const char* text)
{
    ShaderKeywordSet set;
    // All 256 bits start enabled, so a parse that only added bits would leave strays behind. The
    // checks that empty and blank strings give an empty set rely on this.
    set.words[0] = set.words[1] = set.words[2] = set.words[3] = ~0ull;
    ShaderKeywordSetFromString(text, set);
    return set;
}

std::vector<uint32_t> KeywordBits(const ShaderKeywordSet& set)
{
    std::vector<uint32_t> bits;
    // The four 64-bit words make 256 bits. They are collected in ascending order, so expected
    // lists must be ascending too.
    for (uint32_t i = 0; i < 256; ++i)
    {
        if (set.IsEnabled(i))
            bits.push_back(i);
    }
    return bits;
}

TEST(ShaderKeywordsTest, TheBuiltinKeywordsHoldTheirFixedIndicesAndTypes)
{
    KestrandModuleScope module;
    struct Row
    {
        const char* name;
        ShaderKeywordType type;
    };
    // A row's position is the index it expects: SPOT is 0, SHADOWS_SCREEN 6, FOG_LINEAR 17 and
    // _EMISSION 20. Inserting or moving a row changes the expected index of the rows after it.
    const Row rows[] = {
        {"SPOT", kShaderKeywordBuiltinLighting}, {"DIRECTIONAL", kShaderKeywordBuiltinLighting},
        {"DIRECTIONAL_COOKIE", kShaderKeywordBuiltinLighting}, {"POINT", kShaderKeywordBuiltinLighting},
        {"POINT_COOKIE", kShaderKeywordBuiltinLighting}, {"SHADOWS_DEPTH", kShaderKeywordBuiltinLighting},
        {"SHADOWS_SCREEN", kShaderKeywordBuiltinLighting}, {"SHADOWS_CUBE", kShaderKeywordBuiltinLighting},
        {"SHADOWS_SOFT", kShaderKeywordBuiltinLighting}, {"SHADOWS_SPLIT_SPHERES", kShaderKeywordBuiltinLighting},
        {"SHADOWS_SINGLE_CASCADE", kShaderKeywordBuiltinLighting}, {"LIGHTMAP_ON", kShaderKeywordBuiltinPipeline},
        {"DIRLIGHTMAP_COMBINED", kShaderKeywordBuiltinPipeline}, {"DYNAMICLIGHTMAP_ON", kShaderKeywordBuiltinPipeline},
        {"LIGHTMAP_SHADOW_MIXING", kShaderKeywordBuiltinPipeline}, {"SHADOWS_SHADOWMASK", kShaderKeywordBuiltinPipeline},
        {"LIGHTPROBE_SH", kShaderKeywordBuiltinLighting}, {"FOG_LINEAR", kShaderKeywordBuiltinPipeline},
        {"FOG_EXP", kShaderKeywordBuiltinPipeline}, {"FOG_EXP2", kShaderKeywordBuiltinPipeline},
        {"_EMISSION", kShaderKeywordBuiltinLighting}, {"VERTEXLIGHT_ON", kShaderKeywordBuiltinLighting},
        {"SOFTPARTICLES_ON", kShaderKeywordBuiltinLighting}, {"ORVAN_HDR_ON", kShaderKeywordBuiltinLighting},
        {"LOD_FADE_CROSSFADE", kShaderKeywordBuiltinLighting}, {"INSTANCING_ON", kShaderKeywordBuiltinPipeline},
        {"PROCEDURAL_INSTANCING_ON", kShaderKeywordBuiltinPipeline}, {"ORVAN_SINGLE_PASS_STEREO", kShaderKeywordBuiltinPipeline},
        {"ETC1_EXTERNAL_ALPHA", kShaderKeywordBuiltinLighting}, {"STEREO_INSTANCING_ON", kShaderKeywordBuiltinPipeline},
        {"STEREO_MULTIVIEW_ON", kShaderKeywordBuiltinPipeline}, {"STEREO_CUBEMAP_RENDER_ON", kShaderKeywordBuiltinPipeline},
        {"EDITOR_VISUALIZATION", kShaderKeywordBuiltinLighting},
    };
    static_assert(sizeof(rows) / sizeof(rows[0]) == kBuiltinShaderKeywordCount);
    // The count is read before any lookup of a new name, because such a lookup would raise it.
    EXPECT_EQ(GetShaderKeywordCount(), kBuiltinShaderKeywordCount);
    for (uint32_t i = 0; i < kBuiltinShaderKeywordCount; ++i)
    {
        EXPECT_EQ(GetShaderKeywordIndex(rows[i].name), i) << rows[i].name;
        EXPECT_STREQ(GetShaderKeywordName(i), rows[i].name);
        EXPECT_EQ(GetShaderKeywordType(rows[i].name), rows[i].type) << rows[i].name;
    }
    // The built-ins take 0 to 32, so the first unknown name lands on 33. Index 34 is still free
    // and answers with an empty string.
    EXPECT_EQ(GetShaderKeywordIndex("MY_KEYWORD"), 33u);
    EXPECT_STREQ(GetShaderKeywordName(34), "");
    EXPECT_STREQ(GetShaderKeywordName(255), "");
}

TEST(ShaderKeywordsTest, OnlyAnEngineFeatureRequestRetypesAUserKeyword)
{
    KestrandModuleScope module;
    // A built-in keeps its type whatever is asked.
    for (ShaderKeywordType request : {kShaderKeywordNoType, kShaderKeywordBuiltinLighting, kShaderKeywordEngineFeature,
             kShaderKeywordBuiltinPipeline, kShaderKeywordUserDefined})
    {
        EXPECT_EQ(RegisterShaderKeyword("DIRECTIONAL", request), 1u);
        EXPECT_EQ(GetShaderKeywordType("DIRECTIONAL"), kShaderKeywordBuiltinLighting);
    }

    struct Step
    {
        ShaderKeywordType request;
        ShaderKeywordType typeAfter;
    };
    // The steps run in order on one keyword, each starting from the type the previous one left.
    // The first creates it, and asking for no type gives a user-defined keyword. The last two show
    // that an engine feature is not turned back.
    const Step steps[] = {
        {kShaderKeywordNoType, kShaderKeywordUserDefined},
        {kShaderKeywordBuiltinLighting, kShaderKeywordUserDefined}, // request 2 never retypes
        {kShaderKeywordEngineFeature, kShaderKeywordEngineFeature},
        {kShaderKeywordBuiltinLighting, kShaderKeywordEngineFeature},
        {kShaderKeywordUserDefined, kShaderKeywordEngineFeature},
    };
    for (const Step& step : steps)
    {
        // The first pass registers the name at 33; later passes find it and get the same index
        // back, whatever type they ask for.
        EXPECT_EQ(RegisterShaderKeyword("_NORMALMAP", step.request), 33u);
        EXPECT_EQ(GetShaderKeywordType("_NORMALMAP"), step.typeAfter) << step.request;
    }
    // A new name keeps the type it asks for.
    EXPECT_EQ(RegisterShaderKeyword("_MASKMAP", kShaderKeywordEngineFeature), 34u);
    EXPECT_EQ(GetShaderKeywordType("_MASKMAP"), kShaderKeywordEngineFeature);
    EXPECT_EQ(GetShaderKeywordType("NEVER_REGISTERED"), kShaderKeywordNoType);
}

TEST(ShaderKeywordsTest, StringsSplitAtBlanksOnlyAndSetsJoinInByteOrder)
{
    KestrandModuleScope module;
    // Leading, trailing and repeated blanks produce no empty names, so only bits 17 and 20 are
    // set.
    EXPECT_EQ(KeywordBits(KeywordSetFrom("  FOG_LINEAR   _EMISSION ")), (std::vector<uint32_t>{17, 20}));
    EXPECT_TRUE(KeywordSetFrom("").IsEmpty());
    EXPECT_TRUE(KeywordSetFrom("   ").IsEmpty());
    EXPECT_EQ(KeywordSetText(KeywordSetFrom("")), "");

    // Capitals sort before the underscore.
    ShaderKeywordSet set = {};
    // Enabled by index as SPOT, FOG_EXP, _EMISSION, but written by the bytes of the names: F is
    // 0x46, S is 0x53 and the underscore 0x5F.
    set.Enable(0);
    set.Enable(18);
    set.Enable(20);
    EXPECT_EQ(KeywordSetText(set), "FOG_EXP SPOT _EMISSION");
    dynamic_array<core::string> names(kMemTempAlloc);
    ShaderKeywordSetToNames(set, names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "FOG_EXP");
    EXPECT_EQ(names[2], "_EMISSION");

    // A tab is part of a name: one new keyword.
    const ShaderKeywordSet tabbed = KeywordSetFrom("FOG_LINEAR\tSPOT");
    EXPECT_EQ(KeywordBits(tabbed), (std::vector<uint32_t>{33}));
    EXPECT_STREQ(GetShaderKeywordName(33), "FOG_LINEAR\tSPOT");
    EXPECT_EQ(GetShaderKeywordType("FOG_LINEAR\tSPOT"), kShaderKeywordUserDefined);

    // Set, string and names agree both ways.
    EXPECT_EQ(KeywordSetFrom(KeywordSetText(set).c_str()), set);
    dynamic_array<core::string> list(kMemTempAlloc);
    // The names go in unsorted, so the joined text can only match if the join sorts them.
    for (const char* name : {"_EMISSION", "SPOT", "FOG_EXP"})
        list.push_back(core::string(name));
    core::string joined;
    KeywordNamesToString(list, joined);
    EXPECT_EQ(joined, "FOG_EXP SPOT _EMISSION");
    // The sorting must not show in the caller's list, whose first name is still the one pushed
    // first.
    EXPECT_EQ(list[0], "_EMISSION");
    // The output string still holds the previous result here, so an empty list has to clear it.
    KeywordNamesToString(dynamic_array<core::string>(kMemTempAlloc), joined);
    EXPECT_EQ(joined, "");
}

TEST(ShaderKeywordsTest, The257thNameIsRefusedOnceWithTheOverflowMessageAndGets255)
{
    RunRuntimeInitCallbacks();
    {
        KestrandModuleScope module;
        // Registers K33 to K255, 223 names, which fills the table exactly to its limit.
        for (uint32_t i = kBuiltinShaderKeywordCount; i < 256; ++i)
            EXPECT_EQ(GetShaderKeywordIndex(("K" + std::to_string(i)).c_str()), i);
        ASSERT_EQ(GetShaderKeywordCount(), 256u);

        std::vector<std::string> registered;
        for (uint32_t i = 0; i < 256; ++i)
            registered.push_back(GetShaderKeywordName(i));
        // The message lists names in byte order, not in index order: K100 comes before K33, and
        // _EMISSION after all the K names.
        std::sort(registered.begin(), registered.end(), [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
        std::string expected = "Maximum number (256) of shader keywords exceeded, keyword EXTRA will be ignored.\n"
                               "You will have to delete some shaders or make them use less keywords.\n"
                               "Keywords used in project now:";
        for (const std::string& name : registered)
            expected += " " + name;

        // Capturing starts once the table is full. Two direct lookups and one parse then hit the
        // refused name, yet a single entry is expected.
        orvan::test::LogCapture log;
        EXPECT_EQ(GetShaderKeywordIndex("EXTRA"), 255u);
        EXPECT_EQ(GetShaderKeywordIndex("EXTRA"), 255u);
        ShaderKeywordSet set;
        ShaderKeywordSetFromString("EXTRA SPOT", set);
        // A refused name still sets a bit when parsed: EXTRA gives 255 next to SPOT's 0.
        EXPECT_EQ(KeywordBits(set), (std::vector<uint32_t>{0, 255}));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, expected);
        EXPECT_EQ(log.Entries()[0].mode, kScriptingError);
        EXPECT_EQ(log.Entries()[0].instanceID, 0);
        EXPECT_EQ(GetShaderKeywordCount(), 256u);
        EXPECT_EQ(GetShaderKeywordType("EXTRA"), kShaderKeywordNoType);
        // The alias: bit 255 also names the keyword registered last.
        EXPECT_STREQ(GetShaderKeywordName(255), "K255");
    }
    RunRuntimeCleanupCallbacks();
}

TEST(ShaderKeywordsTest, ThreadsRegisteringAtOnceAgreeOnEveryIndex)
{
    KestrandModuleScope module;
    constexpr int kNames = 40;
    constexpr int kThreads = 4;
    // The rows are sized before the threads start and each thread writes only to its own, so the
    // results need no lock.
    std::vector<std::vector<uint32_t>> seen(kThreads, std::vector<uint32_t>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &seen] {
            // Each thread walks the names from a different start.
            for (int k = 0; k < kNames; ++k)
            {
                // With 40 names, thread 1 starts at name 7 and thread 3 at 21, and each wraps
                // round to cover them all. Storing by name rather than by step makes the rows
                // comparable.
                const int n = (k + t * 7) % kNames;
                seen[t][n] = GetShaderKeywordIndex(("_THREADED_" + std::to_string(n)).c_str());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(GetShaderKeywordCount(), kBuiltinShaderKeywordCount + kNames);
    std::vector<uint32_t> indices = seen[0];
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    // Scheduling decides which name gets which index, so only the sorted run is fixed: 33 to 72,
    // without gaps or repeats.
    std::sort(indices.begin(), indices.end());
    for (int n = 0; n < kNames; ++n)
        EXPECT_EQ(indices[n], kBuiltinShaderKeywordCount + n);
}

TEST(ShaderKeywordsTest, SplittingAllocatesATemporaryOnlyFrom2000Bytes)
{
    KestrandModuleScope module;
    // The padding blanks add length but no names, which puts the two texts at 1999 and 2000 bytes,
    // either side of the limit.
    const std::string shortText = "SPOT" + std::string(1995, ' ');
    const std::string longText = "SPOT" + std::string(1996, ' ');
    ASSERT_EQ(shortText.size(), 1999u);
    ASSERT_EQ(longText.size(), 2000u);
    ShaderKeywordSet set;
    {
        // The counter lives only around the parse, so building the strings and listing the bits
        // are not counted.
        orvan::test::AllocationCounter counter;
        ShaderKeywordSetFromString(shortText.c_str(), set);
        EXPECT_EQ(counter.Allocations(), 0);
    }
    EXPECT_EQ(KeywordBits(set), (std::vector<uint32_t>{0}));
    {
        orvan::test::AllocationCounter counter;
        ShaderKeywordSetFromString(longText.c_str(), set);
        EXPECT_EQ(counter.Allocations(), 1);
        // Together with the total of one, this shows that the single allocation carries the
        // temporary label.
        EXPECT_EQ(counter.Allocations(kMemTempAlloc), 1);
    }
    EXPECT_EQ(KeywordBits(set), (std::vector<uint32_t>{0}));
}

TEST(ShaderKeywordsTest, TheRegistryIsTheCoreKeywordTableWhileItExists)
{
    EXPECT_EQ(GetShaderKeywordTable(), nullptr);
    {
        KestrandModuleScope module;
        ShaderKeywordTable* table = GetShaderKeywordTable();
        ASSERT_NE(table, nullptr);
        // The table and the free functions share one set of indices: a built-in is found at 6, and
        // a name first seen through the table takes 33 as a user-defined keyword.
        EXPECT_EQ(table->GetOrCreateKeywordIndex("SHADOWS_SCREEN"), 6);
        EXPECT_EQ(table->GetOrCreateKeywordIndex("_PLUGIN_KEYWORD"), 33);
        EXPECT_EQ(GetShaderKeywordType("_PLUGIN_KEYWORD"), kShaderKeywordUserDefined);

        // The keyword is reserved by name but tested through the set, where SHADOWS_SCREEN is bit
        // 6 of the first word, the value 64.
        GetShaderCompilerExtPluginConfigure().ReserveKeyword("SHADOWS_SCREEN");
        ShaderKeywordSet set;
        ShaderKeywordSetFromString("SHADOWS_SCREEN", set);
        EXPECT_EQ(set.words[0], 1ull << 6);
        EXPECT_TRUE(KeywordSetUsesReservedKeywords(set));
    }
    // The table is gone once the module scope closes, so a pointer taken inside must not be used
    // after it.
    EXPECT_EQ(GetShaderKeywordTable(), nullptr);
}
}
