/*
 * Drives the VR input side with raw byte payloads: they go into VRInputSubsystem::DeviceCommand,
 * which hands haptics to a VRHapticsStore, which in turn calls the plug-in's function pointers.
 * Results are checked at both ends, as channel state read back from the store and as strings the
 * fake plug-in records. The fixture attaches the store and adds one device before a test body
 * runs. The last two tests build their own objects to check connecting through the manager and the
 * registry of device descriptors.
 */
#include "Runtime/XR/VRInputSubsystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/XR/VRDeviceDescriptorRegistry.h"
#include "Runtime/XR/VRHapticsStore.h"
#include "Runtime/XR/XRInputSubsystemManager.h"

namespace
{
constexpr int32_t kDevice = 3;

// A test VR plug-in: its haptic callbacks record what reaches them.
struct TestPlugin
{
    // The callbacks are plain function pointers without user data, so what they record has to be
    // static. It outlives a test, which is why the fixture's constructor resets all three members.
    static std::vector<std::string> calls;
    static VRHapticCapabilities capabilities;
    static bool capabilitiesSucceed;

    static bool SendImpulse(int32_t device, int32_t channel, float, float)
    {
        calls.push_back("impulse " + std::to_string(device) + ":" + std::to_string(channel));
        // False lets a test see that the store passes the plug-in's own answer on, while the
        // recorded call proves the plug-in was reached.
        return false;
    }
    static bool SendBuffer(int32_t, int32_t, const uint8_t*, uint32_t) { return true; }
    static void Stop(int32_t device) { calls.push_back("stop " + std::to_string(device)); }
    static bool GetCapabilities(int32_t, VRHapticCapabilities* out)
    {
        *out = capabilities;
        return capabilitiesSucceed;
    }
    static void Command(int32_t value, uint64_t device)
    {
        calls.push_back("command " + std::to_string(value) + " " + std::to_string(device));
    }
};
std::vector<std::string> TestPlugin::calls;
VRHapticCapabilities TestPlugin::capabilities;
bool TestPlugin::capabilitiesSucceed = true;

VRHapticCapabilities Capabilities(bool impulse, bool buffer, uint32_t frequency = 320)
{
    VRHapticCapabilities capabilities{};
    capabilities.channelCount = 2;
    capabilities.supportsImpulse = impulse ? 1 : 0;
    capabilities.supportsBuffer = buffer ? 1 : 0;
    capabilities.bufferFrequency = frequency;
    return capabilities;
}

// A VR provider with one haptics store whose plug-in synthesises impulses (buffer callbacks only).
class VRInputTest : public testing::Test
{
protected:
    VRInputTest()
    {
        TestPlugin::calls.clear();
        // The plug-in reports these for whatever device it is asked about, while the ones passed
        // to AddDevice belong to that device. Tests make the two differ to show which of them a
        // check reads.
        TestPlugin::capabilities = Capabilities(true, true);
        TestPlugin::capabilitiesSucceed = true;
        subsystem.SetHaptics(&haptics);
        haptics.AddDevice(kDevice, Capabilities(true, true), 2);
    }

    bool Command(uint32_t code, std::vector<uint8_t>& payload, int32_t device = kDevice)
    {
        // The id carries 1 in the high word and the device in the low word, so device 3 becomes
        // 4294967299. The cast to uint32_t keeps a negative device from spreading its sign bits
        // over the high word.
        return subsystem.DeviceCommand(code, (uint64_t(1) << 32) | uint32_t(device), payload.data(),
            static_cast<uint32_t>(payload.size()));
    }

    static std::vector<uint8_t> Impulse(uint32_t channel, float amplitude, float duration)
    {
        std::vector<uint8_t> payload(12);
        std::memcpy(&payload[0], &channel, 4);
        std::memcpy(&payload[4], &amplitude, 4);
        std::memcpy(&payload[8], &duration, 4);
        return payload;
    }

