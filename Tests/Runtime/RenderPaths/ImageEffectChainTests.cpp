// The image-effect chain on the recording device: effects read the previous result and write "ImageEffects
// Temp" temporaries that go back to the pool as soon as the next effect consumed them; an in-place chain is
// copied back; an after-scale effect that comes first reads a copy; high dynamic range holds until an effect
// says it leaves it; an effect disabled or destroyed by an earlier one is skipped; nothing runs while the
// device cannot run image effects.
#include "Runtime/RenderPaths/ImageEffectChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Cameras/FlareLayer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// What an effect saw when it was called. Temporaries return to the pool while the chain is still
// running, so anything that could change afterwards is copied here, and the texture pointers serve
// mainly to compare identity.
struct ChainCall
{
    Behaviour* component;
    RenderTexture* source;
    RenderTexture* destination;
    int32_t sourceFormat;
    // Draw calls the device had recorded when the effect started. This tells a copy made before
    // the effect (1) from a copy back made after it (0).
    size_t drawsBefore;
};
// The callbacks receive no pointer to the test, so the record is shared by the whole file. SetUp
// clears it, and tests that run several chains in a loop clear it in each round.
std::vector<ChainCall>& ChainCalls()
{
    static std::vector<ChainCall> calls;
    return calls;
}
// Both values steer SilenceVictim. SetUp resets only the pointer; the flag has no effect while the
// pointer is null.
Behaviour* s_ChainVictim = nullptr;
bool s_ChainDestroysVictim = false;

orvan::test::RecordingGfxDevice& ChainDevice()
{
    return static_cast<orvan::test::RecordingGfxDevice&>(GetGfxDeviceInstance());
}

void RecordChainCall(Behaviour& component, RenderTexture* source, RenderTexture* destination)
{
    // A null source is recorded as format -1 rather than dereferenced.
    ChainCalls().push_back({&component, source, destination, source != nullptr ? source->GetDesc().colorFormat : -1,
        ChainDevice().CountOf("DrawGeometry")});
}

// Disables (or destroys) the victim before it runs.
void SilenceVictim(Behaviour& component, RenderTexture* source, RenderTexture* destination)
{
    // The call is recorded first, so the silencing effect itself appears in the list even when
    // there is no victim.
    RecordChainCall(component, source, destination);
    if (s_ChainVictim == nullptr)
        return;
    if (s_ChainDestroysVictim)
    {
        DestroyObjectImmediately(s_ChainVictim);
        // With the pointer cleared, a later call does not touch the destroyed component again.
        s_ChainVictim = nullptr;
    }
    else
    {
        s_ChainVictim->SetEnabledInternal(false);
    }
}

class ImageEffectChainTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ChainCalls().clear();
        s_ChainVictim = nullptr;
        ForgetBlitMaterials();
        // The capabilities are global and changed below, so the old values are kept for TearDown
        // to put back.
        savedCapsValue = GetGraphicsCaps().imageEffectsSupported;
        std::copy(std::begin(GetGraphicsCaps().formatUsage), std::end(GetGraphicsCaps().formatUsage), savedUsage);
        GetGraphicsCaps().imageEffectsSupported = 1;
        // Every format renders: the chain's temporaries are made on the device.
        for (uint32_t& usage : GetGraphicsCaps().formatUsage)
            usage = 0xFFFFFFFFu;
        copyShader = shaders.Load(orvan::test::MaterialTestShaderBytes("Hidden/BlitCopy", false));
        ASSERT_NE(copyShader, nullptr);
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        mapper->AddShader(copyShader->GetInstanceID(), core::string("Hidden/BlitCopy"));
        mapper->RebuildNameIndex();
        savedPool = GetRenderBufferManagerPointer();
        // The chain takes its temporaries from the global pool. With the fixture's own pool in
        // that place, the in-use count covers nothing but this test's textures.
        SetRenderBufferManager(&pool);
        source = MakeTarget(0);
        destination = MakeTarget(0);
        // Any enabled behaviour can stand in for an effect here, since the work is done by the
        // callback of the list entry and not by the component.
        for (FlareLayer*& component : components)
        {
            component = CreateObject<FlareLayer>();
            component->SetEnabledInternal(true);
        }
    }
    void TearDown() override
    {
        // A component may have been destroyed during the test, so only those still registered as
        // live are destroyed here.
        for (FlareLayer* component : components)
            if (FindLiveObject(component->GetInstanceID()) != nullptr)
                DestroyObjectImmediately(component);
        DeleteObject(source);
        DeleteObject(destination);
        pool.Cleanup();
        // The pool is a member of the fixture, so the global pointer must stop referring to it
        // before the fixture goes away.
        SetRenderBufferManager(savedPool);
        ForgetBlitMaterials();
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        GetGraphicsCaps().imageEffectsSupported = savedCapsValue;
        std::copy(std::begin(savedUsage), std::end(savedUsage), GetGraphicsCaps().formatUsage);
    }
    RenderTexture* MakeTarget(int32_t colorFormat)
    {
        RenderTexture* texture = CreateObject<RenderTexture>();
        texture->AwakeAfterLoad(kDidLoadFromDisk);
        texture->SetWidth(8);
        texture->SetHeight(4);
        texture->SetColorFormat(colorFormat);
        return texture;
    }
    // The entry holds both the component's pointer and its instance ID, read now. The component
    // must therefore be alive when the entry is built, even if it is destroyed before its turn.
    ImageFilter Entry(int component, int32_t kind = kImageFilterDefault, bool toLDR = false, ImageFilterCallback callback = &RecordChainCall)
    {
        ImageFilter filter;
        filter.component = components[size_t(component)];
        filter.componentID = components[size_t(component)]->GetInstanceID();
        filter.callback = callback;
        filter.kind = kind;
        filter.transformsToLDR = toLDR;
        return filter;
    }
    void Run(RenderTexture* from, RenderTexture* to, std::initializer_list<ImageFilter> entries)
    {
        dynamic_array<ImageFilter> list(kMemTempAlloc);
        for (const ImageFilter& entry : entries)
            list.push_back(entry);
        // Draw counts start at zero for each chain, so they cover the latest run only. The
        // recorded effect calls are not cleared here and add up over several runs.
        ChainDevice().ClearCalls();
        RunImageFilterChain(passContext, from, to, list);
    }

    orvan::test::MaterialShaderScope shaders;
    Shader* copyShader = nullptr;
    GameManager* previousMapper = nullptr;
    ScriptMapper* mapper = nullptr;
    RenderBufferManager pool;
    RenderBufferManager* savedPool = nullptr;
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    FlareLayer* components[3] = {};
    ShaderPassContext passContext;
    int32_t savedCapsValue = 0;
    uint32_t savedUsage[kGraphicsFormatCount] = {};
};

