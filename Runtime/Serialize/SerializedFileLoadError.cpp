/*
 * Turns the result code of opening a serialized file into one logged error whose text names the
 * path. The size is used only by the too-large message.
 */
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFile.h"

void ReportLoadError(const char* path, uint64_t fileSize, int result)
{
    switch (result)
    {
    case kSerializedFileLoadErrorHigherVersion:
        ErrorString(FormatString("Failed to load '%s' because it was serialized with a newer version of Orvan. (Has a higher SerializedFile version)",
                                 path)
                        .c_str());
        break;
    case kSerializedFileLoadErrorTooLarge:
    {
        // 2^32 - 1, the largest 32-bit unsigned value. The type matches the %llu it is printed
        // with, and the case needs its braces because later labels may not jump past this
        // initialization.
        const unsigned long long limit = 4294967295ull;
        // The strings from FormatBytes are temporaries that live until the whole statement ends,
        // so their c_str() pointers stay valid during formatting.
        ErrorString(FormatString("Serialized file size of %s (%llu bytes) exceeds maximum. File name: '%s'.  Serialized files over %s (%llu bytes) "
                                 "cannot be loaded by the player.  Some likely ways to reduce this are utilizing asset bundles, re-balancing "
                                 "asset locations, or limiting their serialized size e.g. limiting the maximum texture sizes.",
                                 FormatBytes(static_cast<int64_t>(fileSize)).c_str(), static_cast<unsigned long long>(fileSize), path,
                                 FormatBytes(static_cast<int64_t>(limit)).c_str(), limit)
                        .c_str());
        break;
    }
    case kSerializedFileLoadErrorUnknown:
        ErrorString(FormatString("Unknown error occurred while loading '%s'.", path).c_str());
        break;
    // Any other result logs nothing.
    default:
        break;
    }
}
