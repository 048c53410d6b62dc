/*
 * Checks the helpers that turn light, lightmap and shader state into keyword bits, built-in
 * texture bindings and a sub-shader index. The tests fill plain structures by hand, call one
 * helper and compare what it wrote or returned, so they create no graphics device. The
 * table-driven ones build fresh keyword sets for every row, which keeps one row from influencing
 * the next. Some sets are seeded with bits beforehand, or reused for a second call, to show that a
 * helper also switches off what no longer applies.
 */
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(LightingStateHelpers, AWrongDimensionIsReportedAndStaysBound)
{
    BuiltinShaderParams builtins;
    // The slot is a reference into the parameter block, so the expected dimension set here is what
    // the following calls are checked against.
    BuiltinTextureSlot& slot = GetBuiltinTextureSlot(builtins, GetLightingBuiltins().lightmap);
    slot.expectedDimension = kTexDim2D;
    {
        orvan::test::LogCapture log;
        SetBuiltinTextureSlot(slot, 12, kTexDimCUBE, 3, 1, "orvan_Lightmap");
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Messages()[0], "Error assigning cubemap texture to 2D texture property 'orvan_Lightmap': Dimensions must match");
    }
    // The mismatch is only reported: the cube texture and its sampler values are stored all the
    // same.
    EXPECT_EQ(slot.textureID, 12);
    EXPECT_EQ(slot.dimension, kTexDimCUBE);
    EXPECT_EQ(slot.samplerValue, 3);
    EXPECT_EQ(slot.flag, 1);
    {
        orvan::test::LogCapture log;
        // Texture 0 with dimension 0 does not match the expected 2D either, yet it must pass
        // silently. The second call does match, so neither adds a message to this fresh capture.
        SetBuiltinTextureSlot(slot, 0, 0, 0, 2, "orvan_Lightmap");
        SetBuiltinTextureSlot(slot, 5, kTexDim2D, 0, 0, "orvan_Lightmap");
        EXPECT_EQ(log.Count(), 0u);
    }
    // The index is the dimension value, so 4 gives "cubemap". Both 7, just past the last name, and
    // -1 must fall back to "Invalid" instead of reading outside the names.
    const char* names[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray", "Invalid"};
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(GetTextureDimensionName(i), names[i]);
    EXPECT_STREQ(GetTextureDimensionName(-1), "Invalid");
}

