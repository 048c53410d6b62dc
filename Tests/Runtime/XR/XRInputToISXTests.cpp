/*
 * Checks the bridge from XR devices to the input registry: a connected device becomes a registered
 * one with a JSON description, its state block becomes state events, and commands travel the other
 * way to the provider. The registry is process-wide and queues events, so the tests drain it to
 * look only at what was added since. A bridge listens to the rig's manager for as long as it
 * exists, and its destruction unregisters its devices.
 */
#include "Runtime/XR/XRInputToISX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Input/System/InputRegistry.h"
#include "Runtime/XR/XRInputSubsystemManager.h"
#include "Tests/Runtime/Input/System/InputEventTestSupport.h"
#include "Tests/Support/XR/TestXRDevices.h"

using orvan::test::DrainedEvent;
using orvan::test::TestXRDevice;

namespace
{
// A fixed clock, so that event times can be compared exactly.
double EventTime()
{
    return 4.5;
}

// Escapes quotes only, which is enough because the records used here hold no backslashes or
// control characters.
std::string Escaped(const std::string& json)
{
    std::string out;
    for (char c : json)
    {
        if (c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// Bridges devices of a test rig into the process-wide registry; each test starts from an empty queue.
class XRInputToISXTest : public testing::Test
{
protected:
    XRInputToISXTest()
    {
        GetInputRegistry().SetTimeSource(&EventTime);
        Drain();
    }
    ~XRInputToISXTest() override { GetInputRegistry().SetTimeSource(nullptr); }

    std::vector<DrainedEvent> Drain()
    {
        // The events returned hold offsets into drained, so they are good only until the next
        // call.
        drained.clear();
        GetInputRegistry().DrainMainThreadEvents(drained);
        return orvan::test::WalkInputEvents(drained);
    }

    orvan::test::TestXRRig rig;
    TestXRDevice& hand = rig.Add("Hand", 2, {{"stick", kXRFeatureAxis2D, {"Primary2DAxis"}}, {"a", kXRFeatureBoolean, {}}});
    dynamic_array<uint8_t> drained{kMemInput};
};
}

TEST_F(XRInputToISXTest, EachDeviceIsDescribedOnceWithItsRecordAsCapabilities)
{
    TestXRDevice& bare = rig.Add("Bare", 0, {});
    // Hand is connected before the bridge exists and Bare after, so both the replay on
    // construction and the live notice are covered.
    rig.Connect(hand);
    XRInputToISX bridge(rig.manager);
    rig.Connect(bare);
    ASSERT_EQ(bridge.GetDeviceCount(), 2u);

    // The id 2655220405 is 0x9e4372b5, the hash of Primary2DAxis, written in decimal.
    const std::string handRecord =
        "{\"deviceName\":\"Hand\",\"manufacturer\":\"Orvan Test\",\"serialNumber\":\"SN-1\",\"deviceRole\":2,\"deviceId\":1,"
        "\"inputFeatures\":[{\"name\":\"stick\",\"usageHints\":[{\"content\":\"Primary2DAxis\",\"id\":2655220405}],"
        "\"featureType\":4,\"customSize\":0},{\"name\":\"a\",\"usageHints\":[],\"featureType\":1,\"customSize\":0}]}";
    EXPECT_EQ(XRDeviceCapabilitiesJson(hand.record).c_str(), handRecord);
    EXPECT_EQ(GetInputRegistry().GetDeviceDescription(bridge.GetDevice(0).GetRegisteredId()).c_str(),
        "{\"interface\":\"XRInputV1\",\"type\":\"\",\"product\":\"Hand\",\"manufacturer\":\"Orvan Test\",\"serial\":\"SN-1\","
        "\"version\":\"\",\"capabilities\":\"" + Escaped(handRecord) + "\"}");
    EXPECT_NE(std::string(GetInputRegistry().GetDeviceDescription(bridge.GetDevice(1).GetRegisteredId()).c_str())
                  .find("\\\"inputFeatures\\\":[]"),
        std::string::npos);

    // The same id and name again creates nothing; the same id under another name is a device of its own.
    bridge.OnDeviceConnected(&hand.record);
    EXPECT_EQ(bridge.GetDeviceCount(), 2u);
    TestXRDevice renamed("Hand (2)", 2, {}, hand.record.deviceId);
    bridge.OnDeviceConnected(&renamed.record);
    EXPECT_EQ(bridge.GetDeviceCount(), 3u);
    bridge.OnDeviceDisconnected(&renamed.record);
    EXPECT_EQ(bridge.GetDeviceCount(), 2u);
}

TEST_F(XRInputToISXTest, StateIsSentWhenItChangedAndOnlyAtItsFirstSize)
{
    XRInputToISX bridge(rig.manager);
    rig.Connect(hand);
    const int32_t id = bridge.GetDevice(0).GetRegisteredId();
    // Drops the events of connecting, so that what is drained later comes from the updates.
    Drain();

    hand.SetVector2(0, 0.5f, -1.0f);
    rig.manager.Update(false);
    rig.manager.Update(true);
    std::vector<DrainedEvent> events = Drain();
    ASSERT_EQ(events.size(), 1u) << "a block unchanged between the two updates goes once";
    const DrainedEvent& event = events[0];
    EXPECT_EQ(event.header.type, kInputEventState);
    EXPECT_EQ(event.header.sizeInBytes, 24 + 12);
    EXPECT_EQ(event.header.deviceId, id);
    EXPECT_DOUBLE_EQ(event.header.time, 4.5);
    EXPECT_EQ(ReadInputEventU32(drained.data() + event.offset, kInputStateFormatOffset), kXRStateFormat);
    EXPECT_EQ(std::vector<uint8_t>(drained.data() + event.offset + 24, drained.data() + event.offset + 36), hand.state);

    rig.manager.Update(false);
    EXPECT_TRUE(Drain().empty());
    hand.SetBool(1, true);
    rig.manager.Update(true);
    EXPECT_EQ(Drain().size(), 1u) << "a change at the late update goes at once";

    // A state that changed size after connection is never sent.
    hand.state.push_back(0);
    // The vector may have moved when it grew, so the record is brought up to date. The button
    // change then gives the bridge a reason to send, which leaves the size, 13 bytes instead of
    // 12, as what prevents it.
    hand.Sync();
    hand.SetBool(1, false);
    rig.manager.Update(false);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(XRInputToISXTest, ADeviceWithoutStateNeverSends)
{
    TestXRDevice& empty = rig.Add("Empty", 0, {});
    XRInputToISX bridge(rig.manager);
    rig.Connect(empty);
    Drain();
    rig.manager.Update(false);
    rig.manager.Update(true);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(XRInputToISXTest, CommandsGoToTheProviderAndDisconnectingUnregisters)
{
    XRInputToISX bridge(rig.manager);
    rig.Connect(hand);
    XRToISXDevice& device = const_cast<XRToISXDevice&>(bridge.GetDevice(0));
    // Copied now, because the device is gone from the bridge once it is disconnected and the
    // removal event has to be matched to it.
    const int32_t id = device.GetRegisteredId();
    uint8_t payload[12] = {};
    // The provider's answer decides the result: true becomes kCommandHandled, false
    // kCommandNotSupported.
    EXPECT_EQ(device.OnDeviceCommand(0x58484930, payload, 12), InputDeviceCallbacks::kCommandHandled);
    rig.provider.commandResult = false;
    EXPECT_EQ(device.OnDeviceCommand(0x58484930, payload, 12), InputDeviceCallbacks::kCommandNotSupported);
    ASSERT_EQ(rig.provider.commands.size(), 2u);
    EXPECT_EQ(rig.provider.commands[0].deviceId, hand.record.deviceId);
    EXPECT_EQ(rig.provider.commands[0].size, 12u);
    Drain();

    rig.Disconnect(hand);
    EXPECT_EQ(bridge.GetDeviceCount(), 0u);
    std::vector<DrainedEvent> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].header.type, kInputEventDeviceRemoved);
    EXPECT_EQ(events[0].header.deviceId, id);
}

TEST_F(XRInputToISXTest, ShutdownUnregistersEveryBridgedDevice)
{
    TestXRDevice& other = rig.Add("Other", 0, {});
    rig.Connect(hand);
    rig.Connect(other);
    std::vector<int32_t> ids;
    {
        XRInputToISX bridge(rig.manager);
        // The registry ids are read while the bridge lives; its destructor at the end of the block
        // must queue one removal per device, in this same order.
        ids = {bridge.GetDevice(0).GetRegisteredId(), bridge.GetDevice(1).GetRegisteredId()};
        Drain();
    }
    std::vector<int32_t> removed;
    for (const DrainedEvent& event : Drain())
        if (event.header.type == kInputEventDeviceRemoved)
            removed.push_back(event.header.deviceId);
    EXPECT_EQ(removed, ids);
    EXPECT_EQ(rig.manager.GetListeners().size(), 0u);
}
