/*
 * Serves reads from a memory block, clamping each to the bytes left, so a short count means the
 * block is exhausted.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Image/ImageDecoder.h"

size_t MemoryImageReader::Read(void* reader, uint8_t* destination, size_t count)
{
    auto* self = static_cast<MemoryImageReader*>(reader);
    const size_t copied = std::min(count, self->remaining);
    if (copied != 0)
        std::memcpy(destination, self->data, copied);
    self->data += copied;
    self->remaining -= copied;
    return copied;
}
