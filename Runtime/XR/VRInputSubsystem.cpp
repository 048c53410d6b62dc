/*
 * Connects its devices to the input manager when input is switched on, disconnects them when it is
 * switched off, and turns raw device commands into haptics calls. A command is a code, a device id
 * and a byte block whose size and layout depend on the code; answers are written back into the
 * same block. Haptic commands need a haptics store, whereas the provider command works without
 * one.
 */
#include "Runtime/XR/VRInputSubsystem.h"

#include <cstring>

#include "Runtime/XR/VRHapticsStore.h"
#include "Runtime/XR/XRInputSubsystemManager.h"

namespace
{
// Copying the bytes allows an offset of any alignment and uses the machine's byte order. These
// helpers check no bounds, so callers test the payload size first.
uint32_t ReadU32(const uint8_t* bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

float ReadF32(const uint8_t* bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

void WriteU32(uint8_t* bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes + offset, &value, sizeof(value));
}
}

VRInputSubsystem::VRInputSubsystem(XRInputSubsystemManager& manager) : m_Manager(manager), m_Devices(kMemVR) {}

VRInputSubsystem::~VRInputSubsystem() = default;

void VRInputSubsystem::Update(bool)
{
    const bool enabled = m_Manager.IsEnabled();
    // Only a change of state gets past here, so repeated updates do not connect the same devices
    // again.
    if (enabled == m_LastEnabled)
        return;
    for (size_t index = 0; index < m_Devices.size(); ++index)
    {
        if (enabled)
            m_Manager.ConnectDevice(&m_Devices[index]->device);
        else
            m_Manager.DisconnectDevice(&m_Devices[index]->device);
    }
    m_LastEnabled = enabled;
}

XRInputDevice* VRInputSubsystem::FindDevice(uint64_t deviceId)
{
    // Only the low 32 bits of the id count: 0x100000005 finds the device with id 5.
    const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(deviceId));
    for (size_t index = 0; index < m_Devices.size(); ++index)
        if (m_Devices[index]->id == id)
            return &m_Devices[index]->device;
    return nullptr;
}

bool VRInputSubsystem::DeviceCommand(uint32_t code, uint64_t deviceId, void* payload, uint32_t payloadSize)
{
    // This is handled before the haptics check and answers true even when no callback is set. The
    // callback receives the full 64-bit id.
    if (code == vrcommand::kProviderCommand)
    {
        if (m_ProviderCallbacks != nullptr && m_ProviderCallbacks->command != nullptr)
            m_ProviderCallbacks->command(vrcommand::kProviderCommandValue, deviceId);
        return true;
    }
    if (m_Haptics == nullptr)
        return false;
    return HapticCommand(code, static_cast<int32_t>(static_cast<uint32_t>(deviceId)), static_cast<uint8_t*>(payload),
        payloadSize);
}

bool VRInputSubsystem::HapticCommand(uint32_t code, int32_t device, uint8_t* payload, uint32_t payloadSize)
{
    VRHapticsStore& haptics = *m_Haptics;
    switch (code)
    {
    case vrcommand::kHapticCapabilities:
    {
        VRHapticCapabilities capabilities{};
        // The size must match exactly, and the payload is written only after the lookup has
        // succeeded.
        if (payloadSize != sizeof(capabilities) || payload == nullptr || !haptics.GetCapabilities(device, capabilities))
            return false;
        std::memcpy(payload, &capabilities, sizeof(capabilities));
        return true;
    }
    case vrcommand::kHapticImpulse:
    {
        // The 12 bytes are the channel at offset 0, the amplitude at 4 and the duration at 8.
        if (payloadSize != 12 || payload == nullptr)
            return false;
        VRHapticCapabilities capabilities{};
        // A well-formed request is answered with true even if the device is unknown, lacks impulse
        // support or the store refuses the impulse.
        if (haptics.GetCapabilities(device, capabilities) && capabilities.supportsImpulse != 0)
            haptics.SendImpulse(device, static_cast<int32_t>(ReadU32(payload, 0)), ReadF32(payload, 4), ReadF32(payload, 8));
        return true;
    }
    case vrcommand::kHapticState:
    {
        // The channel is read from offset 0; the position goes to offset 4 and the buffer size to
        // 8.
        if (payloadSize != 12 || payload == nullptr)
            return false;
        VRHapticsChannelState state;
        if (!haptics.GetState(device, static_cast<int32_t>(ReadU32(payload, 0)), state))
            return false;
        WriteU32(payload, 4, state.position);
        // This is the length of the buffer, which never shrinks, and not the number of samples
        // queued by the last send.
        WriteU32(payload, 8, static_cast<uint32_t>(state.samples.size()));
        return true;
    }
    case vrcommand::kHapticStop:
        // Stopping ignores the payload and answers true for an unknown device too.
        haptics.Stop(device);
        return true;
    case vrcommand::kHapticBuffer:
    {
        // The block has a fixed size of 8 + 1024 = 1032 bytes: channel, count, then the sample
        // area. Sending 10 samples still takes all 1032.
        constexpr uint32_t kSize = 8 + vrcommand::kHapticBufferMaxSamples;
        if (payloadSize != kSize || payload == nullptr)
            return false;
        const uint32_t count = ReadU32(payload, 4);
        // The payload holds at most 1024 samples; a larger count would read past it.
        if (count == 0 || count > vrcommand::kHapticBufferMaxSamples)
            return false;
        VRHapticCapabilities capabilities{};
        if (!haptics.GetCapabilities(device, capabilities) || capabilities.supportsBuffer == 0)
            return false;
        // The result can still be false here, when the device has no such channel.
        return haptics.SendBuffer(device, static_cast<int32_t>(ReadU32(payload, 0)), payload + 8, count);
    }
    default:
        return false;
    }
}
