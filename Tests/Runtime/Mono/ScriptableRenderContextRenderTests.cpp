// Running the managed pipeline for cameras: the asset's pipeline is made and handed the cameras' wrappers
// (null where a camera is missing) and the native context's address; without a managed asset nothing runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/RenderPipelineHooks.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Mono/ScriptableRenderContextRender.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/RenderPipelineDefaultMaterials.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/PipelineDoubleScripts.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Mono/TestScripts.h"

namespace ContextRenderTestScripts
{
using Managed::OrvanEngine::Experimental::Rendering::IPipeline;
using Managed::OrvanEngine::Experimental::Rendering::IPipelineAsset;
using ManagedRenderContext = Managed::OrvanEngine::Experimental::Rendering::ScriptableRenderContext;

// Holds one line for each Render call: the context's address in decimal, the number of cameras,
// then a word for each camera.
std::vector<std::string> gContextRenders;
// The wrapper that the pipeline compares cameras with, by identity. It has to be set before
// rendering, or no camera is recorded as "first".
ScriptingObjectRef gFirstCamera = nullptr;

// A managed pipeline that draws nothing and only writes down what it was handed.
class ContextRecordingPipeline final : public Managed::System::Object, public IPipeline
{
    ZORBEL_CLASS(ContextRecordingPipeline, Managed::System::Object)
    bool get_isDisposed() override { return false; }
    void Render(ManagedRenderContext context, zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::Camera>>> cameras) override
    {
        // The managed context is a struct around the native pointer, so its value can be compared
        // with the address of the native context.
        std::string line = std::to_string(context.m_Ptr.value) + " " + std::to_string(cameras->Length());
        // The null test comes first, so a missing camera is written as "null" and still takes up
        // its place in the array.
        for (int32_t i = 0; i < cameras->Length(); ++i)
            line += zorbel::IsNull((*cameras)[i]) ? " null" : static_cast<ScriptingObjectRef>((*cameras)[i].Get()) == gFirstCamera ? " first" : " other";
        gContextRenders.push_back(line);
    }
};

// Its one task is to hand out the recording pipeline.
class ContextRecordingPipelineAsset final : public Managed::System::Object, public IPipelineAsset
{
    ZORBEL_CLASS(ContextRecordingPipelineAsset, Managed::System::Object)
    void ReleaseCreatedPipelines() override {}
    // Makes a new pipeline on each call and keeps no reference to it, which leaves
    // ReleaseCreatedPipelines nothing to do.
    zorbel::Ref<IPipeline> CreatePipeline() override { return zorbel::New<ContextRecordingPipeline>(); }
};

// The registration names the interface and lists the methods that the class overrides from it as
// virtual, matching the declarations above.
ZORBEL_CLASS_BEGIN(ContextRecordingPipeline, "Tests", "ContextRecordingPipeline", TestScripts::ScriptsImage)
    ZORBEL_IMPLEMENTS(IPipeline)
    ZORBEL_METHOD(get_isDisposed, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Render, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ContextRecordingPipelineAsset, "Tests", "ContextRecordingPipelineAsset", TestScripts::ScriptsImage)
    ZORBEL_IMPLEMENTS(IPipelineAsset)
    ZORBEL_METHOD(ReleaseCreatedPipelines, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CreatePipeline, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()
} // namespace ContextRenderTestScripts

namespace
{
using ContextRenderTestScripts::ContextRecordingPipelineAsset;
using ContextRenderTestScripts::gContextRenders;
using Managed::OrvanEngine::Experimental::Rendering::RenderPipelineManager;

// Clears the recorder and the managed pipeline statics around each test, because they live longer
// than the fixture.
class ScriptableRenderContextRenderTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The list is a global, so lines from an earlier test would otherwise still be in it.
        gContextRenders.clear();
    }
    void TearDown() override
    {
        // The manager keeps the current asset and pipeline in statics. They are dropped before the
        // base class tears down, so the next test starts without this one's pipeline.
        RenderPipelineManager::s_CurrentPipelineAsset = nullptr;
        RenderPipelineManager::s_CurrentPipeline = nullptr;
        ContextRenderTestScripts::gFirstCamera = nullptr;
        BindingTest::TearDown();
    }
};

