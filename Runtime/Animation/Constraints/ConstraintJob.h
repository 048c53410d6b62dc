#pragma once
// The self-contained record a constraint becomes for one frame's evaluation, and the job that turns records into
// new local positions, rotations and scales. The job reads the transform hierarchies of the sources and the
// constrained transforms and writes only its own results.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Transform/TransformAccess.h"

enum ConstraintKind : int32_t
{
    kPositionConstraintKind = 1,
    kRotationConstraintKind = 2,
    kScaleConstraintKind = 3,
    kParentConstraintKind = 4,
    kUnusedConstraintKind = 5,
    kAimConstraintKind = 6,
};

struct ConstraintJobRecord
{
    int32_t kind = kUnusedConstraintKind;
    Vector3f translationAtRest{0.0f, 0.0f, 0.0f};
    Vector3f rotationAtRest{0.0f, 0.0f, 0.0f};
    Vector3f scaleAtRest{1.0f, 1.0f, 1.0f};
    Vector3f translationOffset{0.0f, 0.0f, 0.0f};
    Vector3f rotationOffset{0.0f, 0.0f, 0.0f};
    Vector3f scaleOffset{1.0f, 1.0f, 1.0f};
    float weight = 0.0f;
    int32_t translationAxes = 0;
    int32_t rotationAxes = 0;
    int32_t scaleAxes = 0;
    Vector3f aimVector{0.0f, 0.0f, 0.0f};
    Vector3f upVector{0.0f, 0.0f, 0.0f};
    Vector3f worldUpVector{0.0f, 0.0f, 0.0f};
    TransformAccess worldUpObject{nullptr, 0};
    int32_t worldUpMode = 0;
    dynamic_array<TransformAccess> sources{kMemDynamicArray};
    dynamic_array<float> sourceWeights{kMemDynamicArray};
    dynamic_array<Vector3f> sourceTranslationOffsets{kMemDynamicArray};
    dynamic_array<Vector3f> sourceRotationOffsets{kMemDynamicArray};
    TransformAccess constrained{nullptr, 0};
};

struct ConstraintResult
{
    Vector4f position{0.0f, 0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4f scale{1.0f, 1.0f, 1.0f, 1.0f};
};

inline constexpr int32_t kConstraintMaxJobs = 16;

struct ConstraintJobData
{
    BlockRange ranges[kConstraintMaxJobs] = {};
    // Records own arrays of their own, so they live in a container that runs their constructors.
    std::vector<ConstraintJobRecord> records;
    dynamic_array<ConstraintResult> results{kMemDynamicArray};
    // Bit 0 position, bit 1 rotation, bit 2 scale computed.
    dynamic_array<int32_t> changeMasks{kMemDynamicArray};
};

// Results and masks reset, ranges split (at least one record per job); answers the job count.
int32_t PrepareConstraintJobData(ConstraintJobData& data, int32_t workerCount);
// Evaluates the records of ranges[jobIndex] in order.
void ConstraintJob(ConstraintJobData* data, uint32_t jobIndex);
void EvaluateConstraintRecord(const ConstraintJobRecord& record, ConstraintResult& result, int32_t& changeMask);

// The shortest rotation turning direction a onto b.
Quaternionf ShortestArcRotation(const Vector3f& a, const Vector3f& b);
// pow(x, y) for x >= 0 through polynomial log2 and exp2 approximations; inline and branch-free, so loops over it
// vectorise.
inline float ConstraintPow(float x, float y)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float t = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    const float log2x = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xFFu) - 127) + 1.4379071f * t +
        t * t * (0.19438113f * t - 0.63228822f);
    float e = y * log2x;
    e = e < -127.0f ? -127.0f : e;
    // floor without a library call; the exponent bits clamp to 0 (a zero) and 255 (infinity).
    int32_t i = static_cast<int32_t>(e);
    i -= e < static_cast<float>(i) ? 1 : 0;
    const float f = e - static_cast<float>(i);
    const int32_t exponent = std::clamp(i + 127, 0, 255);
    const float twoToI = std::bit_cast<float>(static_cast<uint32_t>(exponent) << 23);
    return (1.0f + 0.68227011f * f + 0.31772992f * f * f) * twoToI;
}

