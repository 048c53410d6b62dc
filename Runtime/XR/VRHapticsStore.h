#pragma once
// The haptics state of a VR device plug-in's devices: per device its capabilities and one sample
// buffer per channel. Impulses are sent by the plug-in when it can, else synthesised into the
// channel's buffer at the device's buffer frequency.
#include <cstdint>
#include <unordered_map>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"

#pragma pack(push, 1)
struct VRHapticCapabilities
{
    uint32_t channelCount;
    uint8_t supportsImpulse;
    uint8_t supportsBuffer;
    uint8_t reserved[2];
    uint32_t bufferFrequency;
    uint32_t bufferMaxSize;
    uint32_t bufferOptimalSize;
};
#pragma pack(pop)
static_assert(sizeof(VRHapticCapabilities) == 20, "the capabilities are 20 bytes on the wire");

// The plug-in's side; any entry may be missing.
struct VRHapticCallbacks
{
    bool (*sendImpulse)(int32_t deviceId, int32_t channel, float amplitude, float duration);
    bool (*sendBuffer)(int32_t deviceId, int32_t channel, const uint8_t* samples, uint32_t count);
    void (*stop)(int32_t deviceId);
    bool (*getCapabilities)(int32_t deviceId, VRHapticCapabilities* capabilities);
};

struct VRHapticsChannel
{
    dynamic_array<uint8_t> samples{kMemVR};   // grows, never shrinks
    uint32_t queued = 0;              // samples written by the last send
    uint32_t position = 0;
};

struct VRHapticsDevice
{
    VRHapticCapabilities capabilities{};
    dynamic_array<VRHapticsChannel> channels{kMemVR};
    int32_t pending = 0;
};

struct VRHapticsChannelState
{
    dynamic_array<uint8_t> samples{kMemVR};
    uint32_t queued = 0;
    uint32_t position = 0;
};

class VRHapticsStore
{
public:
    // A synthesised impulse writes at most this many samples (about 3 minutes at 320 Hz).
    static constexpr uint32_t kMaxImpulseSamples = 1u << 16;

    explicit VRHapticsStore(const VRHapticCallbacks* callbacks = nullptr);

    // Adds (or replaces) a device with this many channels.
    void AddDevice(int32_t deviceId, const VRHapticCapabilities& capabilities, uint32_t channelCount);
    const VRHapticsDevice* FindDevice(int32_t deviceId) const;
    void SetPending(int32_t deviceId, int32_t pending);

    // Refuses a duration or amplitude that is not finite or is negative.
    bool SendImpulse(int32_t deviceId, int32_t channel, float amplitude, float duration);
    bool SendBuffer(int32_t deviceId, int32_t channel, const uint8_t* bytes, uint32_t count);
    bool GetCapabilities(int32_t deviceId, VRHapticCapabilities& capabilities) const;
    bool GetState(int32_t deviceId, int32_t channel, VRHapticsChannelState& state) const;
    void Stop(int32_t deviceId);

private:
    VRHapticsChannel* FindChannel(int32_t deviceId, int32_t channel);
    static void Fill(VRHapticsChannel& channel, const uint8_t* bytes, uint8_t value, uint32_t count);

    using DeviceMap = std::unordered_map<int32_t, VRHapticsDevice, std::hash<int32_t>, std::equal_to<int32_t>,
        stl_allocator<std::pair<const int32_t, VRHapticsDevice>>>;
    DeviceMap m_Devices;
    const VRHapticCallbacks* m_Callbacks;
};