TEST_F(ImageEffectChainTest, EachEffectReadsThePreviousResultAndTheTemporariesGoBack)
{
    orvan::test::LogCapture log;
    Run(source, destination, {Entry(0), Entry(1), Entry(2)});
    EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    ASSERT_EQ(ChainCalls().size(), 3u);
    EXPECT_EQ(ChainCalls()[0].source, source);
    EXPECT_EQ(ChainCalls()[2].destination, destination);
    // Three effects need two temporaries: what effect 0 writes is what effect 1 reads, and what
    // effect 1 writes is what effect 2 reads. The last effect writes straight to the destination.
    for (size_t i = 0; i < 2; ++i)
    {
        RenderTexture* temp = ChainCalls()[i].destination;
        ASSERT_NE(temp, nullptr);
        EXPECT_NE(temp, source);
        EXPECT_NE(temp, destination);
        EXPECT_STREQ(temp->GetName(), "ImageEffects Temp");
        EXPECT_EQ(ChainCalls()[i + 1].source, temp);
    }
    // Nothing drawn by the chain itself, and no temporary kept.
    EXPECT_EQ(ChainDevice().CountOf("DrawGeometry"), 0u);
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
}

TEST_F(ImageEffectChainTest, AnInPlaceChainDrawsIntoATemporaryAndIsCopiedBack)
{
    Run(source, source, {Entry(0)});
    ASSERT_EQ(ChainCalls().size(), 1u);
    EXPECT_EQ(ChainCalls()[0].source, source);
    ASSERT_NE(ChainCalls()[0].destination, nullptr);
    // An effect cannot read and write the same texture, so its output must be another one, and the
    // single draw counted below is the copy that brings the result back.
    EXPECT_NE(ChainCalls()[0].destination, source);
    // The copy back comes after the effect.
    EXPECT_EQ(ChainCalls()[0].drawsBefore, 0u);
    EXPECT_EQ(ChainDevice().CountOf("DrawGeometry"), 1u);
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
}

TEST_F(ImageEffectChainTest, AnAfterScaleEffectThatComesFirstReadsACopyOfTheSource)
{
    struct Case
    {
        const char* name;
        bool inPlace;
        int entries;
        // Whether the first effect reads a copy instead of the source itself. Of the three cases,
        // only the lone effect working in place reads the source directly.
        bool copied;
    } cases[] = {
        {"alone, into another target", false, 1, true},
        {"alone, in place", true, 1, false},
        {"first of two, in place", true, 2, true},
    };
    for (const Case& c : cases)
    {
        ChainCalls().clear();
        RenderTexture* to = c.inPlace ? source : destination;
        if (c.entries == 1)
            Run(source, to, {Entry(0, kImageFilterAfterScale)});
        else
            Run(source, to, {Entry(0, kImageFilterAfterScale), Entry(1)});
        ASSERT_EQ(ChainCalls().size(), size_t(c.entries)) << c.name;
        EXPECT_EQ(ChainCalls()[0].source != source, c.copied) << c.name;
        // Only draws made before the effect count here, so a copy back at the end of an in-place
        // chain does not disturb the check.
        EXPECT_EQ(ChainCalls()[0].drawsBefore, c.copied ? 1u : 0u) << c.name;
        EXPECT_EQ(pool.GetInUseTextureCount(), 0u) << c.name;
    }
}

