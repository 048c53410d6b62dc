#pragma once
// Small rules the canvas code shares: float comparison in units in the last place, the depth
// grid's cell index, ASCII lower case, and removal from the module's growable arrays.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector2.h"

namespace UI
{
// Per component: of different sign only when equal as floats; otherwise within maxUlps.
bool Vector2ApproxEqualUlps(const Vector2f& a, const Vector2f& b, int32_t maxUlps);
// The integer part of min(|extent| * cellsPerUnit, 2147483520); 0 for NaN.
uint32_t SortCellIndex(float extent, float cellsPerUnit);
core::string CoreStringToLower(const core::string& text);

// Removes the first occurrence, keeping the order of the rest; false when absent.
template<class T>
bool EraseFirst(dynamic_array<T>& array, const T& value)
{
    for (size_t i = 0; i < array.size(); ++i)
    {
        if (!(array[i] == value))
            continue;
        for (size_t k = i + 1; k < array.size(); ++k)
            array[k - 1] = array[k];
        array.pop_back();
        return true;
    }
    return false;
}

template<class T>
bool Contains(const dynamic_array<T>& array, const T& value)
{
    for (const T& each : array)
        if (each == value)
            return true;
    return false;
}
}

class CachedStreamReader;
class ShaderPropertySheet;
struct FastPropertyName;

namespace UI
{
// The value offset of the sheet's float property with the name, or -1.
int32_t FindFloatPropertyOffset(const ShaderPropertySheet& sheet, FastPropertyName name);
// One byte from the cursor, or from an absolute stream position; the slow path loads the block.
void CachedReaderReadByte(CachedStreamReader& reader, uint8_t& value);
void CachedReaderReadByteAt(CachedStreamReader& reader, uint8_t& value, size_t position);
// Resized to count, the new elements zero.
void DynamicArrayResizeZeroed(dynamic_array<int32_t>& array, size_t count);
// count uninitialised elements.
dynamic_array<int32_t> DynamicArrayWithCount(size_t count, MemLabelId label);
}
