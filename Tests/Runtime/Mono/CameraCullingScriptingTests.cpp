// A camera's culling reaching the scripts: the managed pre-cull callback gets the camera's
// wrapper, is silent without a subscriber, and once installed runs in the pre-cull dispatch
// before the camera's enabled state is looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Mono/CameraCullingScripting.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/AddComponent.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Strings = std::vector<std::string>;
using ManagedCamera = Managed::OrvanEngine::Camera;

// These live at file scope because the subscribers are lambdas without captures. SetUp refreshes
// them for each test.
Strings s_Calls;
ScriptingObjectRef s_Expected = nullptr;
::Camera* s_Native = nullptr;

class CameraCullingScriptingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // A copy of the shared services, taken before a test can install the scripting callback.
        // TearDown assigns it back through the returned reference, so the installation does not
        // leak into later tests.
        saved = GetCameraCullingServices();
        s_Calls.clear();
        camera = AddComponent<::Camera>(*MakeGameObject("Camera"));
        ASSERT_NE(camera, nullptr);
        objectIDs.push_back(camera->GetInstanceID());
        s_Native = camera;
        // The wrapper is compared by identity: another managed object for the same native camera
        // would be logged as "pre-cull of another".
        s_Expected = WrapperForObject(camera);
        ManagedCamera::onPreCull = ManagedCamera::CameraCallback::FromLambda([](zorbel::Ref<ManagedCamera> c) {
            s_Calls.push_back(static_cast<ScriptingObjectRef>(c.Get()) == s_Expected ? "pre-cull" : "pre-cull of another");
        });
    }
    void TearDown() override
    {
        // The subscriber is static and has to go before the next test; it would otherwise run
        // against the cleared s_Expected and s_Native.
        ManagedCamera::onPreCull = nullptr;
        GetCameraCullingServices() = saved;
        s_Native = nullptr;
        s_Expected = nullptr;
        BindingTest::TearDown();
    }
    CameraCullingServices saved;
    ::Camera* camera = nullptr;
};

TEST_F(CameraCullingScriptingTest, TheCallbackGetsTheCamerasWrapperAndIsSilentWithoutASubscriber)
{
    InvokeManagedCameraPreCull(*camera);
    EXPECT_EQ(s_Calls, (Strings{"pre-cull"}));
    ManagedCamera::onPreCull = nullptr;
    orvan::test::LogCapture log;
    // With no subscriber the call must neither log nor record, so s_Calls still holds just the
    // entry from the first call.
    InvokeManagedCameraPreCull(*camera);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_EQ(s_Calls, (Strings{"pre-cull"}));
}

TEST_F(CameraCullingScriptingTest, TheInstalledCallbackRunsInThePreCullDispatchBeforeTheEnabledCheck)
{
    InstallCameraCullingScripting();
    CameraCullingOptions options;
    options.camera = camera;
    // The subscriber from SetUp leaves the camera enabled, so the dispatch reports that culling
    // may go on.
    EXPECT_TRUE(DispatchOnPreCull(*camera, options));
    EXPECT_EQ(s_Calls, (Strings{"pre-cull"}));

    // A subscriber that turns the camera off stops its culling, unless the options cull it anyway.
    ManagedCamera::onPreCull = ManagedCamera::CameraCallback::FromLambda([](zorbel::Ref<ManagedCamera>) {
        s_Calls.push_back("disable");
        s_Native->SetEnabled(false);
    });
    // The camera is still enabled on entry; the false result shows that its state is read after
    // the subscriber has run.
    EXPECT_FALSE(DispatchOnPreCull(*camera, options));
    options.flags = kCullFlagEvenIfDisabled;
    // The camera is already off now, yet the subscriber runs again, which gives the second
    // "disable" entry, and the flag turns the result to true.
    EXPECT_TRUE(DispatchOnPreCull(*camera, options));
    EXPECT_EQ(s_Calls, (Strings{"pre-cull", "disable", "disable"}));
}
}
