#pragma once
// The samples' projector shaders: "Sample/ProjectorCookie" multiplies what is drawn by the cookie "_ShadowTex" where
// "orvan_Projector" puts it inside the projector's square (white outside it), and "Sample/UnlitIgnoresProjectors"
// draws its "_Color" unlit with a sub-shader tagged to ignore projectors. GLES 3 programs.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kSampleProjectorCookieShaderName = "Sample/ProjectorCookie";
inline constexpr const char* kSampleUnlitIgnoresProjectorsShaderName = "Sample/UnlitIgnoresProjectors";

std::vector<uint8_t> SampleProjectorCookieShaderBytes();
std::vector<uint8_t> SampleUnlitIgnoresProjectorsShaderBytes();
}
