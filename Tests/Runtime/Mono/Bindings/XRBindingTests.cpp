// The managed side of XR input as the engine reaches it: the tracking events delivered through
// InputTracking.InvokeTrackingEvent, the subsystem lists cleared by name, and the joystick names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/XRModule/InputTracking.h"
#include "Runtime/Input/JoystickNames.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/XR/XRInputSubsystemManager.h"
#include "Runtime/XR/XRInputTracking.h"
#include "Runtime/XR/XRSubsystemManager.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/XR/TestXRDevices.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Exception.h"
#include "Zorbel/InternalCall.h"

namespace
{
using Managed::OrvanEngine::XR::InputTracking;
using Managed::OrvanEngine::XR::XRNodeState;

// Log shared by the event handlers, which are lambdas without captures and so can reach only state
// at file scope. It outlives a single test, so it is cleared before each comparison's events are
// gathered.
std::vector<std::string> s_Heard;

// Writes one entry as event name, node type number and device id, with a suffix only when the
// state is tracked: type 3 on device 1 gives "added 3 1", or "acquired 3 1 tracked".
void Hear(const char* what, XRNodeState state)
{
    s_Heard.push_back(std::string(what) + " " + std::to_string(static_cast<int32_t>(state.get_nodeType())) + " " +
        std::to_string(state.get_deviceId()) + (state.get_tracked() ? " tracked" : ""));
}

// The scripting runtime with the XR module's assembly, as the player has it.
class XRScriptsTest : public ::testing::Test
{
protected:
    ~XRScriptsTest() override
    {
        // The event fields are static and would carry handlers into the next test. A destructor
        // body runs before the members are destroyed, so the fields are emptied while manager
        // still exists.
        InputTracking::nodeAdded = nullptr;
        InputTracking::nodeRemoved = nullptr;
        InputTracking::trackingAcquired = nullptr;
        InputTracking::trackingLost = nullptr;
    }

    ScopedMonoManager manager{{{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}, {"OrvanEngine.XRModule.dll", 2}}};
};
}

TEST_F(XRScriptsTest, TrackingEventsReachTheScriptsAndAnExceptionStopsOnlyItsOwnEvent)
{
    s_Heard.clear();
    InputTracking::add_nodeAdded(InputTracking::NodeEvent::FromLambda([](XRNodeState state) {
        Hear("added", state);
        // The first node's handler fails; the second node is still announced.
        if (state.get_nodeType() == Managed::OrvanEngine::XR::XRNodeType::LeftEye)
            zorbel::RaiseInvalidOperation("the probe refuses the left eye");
    }));
    InputTracking::add_trackingAcquired(InputTracking::NodeEvent::FromLambda([](XRNodeState state) { Hear("acquired", state); }));
    InputTracking::add_trackingLost(InputTracking::NodeEvent::FromLambda([](XRNodeState state) { Hear("lost", state); }));
    InputTracking::add_nodeRemoved(InputTracking::NodeEvent::FromLambda([](XRNodeState state) { Hear("removed", state); }));

    orvan::test::TestXRRig rig;
    XRInputTracking tracking(rig.manager);
    // One device with two features, so a single connection yields two nodes, which the
    // expectations below see as types 0 and 3.
    orvan::test::TestXRDevice& head = rig.Add("Head", 1,
        {{"left", kXRFeatureAxis1D, {"LeftEyeRotation"}}, {"head", kXRFeatureAxis1D, {"DeviceRotation"}}});
    rig.Connect(head);
    tracking.SetReady();

    FatalExceptionFlagOverride notFatal(false);
    orvan::test::LogCapture log;
    rig.manager.Update(false);
    ASSERT_NE(tracking.GetInvokeMethod(), nullptr) << "found through the engine facade";
    // The left eye is heard although its handler fails, because the entry is pushed before the
    // raise. Both nodes are announced before either is acquired, and neither is tracked yet when
    // added.
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"added 0 1", "added 3 1", "acquired 0 1 tracked", "acquired 3 1 tracked"}));
    EXPECT_EQ(log.CountOfType(LogType_Exception), 1u);
    EXPECT_TRUE(log.HasMessage("InvalidOperationException: the probe refuses the left eye"));

    s_Heard.clear();
    rig.Disconnect(head);
    rig.manager.Update(true);
    // Removal goes node by node, lost and then removed, whereas arrival goes event by event. The
    // states still say tracked.
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"lost 0 1 tracked", "removed 0 1 tracked", "lost 3 1 tracked", "removed 3 1 tracked"}));
}

TEST_F(XRScriptsTest, TheSubsystemManagersTeardownClearsTheManagedListsByName)
{
    // The counts start non-zero so that the zeros checked after the inner scope show a real
    // change.
    Managed::OrvanEngine::Experimental::Internal_SubsystemInstances::s_InstanceCount = 2;
    Managed::OrvanEngine::Experimental::Internal_SubsystemDescriptors::s_DescriptorCount = 3;
    {
        XRSubsystemManager subsystems;
    }
    EXPECT_EQ(Managed::OrvanEngine::Experimental::Internal_SubsystemInstances::s_InstanceCount, 0);
    EXPECT_EQ(Managed::OrvanEngine::Experimental::Internal_SubsystemDescriptors::s_DescriptorCount, 0);
}

TEST(XRJoystickNamesBinding, NamesComeInJoystickOrderWithDisconnectedOnesEmpty)
{
    // The names are shared by the whole process, so they are cleared both before and after the
    // test.
    ClearJoystickNames();
    RegisterJoystickName("Left");
    RegisterJoystickName("Right");
    // A disconnected joystick keeps its slot: the array stays two long with an empty string at
    // index 0, so "Right" remains at index 1.
    SetJoystickNameConnected("Left", false);
    auto* const names = ZORBEL_ICALL(zorbel::ArrayObject*(), "OrvanEngine.Input::GetJoystickNames")();
    const auto array = zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::System::String>>>::FromObject(
        reinterpret_cast<Managed::System::Object*>(names));
    ASSERT_EQ(array->Length(), 2);
    EXPECT_EQ((*array)[0]->ToUtf8(), "");
    EXPECT_EQ((*array)[1]->ToUtf8(), "Right");
    ClearJoystickNames();
}
