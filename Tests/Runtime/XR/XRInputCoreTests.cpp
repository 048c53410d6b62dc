/*
 * Checks the device layer below the XR consumers: usage ids hashed from names, typed reads from a
 * device record's raw state, and the manager that routes device ids to providers and events to
 * listeners. Test devices expose a plain record that the tests alter to reach refused cases. A
 * listener joins a manager on construction and leaves it on destruction, and what it hears ends up
 * as strings whose order is compared. Listeners can share one string list, which makes the total
 * number of notices visible.
 */
#include "Runtime/XR/XRInputDevice.h"
#include "Runtime/XR/XRInputSubsystemManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/XR/TestXRDevices.h"

using orvan::test::TestXRDevice;
using orvan::test::TestXRRig;

namespace
{
// Records what the manager tells it, as "connected Name", "disconnected Name", "update 0/1", "reset".
class RecordingListener : public IXRInputSubsystemListener
{
public:
    // BindConnectedDevices replays devices already connected through the virtual handlers, so it
    // is called here and not from the base constructor, where this class's overrides would not yet
    // be reached. By then calls must be bound, to the shared list or to own.
    explicit RecordingListener(XRInputSubsystemManager& manager, std::vector<std::string>* shared = nullptr)
        : IXRInputSubsystemListener(manager)
        , calls(shared != nullptr ? *shared : own)
    {
        BindConnectedDevices();
    }

    void OnReset() override { calls.push_back("reset"); }
    void OnDeviceConnected(XRInputDevice* device) override { calls.push_back("connected " + Name(device)); }
    void OnDeviceDisconnected(XRInputDevice* device) override { calls.push_back("disconnected " + Name(device)); }
    void OnUpdate(bool late) override { calls.push_back(late ? "update 1" : "update 0"); }

    static std::string Name(XRInputDevice* device) { return device->deviceName.c_str(); }

    std::vector<std::string> own;
    std::vector<std::string>& calls;
};
}

TEST(XRUsageTest, UsageIdsAreTheSeededHashOfTheName)
{
    // Expected values from an independent implementation of the 32-bit hash.
    const std::pair<const char*, uint32_t> cases[] = {
        {"Primary2DAxis", 0x9e4372b5u}, {"IsTracked", 0x55335dbfu}, {"ButtonId0", 0x2ed6c12du},
        {"DeviceRotation", 0xd24ce885u}, {"Trigger", 0x91f5786bu},
    };
    for (const auto& [name, id] : cases)
    {
        EXPECT_EQ(ComputeXRUsageId(name), id) << name;
        EXPECT_EQ(XRUsageName(name).id, id) << name;
    }
}

TEST(XRInputDeviceTest, FindFeatureByUsageComparesIdsAndGivesTheLowerIndex)
{
    TestXRDevice device("Pad", 2,
        {{"a", kXRFeatureBoolean, {"MenuButton"}}, {"b", kXRFeatureAxis1D, {"Grip", "Trigger"}},
            {"c", kXRFeatureAxis1D, {"Trigger"}}});
    // Features b and c both carry Trigger; b wins with index 1 although Trigger is only its second
    // hint.
    EXPECT_EQ(FindFeatureByUsage(device.record, XRUsageName("Trigger")), 1);
    EXPECT_EQ(FindFeatureByUsage(device.record, XRUsageName("MenuButton")), 0);
    EXPECT_EQ(FindFeatureByUsage(device.record, XRUsageName("Thumbrest")), -1);

    // A hint whose name differs but whose id collides with the usage counts as that usage.
    device.record.inputFeatures[0].usageHints[0] = {"SomethingElse", ComputeXRUsageId("Thumbrest")};
    EXPECT_EQ(FindFeatureByUsage(device.record, XRUsageName("Thumbrest")), 0);
}

TEST(XRInputDeviceTest, TypedReadsCheckTypeIndexOffsetsAndState)
{
    // Type 7 is one the typed reads do not cover: GetFeatureType still gives the raw 7, while the
    // float read refuses it.
    TestXRDevice device("Pad", 2,
        {{"button", kXRFeatureBoolean, {}}, {"trigger", kXRFeatureAxis1D, {}}, {"stick", kXRFeatureAxis2D, {}},
            {"pose", 7, {}}});
    device.SetBool(0, true);
    device.SetFloat(1, 0.75f);
    device.SetVector2(2, -0.5f, 0.25f);

    bool pressed = false;
    // -9 is a value no successful read here produces, so it shows whether a refused read left its
    // output alone.
    float value = -9.0f;
    float x = -9.0f;
    float y = -9.0f;
    EXPECT_TRUE(TryGetFeatureBool(device.record, 0, pressed));
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(TryGetFeatureFloat(device.record, 1, value));
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_TRUE(TryGetFeatureVector2(device.record, 2, x, y));
    EXPECT_FLOAT_EQ(x, -0.5f);
    EXPECT_FLOAT_EQ(y, 0.25f);
    EXPECT_EQ(GetFeatureType(device.record, 3), 7);
    EXPECT_EQ(GetFeatureType(device.record, 4), -1);
    EXPECT_EQ(GetFeatureType(device.record, -1), -1);

    struct Refused
    {
        const char* what;
        int32_t index;
    };
    value = -9.0f;
    for (const Refused& refused : {Refused{"a boolean read as a float", 0}, Refused{"a 2D axis read as a float", 2},
             Refused{"a type without a typed read", 3}, Refused{"an index past the features", 4},
             Refused{"a negative index", -1}})
    {
        EXPECT_FALSE(TryGetFeatureFloat(device.record, refused.index, value)) << refused.what;
        EXPECT_FLOAT_EQ(value, -9.0f) << refused.what;
    }

    // A feature past featureOffsetCount reads as absent even when its type matches.
    device.record.featureOffsetCount = 1;
    EXPECT_FALSE(TryGetFeatureFloat(device.record, 1, value));
    EXPECT_TRUE(TryGetFeatureBool(device.record, 0, pressed));
    device.Sync();
    device.record.state = nullptr;
    // Index 0 could be read a moment ago, so the refusal comes from the null state alone.
    EXPECT_FALSE(TryGetFeatureBool(device.record, 0, pressed));
    EXPECT_FLOAT_EQ(value, -9.0f);
}