TEST_F(ScriptableRenderContextRenderTest, ThePipelineGetsTheCamerasWrappersAndTheContext)
{
    ::Camera* camera = AddComponent<::Camera>(*MakeGameObject("Camera"));
    ASSERT_NE(camera, nullptr);
    // The component was added by hand, so its ID is noted next to those of the objects that the
    // fixture made.
    objectIDs.push_back(camera->GetInstanceID());
    // Taken before rendering. The word "first" then shows that the pipeline received this very
    // wrapper and not another one for the same camera.
    ContextRenderTestScripts::gFirstCamera = WrapperForObject(camera);
    auto asset = zorbel::New<ContextRecordingPipelineAsset>();

    ScriptableRenderContext context;
    ::Camera* const cameras[] = {camera, nullptr};
    EXPECT_TRUE(RenderThroughPipelineAsset(static_cast<ScriptingObjectRef>(asset.Get()), context, cameras, 2));
    // Formatted in decimal like the recorder's own line, so the two texts can be compared
    // directly.
    const std::string address = std::to_string(reinterpret_cast<intptr_t>(&context));
    EXPECT_EQ(gContextRenders, (std::vector<std::string>{address + " 2 first null"}));

    // No asset, no call.
    EXPECT_FALSE(RenderThroughPipelineAsset(nullptr, context, cameras, 2));
    // Still the one line from the first call.
    EXPECT_EQ(gContextRenders.size(), 1u);
}

TEST_F(ScriptableRenderContextRenderTest, WithoutAPipelineAssetRenderOnlyKeepsTheCallback)
{
    ScriptableRenderContext context;
    // A lambda without captures converts to a plain function pointer, which is what the context
    // stores; the cast below makes the two comparable.
    const auto callback = [](ScriptableRenderContext&, void*) {};
    int userData = 0;
    ::Camera* const cameras[] = {nullptr};
    // The only camera is null, which is fine here because no pipeline is run for it.
    ScriptableRenderContext::Render(context, cameras, 1, callback, &userData);
    EXPECT_EQ(context.GetRenderCallback(), static_cast<ScriptableRenderContext::RenderCallback>(callback));
    // The user data is handed back as the same pointer, not as a copy of what it points to.
    EXPECT_EQ(context.GetUserData(), &userData);
    EXPECT_TRUE(gContextRenders.empty());
}

TEST_F(ScriptableRenderContextRenderTest, TheCameraLoopsHandOverGoesToTheGraphicsSettingsPipelineAsset)
{
    using PipelineDoubleScripts::PipelineAssetDouble;
    using PipelineDoubleScripts::PipelineDouble;
    // The double's list is static and may hold lines from another test.
    PipelineDouble::s_Renders.clear();
    ::Camera* camera = AddComponent<::Camera>(*MakeGameObject("Eye"));
    ASSERT_NE(camera, nullptr);
    objectIDs.push_back(camera->GetInstanceID());
    ::Camera* const cameras[] = {camera, nullptr};
    // This build has no blit-with-depth shader: each context made for a hand-over says so.
    orvan::test::LogCapture log;

    // No graphics settings, then settings without an asset: nothing runs.
    RenderCamerasThroughPipeline(cameras, 2);
    auto* settings = CreateObject<GraphicsSettings>();
    objectIDs.push_back(settings->GetInstanceID());
    // The hand-over finds the settings through this global slot, so creating the object is not
    // enough.
    SetGlobalManager(kGraphicsSettingsIndex, settings);
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
    RenderCamerasThroughPipeline(cameras, 2);
    // Covers both hand-overs so far, the one without settings and the one whose settings name no
    // asset.
    EXPECT_TRUE(PipelineDouble::s_Renders.empty());

    MonoBehaviour* asset = AddScript(*MakeGameObject("Pipeline"), PipelineAssetDouble::StaticClass());
    ASSERT_NE(asset, nullptr);
    // The settings refer to the asset by instance ID, not by pointer.
    settings->SetCustomRenderPipeline(asset->GetInstanceID());
    EXPECT_TRUE(IsScriptableRenderPipelineActive());
    RenderCamerasThroughPipeline(cameras, 2);
    // A count of 1 leaves out the null camera, so the second line ends after "Eye".
    RenderCamerasThroughPipeline(cameras, 1);
    EXPECT_EQ(PipelineDouble::s_Renders, (std::vector<std::string>{"context 2 Eye null", "context 1 Eye"}));
    // Four hand-overs were made, two before the asset was set and two after it. A context is made
    // each time, even when no pipeline runs, so there are four messages.
    EXPECT_EQ(log.Messages(), std::vector<std::string>(4, "Unable to use Blit. Shader is not yet initialized!"));
    // Empties the slot while the settings still exist; left alone, it would point to a destroyed
    // object after the test.
    SetGlobalManager(kGraphicsSettingsIndex, nullptr);
}
} // namespace
