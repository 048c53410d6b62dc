#pragma once
// The self-contained record a constraint becomes for one frame's evaluation, and the job that turns records into
// new local positions, rotations and scales. The job reads the transform hierarchies of the sources and the
// constrained transforms and writes only its own results.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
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
// pow(x, y) for x >= 0 on four lanes at once, as exp2(y * log2(x)) through polynomial approximations of log2 and
// exp2 (relative error below 1% for exponents the scale constraints see). The product y * log2(x) is kept within
// [-127, 128], where the exponent bits already saturate to 0 and infinity, so the truncating conversion never
// overflows; a NaN lane stays NaN.
inline __m128 ConstraintPow4(__m128 x, __m128 y)
{
    const __m128i bits = _mm_castps_si128(x);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 t = _mm_sub_ps(_mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007FFFFF)), _mm_set1_epi32(0x3F800000))), one);
    const __m128 exponentOfX = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xFF)), _mm_set1_epi32(127)));
    const __m128 cubic = _mm_mul_ps(_mm_mul_ps(t, t), _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(0.19438113f), t), _mm_set1_ps(0.63228822f)));
    const __m128 log2x = _mm_add_ps(_mm_add_ps(exponentOfX, _mm_mul_ps(_mm_set1_ps(1.4379071f), t)), cubic);
    // max and min answer their second operand for a NaN, so a NaN product passes through both.
    __m128 e = _mm_mul_ps(y, log2x);
    e = _mm_min_ps(_mm_set1_ps(128.0f), _mm_max_ps(_mm_set1_ps(-127.0f), e));
    // floor: truncate, then step down where truncation rounded a negative value up.
    __m128i i = _mm_cvttps_epi32(e);
    const __m128 truncated = _mm_cvtepi32_ps(i);
    i = _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(e, truncated)));
    const __m128 f = _mm_sub_ps(e, _mm_cvtepi32_ps(i));
    const __m128 twoToI = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(i, _mm_set1_epi32(127)), 23));
    const __m128 poly = _mm_add_ps(_mm_add_ps(one, _mm_mul_ps(_mm_set1_ps(0.68227011f), f)), _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.31772992f), f), f));
    return _mm_mul_ps(poly, twoToI);
}

// One lane of ConstraintPow4, bit for bit.
inline float ConstraintPow(float x, float y)
{
    return _mm_cvtss_f32(ConstraintPow4(_mm_set_ss(x), _mm_set_ss(y)));
}

