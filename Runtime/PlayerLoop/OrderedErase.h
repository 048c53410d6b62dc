#pragma once
// Removing one element of a short list of pointers while keeping the order of the rest (queues
// whose order is their meaning).
#include <cstddef>

#include "Runtime/Core/DynamicArray.h"

template<typename T>
void EraseKeepingOrder(dynamic_array<T>& array, size_t index)
{
    for (size_t i = index + 1; i < array.size(); ++i)
        array[i - 1] = array[i];
    array.pop_back();
}
