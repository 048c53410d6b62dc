/*
 * Drives an XRInputTracking with made-up devices and checks which nodes it builds, which events it
 * queues and when those go out. Delivered events reach Record, which turns them into text lines in
 * s_Delivered, so a test can compare a whole sequence with its order. Connecting or disconnecting
 * a device changes the nodes and queues events at once, while delivery waits for SetReady and a
 * following update. The list of delivered lines is global, so the fixture empties it before a test
 * starts.
 */
#include "Runtime/XR/XRInputTracking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/XR/XRInputSubsystemManager.h"
#include "Tests/Support/XR/TestXRDevices.h"

using orvan::test::TestXRDevice;

namespace
{
std::vector<std::string> s_Delivered;

// "type node device tracked", e.g. "added 4 2 0".
void Record(XRInputTracking&, const XRTrackingEvent& event)
{
    // Indexed directly by event.type, so the order of these texts has to match the numeric order
    // of the event types, and a new type needs an entry here.
    static const char* const kTypes[] = {"added", "removed", "acquired", "lost"};
    s_Delivered.push_back(std::string(kTypes[event.type]) + " " + std::to_string(event.nodeType) + " " +
        std::to_string(event.deviceId) + " " + (event.tracked ? "1" : "0"));
}

class XRInputTrackingTest : public testing::Test
{
protected:
    XRInputTrackingTest()
    {
        s_Delivered.clear();
        // Replaces the real delivery, which needs the scripting runtime, so the events end up in
        // the list above.
        tracking.deliver = &Record;
    }

    std::vector<std::string> NodeNames() const
    {
        std::vector<std::string> names;
        for (const XRTrackingNode& node : tracking.GetNodes())
            names.push_back(std::string(node.name.c_str()) + " (" + std::to_string(node.nodeType) + ")");
        return names;
    }

    orvan::test::TestXRRig rig;
    // Built from rig.manager, so it must stay declared after rig: members are constructed in this
    // order and destroyed in reverse.
    XRInputTracking tracking{rig.manager};
};
}

TEST_F(XRInputTrackingTest, NodesFollowTheRoleAndTheRotationUsageOfEachRow)
{
    struct Case
    {
        const char* what;
        int32_t role;
        std::vector<const char*> usages;
        std::vector<std::string> nodes;
    };
    // In these rows a device node's type is the role plus 2: role 2 gives 4 and role 6 gives 8.
    // Rotation usages make the nodes, so DevicePosition beside DeviceRotation adds no second one.
    const Case cases[] = {
        {"a headset with eyes and a head", 1, {"LeftEyeRotation", "RightEyeRotation", "DeviceRotation"},
            {"Set - Left Eye (0)", "Set - Right Eye (1)", "Set - Head (3)"}},
        {"a center eye and a camera give two center-eye nodes", 1, {"CenterEyeRotation", "CameraRotation"},
            {"Set - Center Eye (2)", "Set - Center Eye (2)"}},
        {"a hand is one device node named by the device", 2, {"DeviceRotation"}, {"Set (4)"}},
        {"the last role", 6, {"DeviceRotation", "DevicePosition"}, {"Set (8)"}},
        {"a position without the rotation gives no node", 1, {"LeftEyePosition", "DevicePosition"}, {}},
        {"no role, no node", 0, {"DeviceRotation"}, {}},
    };
    for (const Case& c : cases)
    {
        // A fresh rig and tracker per row keep nodes and pending events of one row out of the next
        // row's counts.
        orvan::test::TestXRRig caseRig;
        XRInputTracking caseTracking(caseRig.manager);
        caseTracking.deliver = &Record;
        TestXRDevice device("Set", c.role, {}, 1);
        for (const char* usage : c.usages)
        {
            XRInputFeature feature;
            feature.featureType = kXRFeatureAxis1D;
            feature.usageHints.push_back({usage, ComputeXRUsageId(usage)});
            device.record.inputFeatures.push_back(feature);
        }
        // Called straight on the tracker with no update after it, so nodes and their pending
        // events must exist as soon as this returns.
        caseTracking.OnDeviceConnected(&device.record);
        std::vector<std::string> names;
        for (const XRTrackingNode& node : caseTracking.GetNodes())
            names.push_back(std::string(node.name.c_str()) + " (" + std::to_string(node.nodeType) + ")");
        EXPECT_EQ(names, c.nodes) << c.what;
        EXPECT_EQ(caseTracking.GetPendingEvents().size(), c.nodes.size()) << c.what << ": one NodeAdded per node";
    }
}

