// A camera's render reaching the scripts: "OnRenderObject" of every listed script, each started
// first, the list whole again after the walk; and the managed camera callbacks with the camera's
// wrapper, silent without a subscriber and without a running scripting manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Mono/CameraRenderScripting.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/AddComponent.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using LifeCycleScripts::Painter;
using Strings = std::vector<std::string>;
using ManagedCamera = Managed::OrvanEngine::Camera;

class CameraRenderScriptingTest : public BindingTest
{
protected:
    void TearDown() override
    {
        ManagedCamera::onPreRender = nullptr;
        ManagedCamera::onPostRender = nullptr;
        BindingTest::TearDown();
    }
};

TEST_F(CameraRenderScriptingTest, EveryListedScriptRendersOnceStartedFirstAndStaysListed)
{
    AddScript(*MakeGameObject("A"), Painter::StaticClass());
    GameObject* b = MakeGameObject("B");
    AddScript(*b, Painter::StaticClass());
    InvokeOnRenderObjectScripts();
    EXPECT_EQ(TakeJournal(), (Strings{"A.Start", "A.OnRenderObject", "B.Start", "B.OnRenderObject"}));
    // The walk put every entry back, in its order.
    InvokeOnRenderObjectScripts();
    EXPECT_EQ(TakeJournal(), (Strings{"A.OnRenderObject", "B.OnRenderObject"}));
    b->Deactivate(kNormalDeactivate);
    InvokeOnRenderObjectScripts();
    EXPECT_EQ(TakeJournal(), (Strings{"A.OnRenderObject"}));
}

TEST_F(CameraRenderScriptingTest, TheManagedCallbacksGetTheCamerasWrapper)
{
    GameObject* gameObject = MakeGameObject("Camera");
    ::Camera* camera = AddComponent<::Camera>(*gameObject);
    ASSERT_NE(camera, nullptr);
    objectIDs.push_back(camera->GetInstanceID());
    // Nobody listens: nothing happens, nothing is logged.
    {
        orvan::test::LogCapture log;
        InvokeManagedCameraPreRender(*camera);
        InvokeManagedCameraPostRender(*camera);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    }
    static Strings calls;
    static ScriptingObjectRef expected;
    calls.clear();
    expected = WrapperForObject(camera);
    ManagedCamera::onPreRender = ManagedCamera::CameraCallback::FromLambda([](zorbel::Ref<ManagedCamera> c) {
        calls.push_back(static_cast<ScriptingObjectRef>(c.Get()) == expected ? "pre" : "pre of another");
    });
    ManagedCamera::onPostRender = ManagedCamera::CameraCallback::FromLambda([](zorbel::Ref<ManagedCamera> c) {
        calls.push_back(static_cast<ScriptingObjectRef>(c.Get()) == expected ? "post" : "post of another");
    });
    InvokeManagedCameraPreRender(*camera);
    InvokeManagedCameraPostRender(*camera);
    EXPECT_EQ(calls, (Strings{"pre", "post"}));
}
}
