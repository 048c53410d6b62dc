#pragma once
// The events a registry holds, drained and copied out one by one, for the device tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Input/System/InputRegistry.h"
#include "Tests/Runtime/Input/System/InputEventTestSupport.h"

namespace orvan::test
{
struct QueuedInputEvent
{
    InputEventHeader header;
    uint32_t format = 0;    // 'STAT' events only
    std::vector<uint8_t> bytes;

    float FloatAt(size_t offset) const
    {
        float value;
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    }
    uint32_t U32At(size_t offset) const { return ReadInputEventU32(bytes.data(), offset); }
    // By value: the packed header's time is not aligned for a reference.
    double Time() const { return header.time; }
};

inline std::vector<QueuedInputEvent> DrainQueuedEvents(InputRegistry& registry)
{
    dynamic_array<uint8_t> drained;
    registry.DrainMainThreadEvents(drained);
    std::vector<QueuedInputEvent> events;
    for (const DrainedEvent& walked : WalkInputEvents(drained))
    {
        QueuedInputEvent event;
        event.header = walked.header;
        const uint8_t* start = drained.data() + walked.offset;
        event.bytes.assign(start, start + walked.header.sizeInBytes);
        if (walked.header.type == kInputEventState)
            event.format = event.U32At(kInputStateFormatOffset);
        events.push_back(std::move(event));
    }
    return events;
}
}
