#include "Runtime/Core/StoredCountCheck.h"

#include <cstdio>

#include "Runtime/Logging/LogAssert.h"

bool CheckStoredCount(int64_t count, size_t minimumElementBytes, size_t bytesLeft, const char* what)
{
    if (count >= 0 && (minimumElementBytes == 0 || static_cast<uint64_t>(count) <= bytesLeft / minimumElementBytes))
        return true;
    char message[256];
    std::snprintf(message, sizeof(message), "Stored %s of %lld does not fit in the %zu bytes left in the stream; the read is abandoned", what,
                  static_cast<long long>(count), bytesLeft);
    ErrorString(message);
    return false;
}
