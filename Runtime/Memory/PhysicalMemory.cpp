/*
 * Answers with the override while one is set, and otherwise with a system value that is queried on
 * first need and then kept.
 */
#include "Runtime/Memory/PhysicalMemory.h"

#include <atomic>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace
{
std::atomic<int> s_OverrideMB{0};

int QueryPhysicalMemoryMB()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    // Multiplied in 64 bits before dividing: 4194304 pages of 4096 bytes give 16384 MB. If sysconf
    // has no answer sysinfo is asked, and 0 means that both failed.
    if (pages > 0 && pageSize > 0)
        return static_cast<int>(static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) / (1024 * 1024));
    struct sysinfo info;
    if (sysinfo(&info) == 0)
        return static_cast<int>(static_cast<unsigned long long>(info.totalram) * info.mem_unit / (1024 * 1024));
    return 0;
}
}

int GetPhysicalMemoryMB()
{
    int overrideMB = s_OverrideMB.load(std::memory_order_relaxed);
    if (overrideMB > 0)
        return overrideMB;
    static const int s_PhysicalMemoryMB = QueryPhysicalMemoryMB();
    return s_PhysicalMemoryMB;
}

void SetPhysicalMemoryMBOverride(int megabytes)
{
    s_OverrideMB.store(megabytes > 0 ? megabytes : 0, std::memory_order_relaxed);
}
