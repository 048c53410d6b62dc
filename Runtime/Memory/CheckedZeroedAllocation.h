#pragma once
// A zeroed C-library allocation of count elements of size bytes that refuses a product that
// overflows ("Overflow in memory allocator." and null). Free the result with std::free.
#include <cstddef>

void* AllocateZeroedChecked(size_t count, size_t size);
