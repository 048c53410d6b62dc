#pragma once
// The binary events of the device registry: a packed little-endian 20-byte header, then the
// payload its type names. A type or state format is a FourCC whose most significant byte is the
// first character.
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr uint32_t MakeFourCC(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
        (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

constexpr uint32_t kInputEventState = MakeFourCC("STAT");
constexpr uint32_t kInputEventDelta = MakeFourCC("DLTA");
constexpr uint32_t kInputEventDeviceRemoved = MakeFourCC("DREM");

#pragma pack(push, 1)
struct InputEventHeader
{
    uint32_t type;
    uint16_t sizeInBytes;   // the whole event, header included
    uint16_t deviceId;
    uint32_t eventId;       // filled when queued
    double time;            // seconds in the input time base
};
#pragma pack(pop)
static_assert(sizeof(InputEventHeader) == 20, "the event header is 20 packed bytes");

// 'STAT': the state format at 20, the whole state from 24. 'DLTA': the state format at 20, the
// byte offset into the state at 24, the state bytes from 28.
constexpr size_t kInputStateFormatOffset = 20;
constexpr size_t kInputStateEventHeaderSize = 24;
constexpr size_t kInputDeltaOffsetOffset = 24;
constexpr size_t kInputDeltaEventHeaderSize = 28;

constexpr size_t kInputEventMinSize = 8;
constexpr size_t kInputEventMaxSize = 1024;

inline InputEventHeader ReadInputEventHeader(const void* event)
{
    InputEventHeader header;
    std::memcpy(&header, event, sizeof(header));
    return header;
}

inline uint32_t ReadInputEventU32(const void* event, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(event) + offset, sizeof(value));
    return value;
}

inline void WriteInputEventU32(void* event, size_t offset, uint32_t value)
{
    std::memcpy(static_cast<uint8_t*>(event) + offset, &value, sizeof(value));
}

// Events in a drained buffer start at multiples of 4.
constexpr size_t AlignInputEventOffset(size_t offset)
{
    return (offset + 3) & ~size_t(3);
}
