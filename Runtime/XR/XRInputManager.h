#pragma once
// The listener that lets legacy input read XR controllers as joysticks: each device with bound
// buttons or axes becomes a joystick row of its name; its boolean features drive joystick button
// keys and its axes joystick axis values, once a frame before the input manager runs. Buttons
// are also combined over all devices into row 0.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/XR/XRInputSubsystem.h"

struct XRInputDevice;

struct XRJoystickBinding
{
    uint32_t featureIndex;
    uint32_t featureType;
    uint32_t index;         // button 0..19 for booleans, axis 0..27 otherwise
    int32_t secondIndex;    // the axis of y for a 2D feature, else -1
};

struct XRJoystickMapping
{
    uint64_t deviceId = 0;
    XRInputDevice* device = nullptr;
    dynamic_array<XRJoystickBinding> bindings{kMemVR};
};

class XRInputManager : public IXRInputSubsystemListener
{
public:
    static constexpr int kButtonCount = 20;
    static constexpr uint8_t kNotReported = 0xFF;

    explicit XRInputManager(XRInputSubsystemManager& manager);
    ~XRInputManager() override;

    void OnReset() override;
    void OnDeviceConnected(XRInputDevice* device) override;
    void OnDeviceDisconnected(XRInputDevice* device) override;
    // Only the early update (late false) writes.
    void OnUpdate(bool late) override;

    const dynamic_array<XRJoystickMapping>& GetMappings() const { return m_Mappings; }

private:
    void AddBinding(XRInputDevice& device, const XRJoystickBinding& binding);

    dynamic_array<XRJoystickMapping> m_Mappings{kMemVR};
    // Per button, its combined state in buffer 0 and 1: 0 released, 1 pressed, 0xFF unreported.
    uint8_t m_CombinedButtons[kButtonCount][2];
    int32_t m_CurrentBuffer = 0;
};
