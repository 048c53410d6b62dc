/*
 * Holds a sample buffer, a fill count and a read position for each haptic channel of each device.
 * An impulse goes to the plug-in if it has a callback for that, and otherwise becomes a run of
 * equal samples written through the same fill step as caller-supplied buffers. Devices must be
 * added first; sends and queries for an unknown id return false. The callback table is kept by
 * pointer, so it must outlive the store.
 */
#include "Runtime/XR/VRHapticsStore.h"

#include <cmath>
#include <cstring>

VRHapticsStore::VRHapticsStore(const VRHapticCallbacks* callbacks)
    : m_Devices(DeviceMap::allocator_type(kMemVR))
    , m_Callbacks(callbacks)
{
}

void VRHapticsStore::AddDevice(int32_t deviceId, const VRHapticCapabilities& capabilities, uint32_t channelCount)
{
    VRHapticsDevice device;
    device.capabilities = capabilities;
    device.channels.resize(channelCount);
    // The old entry is erased first because emplace leaves an existing key untouched. Replacing a
    // device thus also drops its buffers and resets its pending value.
    m_Devices.erase(deviceId);
    m_Devices.emplace(deviceId, device);
}

// The pointer survives the adding of other devices, since the map's nodes do not move, but not the
// replacement of this one.
const VRHapticsDevice* VRHapticsStore::FindDevice(int32_t deviceId) const
{
    const auto found = m_Devices.find(deviceId);
    return found != m_Devices.end() ? &found->second : nullptr;
}

void VRHapticsStore::SetPending(int32_t deviceId, int32_t pending)
{
    const auto found = m_Devices.find(deviceId);
    if (found != m_Devices.end())
        found->second.pending = pending;
}

VRHapticsChannel* VRHapticsStore::FindChannel(int32_t deviceId, int32_t channel)
{
    const auto found = m_Devices.find(deviceId);
    if (found == m_Devices.end() || channel < 0 || static_cast<size_t>(channel) >= found->second.channels.size())
        return nullptr;
    return &found->second.channels[static_cast<size_t>(channel)];
}

void VRHapticsStore::Fill(VRHapticsChannel& channel, const uint8_t* bytes, uint8_t value, uint32_t count)
{
    // The buffer can be longer than the queued count: after sends of 1000 and then 200 samples it
    // still holds 1000, and only the first 200 belong to the last send.
    if (channel.samples.size() < count)
        channel.samples.resize(count);
    // A zero-length impulse still rewinds the channel; the buffer may not exist yet.
    if (count != 0 && bytes != nullptr)
        std::memcpy(channel.samples.data(), bytes, count);
    else if (count != 0)
        std::memset(channel.samples.data(), value, count);
    channel.queued = count;
    channel.position = 0;
}

bool VRHapticsStore::SendImpulse(int32_t deviceId, int32_t channel, float amplitude, float duration)
{
    VRHapticsChannel* target = FindChannel(deviceId, channel);
    if (target == nullptr)
        return false;
    // The plug-in's answer is final; a false from it does not fall back to a synthesised buffer.
    if (m_Callbacks != nullptr && m_Callbacks->sendImpulse != nullptr)
        return m_Callbacks->sendImpulse(deviceId, channel, amplitude, duration);
    if (m_Callbacks == nullptr || m_Callbacks->sendBuffer == nullptr || m_Callbacks->getCapabilities == nullptr)
        return false;
    // A sample count from a negative or non-finite time, or an amplitude byte from a non-finite
    // value, has no meaning; a huge time would allocate without bound.
    if (!std::isfinite(duration) || duration < 0.0f || !std::isfinite(amplitude))
        return false;
    // The frequency comes from a fresh query to the plug-in, not from the capabilities stored with
    // the device.
    VRHapticCapabilities capabilities{};
    if (!m_Callbacks->getCapabilities(deviceId, &capabilities))
        return false;
    // The limit is applied before the cast, because converting an out-of-range double to an
    // integer is undefined. At 320 Hz, 0.5 seconds gives 160 samples, while 300 seconds would give
    // 96000 and is held to 65536.
    const double wanted = static_cast<double>(capabilities.bufferFrequency) * static_cast<double>(duration);
    const uint32_t count = wanted >= kMaxImpulseSamples ? kMaxImpulseSamples : static_cast<uint32_t>(wanted);
    // Amplitude 0.5 becomes 127.5 and then 127, and 1 becomes 255. Values above 1 wrap instead of
    // saturating: 1.5 gives 382, then 126. The fmod keeps even a huge level within the range of
    // the integer cast.
    const double level = std::trunc(static_cast<double>(amplitude) * 255.0);
    const uint8_t value = static_cast<uint8_t>(static_cast<int64_t>(std::fmod(level, 256.0)) & 0xFF);
    Fill(*target, nullptr, value, count);
    return true;
}

bool VRHapticsStore::SendBuffer(int32_t deviceId, int32_t channel, const uint8_t* bytes, uint32_t count)
{
    // An empty buffer is refused and leaves the channel as it was, unlike a zero-length impulse,
    // which succeeds and rewinds it.
    if (bytes == nullptr || count == 0)
        return false;
    VRHapticsChannel* target = FindChannel(deviceId, channel);
    if (target == nullptr)
        return false;
    Fill(*target, bytes, 0, count);
    return true;
}

bool VRHapticsStore::GetCapabilities(int32_t deviceId, VRHapticCapabilities& capabilities) const
{
    const VRHapticsDevice* device = FindDevice(deviceId);
    if (device == nullptr)
        return false;
    capabilities = device->capabilities;
    return true;
}

bool VRHapticsStore::GetState(int32_t deviceId, int32_t channel, VRHapticsChannelState& state) const
{
    const VRHapticsDevice* device = FindDevice(deviceId);
    if (device == nullptr || channel < 0 || static_cast<size_t>(channel) >= device->channels.size())
        return false;
    const VRHapticsChannel& source = device->channels[static_cast<size_t>(channel)];
    state.samples = source.samples;
    state.queued = source.queued;
    state.position = source.position;
    return true;
}

void VRHapticsStore::Stop(int32_t deviceId)
{
    const auto found = m_Devices.find(deviceId);
    if (found == m_Devices.end())
        return;
    VRHapticsDevice& device = found->second;
    // Channels are rewound only for a buffer-capable device with a pending value; the samples
    // themselves stay allocated for the next fill.
    if (device.capabilities.supportsBuffer != 0 && device.pending != 0)
        for (VRHapticsChannel& channel : device.channels)
        {
            channel.queued = 0;
            channel.position = 0;
        }
    // This and the plug-in's stop happen for any known device, whether or not its channels were
    // rewound.
    device.pending = 0;
    if (m_Callbacks != nullptr && m_Callbacks->stop != nullptr)
        m_Callbacks->stop(deviceId);
}
