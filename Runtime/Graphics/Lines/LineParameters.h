#pragma once
// The drawing parameters of a line or trail renderer: width along the line, colour along the
// line, corner and cap rounding, alignment, texture mode, shadow bias and whether lighting data is
// written. A renderer and each of its running geometry jobs share one record by reference count;
// every change first makes it private with Unshare, so a job keeps reading the values it started
// with.
//
//     LineParameters* params = LineParameters::Create(kMemRenderer);
//     params = LineParameters::Unshare(params);   // before any write
//     params->widthMultiplier = 2.0f;
//     LineParameters::Release(params);            // the last owner frees it
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Memory/MemLabel.h"

class StreamWriteTransfer;
class StreamReadTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;
class ReferenceRemapTransfer;

// The count and the fields the geometry pass reads of every renderer share the record's first
// cache line: the pass takes a reference on that line anyway, so its reads cost no other line.
struct alignas(64) LineParameters
{
    MemLabelId label;
    std::atomic<int32_t> referenceCount{1};

    int32_t numCornerVertices = 0;
    int32_t numCapVertices = 0;
    int32_t alignment = 0;   // 0 faces the view, anything else the transform's Z axis
    int32_t textureMode = 0; // 0 stretch by length, 1 tile by length, 2 stretch by index, 3 tile by index
    float shadowBias = 0.5f;
    bool generateLightingData = false;
    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve;
    Gradient colorGradient;

    enum { kVersion = 3, kMaxRoundingVertices = 90 };

    // Count 1 with the defaults, allocated under label (aligned to a cache line).
    explicit LineParameters(MemLabelId memLabel);
    static LineParameters* Create(MemLabelId memLabel);

    // The record itself when this is its only owner; otherwise a private copy (count 1, same
    // label), and one reference of the shared record is dropped.
    static LineParameters* Unshare(LineParameters* params);
    void Retain() { referenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last frees the record. Null is allowed.
    static void Release(LineParameters* params);

    // One width key (0, 1), white opaque colour and alpha keys at 0 and 1, and the table's values.
    void SetDefaults();
    // widthMultiplier and shadowBias not above 0 become 0; corners and caps clamped to 0..90.
    void Validate();

    // The width the scripts see when the multiplier is used as a divisor: 0 divides as 1.
    float WidthDivisor() const { return widthMultiplier == 0.0f ? 1.0f : widthMultiplier; }

    static const char* GetTypeString() { return "LineParameters"; }
    void Transfer(StreamWriteTransfer& transfer);
    void Transfer(StreamReadTransfer& transfer);
    void Transfer(TypeTreeBuilderTransfer& transfer);
    void Transfer(ConvertingReadTransfer& transfer);
    void Transfer(ReferenceRemapTransfer&) {}

    LineParameters(const LineParameters&) = delete;
    LineParameters& operator=(const LineParameters&) = delete;

private:
    void CopyValuesFrom(const LineParameters& other);
};

static_assert(offsetof(LineParameters, generateLightingData) < 64 && alignof(LineParameters) == 64,
    "the count and the fields the pass reads must share the record's first cache line");
