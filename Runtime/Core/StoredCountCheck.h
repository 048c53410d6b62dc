#pragma once
// Binary readers take lengths and counts from the stream itself, so a damaged file could ask for
// any size. A count is accepted only when the elements it announces can still be in the stream.
#include <cstddef>
#include <cstdint>

// True when count is not negative and count × minimumElementBytes fits in bytesLeft; otherwise
// logs an error naming what was read and returns false.
bool CheckStoredCount(int64_t count, size_t minimumElementBytes, size_t bytesLeft, const char* what);
