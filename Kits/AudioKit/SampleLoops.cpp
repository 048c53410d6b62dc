/*
 * Adds and scales runs of float samples for the mixer, four at a time where SSE2 is available.
 */
#include "Kits/AudioKit/SampleLoops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace audiokit::detail
{
void AddScaledSamples(float* into, const float* from, float scale, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 s = _mm_set1_ps(scale);
    // The unaligned loads and stores let the buffers start at any float.
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(into + i, _mm_add_ps(_mm_loadu_ps(into + i), _mm_mul_ps(_mm_loadu_ps(from + i), s)));
#endif
    // Handles what the vector loop leaves, or everything without SSE2: of 10 samples, two passes
    // take 8 and this takes 2.
    for (; i < count; ++i)
        into[i] += from[i] * scale;
}

void AddSamples(float* into, const float* from, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(into + i, _mm_add_ps(_mm_loadu_ps(into + i), _mm_loadu_ps(from + i)));
#endif
    for (; i < count; ++i)
        into[i] += from[i];
}

void ScaleSamples(float* into, float scale, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 s = _mm_set1_ps(scale);
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(into + i, _mm_mul_ps(_mm_loadu_ps(into + i), s));
#endif
    for (; i < count; ++i)
        into[i] *= scale;
}
}
