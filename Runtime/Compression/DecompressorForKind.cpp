/*
 * Turns a kind number into a newly allocated decompressor that the caller owns.
 */
#include "Runtime/Compression/Decompressor.h"

#include "Runtime/Compression/Lz4Decompressor.h"
#include "Runtime/Compression/LzmaDecompressor.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

IDecompressor* DecompressorForKind(int kind, MemLabelId label)
{
    switch (kind)
    {
        case kCompressionNone:
            return nullptr;
        case kCompressionLzma:
            return ORVAN_NEW(LzmaDecompressor, label);
        case kCompressionLz4:
        // Both LZ4 kinds hold the same block format, so one decoder serves them; its KindOf
        // reports 2 even when it was requested for kind 3.
        case kCompressionLz4HC:
            return ORVAN_NEW(Lz4Decompressor, label);
        default:
            ErrorString(FormatString("Decompressing this format (%d) is not supported on this platform.", kind).c_str());
            return nullptr;
    }
}
