#pragma once
// Force-field settings shared by the external-forces module of several systems: reference
// counted (atomically), copied on write. A holder calls SharedForceFieldSettingsMakeUnique and
// replaces its pointer with the result before it writes.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"

struct SharedForceFieldSettings
{
    enum { kCurveCount = 9, kPlainWords = 16 };

    explicit SharedForceFieldSettings(MemLabelId label);
    SharedForceFieldSettings(const SharedForceFieldSettings&) = delete;
    SharedForceFieldSettings& operator=(const SharedForceFieldSettings&) = delete;

    MemLabelId label;
    std::atomic<int32_t> referenceCount{1};
    // The plain settings between the curves, copied as they are.
    uint32_t plain[kPlainWords] = {};
    MinMaxCurve curves[kCurveCount];
    dynamic_array<Vector4f> vectorField;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
};

// Copies everything but the reference count (which becomes 1) into dst.
void SharedForceFieldSettingsCopy(SharedForceFieldSettings& dst, const SharedForceFieldSettings& src);
// The record itself when it has one holder; otherwise a fresh copy, and the old record loses one
// reference (the last holder frees it).
SharedForceFieldSettings* SharedForceFieldSettingsMakeUnique(SharedForceFieldSettings* record);
// Drops one reference; the holder that drops the last one destroys and frees the record.
void SharedForceFieldSettingsRelease(SharedForceFieldSettings* record);
