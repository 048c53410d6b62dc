#pragma once
// Where image writers put their bytes: a function called with each piece of the file in file
// order, and the output it appends to.
#include <cstddef>
#include <cstdint>

using ImageByteSink = void (*)(void* output, const uint8_t* bytes, size_t count);

// The sink over an engine byte array (`dynamic_array<uint8_t>*` as `output`): grows the capacity to
// the larger of the needed size and one and a half times the current capacity, then appends.
void AppendToByteArray(void* output, const uint8_t* bytes, size_t count);
