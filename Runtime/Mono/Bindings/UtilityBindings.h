#pragma once
// The small internal calls whose answers need no later subsystem: rectangle offsets, list arrays, property
// names, compressed texture formats, the colour space, sorting layers, platform constants, type queries and the
// player connection this build does not have.
#include <cstdint>

// The texture formats stored compressed: 10-12, 24-34, 41-59, 64 and 65.
bool IsCompressedTextureFormat(int32_t format);

void RegisterUtilityBindings();
