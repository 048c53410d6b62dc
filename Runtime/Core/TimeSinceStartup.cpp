/*
 * The function-local static takes its base once, even with concurrent first calls.
 */
#include "Runtime/Core/TimeSinceStartup.h"

#include "Runtime/Core/TimeUtility.h"

double GetTimeSinceStartup()
{
    static const uint64_t base = GetMonotonicTicks();
    return TicksToSeconds(GetMonotonicTicks() - base);
}
