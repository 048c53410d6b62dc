#pragma once
// "Sample/Lit": a flat colour ("_Color") lit by the forward path's per-pixel lights, without ambient, so a texel
// shadowed from a light keeps exactly (1 - strength) of what that light gives it. The base pass takes the
// directional main light and reads its shadow from the screen-space shadow map; the additive pass takes spot and
// point lights and compares depths itself (this device has no shadow samplers): the spot's depth map, the point
// light's float cube of distances over the range. The shadow-caster pass writes depth, and the distance over the
// range into a point light's cube. The deferred pass writes the G-buffer (albedo, "_Reflect" as reflectivity, the
// normal); the legacy deferred passes write the normal, then the colour times the light buffer. GLES 3 programs.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kSampleLitShaderName = "Sample/Lit";

std::vector<uint8_t> SampleLitShaderBytes();
}
