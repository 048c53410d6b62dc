// The rendering hooks the renderer consults by name: the lighting feature answers, the scriptable pipeline's
// life through its asset, and culling-group events and releases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/CullingGroup.h"
#include "Managed/Engine/CoreModule/RenderPipelineHooks.h"
#include "Runtime/Scripting/ManagedInvokers.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Tests/Support/LogCapture.h"

namespace RenderingHooksTestScripts
{
using namespace Managed::OrvanEngine::Experimental::Rendering;
using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::CullingGroup;
using Managed::OrvanEngine::CullingGroupEvent;

// One log shared by the pipelines, assets and listeners below, so a test can check the order of
// calls across different objects and not just that they happened.
std::vector<std::string> gHookCalls;

class RecordingPipeline final : public Managed::System::Object, public IPipeline
{
    ZORBEL_CLASS(RecordingPipeline, Managed::System::Object)
    std::string name;
    // Set by a test to make the manager believe that this pipeline has been disposed.
    bool disposed = false;
    bool get_isDisposed() override { return disposed; }
    void Render(ScriptableRenderContext context, zorbel::Ref<Managed::System::Array<zorbel::Ref<Camera>>> cameras) override
    {
        // Writes the name, the context pointer in decimal and the number of cameras, so "a1 render
        // 64 2" is pipeline a1 with context 0x40 and two cameras. A null camera array is shown as
        // -1, which keeps it apart from an empty one.
        gHookCalls.push_back(name + " render " + std::to_string(context.m_Ptr.value) + " " +
            std::to_string(zorbel::IsNull(cameras) ? -1 : cameras->Length()));
    }
};

class RecordingPipelineAsset final : public Managed::System::Object, public IPipelineAsset
{
    ZORBEL_CLASS(RecordingPipelineAsset, Managed::System::Object)
    std::string name;
    // Counts the pipelines made by this asset and becomes part of their names: asset "a" makes a1,
    // then a2, so the log tells a remade pipeline from a reused one.
    int made = 0;
    // Gives the test a way to reach the newest pipeline, to mark it disposed or to compare it with
    // the current one.
    zorbel::Ref<RecordingPipeline> last;
    void ReleaseCreatedPipelines() override { gHookCalls.push_back(name + " release"); }
    zorbel::Ref<IPipeline> CreatePipeline() override
    {
        last = zorbel::New<RecordingPipeline>();
        last->name = name + std::to_string(++made);
        gHookCalls.push_back("made " + last->name);
        return last;
    }
};

// Hears events; clears the group's handler when told to after a number of them.
class CullingListener final : public Managed::System::Object
{
    ZORBEL_CLASS(CullingListener, Managed::System::Object)
    zorbel::Ref<CullingGroup> group;
    // Counts down by one with each event and acts on reaching zero. The default of -1 moves away
    // from zero, so the handler stays in place; with 2 it is cleared during the second event.
    int clearAfter = -1;
    void OnStateChanged(CullingGroupEvent e)
    {
        // Recorded before the handler is cleared, so the event that triggers the clearing still
        // appears in the log.
        gHookCalls.push_back("event " + std::to_string(e.m_Index) + " " + std::to_string(e.m_PrevState) + ">" + std::to_string(e.m_ThisState));
        if (--clearAfter == 0)
            group->m_OnStateChanged = nullptr;
    }
};

ZORBEL_CLASS_BEGIN(RecordingPipeline, "Tests", "RecordingPipeline", TestScripts::ScriptsImage)
    ZORBEL_IMPLEMENTS(IPipeline)
    ZORBEL_METHOD(get_isDisposed, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Render, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RecordingPipelineAsset, "Tests", "RecordingPipelineAsset", TestScripts::ScriptsImage)
    ZORBEL_IMPLEMENTS(IPipelineAsset)
    ZORBEL_METHOD(ReleaseCreatedPipelines, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CreatePipeline, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CullingListener, "Tests", "CullingListener", TestScripts::ScriptsImage)
    ZORBEL_METHOD(OnStateChanged, zorbel::kPublic)
ZORBEL_CLASS_END()
}

