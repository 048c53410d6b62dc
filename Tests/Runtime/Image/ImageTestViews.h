#pragma once
// Exact-size pixel buffers and views over them for the blitter tests: a buffer holds exactly its
// pixels, so a routine that runs past a row shows up under the address sanitizer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PixelFormats.h"

namespace image_test
{
using Bytes = std::vector<uint8_t>;

inline ImageReference ViewOf(Bytes& bytes, int32_t width, int32_t height, int32_t format)
{
    ImageReference view;
    InitImageReference(view, width, height, width * int32_t(GetPixelBytes(format)), format, bytes.data());
    return view;
}

inline Bytes FloatBytes(std::initializer_list<float> values)
{
    Bytes bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

inline Bytes HalfBytes(std::initializer_list<uint16_t> values)
{
    Bytes bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

inline float FloatAt(const Bytes& bytes, size_t index)
{
    float v;
    std::memcpy(&v, bytes.data() + index * 4, 4);
    return v;
}

inline uint16_t WordAt(const Bytes& bytes, size_t index)
{
    uint16_t v;
    std::memcpy(&v, bytes.data() + index * 2, 2);
    return v;
}
}
