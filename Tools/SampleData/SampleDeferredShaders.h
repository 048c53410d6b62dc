#pragma once
// The lighting stage's shaders of the deferred paths, GLES 3 programs that compute what "Sample/Lit" computes in the
// forward path (a flat colour lit by each light without ambient, shadows compared in the shader):
// - "Sample/DeferredShading" (the graphics settings' deferred shader): pass 0 adds one light into the camera's HDR
//   target from the G-buffer (albedo in target 0, normals in target 2) and the depth, or, without "ORVAN_HDR_ON",
//   multiplies 2 to the power of minus it into G-buffer target 3; pass 1 decodes that target into the camera's target
//   on G-buffer pixels (cameras without HDR);
// - "Sample/LegacyDeferredLighting" (the legacy deferred shader): one light into the HDR light buffer from the normals
//   target and the depth (pass 1; pass 0, for cameras without HDR, writes the same light, unencoded);
// - "Sample/DeferredReflections": pass 0 writes a probe's cube colour times the G-buffer's reflectivity (target 1),
//   pass 1 adds the reflections target into the light target;
// - "Hidden/Internal-StencilWrite": position only, for the lights' stencil marks.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kSampleDeferredShadingShaderName = "Sample/DeferredShading";
inline constexpr const char* kSampleLegacyDeferredShaderName = "Sample/LegacyDeferredLighting";
inline constexpr const char* kSampleDeferredReflectionsShaderName = "Sample/DeferredReflections";
inline constexpr const char* kStencilWriteShaderName = "Hidden/Internal-StencilWrite";

std::vector<uint8_t> SampleDeferredShadingShaderBytes();
std::vector<uint8_t> SampleLegacyDeferredShaderBytes();
std::vector<uint8_t> SampleDeferredReflectionsShaderBytes();
std::vector<uint8_t> StencilWriteShaderBytes();
}
