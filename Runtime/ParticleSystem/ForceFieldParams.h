#pragma once
// The settings of one force field, shared between the force field and every update that gathered
// it: counted atomically, changed only while exclusive (ForceFieldParamsMakeUnique first), freed
// by the last holder under the label it was made with.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"

enum ForceFieldShape : int32_t
{
    kForceFieldShapeSphere = 0,
    kForceFieldShapeHemisphere = 1,
    kForceFieldShapeCylinder = 2,
    kForceFieldShapeBox = 3,
};

struct ForceFieldParams
{
    enum { kCurveCount = 9 };

    // Every curve constant 0 (no effect), a sphere of end range 1 and length 1.
    explicit ForceFieldParams(MemLabelId label);
    ~ForceFieldParams();
    ForceFieldParams(const ForceFieldParams&) = delete;
    ForceFieldParams& operator=(const ForceFieldParams&) = delete;

    MemLabelId label;
    std::atomic<int32_t> referenceCount{1};
    int32_t shape = kForceFieldShapeSphere;
    float startRange = 0.0f;
    float endRange = 1.0f;
    float length = 1.0f;
    float gravityFocus = 0.0f;
    // In turns: about the local x axis, then about the local z axis.
    float rotationRandomness[2] = {0.0f, 0.0f};
    MinMaxCurve directionX;
    MinMaxCurve directionY;
    MinMaxCurve directionZ;
    MinMaxCurve gravity;
    MinMaxCurve rotationSpeed;
    MinMaxCurve rotationAttraction;
    MinMaxCurve drag;
    bool dragBySize = false;
    bool dragByVelocity = false;
    int32_t vectorField = 0; // instance ID of a Texture3D
    MinMaxCurve vectorFieldSpeed;
    MinMaxCurve vectorFieldAttraction;
    // The texels of the vector field last read (x fastest, then y, then z); empty with zero
    // dimensions when there is none or its read failed.
    int32_t cachedTextureID = 0;
    dynamic_array<Vector4f> cachedTexels;
    int32_t cachedWidth = 0;
    int32_t cachedHeight = 0;
    int32_t cachedDepth = 0;

    // The nine curves in the order above.
    MinMaxCurve* Curves(int index);
};

// A new record with one reference.
ForceFieldParams* ForceFieldParamsCreate(MemLabelId label);
// Every field and the texel cache into dst; dst's reference count is left alone.
void ForceFieldParamsCopy(ForceFieldParams& dst, const ForceFieldParams& src);
// The record itself when it has one holder; otherwise a copy with one reference, and the given
// record loses one (freed when that was its last). Null when the copy cannot be allocated (the
// given record is then left as it was).
ForceFieldParams* ForceFieldParamsMakeUnique(ForceFieldParams* record);
void ForceFieldParamsRetain(ForceFieldParams* record);
// Drops one reference; the holder that drops the last one fences and frees the record.
void ForceFieldParamsRelease(ForceFieldParams* record);