    static std::vector<uint8_t> Buffer(uint32_t channel, uint32_t count)
    {
        std::vector<uint8_t> payload(1032);
        std::memcpy(&payload[0], &channel, 4);
        std::memcpy(&payload[4], &count, 4);
        // Each sample is its own offset modulo 256, so the first is 8 and the tenth 17; a copy
        // that starts at the wrong byte shows up.
        for (size_t i = 8; i < payload.size(); ++i)
            payload[i] = static_cast<uint8_t>(i);
        return payload;
    }

    // Position and buffer size as "XHS0" reports them.
    std::pair<uint32_t, uint32_t> State(uint32_t channel)
    {
        // The 0xEE fill makes a field the command never wrote read as 0xEEEEEEEE instead of a
        // believable zero.
        std::vector<uint8_t> payload(12, 0xEE);
        std::memcpy(&payload[0], &channel, 4);
        EXPECT_TRUE(Command(vrcommand::kHapticState, payload));
        uint32_t position = 0;
        uint32_t size = 0;
        std::memcpy(&position, &payload[4], 4);
        std::memcpy(&size, &payload[8], 4);
        return {position, size};
    }

    // With no impulse callback, the store has to turn impulses into sample buffers. Declared
    // before the store, which is given its address; likewise the manager comes before the
    // subsystem that refers to it, so that each is destroyed after its user.
    VRHapticCallbacks synthesising{nullptr, &TestPlugin::SendBuffer, &TestPlugin::Stop, &TestPlugin::GetCapabilities};
    VRHapticsStore haptics{&synthesising};
    XRInputSubsystemManager manager;
    VRInputSubsystem subsystem{manager};
};
}

TEST_F(VRInputTest, CommandsCheckTheirCodeAndSizeAndNeedAStore)
{
    struct Case
    {
        const char* what;
        uint32_t code;
        size_t size;
        bool result;
    };
    // Payloads are zero-filled, so the accepted impulse has channel, amplitude and duration 0.
    // Sizes must match exactly for capabilities, impulse and state: 19 bytes instead of 20 and 13
    // instead of 12 are both refused.
    const Case cases[] = {
        {"capabilities", vrcommand::kHapticCapabilities, 20, true},
        {"capabilities, short", vrcommand::kHapticCapabilities, 19, false},
        {"impulse", vrcommand::kHapticImpulse, 12, true},
        {"impulse, long", vrcommand::kHapticImpulse, 13, false},
        {"state", vrcommand::kHapticState, 12, true},
        {"state, short", vrcommand::kHapticState, 8, false},
        {"stop, any size", vrcommand::kHapticStop, 0, true},
        {"buffer, short", vrcommand::kHapticBuffer, 1031, false},
        {"provider command, any size", vrcommand::kProviderCommand, 3, true},
        {"unknown code", 0x58585858, 12, false},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> payload(c.size);
        EXPECT_EQ(Command(c.code, payload), c.result) << c.what;
    }

    // A device the store does not know.
    std::vector<uint8_t> capabilities(20);
    EXPECT_FALSE(Command(vrcommand::kHapticCapabilities, capabilities, 9));
    std::vector<uint8_t> impulse = Impulse(0, 1.0f, 0.1f);
    EXPECT_TRUE(Command(vrcommand::kHapticImpulse, impulse, 9)) << "true whether or not an impulse was sent";

    // Without a store every haptics command fails; the provider command still answers true.
    subsystem.SetHaptics(nullptr);
    std::vector<uint8_t> any(20);
    EXPECT_FALSE(Command(vrcommand::kHapticCapabilities, any));
    EXPECT_FALSE(Command(vrcommand::kHapticStop, any));
    EXPECT_TRUE(Command(vrcommand::kProviderCommand, any));
}

TEST_F(VRInputTest, CapabilitiesAreCopiedOutAndTheProviderCommandPassesFifteen)
{
    std::vector<uint8_t> payload(20);
    ASSERT_TRUE(Command(vrcommand::kHapticCapabilities, payload));
    VRHapticCapabilities read{};
    std::memcpy(&read, payload.data(), sizeof(read));
    EXPECT_EQ(read.supportsImpulse, 1);
    EXPECT_EQ(read.bufferFrequency, 320u);

    const VRInputProviderCallbacks provider{&TestPlugin::Command};
    subsystem.SetProviderCallbacks(&provider);
    EXPECT_TRUE(Command(vrcommand::kProviderCommand, payload));
    // The provider gets the full 64-bit id, 4294967299, whereas the haptics callbacks get only the
    // low word, 3.
    EXPECT_EQ(TestPlugin::calls, (std::vector<std::string>{"command 15 " + std::to_string((uint64_t(1) << 32) | 3u)}));
}

