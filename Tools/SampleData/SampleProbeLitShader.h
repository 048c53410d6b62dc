#pragma once
// "Sample/ProbeLit": an unlit colour from the forward base pass's SH constants, their constant terms
// (orvan_SHAr.w, orvan_SHAg.w, orvan_SHAb.w), so a renderer lit by interpolated light probes whose
// probes carry only a constant term shows exactly the blended probe colour. GLES 3 programs.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
inline constexpr const char* kSampleProbeLitShaderName = "Sample/ProbeLit";

std::vector<uint8_t> SampleProbeLitShaderBytes();
}
