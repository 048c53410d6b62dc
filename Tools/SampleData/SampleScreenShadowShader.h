#pragma once
// The screen-space shadow shader of the sample graphics settings: from the camera's depth texture and the view ray
// of each screen corner it finds each pixel's world position, picks the directional light's cascade (by the split
// spheres, or by the view depth's splits) and writes 1 where the light reaches it, (1 - strength) where a caster
// nearer the light hides it, comparing depths itself. Pass 0 reads one texel; pass 1, tagged "ShadowmapFilter"
// "PCF_SOFT", averages four around it. GLES 3 programs.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kSampleScreenShadowShaderName = "Sample/ScreenSpaceShadows";

std::vector<uint8_t> SampleScreenShadowShaderBytes();
}