TEST(LightingStateHelpers, LightmapIndicesSetKeywordsAndBindings)
{
    // The tens digit tells the entries apart and the units digit tells the textures within an
    // entry, so a bound 61 can only be the first texture of the last dynamic entry.
    const LightmapTextureEntry baked[2] = {{11, 12, 13}, {21, 22, 23}};
    const LightmapTextureEntry dynamic[4] = {{31, 32, 0}, {41, 42, 0}, {51, 52, 0}, {61, 62, 0}};
    LightmapTextureData data;
    data.lightmapsMode = 1;
    data.baked = baked;
    data.bakedCount = 2;
    data.dynamic = dynamic;
    data.dynamicCount = 4;
    const LightingBuiltins& b = GetLightingBuiltins();
    struct Case
    {
        uint16_t s, d;
        int secondMode;
        bool lightmap, dynamicOn, directional;
        uint32_t boundLightmap, boundDynamic;
    };
    // Static index 0xFFFE and dynamic index 0xFFFF or 0xFFFE leave their keyword off and bind 0.
    // The first row therefore binds only dynamic entry 3, texture 61. The third binds baked entry
    // 1, texture 21, and its second mode of 2 drops the directional keyword, as does having no
    // lightmap at all in the last row.
    const Case cases[] = {
        {0xFFFE, 3, 0, false, true, true, 0, 61},
        {2, 0xFFFF, 0, true, false, true, 0, 0},     // one past the entries: texture 0, keyword on
        {1, 0xFFFF, 2, true, false, false, 21, 0},
        {0xFFFF, 0xFFFE, 0, false, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        BuiltinShaderParams builtins;
        ShaderKeywordSet keywords{};
        // Switched on beforehand, so the rows that expect it off show that the helper clears it.
        keywords.Enable(kKeywordDirLightmapCombined);
        data.secondMode = c.secondMode;
        BindRendererLightmaps(builtins, data, {c.s, c.d}, keywords, false);
        EXPECT_EQ(keywords.IsEnabled(kKeywordLightmapOn), c.lightmap) << c.s;
        EXPECT_EQ(keywords.IsEnabled(kKeywordDynamicLightmapOn), c.dynamicOn) << c.s;
        EXPECT_EQ(keywords.IsEnabled(kKeywordDirLightmapCombined), c.directional) << c.s;
        EXPECT_EQ(builtins.texEnvs[b.lightmap][0], c.boundLightmap) << c.s;
        EXPECT_EQ(builtins.texEnvs[b.dynamicLightmap][0], c.boundDynamic) << c.s;
    }
}

TEST(LightingStateHelpers, ShadowMaskSelectorKeywordsAndTexture)
{
    LightSharedSettings* light = CreateLightSharedSettings(kMemRenderer);
    ResetLightSharedSettings(*light);
    const LightingBuiltins& b = GetLightingBuiltins();
    // Each pair is a channel and the component expected to hold 1. Channel 2 gives (0, 0, 1, 0),
    // and -1 gives (1, 0, 0, 0), the same as channel 0.
    const int32_t channels[][2] = {{2, 2}, {-1, 0}, {0, 0}, {3, 3}};
    for (const auto& c : channels)
    {
        BuiltinShaderParams builtins;
        ShaderKeywordSet keywords{};
        light->bakingOutput.occlusionMaskChannel = c[0];
        SetupLightShadowMaskKeywords(builtins, false, *light, keywords);
        const Vector4f v = builtins.vectors[b.occlusionMaskSelector];
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((&v.x)[i], i == c[1] ? 1.0f : 0.0f) << c[0];
    }

    const LightmapTextureEntry baked[1] = {{1, 2, 3}};
    LightmapTextureData data;
    data.baked = baked;
    data.bakedCount = 1;
    light->bakingOutput = {-1, 1, kLightmappingMixed, 2, true};
    BuiltinShaderParams builtins;
    ShaderKeywordSet keywords{};
    // Static index 0 selects the only baked entry, whose third texture, 3, is the shadow mask; the
    // 99 passed last must not be used here.
    SetupLightShadowMask(builtins, *light, data, {0, 0xFFFF}, keywords, true, 99);
    EXPECT_TRUE(keywords.IsEnabled(kKeywordShadowsShadowmask));
    EXPECT_TRUE(keywords.IsEnabled(kKeywordLightmapShadowMixing));
    EXPECT_EQ(builtins.texEnvs[b.shadowMask][0], 3u);
    // Without a static lightmap the light reads white.
    SetupLightShadowMask(builtins, *light, data, {0xFFFF, 0xFFFF}, keywords, true, 99);
    // The keyword set is carried over from the first call, so the helper itself has to turn this
    // off.
    EXPECT_FALSE(keywords.IsEnabled(kKeywordShadowsShadowmask));
    EXPECT_EQ(builtins.texEnvs[b.shadowMask][0], 99u);
    // A realtime light mixes only when its bake class says so.
    light->bakingOutput = LightBakingOutput();
    SetupLightShadowMaskKeywords(builtins, true, *light, keywords);
    EXPECT_FALSE(keywords.IsEnabled(kKeywordLightmapShadowMixing));
    ReleaseLightSharedSettings(light);
}

TEST(LightingStateHelpers, ShadowKeywords)
{
    struct Case
    {
        int32_t type, kind, projection;
        bool screen, soft;
        uint32_t expected;
    };
    const uint32_t depth = 1u << kKeywordShadowsDepth, screen = 1u << kKeywordShadowsScreen, cube = 1u << kKeywordShadowsCube;
    const uint32_t soft = 1u << kKeywordShadowsSoft, split = 1u << kKeywordShadowsSplitSpheres;
    // A row is compared with the whole word. Soft needs kind 2 as well as the flag, so the first
    // row stays hard; screen takes precedence over cube for a point light; and the last row, with
    // kind 0, gets neither soft nor split spheres.
    const Case cases[] = {
        {kLightPoint, 1, 0, true, true, screen},
        {kLightPoint, 2, 0, false, true, cube | soft},
        {kLightDirectional, 2, 1, true, false, screen | split},
        {kLightSpot, 1, 1, false, true, depth},
        {kLightDirectional, 0, 1, false, true, depth},
    };
    for (const Case& c : cases)
    {
        ShaderKeywordSet keywords{};
        // Bits 5 to 9 start set, so a bit left over from earlier state fails the comparison.
        keywords.words[0] = 0x3E0;
        SetShadowKeywords(keywords, c.type, c.kind, c.projection, c.screen, c.soft);
        EXPECT_EQ(keywords.words[0], c.expected) << c.type << " " << c.kind;
    }
}

TEST(LightingStateHelpers, ReplacementSubShaderChoice)
{
    KestrandShader shader;
    KestrandShader replacement;
    const ShaderTagID renderType = 40, opaque = 41, transparent = 42;
    shader.subShaders.push_back(ORVAN_NEW(SubShader, kMemShader));
    shader.subShaders[0]->tags[renderType] = opaque;
    shader.activeSubShader = 0;
    replacement.subShaders.push_back(ORVAN_NEW(SubShader, kMemShader));
    replacement.subShaders.push_back(ORVAN_NEW(SubShader, kMemShader));
    replacement.subShaders[0]->tags[renderType] = transparent;
    replacement.subShaders[1]->tags[renderType] = opaque;

    EXPECT_EQ(SelectReplacementSubShader(shader, nullptr, renderType, 0), 0);
    EXPECT_EQ(SelectReplacementSubShader(shader, &replacement, 0, 0), 0);
    // A value of 0 means the value is looked up in the shader's own active sub-shader: there it is
    // opaque, which the replacement carries at index 1. A nonzero value is used instead, so
    // transparent gives 0, and 44, which no sub-shader carries, gives -1.
    EXPECT_EQ(SelectReplacementSubShader(shader, &replacement, renderType, 0), 1);
    EXPECT_EQ(SelectReplacementSubShader(shader, &replacement, renderType, transparent), 0);
    EXPECT_EQ(SelectReplacementSubShader(shader, &replacement, 43, 0), -1) << "a tag the shader does not carry skips the object";
    EXPECT_EQ(SelectReplacementSubShader(shader, &replacement, renderType, 44), -1);
}
}