namespace
{
using RenderingHooksTestScripts::CullingListener;
using RenderingHooksTestScripts::gHookCalls;
using RenderingHooksTestScripts::RecordingPipelineAsset;
using Managed::OrvanEngine::CullingGroup;
using Managed::OrvanEngine::CullingGroupEvent;
using Managed::OrvanEngine::Experimental::Rendering::RenderPipelineManager;
using Managed::OrvanEngine::Experimental::Rendering::SupportedRenderingFeatures;
using Strings = std::vector<std::string>;

class RenderingHooksTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        ClearLogMessageOnceRecord();
        gHookCalls.clear();
        // Dropping the active features makes the next get_active supply a default set, so values
        // written by an earlier test do not carry over.
        SupportedRenderingFeatures::set_active(nullptr);
    }
    void TearDown() override
    {
        // The statics go first: while they refer to an asset and a pipeline, the collection below
        // could not reclaim them. Finalizers then run before the base class takes its part down.
        RenderPipelineManager::s_CurrentPipelineAsset = nullptr;
        RenderPipelineManager::s_CurrentPipeline = nullptr;
        SupportedRenderingFeatures::set_active(nullptr);
        zorbel::Collect();
        zorbel::RunPendingFinalizers();
        BindingTest::TearDown();
    }
    // Changes the active features object in place, so the static queries see the new values
    // without a call to set_active. The arguments are raw bit flags.
    static zorbel::Ref<SupportedRenderingFeatures> Features(int32_t defaultMode, int32_t mixedModes, int32_t bakeTypes)
    {
        zorbel::Ref<SupportedRenderingFeatures> features = SupportedRenderingFeatures::get_active();
        features->m_DefaultMixedLightingMode = defaultMode;
        features->m_SupportedMixedLightingModes = mixedModes;
        features->m_SupportedLightmapBakeTypes = bakeTypes;
        return features;
    }
    static zorbel::Ref<RecordingPipelineAsset> Asset(const char* name)
    {
        auto asset = zorbel::New<RecordingPipelineAsset>();
        asset->name = name;
        return asset;
    }
    // Wraps a raw address the way the hooks expect it. The queries ending in ByRef write their
    // answer through it, so the variable behind it must live until the call returns.
    static Managed::System::IntPtr Address(void* p) { return Managed::System::IntPtr{reinterpret_cast<intptr_t>(p)}; }
};

TEST_F(RenderingHooksTest, DefaultFeaturesSupportEveryModeAndFallBackToMode2)
{
    zorbel::Ref<SupportedRenderingFeatures> features = SupportedRenderingFeatures::get_active();
    // Two calls must return the same object, since Features relies on changing it in place.
    EXPECT_EQ(features.Get(), SupportedRenderingFeatures::get_active().Get());
    EXPECT_EQ(features->get_defaultMixedLightingMode(), 0);
    // 7 is 1 | 2 | 4, so all three flags are set. With no default chosen, the fallback is the
    // highest of them: flag 4, which is mode number 2.
    EXPECT_EQ(features->get_supportedMixedLightingModes(), 7);
    EXPECT_EQ(features->get_supportedLightmapBakeTypes(), 7);
    EXPECT_EQ(features->get_supportedLightmapsModes(), 1);
    // Starts at a value that is no mode, so the answer must have been written by the query.
    int32_t mode = -1;
    SupportedRenderingFeatures::FallbackMixedLightingModeByRef(Address(&mode));
    EXPECT_EQ(mode, 2);
}

TEST_F(RenderingHooksTest, TheFallbackModeKeepsASupportedDefaultElseTakesTheBestSupported)
{
    // Defaults and supported sets are flags, while the answer is a mode number: flags 1, 2 and 4
    // are modes 0, 1 and 2. For {4, 1 | 2, 1} the default 4 is not supported, so the highest
    // supported flag, 2, gives mode 1. For {1, 7, 0} the default is supported and is kept,
    // although higher flags are available.
    const struct
    {
        int32_t defaultFlag, supported, expected;
    } cases[] = {{2, 2, 1}, {4, 1 | 2, 1}, {4, 4, 2}, {1, 7, 0}, {0, 1, 0}, {0, 2, 1}, {2, 4, 2}};
    for (const auto& c : cases)
    {
        Features(c.defaultFlag, c.supported, 7);
        int32_t mode = -1;
        SupportedRenderingFeatures::FallbackMixedLightingModeByRef(Address(&mode));
        EXPECT_EQ(mode, c.expected) << c.defaultFlag << " of " << c.supported;
    }
}

