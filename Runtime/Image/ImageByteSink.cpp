/*
 * Appends one piece to the byte array with geometric growth, so many small pieces cost few
 * reallocations; when the array cannot grow, that piece is dropped without a report.
 */
#include "Runtime/Image/ImageByteSink.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/DynamicArray.h"

void AppendToByteArray(void* output, const uint8_t* bytes, size_t count)
{
    auto& array = *static_cast<dynamic_array<uint8_t>*>(output);
    const size_t size = array.size();
    if (size + count > array.capacity() && !array.reserve(std::max(size + count, array.capacity() + array.capacity() / 2)))
        return;
    if (!array.resize_uninitialized(size + count))
        return;
    if (count != 0)
        std::memcpy(array.data() + size, bytes, count);
}
