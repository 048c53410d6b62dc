/*
 * Checks how a pass turns its state values into device state objects, how these results are cached
 * per key, and when a pass counts as supported. A state value is either a fixed number or the name
 * of a property looked up in the material and then in a context sheet. Resolving converts and
 * clamps the numbers and asks the device for blend, depth, raster and stencil objects, whose
 * sourceState the tests read back. The key under which a result is cached is a hash of the named
 * values. The support tests change shared device capabilities and restore them afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <xxhash.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

namespace orvan::test
{
inline namespace pass_render_state_tests
{
// The empty name marks the number as the value itself, so no sheet is consulted.
ShaderFloatValue Fixed(float value)
{
    return ShaderFloatValue{value, {}};
}

// Asking twice for the same text gives the same index while the registry scope lives, which lets
// the tests compare indices from separate calls.
FastPropertyName StateName(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}

ShaderFloatValue Named(const char* text)
{
    return ShaderFloatValue{0.0f, StateName(text)};
}

// Surroundings for the state tests: an empty material, a name registry and a fake device that
// records its calls.
class PassRenderStates : public testing::Test
{
protected:
    // Resolves with the material and no context. The returned entry refers to state objects made
    // by the fixture's device, so it is to be read only within the test.
    RenderStateCacheEntry Resolve(const PassState& state)
    {
        RenderStateCacheEntry entry;
        state.ResolveRenderState(m_Scope.Device(), &m_Material, nullptr, entry);
        return entry;
    }

    PropertyNameRegistryScope m_Names;
    ShaderTestDeviceScope m_Scope{ApiKindGLES3};
    ShaderPropertySheet m_Material{kMemShader};
};
}

// A fresh PassState holds zeros, which are not the device defaults. The fields set here are those
// where the two differ, such as a color mask of 15 or cull mode 2.
TEST_F(PassRenderStates, DefaultValuesGiveTheDeviceDefaultsApartFromWhatTheZeroValuesSay)
{
    PassState state;
    state.blend[0].srcBlend = Fixed(1);
    state.blend[0].srcBlendAlpha = Fixed(1);
    state.blend[0].colorMask = Fixed(15);
    state.depthWrite = Fixed(1);
    state.depthTest = Fixed(2);
    state.culling = Fixed(2);
    const RenderStateCacheEntry entry = Resolve(state);
    EXPECT_TRUE(GfxStateEqual(entry.blend->sourceState, GfxBlendState{}));
    EXPECT_TRUE(GfxStateEqual(entry.depth->sourceState, GfxDepthState{1, 2}));
    EXPECT_TRUE(GfxStateEqual(entry.raster->sourceState, GfxRasterState{}));
    EXPECT_TRUE(GfxStateEqual(entry.stencil->sourceState, GfxStencilState{}));
    // Resolving makes one object of each kind, in this order.
    EXPECT_EQ(m_Scope.Device().Calls(),
        (std::vector<std::string>{"MakeBlendStateObject()", "MakeDepthStateObject()", "MakeRasterStateObject()", "MakeStencilStateObject()"}));
}

// Values are clamped to their field's range, and fractions are cut towards zero: a depth bias of
// -7.9 becomes -7. The color mask is clamped too, so 20 gives 15, where masking the low four bits
// would give 4. The stencil masks instead keep their low eight bits: 300 - 256 = 44, and -1
// becomes 255.
TEST_F(PassRenderStates, ValuesAreClampedAndMasksKeepTheirLowEightBits)
{
    PassState state;
    state.blend[0].srcBlend = Fixed(-3);
    state.blend[0].destBlend = Fixed(11.9f);
    state.blend[0].blendOp = Fixed(40);
    state.blend[0].colorMask = Fixed(20);
    // A switch is on for a value that is not zero, tested before the fraction is cut, so 0.25
    // gives 1.
    state.alphaToMask = Fixed(0.25f);
    state.depthTest = Fixed(12);
    state.culling = Fixed(-1);
    state.depthBias = Fixed(-7.9f);
    state.slopeDepthBias = Fixed(2.5f);
    state.depthClip = Fixed(4);
    state.stencilReadMask = Fixed(300);
    state.stencilWriteMask = Fixed(-1);
    // The order is comparison, pass, fail, depth fail. The results are 8, 7, 0 and 3: two upper
    // limits, a lower limit and a cut fraction.
    state.stencil[kStencilFrontFaces] = StencilOpsValues{Fixed(9), Fixed(8), Fixed(-2), Fixed(3.7f)};
    const RenderStateCacheEntry entry = Resolve(state);
    const GfxRenderTargetBlend& target = entry.blend->sourceState.renderTarget[0];
    EXPECT_EQ(target.srcBlend, 0);
    EXPECT_EQ(target.dstBlend, 10);
    EXPECT_EQ(target.blendOp, 35);
    EXPECT_EQ(target.writeMask, 15);
    EXPECT_EQ(entry.blend->sourceState.alphaToMask, 1);
    EXPECT_EQ(entry.depth->sourceState.depthFunc, 8);
    EXPECT_EQ(entry.raster->sourceState.cullMode, 0);
    EXPECT_EQ(entry.raster->sourceState.depthBias, -7);
    EXPECT_EQ(entry.raster->sourceState.slopeScaledDepthBias, 2.5f);
    EXPECT_EQ(entry.raster->sourceState.depthClip, 1);
    const GfxStencilState& stencil = entry.stencil->sourceState;
    EXPECT_EQ(stencil.readMask, 44);
    EXPECT_EQ(stencil.writeMask, 255);
    EXPECT_EQ(stencil.stencilEnable, 1);
    EXPECT_EQ(stencil.stencilFuncFront, 8);
    EXPECT_EQ(stencil.stencilPassOpFront, 7);
    EXPECT_EQ(stencil.stencilFailOpFront, 0);
    EXPECT_EQ(stencil.stencilZFailOpFront, 3);
}

// The three blocks use different comparisons so that the result tells which one was taken: 3 for
// both faces, 4 for front, 5 for back.
TEST_F(PassRenderStates, TheBothFacesBlockServesTheFacesTheCullModeKeeps)
{
    const StencilOpsValues both{Fixed(3), Fixed(2), Fixed(0), Fixed(0)};
    const StencilOpsValues front{Fixed(4), Fixed(1), Fixed(0), Fixed(0)};
    const StencilOpsValues back{Fixed(5), Fixed(6), Fixed(0), Fixed(0)};
    struct Case
    {
        float cull;
        bool bothGiven;
        int frontFunc;
        int backFunc;
    };
    // With cull 0 both faces are kept and the shared block serves both. With cull 1 it serves only
    // the back and with cull 2 only the front, and the culled face uses its own block. If the
    // shared block is empty, each face uses its own.
    const Case cases[] = {
        {0, true, 3, 3},
        {1, true, 4, 3},
        {2, true, 3, 5},
        {2, false, 4, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cull " << c.cull << " both " << c.bothGiven);
        PassState state;
        state.culling = Fixed(c.cull);
        if (c.bothGiven)
            state.stencil[kStencilBothFaces] = both;
        state.stencil[kStencilFrontFaces] = front;
        state.stencil[kStencilBackFaces] = back;
        // The reference is used after the temporary entry is gone, so it has to point into the
        // device's state object and not into the entry.
        const GfxStencilState& stencil = Resolve(state).stencil->sourceState;
        EXPECT_EQ(stencil.stencilEnable, 1);
        EXPECT_EQ(stencil.stencilFuncFront, c.frontFunc);
        EXPECT_EQ(stencil.stencilFuncBack, c.backFunc);
    }
}

TEST_F(PassRenderStates, EmptyStencilBlocksLeaveTheTestOff)
{
    PassState state;
    // Comparison 8 always passes and the operations are all zero, so this block has no effect and
    // counts as empty.
    state.stencil[kStencilBackFaces] = StencilOpsValues{Fixed(8), Fixed(0), Fixed(0), Fixed(0)};
    EXPECT_EQ(Resolve(state).stencil->sourceState.stencilEnable, 0);
    // A referenced comparison is not an empty block, even while it resolves to always.
    m_Material.SetFloat(StateName("_Comp"), 8.0f);
    state.stencil[kStencilBackFaces].comparison = Named("_Comp");
    const GfxStencilState& stencil = Resolve(state).stencil->sourceState;
    EXPECT_EQ(stencil.stencilEnable, 1);
    EXPECT_EQ(stencil.stencilFuncBack, 8);
}

// _Src is in both sheets and the material's 5 beats the context's 2. _Dst is only in the context
// and gives 10. _Missing is in neither and gives 0, which here turns off all color writes.
TEST_F(PassRenderStates, ReferencedValuesComeFromTheMaterialThenTheContextElseZero)
{
    ShaderPropertySheet context(kMemShader);
    m_Material.SetFloat(StateName("_Src"), 5.0f);
    context.SetFloat(StateName("_Src"), 2.0f);
    context.SetFloat(StateName("_Dst"), 10.0f);
    PassState state;
    state.blend[0].srcBlend = Named("_Src");
    state.blend[0].destBlend = Named("_Dst");
    state.blend[0].colorMask = Named("_Missing");
    RenderStateCacheEntry entry;
    state.ResolveRenderState(m_Scope.Device(), &m_Material, &context, entry);
    EXPECT_EQ(entry.blend->sourceState.renderTarget[0].srcBlend, 5);
    EXPECT_EQ(entry.blend->sourceState.renderTarget[0].dstBlend, 10);
    EXPECT_EQ(entry.blend->sourceState.renderTarget[0].writeMask, 0);
}

// Each target gets its own index as source factor, so a target that merely repeated target 0 would
// be noticed.
TEST_F(PassRenderStates, SeparateBlendResolvesEveryTarget)
{
    PassState state;
    state.separateBlend = true;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        state.blend[i].srcBlend = Fixed(float(i));
    const GfxBlendState& blend = Resolve(state).blend->sourceState;
    EXPECT_EQ(blend.separateMRTBlend, 1);
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        EXPECT_EQ(blend.renderTarget[i].srcBlend, i);
}

TEST_F(PassRenderStates, EntriesAreAddedOncePerKeyAndUnknownKeysUseEntryZero)
{
    PassState state;
    // The fallback to entry zero needs an entry to fall back to: with an empty cache the result is
    // null.
    EXPECT_EQ(state.FindRenderState(0), nullptr);
    state.depthTest = Named("_ZTest");
    m_Material.SetFloat(StateName("_ZTest"), 3.0f);
    // Key 0 is resolved without a material, so _ZTest reads as 0. The second call finds the key,
    // returns false and keeps that entry, even though it passes a material with another value. A
    // caller must therefore use a new key whenever the values change.
    EXPECT_TRUE(state.FindOrAddRenderState(0, nullptr, nullptr));
    EXPECT_FALSE(state.FindOrAddRenderState(0, &m_Material, nullptr));
    EXPECT_TRUE(state.FindOrAddRenderState(77, &m_Material, nullptr));
    ASSERT_EQ(state.GetRenderStates().size(), 2u);
    EXPECT_EQ(state.FindRenderState(77)->depth->sourceState.depthFunc, 3);
    // Key 5 was never added, so the entry with key 0 answers, with its depth function of 0.
    EXPECT_EQ(state.FindRenderState(5)->depth->sourceState.depthFunc, 0);
    EXPECT_EQ(state.FindRenderState(5)->key, 0);
}

// Gathers the names a state depends on, once each, and notes whether one of them lacks a default.
TEST_F(PassRenderStates, CollectedNamesSkipFixedAndBuiltInValuesAndNoteUndeclaredOnes)
{
    ShaderPropertySheet defaults(kMemShader);
    defaults.SetFloat(StateName("_Cull"), 0.0f);
    PassState state;
    state.culling = Named("_Cull");
    state.depthTest = Named("_Cull");
    // Separate blending is off, so only target 0 is looked at and this name is left out.
    state.blend[1].srcBlend = Named("_UnusedTarget");
    // The stencil reference is not collected either, and though _Ref has no default it does not
    // count as undeclared.
    state.stencilRef = Named("_Ref");
    state.depthWrite = ShaderFloatValue{0.0f, FastPropertyName{int32_t(0x40000001)}};
    dynamic_array<int32_t> shaderNames(kMemDynamicArray);
    state.CollectStatePropertyNames(&defaults, shaderNames);
    EXPECT_EQ(std::vector<int32_t>(state.GetStatePropertyNames().begin(), state.GetStatePropertyNames().end()),
        std::vector<int32_t>{StateName("_Cull").index});
    EXPECT_FALSE(state.RefersToUndeclaredProperty());

    state.stencil[kStencilBothFaces].pass = Named("_Pass");
    // The shader's list is passed in again and only added to: _Cull is not repeated, and _Pass
    // follows it.
    state.CollectStatePropertyNames(&defaults, shaderNames);
    EXPECT_TRUE(state.RefersToUndeclaredProperty());
    EXPECT_EQ(std::vector<int32_t>(shaderNames.begin(), shaderNames.end()),
        (std::vector<int32_t>{StateName("_Cull").index, StateName("_Pass").index}));
}

// No names give key 0, the key of the entry used as fallback. Otherwise the values are laid out as
// floats in the order of the names and hashed as one block with a fixed seed. _B is not set at
// first and goes in as 0.0, so the list's length always counts.
TEST_F(PassRenderStates, TheKeyHashesTheRawBitsOfEachNamedValue)
{
    dynamic_array<int32_t> names(kMemDynamicArray);
    EXPECT_EQ(ComputeRenderStateKey(names, &m_Material, nullptr), 0);
    names.push_back(StateName("_A").index);
    names.push_back(StateName("_B").index);
    m_Material.SetFloat(StateName("_A"), 1.5f);
    const float values[2] = {1.5f, 0.0f};
    EXPECT_EQ(ComputeRenderStateKey(names, &m_Material, nullptr), int32_t(XXH32(values, sizeof(values), 0x8f37154b)));
    const int32_t before = ComputeRenderStateKey(names, &m_Material, nullptr);
    m_Material.SetFloat(StateName("_B"), 2.0f);
    EXPECT_NE(ComputeRenderStateKey(names, &m_Material, nullptr), before);
}

TEST_F(PassRenderStates, KeysOfUpTo499NamesAllocateNothingAndLongerListsStillHashEveryValue)
{
    dynamic_array<int32_t> names(kMemDynamicArray);
    for (int i = 0; i < 500; ++i)
        names.push_back(StateName(("_Key" + std::to_string(i)).c_str()).index);
    // Only the last of the 500 values is not zero, so a hash that stopped after 499 would not
    // match the expected one.
    m_Material.SetFloat(FastPropertyName{names[499]}, 1.0f);
    // Filled before the counter starts, so the list's own allocation is not counted.
    dynamic_array<int32_t> short499(kMemDynamicArray);
    short499.assign(names.begin(), names.begin() + 499);
    {
        AllocationCounter counter;
        ComputeRenderStateKey(short499, &m_Material, nullptr);
        EXPECT_EQ(counter.Allocations(), 0);
    }
    std::vector<float> values(500, 0.0f);
    values[499] = 1.0f;
    EXPECT_EQ(ComputeRenderStateKey(names, &m_Material, nullptr), int32_t(XXH32(values.data(), values.size() * 4, 0x8f37154b)));
}

inline namespace pass_render_state_tests
{
// Surroundings for the support tests. The module scope comes first, so the tags are available
// until after the device is gone.
class PassSupport : public testing::Test
{
protected:
    KestrandModuleScope m_Module;
    ShaderTestDeviceScope m_Scope{ApiKindGLES3};
};

ShaderTagID TagID(const char* text)
{
    return GetShaderTagID(text);
}
}

TEST_F(PassSupport, LightModeAndOptionsComeFromTheTags)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> tags;
        int32_t lightMode;
        uint32_t options;
    };
    // Tag names and values match in either case, as "LIGHTMODE" with "shadowcaster" shows. A light
    // mode that is not known gives 13, while no tag at all gives 0. Options are bits:
    // SoftVegetation is 1 and OnlyDirectional is 2, so both together give 3. RequireOptions is
    // searched word by word, and the words x and y are ignored.
    const Case cases[] = {
        {{}, 0, 0},
        {{{"LightMode", "ForwardBase"}}, 4, 0},
        {{{"LIGHTMODE", "shadowcaster"}}, 8, 0},
        {{{"LightMode", "Fancy"}}, 13, 0},
        {{{"LightMode", "SRPDefaultUnlit"}}, 14, 0},
        {{{"PassFlags", "onlydirectional"}}, 0, 2},
        {{{"RequireOptions", "x SoftVegetation y"}, {"PassFlags", "OnlyDirectional"}}, 0, 3},
    };
    for (const Case& c : cases)
    {
        Pass pass(kPassKindNormal);
        for (const auto& [name, value] : c.tags)
            pass.tags[TagID(name)] = TagID(value);
        pass.ComputeLightModeAndOptions();
        EXPECT_EQ(pass.state.lightMode, c.lightMode) << (c.tags.empty() ? "" : c.tags[0].second);
        EXPECT_EQ(pass.options, c.options);
    }
}

TEST_F(PassSupport, PassesWithoutAStageProgramAreUnsupportedWithAConsoleLine)
{
    Pass pass(kPassKindNormal);
    pass.name = "Main";
    LogCapture log;
    EXPECT_FALSE(pass.IsSupported("Test/Shader"));
    EXPECT_EQ(log.ConsoleText(), "WARNING: Shader Unsupported: 'Test/Shader' - Pass 'Main' has no vertex shader\n");
    EXPECT_EQ(log.Count(), 0u);

    // A pass that is never executed needs no programs, so the same pass now passes the check.
    pass.state.lightMode = kLightModeNeverExecuted;
    EXPECT_TRUE(pass.IsSupported("Test/Shader"));
    Pass unsupported(kPassKindUnsupported);
    EXPECT_FALSE(unsupported.IsSupported("Test/Shader"));
}

// The same grab pass is checked twice, so the answer follows the current capability and is not
// remembered from the first call.
TEST_F(PassSupport, GrabPassesNeedNonPowerOfTwoRenderTextures)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t saved = caps.npotRenderTextureSupport;
    Pass grab(kPassKindGrab);
    caps.npotRenderTextureSupport = 0;
    EXPECT_FALSE(grab.IsSupported("Test/Shader"));
    caps.npotRenderTextureSupport = 1;
    EXPECT_TRUE(grab.IsSupported("Test/Shader"));
    caps.npotRenderTextureSupport = saved;
}

TEST_F(PassSupport, BlendOperationsNeedTheirCapabilities)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedMinMax = caps.hasBlendMinMax;
    const bool savedLogic = caps.hasBlendLogicOps;
    const bool savedAdvanced = caps.hasBlendAdvanced;
    const bool savedSeparate = caps.hasSeparateTargetBlend;
    struct Case
    {
        float op;
        float opAlpha;
        bool minMax;
        bool logic;
        bool advanced;
        bool supported;
    };
    // Operations 3 and 4 need min/max support, 5 and 20 need logic operations, and 21 and 22 need
    // advanced blending. Color and alpha are checked separately, so 0/4 fails without min/max. An
    // advanced operation must also be the same in both: 21/0 and 0/22 fail with every capability
    // present, while 20/0 may differ.
    const Case cases[] = {
        {0, 0, false, false, false, true},
        {3, 0, false, true, true, false},
        {0, 4, false, true, true, false},
        {4, 4, true, false, false, true},
        {5, 5, true, false, true, false},
        {20, 0, true, true, false, true},
        {21, 21, true, true, true, true},
        {21, 21, true, true, false, false},
        {21, 0, true, true, true, false},
        {0, 22, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.op << "/" << c.opAlpha);
        caps.hasBlendMinMax = c.minMax;
        caps.hasBlendLogicOps = c.logic;
        caps.hasBlendAdvanced = c.advanced;
        PassState state;
        state.blend[0].blendOp = Fixed(c.op);
        state.blend[0].blendOpAlpha = Fixed(c.opAlpha);
        state.FindOrAddRenderState(0, nullptr, nullptr);
        EXPECT_EQ(state.CheckBlendSupport(), c.supported);
    }
    // The state's operations are all 0, which need no capability, so separate target blending
    // alone decides the result.
    caps.hasSeparateTargetBlend = false;
    PassState separate;
    separate.separateBlend = true;
    separate.FindOrAddRenderState(0, nullptr, nullptr);
    EXPECT_FALSE(separate.CheckBlendSupport());
    caps.hasBlendMinMax = savedMinMax;
    caps.hasBlendLogicOps = savedLogic;
    caps.hasBlendAdvanced = savedAdvanced;
    caps.hasSeparateTargetBlend = savedSeparate;
}
}