TEST_F(VRInputTest, ImpulsesAreSynthesisedIntoTheChannelBuffer)
{
    std::vector<uint8_t> payload = Impulse(1, 0.5f, 0.25f);
    ASSERT_TRUE(Command(vrcommand::kHapticImpulse, payload));
    VRHapticsChannelState state;
    ASSERT_TRUE(haptics.GetState(kDevice, 1, state));
    EXPECT_EQ(state.queued, 80u) << "320 Hz for 0.25 s";
    ASSERT_EQ(state.samples.size(), 80u);
    for (uint8_t sample : state.samples)
        ASSERT_EQ(sample, 127) << "0.5 x 255, truncated";

    // A shorter impulse writes fewer samples but keeps the larger buffer, which "XHS0" reports.
    payload = Impulse(1, 1.0f, 0.1f);
    ASSERT_TRUE(Command(vrcommand::kHapticImpulse, payload));
    ASSERT_TRUE(haptics.GetState(kDevice, 1, state));
    // 0.1 s at 320 Hz gives 32 samples, so indices 0 to 31 now hold 255. Index 40 still holds 127
    // from the first impulse: queued, not samples.size(), says how much is current.
    EXPECT_EQ(state.queued, 32u);
    EXPECT_EQ(state.samples[0], 255);
    EXPECT_EQ(state.samples[40], 127);
    EXPECT_EQ(State(1), std::make_pair(0u, 80u));

    // A device whose capabilities lack impulses is answered true and sent nothing.
    haptics.AddDevice(4, Capabilities(false, true), 2);
    payload = Impulse(0, 1.0f, 0.25f);
    // The plug-in's callback still reports impulse support, so what stops this impulse is the
    // record given to AddDevice.
    EXPECT_TRUE(Command(vrcommand::kHapticImpulse, payload, 4));
    ASSERT_TRUE(haptics.GetState(4, 0, state));
    EXPECT_EQ(state.queued, 0u);
    EXPECT_TRUE(state.samples.empty());
}

TEST_F(VRInputTest, SendImpulseRefusesMeaninglessTimesAndCapsItsSampleCount)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        int32_t channel;
        float amplitude;
        float duration;
    };
    // The device has 2 channels, so 2 is the first index past the end. Comparisons with NaN are
    // false, so a check written only as duration < 0 would let it through.
    for (const Case& c : {Case{"negative channel", -1, 1, 0.1f}, Case{"channel past the count", 2, 1, 0.1f},
             Case{"not a number", 0, 1, nan}, Case{"infinite", 0, 1, inf}, Case{"negative", 0, 1, -0.5f},
             Case{"amplitude not a number", 0, nan, 0.1f}})
    {
        EXPECT_FALSE(haptics.SendImpulse(kDevice, c.channel, c.amplitude, c.duration)) << c.what;
    }
    EXPECT_FALSE(haptics.SendImpulse(99, 0, 1, 0.1f)) << "unknown device";
    VRHapticsChannelState state;
    ASSERT_TRUE(haptics.GetState(kDevice, 0, state));
    EXPECT_EQ(state.queued, 0u);

    // 1.0e9 s at 320 Hz would be 3.2e11 samples, more than 32 bits can count, so the limit has to
    // apply before the number becomes a 32-bit integer. Too long a duration is shortened, not
    // refused.
    ASSERT_TRUE(haptics.SendImpulse(kDevice, 0, 1.0f, 1.0e9f));
    ASSERT_TRUE(haptics.GetState(kDevice, 0, state));
    EXPECT_EQ(state.queued, VRHapticsStore::kMaxImpulseSamples);

    // Synthesising asks the plug-in for its capabilities when the impulse is sent, so a failed
    // query ends the call even though the device was added with valid ones.
    TestPlugin::capabilitiesSucceed = false;
    EXPECT_FALSE(haptics.SendImpulse(kDevice, 0, 1.0f, 0.1f)) << "the capabilities cannot be read";

    // A plug-in that sends impulses itself answers for them; one with neither callback fails.
    const VRHapticCallbacks direct{&TestPlugin::SendImpulse, nullptr, nullptr, nullptr};
    VRHapticsStore directStore(&direct);
    directStore.AddDevice(kDevice, Capabilities(true, false), 1);
    EXPECT_FALSE(directStore.SendImpulse(kDevice, 0, 1.0f, 0.1f));
    EXPECT_EQ(TestPlugin::calls, (std::vector<std::string>{"impulse 3:0"}));
    VRHapticsStore bare;
    bare.AddDevice(kDevice, Capabilities(true, true), 1);
    EXPECT_FALSE(bare.SendImpulse(kDevice, 0, 1.0f, 0.1f));
}

