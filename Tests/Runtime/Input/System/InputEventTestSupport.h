#pragma once
// Builds events of a given size and walks the events of a drained buffer.
#include <cstdint>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Input/System/InputEvent.h"

namespace orvan::test
{
// An event of the given type and size whose bytes after the header count up from seed.
inline std::vector<uint8_t> MakeInputEvent(uint32_t type, uint16_t size, uint16_t deviceId = 1, double time = 2.5,
    uint8_t seed = 0)
{
    std::vector<uint8_t> event(size < sizeof(InputEventHeader) ? sizeof(InputEventHeader) : size, 0);
    const InputEventHeader header{type, size, deviceId, 0xFFFFFFFFu, time};
    std::memcpy(event.data(), &header, sizeof(header));
    for (size_t i = sizeof(header); i < event.size(); ++i)
        event[i] = uint8_t(seed + i);
    return event;
}

struct DrainedEvent
{
    size_t offset;
    InputEventHeader header;
};

inline std::vector<DrainedEvent> WalkInputEvents(const dynamic_array<uint8_t>& bytes)
{
    std::vector<DrainedEvent> events;
    size_t offset = 0;
    while (offset + sizeof(InputEventHeader) <= bytes.size())
    {
        const InputEventHeader header = ReadInputEventHeader(bytes.data() + offset);
        events.push_back({offset, header});
        offset = AlignInputEventOffset(offset + header.sizeInBytes);
    }
    return events;
}
}
