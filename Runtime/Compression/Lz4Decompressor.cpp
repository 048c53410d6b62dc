/*
 * Decodes a whole LZ4 block in one bounded library call.
 */
#include "Runtime/Compression/Lz4Decompressor.h"

#include <lz4.h>

bool Lz4Decompressor::DecodeAll(const void* source, uint64_t& sourceLength, void* destination, uint64_t& destinationLength)
{
    // Checked before the casts below, since a larger length would not survive the conversion to
    // int.
    if (sourceLength > kLz4MaxDecodeLength || destinationLength > kLz4MaxDecodeLength)
        return false;
    const int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
        static_cast<int>(sourceLength), static_cast<int>(destinationLength));
    // Zero bytes produced counts as failure, just like a negative error code.
    if (produced <= 0)
    {
        destinationLength = 0;
        return false;
    }
    destinationLength = static_cast<uint64_t>(produced);
    return true;
}
