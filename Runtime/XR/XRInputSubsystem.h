#pragma once
// The two sides of the XR input subsystem manager: providers own devices and rewrite their state
// each frame; listeners are told when devices connect, disconnect and update.
#include <cstdint>

struct XRInputDevice;
class XRInputSubsystemManager;

class IXRInputSubsystem
{
public:
    virtual void Update(bool late) = 0;
    // True when the command was handled.
    virtual bool DeviceCommand(uint32_t code, uint64_t deviceId, void* payload, uint32_t payloadSize) = 0;
    // Implementations forward to FindDevice.
    virtual XRInputDevice* GetDevice(uint64_t deviceId) = 0;
    virtual XRInputDevice* FindDevice(uint64_t deviceId) = 0;
    virtual ~IXRInputSubsystem() = default;
};

// Joins the manager on construction and leaves it on destruction. A derived constructor calls
// BindConnectedDevices once its fields are set, so a listener made late still hears every
// device already connected.
class IXRInputSubsystemListener
{
public:
    explicit IXRInputSubsystemListener(XRInputSubsystemManager& manager);
    virtual ~IXRInputSubsystemListener();
    IXRInputSubsystemListener(const IXRInputSubsystemListener&) = delete;
    IXRInputSubsystemListener& operator=(const IXRInputSubsystemListener&) = delete;

    virtual void OnReset() = 0;
    virtual void OnDeviceConnected(XRInputDevice* device) = 0;
    virtual void OnDeviceDisconnected(XRInputDevice* device) = 0;
    virtual void OnUpdate(bool late) = 0;

protected:
    void BindConnectedDevices();
    XRInputSubsystemManager& Manager() const { return m_Manager; }

private:
    XRInputSubsystemManager& m_Manager;
};
