#pragma once
// The listener that makes every connected XR device a device of the newer input system: each
// (id, name) is registered once with its description, sends its state block as a state event
// whenever it changed, and passes the input system's device commands back to its provider.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Input/System/InputDeviceCallbacks.h"
#include "Runtime/XR/XRInputSubsystem.h"

struct XRInputDevice;

constexpr uint32_t kXRStateFormat = 0x58525330;   // "XRS0"

// The device's record as the bridged description's "capabilities" text.
core::string XRDeviceCapabilitiesJson(const XRInputDevice& device);

class XRToISXDevice : public InputDeviceCallbacks
{
public:
    XRToISXDevice(XRInputSubsystemManager& manager, XRInputDevice& device);
    // Unregisters the device now.
    ~XRToISXDevice() override;

    int64_t OnDeviceCommand(uint32_t command, void* buffer, int32_t bufferSize) override;
    // Queues the state when it differs from the last one sent; a changed state size is never sent.
    void SendStateIfChanged();

    bool Matches(const XRInputDevice& device) const;
    int32_t GetRegisteredId() const { return m_RegisteredId; }

private:
    XRInputSubsystemManager& m_Manager;
    int32_t m_RegisteredId = 0;
    uint64_t m_XRDeviceId;
    XRInputDevice* m_Device;
    dynamic_array<uint8_t> m_StateEvent{kMemVR};
    core::string m_Name;
    bool m_HasSent = false;
};

class XRInputToISX : public IXRInputSubsystemListener
{
public:
    explicit XRInputToISX(XRInputSubsystemManager& manager);
    ~XRInputToISX() override;

    void OnReset() override {}
    void OnDeviceConnected(XRInputDevice* device) override;
    void OnDeviceDisconnected(XRInputDevice* device) override;
    void OnUpdate(bool late) override;

    size_t GetDeviceCount() const { return m_Devices.size(); }
    const XRToISXDevice& GetDevice(size_t index) const { return *m_Devices[index]; }

private:
    dynamic_array<XRToISXDevice*> m_Devices{kMemDynamicArray};
};