TEST_F(RenderingHooksTest, BakeTypeAndMixedModeQueriesNeedEveryAskedBit)
{
    // In {7, 1 | 4, 2} the bake-type answer is false because bit 2 is missing, while mode 2 goes
    // by flag 4, which is in 7, and has bake type 1, so that answer is true. In {7, 2 | 4, 0} bake
    // type 0 asks for no bits and is supported, but mode 0 fails for want of bake type 1.
    const struct
    {
        int32_t mixedModes, bakeTypes, asked;
        bool bakeTypeSupported, mixedModeSupported;
    } cases[] = {
        // asked is a bake type for the first answer and a mixed mode number for the second.
        {0, 7, 1, false, false},  // mixed baking without any mixed mode
        {7, 7, 1, true, true},
        {7, 1 | 4, 1, false, true},  // mixed baking without baked lighting
        {7, 7, 6, true, false},      // mode 6 is no mode
        {7, 1 | 4, 2, false, true},
        {2, 7, 0, true, false},      // mode 0 goes by flag 1
        {7, 2 | 4, 0, true, false},  // mixed modes need bake type 1
    };
    for (const auto& c : cases)
    {
        Features(0, c.mixedModes, c.bakeTypes);
        EXPECT_EQ(SupportedRenderingFeatures::IsLightmapBakeTypeSupported(c.asked), c.bakeTypeSupported) << c.mixedModes << "/" << c.bakeTypes << "/" << c.asked;
        EXPECT_EQ(SupportedRenderingFeatures::IsMixedLightingModeSupported(c.asked), c.mixedModeSupported) << c.mixedModes << "/" << c.bakeTypes << "/" << c.asked;
    }
    bool answer = true;
    // The default features support lightmaps mode 1 alone, so asking for 1 | 2 must fail on the
    // second bit. The variable starts true and ends true after a false, which shows that both
    // calls wrote to it.
    SupportedRenderingFeatures::IsLightmapsModeSupportedByRef(1 | 2, Address(&answer));
    EXPECT_FALSE(answer);
    SupportedRenderingFeatures::IsLightmapsModeSupportedByRef(1, Address(&answer));
    EXPECT_TRUE(answer);
}

