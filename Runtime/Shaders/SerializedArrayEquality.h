#pragma once
// Element-wise equality of two stored record arrays (the array type has no operator==).
#include <algorithm>

#include "Runtime/Core/DynamicArray.h"

template<class T>
bool SerializedArraysEqual(const dynamic_array<T>& a, const dynamic_array<T>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