TEST_F(VRInputTest, BuffersCopyTheirSamplesAndRefuseEmptyOrOversizedCounts)
{
    std::vector<uint8_t> payload = Buffer(0, 10);
    ASSERT_TRUE(Command(vrcommand::kHapticBuffer, payload));
    VRHapticsChannelState state;
    ASSERT_TRUE(haptics.GetState(kDevice, 0, state));
    EXPECT_EQ(state.queued, 10u);
    EXPECT_EQ(std::vector<uint8_t>(state.samples.begin(), state.samples.end()),
        std::vector<uint8_t>(payload.begin() + 8, payload.begin() + 18));

    struct Case
    {
        const char* what;
        uint32_t channel;
        uint32_t count;
    };
    // 1025 is one more than the payload can hold. 0xFFFFFFFF plus the 8 bytes of channel and count
    // wraps to 7 in 32 bits, so a bounds check that adds the two would accept it.
    for (const Case& c : {Case{"count 0", 0, 0}, Case{"count past the payload", 0, 1025}, Case{"count far past it", 0, 0xFFFFFFFFu},
             Case{"channel out of range", 5, 4}})
    {
        payload = Buffer(c.channel, c.count);
        EXPECT_FALSE(Command(vrcommand::kHapticBuffer, payload)) << c.what;
    }
    ASSERT_TRUE(haptics.GetState(kDevice, 0, state));
    EXPECT_EQ(state.queued, 10u) << "a refused buffer leaves the channel as it was";
    EXPECT_FALSE(haptics.SendBuffer(kDevice, 0, payload.data(), 0));
    EXPECT_FALSE(haptics.SendBuffer(kDevice, 0, nullptr, 4));

    payload = Buffer(0, 1024);
    EXPECT_TRUE(Command(vrcommand::kHapticBuffer, payload)) << "a full payload";
    haptics.AddDevice(5, Capabilities(true, false), 1);
    payload = Buffer(0, 4);
    EXPECT_FALSE(Command(vrcommand::kHapticBuffer, payload, 5)) << "a device without buffers";
}

TEST_F(VRInputTest, StopRewindsPendingBuffersAndTellsThePlugin)
{
    std::vector<uint8_t> payload = Buffer(0, 10);
    ASSERT_TRUE(Command(vrcommand::kHapticBuffer, payload));
    std::vector<uint8_t> none;
    EXPECT_TRUE(Command(vrcommand::kHapticStop, none));
    VRHapticsChannelState state;
    ASSERT_TRUE(haptics.GetState(kDevice, 0, state));
    // The stop still reaches the plug-in here, as the two recorded calls at the end show; only the
    // rewind depends on the pending count.
    EXPECT_EQ(state.queued, 10u) << "nothing was pending";

    haptics.SetPending(kDevice, 1);
    EXPECT_TRUE(Command(vrcommand::kHapticStop, none));
    ASSERT_TRUE(haptics.GetState(kDevice, 0, state));
    EXPECT_EQ(state.queued, 0u);
    EXPECT_EQ(haptics.FindDevice(kDevice)->pending, 0);
    EXPECT_EQ(TestPlugin::calls, (std::vector<std::string>{"stop 3", "stop 3"}));
}

