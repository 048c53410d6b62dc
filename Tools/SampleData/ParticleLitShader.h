#pragma once
// "Sample/ParticleLit": a flat colour ("_Color") lit by the four per-vertex point lights the forward
// path hands its base pass, over an unlit floor of 5% of the colour. One forward-base pass and no additive pass,
// so every point light reaching the renderer is one of the four; GLES 3 and GLES 2 programs.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kParticleLitShaderName = "Sample/ParticleLit";

std::vector<uint8_t> ParticleLitShaderBytes();
}
