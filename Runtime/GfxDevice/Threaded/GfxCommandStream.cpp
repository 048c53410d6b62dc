/*
 * Moves values and blocks through a command stream for both the writing and the reading side.
 * Writers reserve room and copy into it, readers take the same sizes in the same order, and a
 * request the stream refuses is logged and yields null. Large data picks one of three forms in
 * WriteData, and the reader must make the same choice.
 */
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"

#include <climits>

#include "Runtime/Logging/LogAssert.h"

namespace gfxstream
{
void* Reserve(ThreadedStreamBuffer& stream, uint32_t size, int32_t alignment)
{
    void* target = stream.GetWriteDataPointer(static_cast<int32_t>(size), alignment);
    if (target == nullptr)
        ErrorString("Gfx command stream: a value does not fit the stream; the command is incomplete");
    return target;
}

void WriteBlock(ThreadedStreamBuffer& stream, const void* data, uint32_t size, int32_t alignment)
{
    // A block of 5 bytes reserves 8 and zeroes the last 3, so the next offset stays a multiple of
    // 4.
    const uint32_t reserved = RoundUp4(size);
    if (uint8_t* target = static_cast<uint8_t*>(Reserve(stream, reserved, alignment)))
    {
        if (size != 0)
            std::memcpy(target, data, size);
        if (reserved != size)
            std::memset(target + size, 0, reserved - size);
    }
}

void WriteData(ThreadedStreamBuffer& stream, const void* data, uint64_t size, bool noCopy)
{
    if (noCopy)
    {
        // Only the address travels, so the memory must stay valid until the worker has used it.
        WritePointer(stream, data);
        Publish(stream);
        return;
    }
    if (static_cast<int64_t>(size) <= InPlaceLimit(stream))
    {
        // Publish first, so the worker can work through what precedes the block while it is copied.
        Publish(stream);
        WriteBlock(stream, data, static_cast<uint32_t>(size), 4);
        Publish(stream);
        return;
    }
    if (!stream.WriteStreamingData(data, static_cast<uint32_t>(size), 4, kChunkSize))
        ErrorString("Gfx command stream: a streamed block could not be written");
}

void WriteStringBytes(ThreadedStreamBuffer& stream, const char* text, uint32_t lengthWithNul)
{
    if (lengthWithNul != 0)
        WriteBlock(stream, text, lengthWithNul, 4);
}

const void* Take(ThreadedStreamBuffer& stream, uint32_t size, int32_t alignment)
{
    const void* source = stream.GetReadDataPointer(static_cast<int32_t>(size), alignment);
    if (source == nullptr)
        ErrorString("Gfx command stream: a value could not be read; the stream is out of step");
    return source;
}

int64_t InPlaceLimit(const ThreadedStreamBuffer& stream)
{
    // Only a threaded ring has a limit, so other modes never reach the chunked form in WriteData.
    return stream.GetMode() == ThreadedStreamBuffer::kModeThreaded ? stream.GetLargestSingleWrite() : INT64_MAX;
}
}
