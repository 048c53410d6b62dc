#pragma once
// A one-pass GLES 3 sample shader from one GLSL text: one program per keyword set, bound to the given
// vertex channels, with the pass's render state and, when given, its light mode.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderStoredForm.h"

namespace orvan::sample
{
std::vector<uint8_t> SingleGles3PassShaderBytes(const char* name, const char* code, const std::vector<int32_t>& channels,
    const std::vector<std::vector<std::string>>& keywordSets, const SerializedShaderState& state, const char* lightMode);
}