TEST_F(RenderingHooksTest, TheEngineFindsTheByReferenceQueryByName)
{
    Features(0, 0, 7);
    bool answer = true;
    ScriptingExceptionPtr exception = nullptr;
    // Goes through the invoker that the engine uses, not the C++ method. Type 1 is refused because
    // no mixed mode is supported, while type 4 does not depend on mixed modes.
    Invoke_SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef(1, reinterpret_cast<intptr_t>(&answer), &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_FALSE(answer);
    answer = false;
    Invoke_SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef(4, reinterpret_cast<intptr_t>(&answer), &exception);
    EXPECT_TRUE(answer);
}

TEST_F(RenderingHooksTest, ThePipelineIsMadeOncePerAssetAndRemadeWhenDisposed)
{
    zorbel::Ref<SupportedRenderingFeatures> features = SupportedRenderingFeatures::get_active();
    // With no pipeline current, cleaning up must leave the active features alone. The same object
    // is compared again further down, after a switch of assets has replaced it.
    RenderPipelineManager::CleanupRenderPipeline();
    EXPECT_EQ(SupportedRenderingFeatures::get_active().Get(), features.Get());

    auto cameras = Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::Camera>>::New(2);
    zorbel::Ref<RecordingPipelineAsset> a = Asset("a");
    RenderPipelineManager::DoRenderLoop_Internal(a, cameras, Address(reinterpret_cast<void*>(0x40)));
    // The second call with the same asset must reuse the pipeline: the log has one "made" line and
    // two renders, with contexts 0x40 = 64 and 0x50 = 80.
    RenderPipelineManager::DoRenderLoop_Internal(a, cameras, Address(reinterpret_cast<void*>(0x50)));
    EXPECT_EQ(gHookCalls, (Strings{"made a1", "a1 render 64 2", "a1 render 80 2"}));
    // The manager holds the pipeline through its interface, so the recorded object is converted to
    // that interface before the two addresses are compared.
    EXPECT_EQ(RenderPipelineManager::get_currentPipeline().Get(), static_cast<RenderingHooksTestScripts::IPipeline*>(a->last.Get()));

    gHookCalls.clear();
    a->last->disposed = true;
    // The asset has not changed, so the disposed pipeline is replaced without a "release" line. A
    // null camera array is passed on to the pipeline as it is and logged as -1.
    RenderPipelineManager::DoRenderLoop_Internal(a, nullptr, Address(nullptr));
    EXPECT_EQ(gHookCalls, (Strings{"made a2", "a2 render 0 -1"}));

    // Another asset: the old one lets go of its pipelines and the feature switches start over.
    gHookCalls.clear();
    RenderPipelineManager::DoRenderLoop_Internal(Asset("b"), cameras, Address(nullptr));
    // The order counts: the old asset releases its pipelines before the new asset makes one.
    EXPECT_EQ(gHookCalls, (Strings{"a release", "made b1", "b1 render 0 2"}));
    // The local reference keeps the old features object alive, so its address cannot have been
    // reused and a different address means a different object.
    EXPECT_NE(SupportedRenderingFeatures::get_active().Get(), features.Get());

    // No asset: nothing renders and nothing is current.
    gHookCalls.clear();
    RenderPipelineManager::DoRenderLoop_Internal(nullptr, cameras, Address(nullptr));
    // The asset "b" was passed as a temporary; the manager kept hold of it, which is why it can
    // still be told to release here.
    EXPECT_EQ(gHookCalls, (Strings{"b release"}));
    EXPECT_TRUE(zorbel::IsNull(RenderPipelineManager::get_currentPipeline()));
}

TEST_F(RenderingHooksTest, CullingEventsReachTheHandlerInOrderUntilItIsCleared)
{
    auto group = zorbel::New<CullingGroup>();
    auto listener = zorbel::New<CullingListener>();
    listener->group = group;
    // The states chain from one event to the next, so a swap of previous and current would show.
    // 0x81 has its top bit set and must come through as 129, not as a negative number.
    const CullingGroupEvent events[3] = {{4, 0, 0x81, {}}, {7, 0x81, 2, {}}, {9, 2, 3, {}}};

    // No handler, or no records: nothing happens.
    CullingGroup::SendEvents(group, Address(const_cast<CullingGroupEvent*>(events)), 3);
    group->m_OnStateChanged = CullingGroup::StateChanged::Bind<&CullingListener::OnStateChanged>(listener.Get());
    CullingGroup::SendEvents(group, Address(const_cast<CullingGroupEvent*>(events)), 0);
    EXPECT_TRUE(gHookCalls.empty());

    CullingGroup::SendEvents(group, Address(const_cast<CullingGroupEvent*>(events)), 3);
    EXPECT_EQ(gHookCalls, (Strings{"event 4 0>129", "event 7 129>2", "event 9 2>3"}));

    // A listener that clears the handler stops the delivery without an error.
    gHookCalls.clear();
    // Clearing happens inside the second event, while the batch is still being delivered. The
    // sender therefore has to look at the handler again before the third event, or it would call a
    // null one.
    listener->clearAfter = 2;
    EXPECT_EQ(Raised([&] { CullingGroup::SendEvents(group, Address(const_cast<CullingGroupEvent*>(events)), 3); }), "nothing");
    EXPECT_EQ(gHookCalls, (Strings{"event 4 0>129", "event 7 129>2"}));

    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(Raised([&] { CullingGroup::SendEvents(nullptr, Address(nullptr), 1); }).rfind("NullReferenceException", 0), 0u);
    // Disposed by hand so that the collection in TearDown does not find an undisposed group, which
    // its finalizer would report as an error.
    group->Dispose();
}

TEST_F(RenderingHooksTest, ACullingGroupIsReleasedOnceAndAForgottenOneIsReported)
{
    orvan::test::LogCapture log;
    // The constructor makes the native group; Dispose releases it once.
    auto group = zorbel::New<CullingGroup>();
    ASSERT_NE(group->m_NativeHandle.value, 0);
    group->Dispose();
    EXPECT_EQ(group->m_NativeHandle.value, 0);
    EXPECT_EQ(Raised([&] { group->Dispose(); }), "nothing");
    // Dispose tolerates a second call because it checks for a cleared handle, while
    // DisposeInternal goes straight to the release and raises when the native group is already
    // gone.
    EXPECT_EQ(Raised([&] { group->DisposeInternal(); }), "ArgumentNullException: Value cannot be null.(_orvan_self)");
    EXPECT_TRUE(log.Messages().empty());

    // A group never disposed is reported by its finalizer, which still frees it.
    auto forgotten = zorbel::New<CullingGroup>();
    ASSERT_NE(forgotten->m_NativeHandle.value, 0);
    // Called directly, so the result does not depend on when a collection runs.
    forgotten->Finalize();
    EXPECT_EQ(forgotten->m_NativeHandle.value, 0);
    // The log was still empty before this group was made, so the single entry belongs to its
    // finalizer. Fatal, because the next checks read that entry.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
        "Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash.");
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
}
}
