/*
 * Turns a batch of changed touches into queued state events, one for each touch that passes the
 * checks. The map from touch object to id ties the calls together: a beginning adds an entry,
 * moves look it up, and an end or cancel removes it. Touches that break this order are logged and
 * dropped, except a move without an entry, which starts a new touch.
 */
#include "Platform/iOS/NewInput/TouchscreenDevice.h"

#include <cstring>

#include "Platform/iOS/NewInput/StateEvent.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace iphone::NewInput
{
TouchscreenDevice::TouchscreenDevice(InputRegistry& registry, bool forceTouch, double (*uptime)())
    : m_Registry(registry), m_ForceTouch(forceTouch), m_Uptime(uptime)
{
}

void TouchscreenDevice::Register()
{
    // A refused registration (id 0) is kept: the events then carry device id 0.
    m_DeviceId = m_Registry.DescribeAndRegisterInputDevice("iOS", "Touchscreen", "", "", "", "", nullptr);
    m_LastTouchId = 0;
}

void TouchscreenDevice::HandleTouches(const PlatformTouch* touches, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const PlatformTouch& touch = touches[i];
        if (touch.type == kPlatformTouchStylus)
            continue;
        int32_t id = 0;
        uint8_t phase = 0;
        switch (touch.phase)
        {
            case kPlatformTouchBegan:
                // A second beginning for a touch still in the map queues nothing, and the touch
                // keeps its first id.
                if (!AllocateTouchId(touch.touchObject, id))
                    continue;
                phase = kTouchPhaseBegan;
                break;
            case kPlatformTouchEnded:
            case kPlatformTouchCanceled:
                if (!ReleaseTouchId(touch.touchObject, id))
                    continue;
                phase = touch.phase == kPlatformTouchEnded ? kTouchPhaseEnded : kTouchPhaseCanceled;
                break;
            case kPlatformTouchMoved:
            case kPlatformTouchStationary:
            {
                auto found = m_TouchIds.find(touch.touchObject);
                if (found != m_TouchIds.end())
                {
                    id = found->second;
                    // A stationary touch is also reported as moved.
                    phase = kTouchPhaseMoved;
                }
                else
                {
                    // A touch first seen while moving begins here.
                    AllocateTouchId(touch.touchObject, id);
                    phase = kTouchPhaseBegan;
                }
                break;
            }
            default:
                ErrorString(FormatString("Unknown touch event: %d", touch.phase).c_str());
                continue;
        }
        QueueTouchEvent(touch, id, phase);
    }
}

bool TouchscreenDevice::AllocateTouchId(const void* touch, int32_t& id)
{
    if (m_TouchIds.find(touch) != m_TouchIds.end())
    {
        ErrorString("Touch was already allocated");
        return false;
    }
    // 0 is never an id, also after the count wraps.
    id = m_LastTouchId == -1 ? 1 : m_LastTouchId + 1;
    m_LastTouchId = id;
    m_TouchIds.emplace(touch, id);
    return true;
}

bool TouchscreenDevice::ReleaseTouchId(const void* touch, int32_t& id)
{
    auto found = m_TouchIds.find(touch);
    if (found == m_TouchIds.end())
    {
        ErrorString("Touch was already deallocated");
        return false;
    }
    // The id is copied out before the erase, which invalidates the iterator; the end event still
    // needs it.
    id = found->second;
    m_TouchIds.erase(found);
    return true;
}

void TouchscreenDevice::QueueTouchEvent(const PlatformTouch& touch, int32_t id, uint8_t phase)
{
    uint8_t event[kTouchEventSize] = {};
    // The touch's age is taken off the current input time, which moves its boot-based timestamp
    // into the input time base. With input time 12.0, uptime 500.0 and timestamp 499.5, the event
    // gets 11.5.
    const double time = m_Registry.GetInputEventTime() - (m_Uptime() - touch.timestamp);
    const InputEventHeader header{kInputEventState, kTouchEventSize, uint16_t(m_DeviceId), 0, time};
    std::memcpy(event, &header, sizeof(header));
    WriteInputEventU32(event, kInputStateFormatOffset, kTouchStateFormat);
    std::memcpy(event + kTouchIdOffset, &id, sizeof(id));
    StoreFloat(event, kTouchPositionOffset, touch.screenX);
    StoreFloat(event, kTouchPositionOffset + 4, touch.screenY);
    // Without force touch a finger reports a constant 1.0. With it the raw force goes out, not
    // divided by the maximum possible force.
    StoreFloat(event, kTouchPressureOffset, m_ForceTouch ? touch.force : 1.0f);
    // The one radius the shell gives fills both axes.
    StoreFloat(event, kTouchRadiusOffset, touch.majorRadius);
    StoreFloat(event, kTouchRadiusOffset + 4, touch.majorRadius);
    event[kTouchPhaseOffset] = phase;
    event[kTouchFlagsOffset] = touch.type == kPlatformTouchIndirect ? 1 : 0;
    m_Registry.QueueInputEvent(event);
}
}
