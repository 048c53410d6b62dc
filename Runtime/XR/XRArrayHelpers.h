#pragma once
// The few list operations the XR lists need beyond dynamic_array's own.
#include <cstddef>

#include "Runtime/Core/DynamicArray.h"

template <typename T>
bool ContainsValue(const dynamic_array<T>& list, const T& value)
{
    for (const T& entry : list)
        if (entry == value)
            return true;
    return false;
}

// Removes the element at index, keeping the order of the rest.
template <typename T>
void EraseAt(dynamic_array<T>& list, size_t index)
{
    for (size_t next = index + 1; next < list.size(); ++next)
        list[next - 1] = list[next];
    list.pop_back();
}

template <typename T>
bool EraseFirstValue(dynamic_array<T>& list, const T& value)
{
    for (size_t index = 0; index < list.size(); ++index)
        if (list[index] == value)
        {
            EraseAt(list, index);
            return true;
        }
    return false;
}
