#pragma once
// The whole-state events the devices keep between changes and queue again each time.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace iphone::NewInput
{
// The device id a state event carries in its header.
int32_t EventDeviceId(const uint8_t* event);
// An all-zero 'STAT' event of `size` bytes for the device, with its state format.
void SetUpStateEvent(uint8_t* event, uint16_t size, int32_t deviceId, uint32_t stateFormat);
void SetEventTime(uint8_t* event, double time);

inline void StoreFloat(uint8_t* event, size_t offset, float value)
{
    std::memcpy(event + offset, &value, sizeof(value));
}
}