TEST_F(XRInputTrackingTest, NothingIsEvaluatedOrDeliveredBeforeReadyAndAcquiredComesWithoutIsTracked)
{
    TestXRDevice& hand = rig.Add("Hand", 2, {{"pose", kXRFeatureAxis1D, {"DeviceRotation", "DevicePosition"}}});
    rig.Connect(hand);
    ASSERT_EQ(tracking.GetNodes().size(), 1u);
    // The device's single feature carries both usages, so the position is found at feature index
    // 0. The -1 below marks that no feature has the IsTracked usage.
    EXPECT_EQ(tracking.GetNodes()[0].position, 0);
    EXPECT_EQ(tracking.GetNodes()[0].isTracked, -1);

    // Both kinds of update are tried, since neither may evaluate or deliver before SetReady.
    rig.manager.Update(false);
    rig.manager.Update(true);
    EXPECT_TRUE(s_Delivered.empty());
    EXPECT_EQ(tracking.GetPendingEvents().size(), 1u) << "NodeAdded waits";

    tracking.SetReady();
    rig.manager.Update(false);
    // The added event still says 0 because it was queued before tracking was evaluated. With no
    // IsTracked feature the node counts as tracked at the first evaluation, so acquired follows in
    // the same update.
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"added 4 1 0", "acquired 4 1 1"}));
    rig.manager.Update(true);
    rig.manager.Update(false);
    EXPECT_EQ(s_Delivered.size(), 2u) << "it stays tracked";

    rig.Disconnect(hand);
    rig.manager.Update(false);
    // Both events of the disconnect carry 1, the state the node had when its device left. A node
    // that loses tracking while connected reports lost with 0 instead.
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"added 4 1 0", "acquired 4 1 1", "lost 4 1 1", "removed 4 1 1"}));
    EXPECT_TRUE(tracking.GetNodes().empty());
}

TEST_F(XRInputTrackingTest, TheIsTrackedFeatureDecidesAndAChangeGoesOutAtTheNextUpdate)
{
    TestXRDevice& head = rig.Add("Head", 1,
        {{"eye", kXRFeatureAxis1D, {"LeftEyeRotation"}}, {"head", kXRFeatureAxis1D, {"DeviceRotation"}},
            {"tracked", kXRFeatureBoolean, {"IsTracked"}}});
    tracking.SetReady();
    rig.Connect(head);
    rig.manager.Update(false);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"added 0 1 0", "added 3 1 0"})) << "not tracked yet";

    s_Delivered.clear();
    // Index 2 is the third feature added above, the one with the IsTracked usage. Its one value
    // decides for both nodes of the device.
    head.SetBool(2, true);
    rig.manager.Update(true);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"acquired 0 1 1", "acquired 3 1 1"})) << "at the late update";

    // A failed read counts as not tracked.
    s_Delivered.clear();
    // With a count of 2, index 2 of the IsTracked feature is out of range and its read fails,
    // although the value itself is still true.
    head.record.featureOffsetCount = 2;
    rig.manager.Update(false);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"lost 0 1 0", "lost 3 1 0"}));

    // An untracked node leaves with NodeRemoved alone.
    s_Delivered.clear();
    rig.Disconnect(head);
    rig.manager.Update(false);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"removed 0 1 0", "removed 3 1 0"}));
}

TEST_F(XRInputTrackingTest, DisconnectRemovesOnlyThatDevicesNodesInOrder)
{
    TestXRDevice& left = rig.Add("Left", 2, {{"pose", kXRFeatureAxis1D, {"DeviceRotation"}}});
    TestXRDevice& right = rig.Add("Right", 3, {{"pose", kXRFeatureAxis1D, {"DeviceRotation"}}});
    rig.Connect(left);
    rig.Connect(right);
    rig.Disconnect(left);
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"Right (5)"}));
    tracking.SetReady();
    rig.manager.Update(false);
    // Queued events keep their order, so the left hand is still announced before it is removed. It
    // was never evaluated as tracked, hence no lost event, and the right hand's acquired comes
    // last because the update itself produces it.
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"added 4 1 0", "added 5 2 0", "removed 4 1 0", "acquired 5 2 1"}));
}

TEST_F(XRInputTrackingTest, WithoutTheManagedMethodTheDispatchIsDroppedAndLookedUpAgainLater)
{
    // The real delivery, with no scripting runtime: the class is not found and the events are lost.
    XRInputTracking real(rig.manager);
    TestXRDevice& hand = rig.Add("Hand", 2, {{"pose", kXRFeatureAxis1D, {"DeviceRotation"}}});
    rig.Connect(hand);
    real.SetReady();
    real.OnUpdate(false);
    // The queue is emptied although nobody received the events, so they cannot pile up while the
    // method is not found.
    EXPECT_TRUE(real.GetPendingEvents().empty());
    EXPECT_EQ(real.GetInvokeMethod(), nullptr);
}

TEST_F(XRInputTrackingTest, TheSceneLoadedNotificationMakesItReadyAndALeftListenerHearsNoMore)
{
    TestXRDevice& hand = rig.Add("Hand", 2, {{"pose", kXRFeatureAxis1D, {"DeviceRotation"}}});
    rig.Connect(hand);
    {
        // Subscribed, then destroyed: the notification below must not reach it.
        XRInputTracking gone(rig.manager);
        // No unsubscribe call follows, so the end of this scope has to take the listener off the
        // list.
        SubscribeXRInputTracking(gone);
    }
    SubscribeXRInputTracking(tracking);
    // Subscribing alone does not make the tracker ready, so this update delivers nothing.
    rig.manager.Update(false);
    EXPECT_TRUE(s_Delivered.empty());
    GetGlobalCallbacks().levelLoaded.Invoke();
    rig.manager.Update(false);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"added 4 1 0", "acquired 4 1 1"}));
    // The callback list is global and outlives the fixture, so the tracker leaves it before it is
    // destroyed.
    UnsubscribeXRInputTracking(tracking);
}
