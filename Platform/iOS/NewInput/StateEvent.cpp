/*
 * Builds the header and format of a state event in a caller's raw byte buffer, and reads or
 * patches single header fields there.
 */
#include "Platform/iOS/NewInput/StateEvent.h"

#include <cstring>

#include "Runtime/Input/System/InputEvent.h"

namespace iphone::NewInput
{
int32_t EventDeviceId(const uint8_t* event)
{
    return ReadInputEventHeader(event).deviceId;
}

void SetUpStateEvent(uint8_t* event, uint16_t size, int32_t deviceId, uint32_t stateFormat)
{
    // Clearing first leaves every state byte after the header and format at zero.
    std::memset(event, 0, size);
    const InputEventHeader header{kInputEventState, size, uint16_t(deviceId), 0, 0.0};
    std::memcpy(event, &header, sizeof(header));
    WriteInputEventU32(event, kInputStateFormatOffset, stateFormat);
}

void SetEventTime(uint8_t* event, double time)
{
    std::memcpy(event + offsetof(InputEventHeader, time), &time, sizeof(time));
}
}
