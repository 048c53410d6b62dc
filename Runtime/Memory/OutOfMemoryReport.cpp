/*
 * Builds the out-of-memory report as text in one buffer, then sends it to the console and, flagged
 * fatal, to the log. The buffer is a temporary allocation, or a small local array when that fails
 * too. Allocator lines are appended only while they fit, so a long overview ends early and what
 * was written before it is still reported.
 */
#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr size_t kReportBufferSize = 32768;
constexpr size_t kStackReportBufferSize = 512;
constexpr size_t kOverviewLineSize = 256;
const char* const kOutOfMemoryHeadline = "Could not allocate memory: System out of memory!\n";

// Appends one overview line; false when it does not fit into what is left.
bool AppendOverviewLine(char* buffer, size_t capacity, size_t& length, const BaseAllocator& allocator)
{
    char line[kOverviewLineSize];
    int written = std::snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator.GetName(),
                                allocator.GetAllocatedMemorySize(), allocator.GetPeakAllocatedSize(), allocator.GetReservedSize());
    // snprintf returns the length it wanted, so a cut line is refused here too. Staying strictly
    // below the capacity leaves room for the terminating zero: at length 32600 a line of 167
    // characters ends at 32767 and fits, while one of 168 is refused.
    if (written < 0 || static_cast<size_t>(written) >= sizeof(line) || length + written >= capacity)
        return false;
    std::snprintf(buffer + length, capacity - length, "%s", line);
    length += written;
    return true;
}
}

void AllocatorRegistry::ReportOutOfMemory(size_t size, size_t alignment, MemLabelId label, int line, const char* file)
{
    char stackBuffer[kStackReportBufferSize];
    // Memory is already short here, so null is an expected answer: the 512-byte array then carries
    // the request and its source line, without the allocator overview.
    char* heapBuffer = static_cast<char*>(Allocate(kReportBufferSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    char* buffer = heapBuffer ? heapBuffer : stackBuffer;
    size_t capacity = heapBuffer ? kReportBufferSize : kStackReportBufferSize;

    int written = std::snprintf(buffer, capacity,
                                "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %zu alignment. MemoryLabel: %s\n"
                                "Allocation happened at: Line:%d in %s\n",
                                size, alignment, GetMemLabelName(label), line, file ? file : "");
    // A message that was cut, for instance by a long file path in the small array, is replaced by
    // the fixed headline.
    if (written < 0 || static_cast<size_t>(written) >= capacity)
    {
        PrintConsole("%s", kOutOfMemoryHeadline);
        DebugStringToFile(kOutOfMemoryHeadline, file, line, kError | kFatal);
    }
    else
    {
        size_t length = static_cast<size_t>(written);
        const char* overviewTitle = "Memory overview\n\n";
        if (heapBuffer != nullptr && capacity - length > 16)
        {
            length += std::snprintf(buffer + length, capacity - length, "%s", overviewTitle);
            bool fits = true;
            for (int i = 0; i < m_RegisteredCount && fits; ++i)
                fits = AppendOverviewLine(buffer, capacity, length, *m_Registered[i]);
            // Guards the walk over the custom entries and is released before anything is printed.
            Mutex::AutoLock lock(m_CustomMutex);
            for (uintptr_t entry : m_Custom)
            {
                // Only entries above kMaxCustomMemLabels are allocator addresses; smaller values
                // must not be dereferenced.
                if (fits && entry > static_cast<uintptr_t>(kMaxCustomMemLabels))
                    fits = AppendOverviewLine(buffer, capacity, length, *reinterpret_cast<BaseAllocator*>(entry));
            }
        }
        PrintConsole("%s", buffer);
        DebugStringToFile(buffer, file, line, kError | kFatal);
    }
    Free(heapBuffer, kMemTempAlloc);
}
