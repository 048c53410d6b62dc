#pragma once
// An XR input provider over the host's scripted XR devices: at each early XR update it plays the
// script's next frame, connecting and disconnecting the devices with the manager, whose state
// blocks the host rewrites. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "Host/XR/ScriptedXR.h"
#include "Runtime/XR/XRInputDevice.h"
#include "Runtime/XR/XRInputSubsystem.h"

class HostXRProvider : public IXRInputSubsystem
{
public:
    // Joins the manager's providers; device ids carry its index in the high word.
    HostXRProvider(host::xr::ScriptedXR& script, XRInputSubsystemManager& manager);
    // Disconnects every device still connected. The manager keeps the (then empty) provider slot.
    ~HostXRProvider() override;

    void Update(bool late) override;
    // The scripted devices take no commands.
    bool DeviceCommand(uint32_t code, uint64_t deviceId, void* payload, uint32_t payloadSize) override;
    XRInputDevice* GetDevice(uint64_t deviceId) override { return FindDevice(deviceId); }
    XRInputDevice* FindDevice(uint64_t deviceId) override;

private:
    struct Record
    {
        XRInputDevice device;
        const host::xr::ScriptedXR::Device* source;
    };

    void Connect(const host::xr::ScriptedXR::Device& source);

    host::xr::ScriptedXR& m_Script;
    XRInputSubsystemManager& m_Manager;
    uint32_t m_ProviderIndex;
    std::vector<std::unique_ptr<Record>> m_Records;
    bool m_CommandReported = false;
};

// The player's provider: started with the engine's input when the host plays an XR script.
void StartHostXRProvider();
void StopHostXRProvider();
