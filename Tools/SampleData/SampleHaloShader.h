#pragma once
// "Sample/Halo": the light halo's built-in shader of the samples: the halo vertices' colour times the falloff texture
// "_HaloFalloff"'s alpha, added to the image. Its positions arrive in view space (the halo pass draws with identity
// view and world matrices). "Sample/Flare": the lens flare's built-in shader, the flare vertices' colour times
// "_FlareTexture", added over everything. GLES 3 programs.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kSampleHaloShaderName = "Sample/Halo";
inline constexpr const char* kSampleFlareShaderName = "Sample/Flare";

std::vector<uint8_t> SampleHaloShaderBytes();
std::vector<uint8_t> SampleFlareShaderBytes();
}
