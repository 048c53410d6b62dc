#pragma once
// Whole milliseconds since a tick count, on the real monotonic clock: the GI budgets bound real
// work, so they never follow the virtual host clock.
#include <cstdint>

#include "Runtime/Core/TimeUtility.h"

inline int64_t GIElapsedMilliseconds(uint64_t startTicks)
{
    return int64_t(TicksToNanoseconds(GetMonotonicTicks() - startTicks) / 1000000u);
}
