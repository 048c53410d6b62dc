#pragma once
// The samples' cube shaders: "Hidden/CubeCopy" (a cube's mip "_Level" along each face quad's corner directions) and
// "Hidden/CubeBlur" (the same, averaged over five directions "_Radius" texels of size "_Texel" apart), which realtime
// reflection probes build their mips with, "Sample/Mirror", which shows the first reflection probe's cube along the
// view ray reflected at the surface, unlit. GLES 3 programs.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kCubeCopyShaderName = "Hidden/CubeCopy";
inline constexpr const char* kCubeBlurShaderName = "Hidden/CubeBlur";
inline constexpr const char* kSampleMirrorShaderName = "Sample/Mirror";
// "Sample/CubeFaceUp" shows the +y face (face 4) of the cube "_MainTex" across a quad of unit size around its origin
// in x and y, unlit.
inline constexpr const char* kSampleCubeFaceUpShaderName = "Sample/CubeFaceUp";
// "Sample/ProbeBlend" shows its two reflection probes' cubes along the view ray reflected at the surface, the first
// weighted by the blend factor ("orvan_SpecCube0_BoxMin".w), the second by the rest, unlit.
inline constexpr const char* kSampleProbeBlendShaderName = "Sample/ProbeBlend";

std::vector<uint8_t> CubeCopyShaderBytes();
std::vector<uint8_t> CubeBlurShaderBytes();
std::vector<uint8_t> SampleMirrorShaderBytes();
std::vector<uint8_t> SampleCubeFaceUpShaderBytes();
std::vector<uint8_t> SampleProbeBlendShaderBytes();
}
