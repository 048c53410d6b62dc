/*
 * Packs the raw bytes of one scanline chunk with OpenEXR's RLE or ZIP method. Both entry points
 * first build a rearranged, delta-coded copy in temporary memory, leaving the input untouched,
 * then hand that copy to the run-length coder or to zlib. A false return leaves outSize unchanged.
 */
#include <cstring>
#include <zlib.h>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Image/ExrEncoder.h"

namespace
{
// Even bytes first, then odd ones, then each byte as the difference to its predecessor: the
// preparation both RLE and ZIP chunks share.
bool ReorderAndPredict(const uint8_t* data, size_t size, dynamic_array<uint8_t>& prepared)
{
    if (!prepared.resize_uninitialized(size))
        return false;
    uint8_t* first = prepared.data();
    uint8_t* second = prepared.data() + (size + 1) / 2;
    for (size_t i = 0; i < size; ++i)
        (i % 2 == 0 ? *first++ : *second++) = data[i];
    // The differences need the original predecessor, hence the saved value: 10 20 11 21 is
    // reordered to 10 11 20 21 and ends as 10 129 137 129.
    uint8_t previous = size != 0 ? prepared[0] : 0;
    for (size_t i = 1; i < size; ++i)
    {
        const uint8_t value = prepared[i];
        prepared[i] = static_cast<uint8_t>(value - previous + 128 + 256);
        previous = value;
    }
    return true;
}

size_t RunLengthEncode(const uint8_t* in, size_t size, uint8_t* out)
{
    constexpr ptrdiff_t kMinRun = 3;
    constexpr ptrdiff_t kMaxRun = 127;
    const uint8_t* end = in + size;
    const uint8_t* runStart = in;
    const uint8_t* runEnd = in + 1;
    uint8_t* write = out;
    while (runStart < end)
    {
        // A run holds up to 128 bytes, as its count byte is the length less one.
        while (runEnd < end && *runStart == *runEnd && runEnd - runStart - 1 < kMaxRun)
            ++runEnd;
        if (runEnd - runStart >= kMinRun)
        {
            *write++ = static_cast<uint8_t>((runEnd - runStart) - 1);
            *write++ = *runStart;
            runStart = runEnd;
        }
        else
        {
            // A literal stretch goes on until three equal bytes lie ahead or it holds 127; its
            // count byte is the negated length. So 7 7 7 7 5 gives 3 7 255 5.
            while (runEnd < end && ((runEnd + 1 >= end || *runEnd != *(runEnd + 1)) || (runEnd + 2 >= end || *(runEnd + 1) != *(runEnd + 2))) &&
                   runEnd - runStart < kMaxRun)
                ++runEnd;
            *write++ = static_cast<uint8_t>(runStart - runEnd);
            while (runStart < runEnd)
                *write++ = *runStart++;
        }
        ++runEnd;
    }
    return static_cast<size_t>(write - out);
}
}

size_t ExrRLEBound(size_t size) { return size + size / 2 + 16; }

bool CompressExrRLE(const uint8_t* data, size_t size, uint8_t* out, size_t outCapacity, size_t& outSize)
{
    dynamic_array<uint8_t> prepared(kMemTempAlloc);
    // The run-length coder checks no space itself, so the bound has to hold beforehand.
    if (outCapacity < ExrRLEBound(size) || !ReorderAndPredict(data, size, prepared))
        return false;
    outSize = size != 0 ? RunLengthEncode(prepared.data(), size, out) : 0;
    return true;
}

size_t ExrZIPBound(size_t size) { return compressBound(static_cast<uLong>(size)); }

bool CompressExrZIP(const uint8_t* data, size_t size, uint8_t* out, size_t outCapacity, size_t& outSize)
{
    dynamic_array<uint8_t> prepared(kMemTempAlloc);
    if (!ReorderAndPredict(data, size, prepared))
        return false;
    // zlib takes the capacity in `length` and puts the written size there; too little room comes
    // back as an error.
    uLongf length = static_cast<uLongf>(outCapacity);
    if (compress(out, &length, prepared.data(), static_cast<uLong>(size)) != Z_OK)
        return false;
    outSize = length;
    return true;
}
