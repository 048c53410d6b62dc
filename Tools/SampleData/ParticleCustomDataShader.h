#pragma once
// "Sample/ParticleCustomData": draws each particle in the colour of its first custom data stream,
// which a renderer with the vertex streams position, colour, custom stream A (four floats) hands it
// in the first texture coordinate. Premultiplied like the sample sprite shader; GLSL ES 3.00 and
// 1.00 texts, and on Metal the plain sprite layout (the custom colour is a GL-only sight).
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kParticleCustomDataShaderName = "Sample/ParticleCustomData";

std::vector<uint8_t> ParticleCustomDataShaderBytes();
}
