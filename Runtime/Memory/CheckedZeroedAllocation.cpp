/*
 * Guards the multiplication before it calls malloc and clears the result.
 */
#include "Runtime/Memory/CheckedZeroedAllocation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

void* AllocateZeroedChecked(size_t count, size_t size)
{
    // Dividing avoids the overflow being tested for, and a zero count is excluded first because it
    // would divide by zero.
    if (count != 0 && SIZE_MAX / count < size)
    {
        DebugStringToFile("Overflow in memory allocator.", __FILE__, __LINE__, kError);
        return nullptr;
    }
    size_t bytes = count * size;
    void* ptr = std::malloc(bytes);
    if (ptr != nullptr)
        std::memset(ptr, 0, bytes);
    return ptr;
}
