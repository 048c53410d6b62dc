#pragma once
// Filtered resizing of one image into another of the same component layout, one axis after the
// other.
#include <cstddef>
#include <cstdint>

enum ResampleComponent : int32_t
{
    kResampleUInt8 = 0,
    kResampleUInt16 = 1,
    kResampleFloat = 3,
};

enum ResampleFilter : int32_t
{
    kResampleFilterCubicBSpline = 3, // smooth, for enlarging
    kResampleFilterMitchell = 5,     // sharper, for reducing
    kResampleFilterTriangle = 6,     // no overshoot, for HDR values
};

struct ResampleAllocator
{
    void* (*allocate)(size_t size, void* user) = nullptr;
    void (*release)(void* memory, void* user) = nullptr;
    void* user = nullptr;
};

// `flags`, the edge modes and `colorSpace` are accepted for the callers' shape; edges always
// clamp and values are filtered as stored. `alphaChannel` (or -1) names the channel kept in the
// 0-1 range for float data too. False, writing nothing, for bad sizes, an unknown component or
// filter kind, or a failed allocation.
bool ResizeImageWithFilters(const void* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceRowBytes, void* destination,
                            int32_t destinationWidth, int32_t destinationHeight, int32_t destinationRowBytes, int32_t component, int32_t channels,
                            int32_t alphaChannel, int32_t flags, int32_t edgeX, int32_t edgeY, int32_t filterX, int32_t filterY, int32_t colorSpace,
                            const ResampleAllocator& allocator);
