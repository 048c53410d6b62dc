#pragma once
// The pen of the newer input system (on devices with stylus support): every stylus touch change
// sends the whole 60-byte 'PEN ' state event, which keeps the last state between changes.
#include <cstdint>

#include "Platform/iOS/NewInput/TouchscreenDevice.h"

namespace iphone::NewInput
{
constexpr uint32_t kPenStateFormat = MakeFourCC("PEN ");
constexpr uint16_t kPenEventSize = 60;

// Offsets in the 'PEN ' event (the state starts at 24).
constexpr size_t kPenPositionOffset = 24;
constexpr size_t kPenTiltOffset = 32;
constexpr size_t kPenAltitudeOffset = 40;
constexpr size_t kPenAzimuthOffset = 44;
constexpr size_t kPenPressureOffset = 48;
constexpr size_t kPenButtonsOffset = 56;

class PenDevice
{
public:
    PenDevice(InputRegistry& registry, double (*uptime)());

    void Register();
    void HandleStylusTouch(const PlatformTouch& touch);

    int32_t GetDeviceId() const { return m_DeviceId; }
    const uint8_t* GetEvent() const { return m_Event; }

private:
    InputRegistry& m_Registry;
    double (*m_Uptime)();
    int32_t m_DeviceId = 0;
    uint8_t m_Event[kPenEventSize] = {};
};
}
