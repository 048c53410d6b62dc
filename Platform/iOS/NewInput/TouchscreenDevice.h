#pragma once
// The touchscreen of the newer input system: every change of a finger becomes one 60-byte 'TOUC'
// state event, with an id that stays the same from the touch's beginning to its end.
#include <cstdint>
#include <unordered_map>

#include "Platform/iOS/NewInput/PlatformTouch.h"
#include "Runtime/Input/System/InputRegistry.h"

namespace iphone::NewInput
{
constexpr uint32_t kTouchStateFormat = MakeFourCC("TOUC");
constexpr uint16_t kTouchEventSize = 60;

enum TouchEventPhase : uint8_t
{
    kTouchPhaseBegan = 1,
    kTouchPhaseMoved = 2,
    kTouchPhaseEnded = 3,
    kTouchPhaseCanceled = 4,
};

// Offsets in the 'TOUC' event (the state starts at 24).
constexpr size_t kTouchIdOffset = 24;
constexpr size_t kTouchPositionOffset = 28;
constexpr size_t kTouchDeltaOffset = 36;
constexpr size_t kTouchPressureOffset = 44;
constexpr size_t kTouchRadiusOffset = 48;
constexpr size_t kTouchPhaseOffset = 56;
constexpr size_t kTouchFlagsOffset = 59;

class TouchscreenDevice
{
public:
    // uptime: seconds since the device booted, to place touch timestamps in the input time base.
    TouchscreenDevice(InputRegistry& registry, bool forceTouch, double (*uptime)());

    void Register();
    // Stylus touches are the pen's and are skipped here.
    void HandleTouches(const PlatformTouch* touches, size_t count);

    int32_t GetDeviceId() const { return m_DeviceId; }
    size_t GetTouchesDown() const { return m_TouchIds.size(); }

private:
    bool AllocateTouchId(const void* touch, int32_t& id);
    bool ReleaseTouchId(const void* touch, int32_t& id);
    void QueueTouchEvent(const PlatformTouch& touch, int32_t id, uint8_t phase);

    InputRegistry& m_Registry;
    bool m_ForceTouch;
    double (*m_Uptime)();
    int32_t m_LastTouchId = 0;
    int32_t m_DeviceId = 0;
    std::unordered_map<const void*, int32_t> m_TouchIds;
};
}
