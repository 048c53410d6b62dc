#pragma once
// GLES 3 sample shaders from GLSL texts: per pass one program per keyword set, bound to the given vertex channels,
// with the pass's render state and, when given, its light mode; the shader declares the given colour and texture
// properties, and its sub-shader may be tagged to ignore projectors.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderStoredForm.h"

namespace orvan::sample
{
// A texture property, white by default: 2D, or another dimension (4 a cube).
struct SampleTextureProperty
{
    SampleTextureProperty(const char* textureName, int32_t textureDimension = 2) : name(textureName), dimension(textureDimension) {}
    const char* name;
    int32_t dimension;
};

struct SampleGles3Pass
{
    const char* code = nullptr;
    std::vector<int32_t> channels;
    std::vector<std::vector<std::string>> keywordSets;
    SerializedShaderState state;
    const char* lightMode = nullptr;
};

std::vector<uint8_t> Gles3PassesShaderBytes(const char* name, const std::vector<SampleGles3Pass>& passes,
    const std::vector<std::string>& colourProperties = {}, const std::vector<SampleTextureProperty>& textureProperties = {}, bool ignoreProjector = false);

std::vector<uint8_t> SingleGles3PassShaderBytes(const char* name, const char* code, const std::vector<int32_t>& channels,
    const std::vector<std::vector<std::string>>& keywordSets, const SerializedShaderState& state, const char* lightMode,
    const std::vector<SampleTextureProperty>& textureProperties = {});
}
