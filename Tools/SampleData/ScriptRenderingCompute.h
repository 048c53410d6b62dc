#pragma once
// The script-rendering stage's compute shader asset: one kernel "Fill" that writes _Tint times each thread's
// index into the buffer "Result", as a Metal kernel and as an OpenGL ES 3.1 kernel. It is a resource under
// kScriptRenderingComputePath.
#include <cstdint>

class ComputeShader;

namespace orvan::sample
{
inline constexpr int64_t kScriptRenderingComputeLocalID = 60;
inline constexpr const char* kScriptRenderingComputePath = "compute/fill";

// Fills a fresh ComputeShader with the two variants.
void FillScriptRenderingCompute(ComputeShader& shader);
}
