#pragma once
// Walking one value group of a packed parameter block: each record's header, its element kind and
// bounds, and the parameter it names. The devices lay the elements out their own way.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ProgramParameters.h"

// Bytes of one stream element of each kind: float, vector, matrix.
inline constexpr uint32_t kPackedElementBytes[3] = {4, 16, 64};

// Calls visit(index, value, kind, elements, payload) for every record whose parameter exists: elements is
// never more than the parameter declares, whatever the stream claims; payload holds them
// kPackedElementBytes[kind] apart. Gives the position after the group's end mark, or null when the
// stream is cut short.
template<typename Visit>
const uint8_t* WalkPackedValueGroup(const std::vector<ProgramValueParam>& values, uint32_t floatCount, uint32_t vectorCount,
    const uint8_t* stream, const uint8_t* end, Visit visit)
{
    for (;;)
    {
        uint32_t header = 0;
        if (stream == nullptr || static_cast<size_t>(end - stream) < sizeof(header))
            return nullptr;
        std::memcpy(&header, stream, sizeof(header));
        stream += sizeof(header);
        const uint32_t index = header & 0xFFFFu;
        if (index == kPackedGroupEnd)
            return stream;
        const uint32_t count = header >> 16;
        const int kind = index < floatCount ? 0 : (index < floatCount + vectorCount ? 1 : 2);
        const size_t payloadBytes = static_cast<size_t>(count) * kPackedElementBytes[kind];
        if (static_cast<size_t>(end - stream) < payloadBytes)
            return nullptr;
        const uint8_t* payload = stream;
        stream += payloadBytes;
        if (index >= values.size())
            continue;
        const ProgramValueParam& value = values[index];
        const uint32_t elements = std::min<uint32_t>(count, static_cast<uint32_t>(std::max(1, value.arraySize)));
        visit(index, value, kind, elements, payload);
    }
}
