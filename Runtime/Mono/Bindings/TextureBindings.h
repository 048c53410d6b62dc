#pragma once
// The creation calls of the managed texture classes: a new engine texture bound to the managed object under
// construction.

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// True when the cubemap was made and bound to the wrapper; false (nothing left behind) for sizes or formats the
// engine refuses, which the managed constructor turns into its exception.
bool Cubemap_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t ext, int32_t graphicsFormat, int32_t flags, intptr_t nativeTexture);

void RegisterTextureBindings();
