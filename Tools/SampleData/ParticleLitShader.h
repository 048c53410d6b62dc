#pragma once
// "Sample/ParticleLit": a flat colour ("_Color") lit by the four nearest point lights the forward
// path hands its base pass, over a faint ambient floor. One forward-base pass and no additive pass,
// so every point light reaching the renderer is one of the four; GLES 3 and GLES 2 programs.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kParticleLitShaderName = "Sample/ParticleLit";
// The share of the colour drawn without any light.
inline constexpr float kParticleLitAmbient = 0.05f;

std::vector<uint8_t> ParticleLitShaderBytes();
}
