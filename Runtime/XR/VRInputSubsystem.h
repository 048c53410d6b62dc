#pragma once
// The VR module's XR input provider: shows the devices of a VR device plug-in as XR input
// devices and answers the input system's haptics commands and one provider command.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/XR/XRInputDevice.h"
#include "Runtime/XR/XRInputSubsystem.h"

class VRHapticsStore;

struct VRInputDeviceEntry
{
    int32_t id;   // the provider's own id: the low word of the XR device id
    XRInputDevice device;
};

// The plug-in's provider table; only its command callback is used.
struct VRInputProviderCallbacks
{
    void (*command)(int32_t value, uint64_t deviceId);
};

namespace vrcommand
{
constexpr uint32_t kHapticCapabilities = 0x58484330;   // "XHC0"
constexpr uint32_t kHapticImpulse = 0x58484930;        // "XHI0"
constexpr uint32_t kHapticState = 0x58485330;          // "XHS0"
constexpr uint32_t kHapticStop = 0x58485354;           // "XHST"
constexpr uint32_t kHapticBuffer = 0x58485530;         // "XHU0"
constexpr uint32_t kProviderCommand = 0x58524330;      // "XRC0"
constexpr int32_t kProviderCommandValue = 15;
constexpr uint32_t kHapticBufferMaxSamples = 1024;
}

class VRInputSubsystem : public IXRInputSubsystem
{
public:
    explicit VRInputSubsystem(XRInputSubsystemManager& manager);
    ~VRInputSubsystem() override;

    // Connects or disconnects every device when the manager's enabled flag changed since the
    // last update; the flag and lastEnabled both start true.
    void Update(bool late) override;
    bool DeviceCommand(uint32_t code, uint64_t deviceId, void* payload, uint32_t payloadSize) override;
    XRInputDevice* GetDevice(uint64_t deviceId) override { return FindDevice(deviceId); }
    // Matches the low 32 bits only.
    XRInputDevice* FindDevice(uint64_t deviceId) override;

    // Entries are not owned: whoever adds one keeps it alive.
    void AddDevice(VRInputDeviceEntry* entry) { m_Devices.push_back(entry); }
    void SetHaptics(VRHapticsStore* haptics) { m_Haptics = haptics; }
    void SetProviderCallbacks(const VRInputProviderCallbacks* callbacks) { m_ProviderCallbacks = callbacks; }

private:
    bool HapticCommand(uint32_t code, int32_t device, uint8_t* payload, uint32_t payloadSize);

    XRInputSubsystemManager& m_Manager;
    bool m_LastEnabled = true;
    dynamic_array<VRInputDeviceEntry*> m_Devices;
    VRHapticsStore* m_Haptics = nullptr;
    const VRInputProviderCallbacks* m_ProviderCallbacks = nullptr;
};
