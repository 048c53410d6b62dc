#pragma once
// Span routines over one pixel rule: pixel by pixel, and in whole groups for the entries that
// have a group routine. The four-byte reorderings run four pixels at a time in 128-bit lanes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

#include "Runtime/Image/PixelConversion.h"

namespace pixel_spans
{
template <void (*Pixel)(const uint8_t*, uint8_t*)>
void Span(const PixelSpan& span)
{
    const uint8_t* in = span.src;
    uint8_t* out = span.dst;
    for (size_t i = 0; i < span.count; ++i, in += span.srcBytesPerPixel, out += span.dstBytesPerPixel)
        Pixel(in, out);
}

// The same rule over whole groups with the pixel sizes fixed at compile time; the caller hands it
// a multiple of Group pixels.
template <void (*Pixel)(const uint8_t*, uint8_t*), int Group>
void GroupSpan(const PixelSpan& span)
{
    const uint8_t* in = span.src;
    uint8_t* out = span.dst;
    const size_t inStep = span.srcBytesPerPixel;
    const size_t outStep = span.dstBytesPerPixel;
    for (size_t done = 0; done < span.count; done += Group)
        for (int i = 0; i < Group; ++i, in += inStep, out += outStep)
            Pixel(in, out);
}

template <typename Lanes>
void FourBytePermute(const PixelSpan& span, Lanes lanes)
{
    const uint8_t* in = span.src;
    uint8_t* out = span.dst;
    for (size_t done = 0; done < span.count; done += 4, in += 16, out += 16)
    {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lanes(x));
    }
}

inline __m128i Mask(uint32_t bits) { return _mm_set1_epi32(static_cast<int>(bits)); }

// Bytes (0, 1, 2, 3) of each pixel become (1, 2, 3, 0).
inline void RotateRight8Vector(const PixelSpan& span)
{
    FourBytePermute(span, [](__m128i x) { return _mm_or_si128(_mm_srli_epi32(x, 8), _mm_slli_epi32(x, 24)); });
}
// (0, 1, 2, 3) become (3, 0, 1, 2).
inline void RotateLeft8Vector(const PixelSpan& span)
{
    FourBytePermute(span, [](__m128i x) { return _mm_or_si128(_mm_slli_epi32(x, 8), _mm_srli_epi32(x, 24)); });
}
// (0, 1, 2, 3) become (3, 2, 1, 0).
inline void ByteSwap32Vector(const PixelSpan& span)
{
    FourBytePermute(span, [](__m128i x) {
        const __m128i outer = _mm_or_si128(_mm_slli_epi32(x, 24), _mm_srli_epi32(x, 24));
        const __m128i inner = _mm_or_si128(_mm_and_si128(_mm_slli_epi32(x, 8), Mask(0x00FF0000)), _mm_and_si128(_mm_srli_epi32(x, 8), Mask(0x0000FF00)));
        return _mm_or_si128(outer, inner);
    });
}
// (0, 1, 2, 3) become (0, 3, 2, 1).
inline void SwapBytes1And3Vector(const PixelSpan& span)
{
    FourBytePermute(span, [](__m128i x) {
        const __m128i kept = _mm_and_si128(x, Mask(0x00FF00FF));
        return _mm_or_si128(kept, _mm_or_si128(_mm_and_si128(_mm_srli_epi32(x, 16), Mask(0x0000FF00)), _mm_and_si128(_mm_slli_epi32(x, 16), Mask(0xFF000000))));
    });
}
// (0, 1, 2, 3) become (2, 1, 0, 3).
inline void SwapBytes0And2Vector(const PixelSpan& span)
{
    FourBytePermute(span, [](__m128i x) {
        const __m128i kept = _mm_and_si128(x, Mask(0xFF00FF00));
        return _mm_or_si128(kept, _mm_or_si128(_mm_and_si128(_mm_srli_epi32(x, 16), Mask(0x000000FF)), _mm_and_si128(_mm_slli_epi32(x, 16), Mask(0x00FF0000))));
    });
}
}
