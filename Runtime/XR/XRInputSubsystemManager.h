#pragma once
// The list of XR input providers, of connected device ids and of listeners. A device id's high
// word is its provider's index here, the low word the provider's own id. Main thread only.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/XR/XRInputSubsystem.h"

class XRFrameCallbacks;

class XRInputSubsystemManager
{
public:
    XRInputSubsystemManager();
    // Also subscribes the early and late updates to the frame callbacks, and the listener reset
    // to the two global notifications that would reset them.
    explicit XRInputSubsystemManager(XRFrameCallbacks& frameCallbacks);
    XRInputSubsystemManager(const XRInputSubsystemManager&) = delete;
    XRInputSubsystemManager& operator=(const XRInputSubsystemManager&) = delete;

    // The process-wide manager, created on first use (normally at start-up).
    static XRInputSubsystemManager& Get();
    static XRInputSubsystemManager* GetIfCreated();

    void AddListener(IXRInputSubsystemListener* listener);
    void RemoveListener(IXRInputSubsystemListener* listener);
    // Providers are not owned; the index is the high word of their devices' ids.
    uint32_t AddProvider(IXRInputSubsystem* provider);
    // Empties the provider's slot (indexes of the others stay as they are).
    void RemoveProvider(uint32_t index, IXRInputSubsystem* provider);

    void ConnectDevice(XRInputDevice* device);
    void DisconnectDevice(XRInputDevice* device);
    XRInputDevice* GetDevice(uint64_t deviceId) const;
    bool DeviceCommand(uint32_t code, uint64_t deviceId, void* payload, uint32_t payloadSize) const;
    void Update(bool late);
    void ResetListeners();

    const dynamic_array<uint64_t>& GetDeviceIds() const { return m_DeviceIds; }
    const dynamic_array<IXRInputSubsystemListener*>& GetListeners() const { return m_Listeners; }
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

private:
    IXRInputSubsystem* ProviderOf(uint64_t deviceId) const;

    dynamic_array<IXRInputSubsystem*> m_Providers;
    dynamic_array<uint64_t> m_DeviceIds;
    dynamic_array<IXRInputSubsystemListener*> m_Listeners;
    bool m_Enabled = true;
};

// Start-up and shutdown of the process-wide manager.
void CreateXRInputSubsystemManager();
void DestroyXRInputSubsystemManager();
