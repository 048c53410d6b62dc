#pragma once
// GLES 3 sample shaders from GLSL texts: per pass one program per keyword set, bound to the given vertex channels,
// with the pass's render state and, when given, its light mode; the shader declares the given colour properties and 2D
// texture properties (white by default), and its sub-shader may be tagged to ignore projectors.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderStoredForm.h"

namespace orvan::sample
{
struct SampleGles3Pass
{
    const char* code = nullptr;
    std::vector<int32_t> channels;
    std::vector<std::vector<std::string>> keywordSets;
    SerializedShaderState state;
    const char* lightMode = nullptr;
};

std::vector<uint8_t> Gles3PassesShaderBytes(const char* name, const std::vector<SampleGles3Pass>& passes,
    const std::vector<std::string>& colourProperties = {}, const std::vector<std::string>& textureProperties = {}, bool ignoreProjector = false);

std::vector<uint8_t> SingleGles3PassShaderBytes(const char* name, const char* code, const std::vector<int32_t>& channels,
    const std::vector<std::vector<std::string>>& keywordSets, const SerializedShaderState& state, const char* lightMode);
}