TEST(XRInputSubsystemManagerTest, ConnectionsNotifyOncePerIdAndDisconnectsOnlyKnownIds)
{
    TestXRRig rig;
    TestXRDevice& head = rig.Add("Head", 1, {});
    TestXRDevice& hand = rig.Add("Hand", 2, {});
    std::vector<std::string> calls;
    RecordingListener first(rig.manager, &calls);
    RecordingListener second(rig.manager, &calls);

    // The second connect of Head is silent, the disconnect of the not yet connected Hand is
    // ignored, and so is the second disconnect of Head. Three events remain, each told to both
    // listeners, hence six strings.
    rig.Connect(head);
    rig.Connect(head);
    rig.Disconnect(hand);
    rig.Connect(hand);
    rig.Disconnect(head);
    rig.Disconnect(head);
    EXPECT_EQ(calls, (std::vector<std::string>{"connected Head", "connected Head", "connected Hand", "connected Hand",
                         "disconnected Head", "disconnected Head"}));
    EXPECT_EQ(rig.manager.GetDeviceIds().size(), 1u);
    EXPECT_EQ(rig.manager.GetDeviceIds()[0], hand.record.deviceId);
}

TEST(XRInputSubsystemManagerTest, ALateListenerHearsEveryConnectedDeviceInIdOrder)
{
    TestXRRig rig;
    TestXRDevice& a = rig.Add("A", 0, {});
    TestXRDevice& b = rig.Add("B", 0, {});
    TestXRDevice& c = rig.Add("C", 0, {});
    rig.Connect(c);
    rig.Connect(a);
    rig.Connect(b);
    rig.Disconnect(a);
    // A connected id whose provider no longer knows it is skipped.
    rig.provider.devices.erase(rig.provider.devices.begin() + 1);

    RecordingListener late(rig.manager);
    EXPECT_EQ(late.calls, (std::vector<std::string>{"connected C"}));
    rig.provider.devices.push_back(&b);
    // B's id stayed connected while its provider did not know it, so putting the device back is
    // enough for a new listener to hear it. C was connected before B and is heard first.
    RecordingListener later(rig.manager);
    EXPECT_EQ(later.calls, (std::vector<std::string>{"connected C", "connected B"}));
}

TEST(XRInputSubsystemManagerTest, DevicesAndCommandsGoToTheProviderInTheIdsHighWord)
{
    XRInputSubsystemManager manager;
    orvan::test::TestXRProvider first;
    orvan::test::TestXRProvider second;
    manager.AddProvider(&first);
    // A null provider still takes index 1, so the next one gets index 2 and ids with 2 in the high
    // word reach it.
    manager.AddProvider(nullptr);
    manager.AddProvider(&second);
    TestXRDevice device("D", 0, {}, (uint64_t(2) << 32) | 7u);
    second.devices.push_back(&device);

    EXPECT_EQ(manager.GetDevice((uint64_t(2) << 32) | 7u), &device.record);
    EXPECT_EQ(manager.GetDevice(7u), nullptr) << "provider 0 does not know it";
    EXPECT_EQ(manager.GetDevice(uint64_t(1) << 32), nullptr) << "an empty provider slot";
    EXPECT_EQ(manager.GetDevice(uint64_t(3) << 32), nullptr) << "past the providers";

    EXPECT_TRUE(manager.DeviceCommand(0x58484330, (uint64_t(2) << 32) | 7u, nullptr, 20));
    second.commandResult = false;
    EXPECT_FALSE(manager.DeviceCommand(0x58484330, (uint64_t(2) << 32) | 7u, nullptr, 20));
    EXPECT_FALSE(manager.DeviceCommand(0x58484330, uint64_t(5) << 32, nullptr, 20));
    // Both commands for provider 2 arrived, including the one answered false; the one for index 5
    // had no provider to go to.
    ASSERT_EQ(second.commands.size(), 2u);
    EXPECT_EQ(second.commands[0].size, 20u);
    EXPECT_TRUE(first.commands.empty());
}

TEST(XRInputSubsystemManagerTest, UpdateRunsProvidersThenListenersAndListenersComeAndGoInOrder)
{
    TestXRRig rig;
    std::vector<std::string> calls;
    RecordingListener first(rig.manager, &calls);
    {
        RecordingListener second(rig.manager, &calls);
        rig.manager.AddListener(&first);   // already there: ignored
        rig.manager.Update(false);
        rig.manager.ResetListeners();
    }
    rig.manager.Update(true);
    EXPECT_EQ(rig.provider.updates, (std::vector<bool>{false, true}));
    // Two listeners hear the early update and the reset. The second then goes out of scope and
    // unregisters itself, so the late update is heard once. Had the repeated AddListener counted,
    // there would be three entries for the first update.
    EXPECT_EQ(calls, (std::vector<std::string>{"update 0", "update 0", "reset", "reset", "update 1"}));
    EXPECT_EQ(rig.manager.GetListeners().size(), 1u);
}
