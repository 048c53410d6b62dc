#pragma once

#include <cstddef>

// The mixer's whole-block loops over interleaved samples, four lanes at a time where the processor has SSE2.
// Each lane does the same single multiply and add the plain loop does, so the samples come out the same bit
// for bit. `into` and `from` are either the same samples or do not overlap.
namespace audiokit::detail
{
// into[i] += from[i] * scale
void AddScaledSamples(float* into, const float* from, float scale, size_t count);
// into[i] += from[i]
void AddSamples(float* into, const float* from, size_t count);
// into[i] *= scale
void ScaleSamples(float* into, float scale, size_t count);
}
