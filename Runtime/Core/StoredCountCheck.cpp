/*
 * Tests a stored count by dividing the bytes left, avoiding overflow.
 */
#include "Runtime/Core/StoredCountCheck.h"

bool StoredCountFits(int64_t count, size_t minimumElementBytes, size_t bytesLeft)
{
    return count >= 0 && (minimumElementBytes == 0 || static_cast<uint64_t>(count) <= bytesLeft / minimumElementBytes);
}
