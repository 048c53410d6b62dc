/*
 * Counts the bits of the calling thread's affinity mask and falls back to sysconf, then to 1, when
 * that fails.
 */
#include "Runtime/Jobs/ProcessorCount.h"

#include <sched.h>
#include <unistd.h>

int32_t GetProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int32_t>(online) : 1;
}
