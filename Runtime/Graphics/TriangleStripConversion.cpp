/*
 * Counts and writes a strip's triangles with two templates that share one degenerate test, so the
 * count is exactly the number of triangles the writer stores. The writer does not check the room
 * it has: its caller must size the destination from the count first. The append path does this
 * itself by counting, growing the array and then writing into the new tail.
 */
#include "Runtime/Graphics/TriangleStripConversion.h"

namespace stripconversion_detail
{
template<class T>
bool IsDegenerate(const T* s, uint32_t k)
{
    return s[k] == s[k + 1] || s[k + 1] == s[k + 2] || s[k] == s[k + 2];
}

template<class T>
uint32_t Count(const T* indices, uint32_t count)
{
    if (indices == nullptr || count < 3)
        return 0;
    uint32_t triangles = 0;
    for (uint32_t k = 0; k + 2 < count; ++k)
        triangles += IsDegenerate(indices, k) ? 0 : 1;
    return triangles;
}

template<class T>
void Convert(const T* s, uint32_t count, uint32_t* out)
{
    if (s == nullptr || count < 3)
        return;
    for (uint32_t k = 0; k + 2 < count; ++k)
    {
        if (IsDegenerate(s, k))
            continue;
        // Parity comes from the position in the strip, not from the number of triangles written,
        // so a skipped triangle still flips the next one. Strip 0 1 2 3 gives (0,1,2) at k = 0 and
        // (2,1,3) at k = 1.
        const bool odd = (k & 1) != 0;
        *out++ = uint32_t(odd ? s[k + 1] : s[k]);
        *out++ = uint32_t(odd ? s[k] : s[k + 1]);
        *out++ = uint32_t(s[k + 2]);
    }
}

template<class T>
void Append(const T* indices, uint32_t count, dynamic_array<uint32_t>& triangles)
{
    const uint32_t found = Count(indices, count);
    if (found == 0)
        return;
    // The old size is read before growing and data() after it, because growing can move the
    // storage.
    const size_t start = triangles.size();
    ResizeIndexArray(triangles, start + size_t(found) * 3);
    Convert(indices, count, triangles.data() + start);
}
}

uint32_t CountStripTriangles16(const uint16_t* indices, uint32_t count) { return stripconversion_detail::Count(indices, count); }
uint32_t CountStripTriangles32(const uint32_t* indices, uint32_t count) { return stripconversion_detail::Count(indices, count); }
void ConvertStripToTriangles16(const uint16_t* indices, uint32_t count, uint32_t* destination)
{
    stripconversion_detail::Convert(indices, count, destination);
}
void ConvertStripToTriangles32(const uint32_t* indices, uint32_t count, uint32_t* destination)
{
    stripconversion_detail::Convert(indices, count, destination);
}
void AppendStripAsTriangles16(const uint16_t* indices, uint32_t count, dynamic_array<uint32_t>& triangles)
{
    stripconversion_detail::Append(indices, count, triangles);
}
void AppendStripAsTriangles32(const uint32_t* indices, uint32_t count, dynamic_array<uint32_t>& triangles)
{
    stripconversion_detail::Append(indices, count, triangles);
}

void ResizeIndexArray(dynamic_array<uint32_t>& triangles, size_t size)
{
    triangles.resize_initialized(size);
}
