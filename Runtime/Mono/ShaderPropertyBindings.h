#pragma once
// The native side of the managed Shader class's property naming.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// -1 for a null string; otherwise the shader property ID of the text.
int32_t Shader_PropertyToID(ScriptingStringPtr name);
