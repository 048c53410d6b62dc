#pragma once
// Writing and reading the threaded device's commands on a ThreadedStreamBuffer. Both sides make
// the same (size, alignment) requests value by value, so they wrap at the same places: ids, 32-bit
// values and blocks of 32-bit words are 4-aligned; pointers, 64-bit values and blocks holding them
// are 8-aligned; variable sizes are rounded up to 4 so every offset stays a multiple of 4.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace gfxstream
{
constexpr int32_t kChunkSize = 4096;

inline uint32_t RoundUp4(uint64_t size) { return static_cast<uint32_t>((size + 3) & ~uint64_t(3)); }

// --- Writer ---------------------------------------------------------------------------------

// Room for size bytes at the alignment. A request the stream refuses can only be one larger than
// half a threaded ring, which the writers below never make; it is reported and dropped.
void* Reserve(ThreadedStreamBuffer& stream, uint32_t size, int32_t alignment);

template<typename T>
inline void Write(ThreadedStreamBuffer& stream, const T& value, int32_t alignment = 4)
{
    if (void* target = Reserve(stream, sizeof(T), alignment))
        std::memcpy(target, &value, sizeof(T));
}
inline void WriteId(ThreadedStreamBuffer& stream, uint32_t id) { Write<uint32_t>(stream, id, 4); }
inline void WriteBool(ThreadedStreamBuffer& stream, bool value) { Write<uint32_t>(stream, value ? 1u : 0u, 4); }
// One byte in a 4-byte slot; the other three bytes are not written.
inline void WriteByte4(ThreadedStreamBuffer& stream, uint8_t value)
{
    if (void* target = Reserve(stream, 4, 4))
        std::memcpy(target, &value, 1);
}
inline void WritePointer(ThreadedStreamBuffer& stream, const void* pointer) { Write<const void*>(stream, pointer, 8); }
inline void WriteU64(ThreadedStreamBuffer& stream, uint64_t value) { Write<uint64_t>(stream, value, 8); }
// A block of size bytes (padded to 4) copied whole.
void WriteBlock(ThreadedStreamBuffer& stream, const void* data, uint32_t size, int32_t alignment);
// The data-block forms: a pointer (no-copy), a copy in one piece up to the stream's largest single
// write, or a streamed block of 4096-byte chunks above it.
void WriteData(ThreadedStreamBuffer& stream, const void* data, uint64_t size, bool noCopy);
// The string's bytes with its NUL, padded to 4; the length with the NUL goes in an earlier field.
void WriteStringBytes(ThreadedStreamBuffer& stream, const char* text, uint32_t lengthWithNul);
inline uint32_t StringLengthWithNul(const char* text) { return text != nullptr ? static_cast<uint32_t>(std::strlen(text) + 1) : 0; }
// Publishes everything written; wakes the reader when it sleeps.
inline void Publish(ThreadedStreamBuffer& stream) { stream.WriteSubmitData(); }

// --- Reader ---------------------------------------------------------------------------------

const void* Take(ThreadedStreamBuffer& stream, uint32_t size, int32_t alignment);

template<typename T>
inline T Read(ThreadedStreamBuffer& stream, int32_t alignment = 4)
{
    T value{};
    if (const void* source = Take(stream, sizeof(T), alignment))
        std::memcpy(&value, source, sizeof(T));
    return value;
}
inline uint32_t ReadId(ThreadedStreamBuffer& stream) { return Read<uint32_t>(stream, 4); }
inline bool ReadBool(ThreadedStreamBuffer& stream) { return Read<uint32_t>(stream, 4) != 0; }
inline uint8_t ReadByte4(ThreadedStreamBuffer& stream)
{
    const void* source = Take(stream, 4, 4);
    return source != nullptr ? *static_cast<const uint8_t*>(source) : 0;
}
template<typename T = void>
inline T* ReadPointer(ThreadedStreamBuffer& stream) { return static_cast<T*>(Read<void*>(stream, 8)); }
inline uint64_t ReadU64(ThreadedStreamBuffer& stream) { return Read<uint64_t>(stream, 8); }
// A block written by WriteBlock, read in place (valid until the next publication of the read position).
inline const void* ReadBlock(ThreadedStreamBuffer& stream, uint32_t size, int32_t alignment) { return Take(stream, RoundUp4(size), alignment); }
inline const char* ReadStringBytes(ThreadedStreamBuffer& stream, uint32_t lengthWithNul)
{
    return lengthWithNul == 0 ? nullptr : static_cast<const char*>(Take(stream, RoundUp4(lengthWithNul), 4));
}
// The largest block a stream holds in one piece: half the ring of a threaded stream; a recording
// or a fixed recorded list has no limit.
int64_t InPlaceLimit(const ThreadedStreamBuffer& stream);
// Publishes what was read and wakes a writer that waits for room.
inline void ReleaseRead(ThreadedStreamBuffer& stream) { stream.ReadReleaseData(); }
}
