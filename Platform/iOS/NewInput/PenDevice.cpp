#include "Platform/iOS/NewInput/PenDevice.h"

#include <cstring>

#include "Platform/iOS/NewInput/StateEvent.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace iphone::NewInput
{
namespace
{
constexpr uint16_t kTipTouching = 1;
}

PenDevice::PenDevice(InputRegistry& registry, double (*uptime)()) : m_Registry(registry), m_Uptime(uptime)
{
}

void PenDevice::Register()
{
    m_DeviceId = m_Registry.DescribeAndRegisterInputDevice("iOS", "Pen", "", "", "", "", nullptr);
    SetUpStateEvent(m_Event, kPenEventSize, m_DeviceId, kPenStateFormat);
}

void PenDevice::HandleStylusTouch(const PlatformTouch& touch)
{
    uint16_t buttons;
    std::memcpy(&buttons, m_Event + kPenButtonsOffset, sizeof(buttons));
    if (touch.phase >= kPlatformTouchBegan && touch.phase <= kPlatformTouchStationary)
        buttons = uint16_t(buttons | kTipTouching);
    else if (touch.phase == kPlatformTouchEnded || touch.phase == kPlatformTouchCanceled)
        buttons = uint16_t(buttons & ~kTipTouching);
    else
        ErrorString(FormatString("Unknown stylus event: %d", touch.phase).c_str());
    std::memcpy(m_Event + kPenButtonsOffset, &buttons, sizeof(buttons));

    StoreFloat(m_Event, kPenPositionOffset, touch.screenX);
    StoreFloat(m_Event, kPenPositionOffset + 4, touch.screenY);
    StoreFloat(m_Event, kPenAltitudeOffset, touch.altitudeAngle);
    StoreFloat(m_Event, kPenAzimuthOffset, touch.azimuthAngle);
    // A shell that reports no maximum force would otherwise give a pressure of NaN or infinity.
    const float pressure = touch.maximumPossibleForce > 0.0f ? touch.force / touch.maximumPossibleForce : 0.0f;
    StoreFloat(m_Event, kPenPressureOffset, pressure);
    const double time = m_Registry.GetInputEventTime() - (m_Uptime() - touch.timestamp);
    SetEventTime(m_Event, time);
    m_Registry.QueueInputEvent(m_Event);
}
}
