#pragma once
// Filtered resizing of an image of any size to any other: rows are decoded to linear floats,
// filtered horizontally, kept in a ring buffer and filtered vertically, then encoded back. All
// working memory is one block taken through the caller's callbacks.
#include <cstddef>
#include <cstdint>

enum ResizePixelType : int32_t
{
    kResizeUInt8 = 0,
    kResizeUInt16 = 1,
    kResizeUInt32 = 2,
    kResizeFloat = 3,
};

enum ResizeColorSpace : int32_t
{
    kResizeLinear = 0,
    kResizeSRGB = 1,
};

enum ResizeFlags : int32_t
{
    kResizeAlphaPremultiplied = 1, // neither multiply alpha in on decode nor divide it out on encode
    kResizeAlphaUsesColorSpace = 2,
};

enum ResizeEdge : int32_t
{
    kResizeEdgeClamp = 1,
    kResizeEdgeReflect = 2,
    kResizeEdgeWrap = 3,
    kResizeEdgeZero = 4,
};

enum ResizeFilter : int32_t
{
    kResizeFilterDefault = 0, // Catmull-Rom on an axis that grows, else Mitchell
    kResizeFilterBox = 1,
    kResizeFilterTriangle = 2,
    kResizeFilterCubicBSpline = 3,
    kResizeFilterCatmullRom = 4,
    kResizeFilterMitchell = 5,
    kResizeFilterNonNegativeMitchell = 6, // never rings below zero: for HDR values
};

struct ResizeAllocationCallbacks
{
    void* (*allocate)(size_t size, void* userData) = nullptr;
    void (*free)(void* block, void* userData) = nullptr;
    void* userData = nullptr;
};

// Strides are in bytes, 0 meaning tightly packed. `alphaChannel` is a channel index or -1 (no
// alpha: both flags are then implied). False, with the output untouched, when an argument is out
// of range (sizes not positive, channels not 1..64, filters not 0..6, edges not 1..4, an unknown
// pixel type or colour space, alpha not below the channel count, a stride shorter than a row) or
// the allocation fails.
bool ResizeImage(const void* input, int32_t inputWidth, int32_t inputHeight, int32_t inputStride, void* output, int32_t outputWidth,
                 int32_t outputHeight, int32_t outputStride, int32_t pixelType, int32_t channels, int32_t alphaChannel, int32_t flags,
                 int32_t edgeHorizontal, int32_t edgeVertical, int32_t filterHorizontal, int32_t filterVertical, int32_t colorSpace,
                 const ResizeAllocationCallbacks& callbacks);

// The 8-bit sRGB tables: decode entry i is the linear value of i / 255; the encode table has 104
// linear segments (bias in the high 16 bits, slope in the low 16) over floats from 2^-13 to 1.
const float* GetSRGBToLinearTable8();
const uint32_t* GetLinearToSRGBTable8();
uint8_t LinearToSRGB8(float value);