TEST_F(ImageEffectChainTest, HighDynamicRangeHoldsUntilAnEffectLeavesIt)
{
    // A half-float source makes the chain start in high dynamic range; the fixture's own targets
    // use another format. This one is not known to TearDown, so the test deletes it.
    RenderTexture* hdrSource = MakeTarget(kRTFormatARGBHalf);
    Run(hdrSource, destination, {Entry(0), Entry(1, kImageFilterDefault, true), Entry(2)});
    ASSERT_EQ(ChainCalls().size(), 3u);
    // The flag on effect 1 changes what it writes, not what it reads: its input is still the
    // high-range temporary from effect 0, and effect 2 is the first to read the default format.
    EXPECT_EQ(ChainCalls()[1].sourceFormat, kRTFormatDefaultHDR);
    EXPECT_EQ(ChainCalls()[2].sourceFormat, kRTFormatDefault);
    DeleteObject(hdrSource);
}

TEST_F(ImageEffectChainTest, AnEffectSilencedByAnEarlierOneIsSkipped)
{
    for (bool destroy : {false, true})
    {
        ChainCalls().clear();
        // The first round leaves the component disabled, so it is enabled again before the second
        // round destroys it.
        components[1]->SetEnabledInternal(true);
        s_ChainVictim = components[1];
        s_ChainDestroysVictim = destroy;
        const ImageFilter victim = Entry(1);
        Run(source, destination, {Entry(0, kImageFilterDefault, false, &SilenceVictim), victim, Entry(2)});
        // The victim is in the list when the chain starts, so the check for a live, enabled
        // component has to come just before each effect. Checking once up front would give 3 calls
        // instead of 2.
        ASSERT_EQ(ChainCalls().size(), 2u) << destroy;
        EXPECT_EQ(ChainCalls()[0].component, components[0]);
        EXPECT_EQ(ChainCalls()[1].component, components[2]);
        EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
        // The slot needs a live component again, because TearDown reads the instance ID of each
        // one.
        if (destroy)
            components[1] = CreateObject<FlareLayer>();
    }
}

TEST_F(ImageEffectChainTest, NothingRunsWhileTheDeviceCannotRunImageEffects)
{
    GetGraphicsCaps().imageEffectsSupported = 0;
    Run(source, destination, {Entry(0)});
    // An empty chain normally copies its source to the destination. Without image effects even
    // this copy is left out, and the draw count below belongs to this run alone.
    Run(source, destination, {});
    EXPECT_TRUE(ChainCalls().empty());
    EXPECT_EQ(ChainDevice().CountOf("DrawGeometry"), 0u);
}
}

TEST_F(ImageEffectChainTest, ATargetWithSeveralSamplesIsMarkedBeforeAnEffectWritesIt)
{
    struct Case
    {
        const char* name;
        int32_t samples;
        int effects;
        // Expected marks on the target. Two effects still give one, because only the second writes
        // to the target with several samples.
        size_t colorMarks;
    };
    const Case cases[] = {
        {"one effect into four samples", 4, 1, 1},
        {"the empty chain's copy into four samples", 4, 0, 1},
        {"two effects into four samples (the temporary between has one sample)", 4, 2, 1},
        {"one effect into one sample", 1, 1, 0},
    };
    // The fixture does not save this capability, so the test does so itself.
    const bool savedMultisample = GetGraphicsCaps().hasMultisample;
    GetGraphicsCaps().hasMultisample = true;
    for (const Case& c : cases)
    {
        RenderTexture* target = MakeTarget(0);
        target->SetAntiAliasing(c.samples);
        ChainCalls().clear();
        if (c.effects == 0)
            Run(source, target, {});
        else if (c.effects == 1)
            Run(source, target, {Entry(0)});
        else
            Run(source, target, {Entry(0), Entry(1)});
        EXPECT_EQ(ChainDevice().CountOf("SetResolveFlags(color,4)"), c.colorMarks) << c.name;
        // A target without a depth surface has nothing to mark, so the expected depth count is
        // then zero.
        EXPECT_EQ(ChainDevice().CountOf("SetResolveFlags(depth,4)"), target->GetDepthSurface() != nullptr ? c.colorMarks : 0u) << c.name;
        DeleteObject(target);
    }
    // The checks in the loop do not end the test when they fail, so this line is reached and later
    // tests get the old capability back.
    GetGraphicsCaps().hasMultisample = savedMultisample;
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
}
