#pragma once
// The small internal calls whose answers need no later subsystem: rectangle offsets, list arrays, property
// names, compressed texture formats, the colour space, sorting layers, platform constants, type queries and the
// player connection this build does not have.
#include <cstdint>

void RegisterUtilityBindings();