TEST(VRInputSubsystemTest, DevicesAreFoundByTheLowWordAndConnectWhenTheManagerIsEnabledAgain)
{
    XRInputSubsystemManager manager;
    VRInputSubsystem subsystem(manager);
    manager.AddProvider(&subsystem);
    // The lookups below return addresses inside this entry, so it must stay in place while the
    // subsystem can be asked for it.
    VRInputDeviceEntry entry{7, {}};
    entry.device.deviceId = 7;
    subsystem.AddDevice(&entry);

    EXPECT_EQ(subsystem.FindDevice((uint64_t(5) << 32) | 7u), &entry.device);
    EXPECT_EQ(subsystem.GetDevice(7u), &entry.device);
    EXPECT_EQ(subsystem.FindDevice(8u), nullptr);

    subsystem.Update(false);
    EXPECT_TRUE(manager.GetDeviceIds().empty()) << "enabled from the start: nothing changes";
    // Disabling first is what makes the later enabling a change. The device then connects at the
    // next update, a late one here, and disconnects at the update after the manager is disabled
    // again, an early one.
    manager.SetEnabled(false);
    subsystem.Update(false);
    EXPECT_TRUE(manager.GetDeviceIds().empty());
    manager.SetEnabled(true);
    subsystem.Update(true);
    ASSERT_EQ(manager.GetDeviceIds().size(), 1u);
    manager.SetEnabled(false);
    subsystem.Update(false);
    EXPECT_TRUE(manager.GetDeviceIds().empty());
}

TEST(VRDeviceDescriptorRegistryTest, EnabledIdsAreKeptCaseBlindAndTheSameIdAgainMovesToTheEnd)
{
    // The record starts zero-filled, so the copied id is terminated. The last byte carries a mark
    // that tells apart records whose ids differ only in case; ids must be short enough to leave
    // that byte alone.
    auto descriptor = [](const char* id, uint8_t mark) {
        VRDeviceDescriptor record{};
        std::strcpy(reinterpret_cast<char*>(record.bytes), id);
        record.bytes[kVRDeviceDescriptorSize - 1] = mark;
        return record;
    };
    dynamic_array<core::string> enabled(kMemVR);
    enabled.push_back(core::string("Oculus"));
    enabled.push_back(core::string("daydream"));
    VRDeviceDescriptorRegistry registry;
    const VRDeviceDescriptor first = descriptor("oculus", 1);
    const VRDeviceDescriptor other = descriptor("DayDream", 2);
    const VRDeviceDescriptor unlisted = descriptor("cardboard", 3);
    const VRDeviceDescriptor again = descriptor("OCULUS", 4);
    registry.RegisterDeviceDescriptor(first.bytes, enabled);
    registry.RegisterDeviceDescriptor(other.bytes, enabled);
    registry.RegisterDeviceDescriptor(unlisted.bytes, enabled);
    registry.RegisterDeviceDescriptor(again.bytes, enabled);
    ASSERT_EQ(registry.GetCount(), 2u);
    // After the first two calls the marks are 1, 2. The unlisted id is dropped, and the repeated
    // one removes mark 1 and appends its own, leaving 2, 4.
    EXPECT_EQ(registry.GetDescriptor(0).bytes[kVRDeviceDescriptorSize - 1], 2);
    EXPECT_EQ(registry.GetDescriptor(1).bytes[kVRDeviceDescriptorSize - 1], 4);
    EXPECT_EQ(VRDescriptorId(registry.GetDescriptor(1).bytes), core::string("OCULUS"));

    // An id without terminator ends with the record.
    VRDeviceDescriptor unterminated;
    // There is no zero byte in the record, so the reader must stop at kVRDeviceDescriptorSize by
    // itself; a plain strlen would run past the end.
    std::memset(unterminated.bytes, 'a', sizeof(unterminated.bytes));
    EXPECT_EQ(VRDescriptorId(unterminated.bytes).size(), kVRDeviceDescriptorSize);
}
