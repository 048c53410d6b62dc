#pragma once

// Texture creation, readability, 2D pixel access and graphics-format answers for the managed textures.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

void RegisterTextureCreationBindings();
// A script's new 2D texture of the graphics format bound to its wrapper; false, with nothing made, when
// the size or format is refused or there is no wrapper.
bool Texture2D_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t width, int32_t height, int32_t format, int32_t flags, intptr_t nativeTexture);
