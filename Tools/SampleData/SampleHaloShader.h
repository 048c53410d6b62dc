#pragma once
// "Sample/Halo": the light halo's built-in shader of the samples: the halo vertices' colour times the falloff texture
// "_HaloFalloff"'s alpha, added to the image. Its positions arrive in view space (the halo pass draws with identity
// view and world matrices). GLES 3 programs.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kSampleHaloShaderName = "Sample/Halo";

std::vector<uint8_t> SampleHaloShaderBytes();
}
