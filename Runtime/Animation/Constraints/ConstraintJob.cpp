/*
 * Works out the local position, rotation or scale that a constraint gives its transform. Preparing
 * the data resets one result and one change mask per record and splits the records into ranges;
 * each job then evaluates the records of one range. An evaluation combines the weighted sources in
 * world space, brings the outcome into the parent's space, blends it from the at-rest value by the
 * record's weight and takes it over on the driven axes only. The hierarchies are only read; what
 * changes is reported through the result and its mask.
 */
#include "Runtime/Animation/Constraints/ConstraintJob.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace constraint_job_detail
{
constexpr RotationOrder kConstraintEulerOrder = static_cast<RotationOrder>(4);
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kIgnoredSourceWeight = 1e-6f;

Vector3f CrossOf(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float DotOf3(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3f Scaled(const Vector3f& v, float k)
{
    return Vector3f(v.x * k, v.y * k, v.z * k);
}
Vector3f Plus(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
Vector3f Minus(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vector3f Safe3(const Vector3f& v)
{
    const float n2 = DotOf3(v, v);
    return n2 > 1e-30f ? Scaled(v, 1.0f / std::sqrt(n2)) : Vector3f(0.0f, 0.0f, 0.0f);
}
Quaternionf Norm4(const Quaternionf& q)
{
    const float n = std::sqrt(Dot(q, q));
    return Quaternionf(q.x / n, q.y / n, q.z / n, q.w / n);
}
Quaternionf Safe4(const Quaternionf& q)
{
    return Dot(q, q) > 1e-30f ? Norm4(q) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}
// Towards b by t, through the nearer of b and -b.
Quaternionf BlendTo(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf c = b;
    if (std::signbit(Dot(a, b)))
        c = Quaternionf(-b.x, -b.y, -b.z, -b.w);
    return Norm4(Quaternionf(a.x + t * (c.x - a.x), a.y + t * (c.y - a.y), a.z + t * (c.z - a.z), a.w + t * (c.w - a.w)));
}
Quaternionf FromDegrees(const Vector3f& e)
{
    return EulerToQuaternion(Scaled(e, kDegreesToRadians), kConstraintEulerOrder);
}
Vector3f Select(int32_t mask, const Vector3f& v, const Vector3f& c)
{
    return Vector3f((mask & 1) ? v.x : c.x, (mask & 2) ? v.y : c.y, (mask & 4) ? v.z : c.z);
}
// pow(|v|, e) on the three axes in one four-lane evaluation.
Vector3f AxisPowers(const Vector3f& v, float e)
{
    alignas(16) float out[4];
    // The sign bits are cleared first, so callers have to put the sign back with SignOf. The
    // fourth lane is only padding.
    _mm_store_ps(out, ConstraintPow4(_mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_setr_ps(v.x, v.y, v.z, 1.0f)), _mm_set1_ps(e)));
    return Vector3f(out[0], out[1], out[2]);
}
float SignOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

Vector3f WorldPosition(const TransformAccess& x)
{
    return GetPosition(*x.hierarchy, x.index);
}
Quaternionf WorldRotation(const TransformAccess& x)
{
    return GetRotation(*x.hierarchy, x.index);
}

// Values in the constrained transform's parent space; a root takes world values as they are.
struct ParentSpace
{
    const TransformHierarchy& h;
    int32_t parent;

    Vector3f Point(const Vector3f& p) const { return parent < 0 ? p : InverseTransformPoint(h, static_cast<uint32_t>(parent), p); }
    Quaternionf Rotation(const Quaternionf& q) const
    {
        return parent < 0 ? q : Conjugate(GetRotation(h, static_cast<uint32_t>(parent))) * q;
    }
    Vector3f Scale(Vector3f s) const
    {
        // Undoes the local scale of each ancestor in turn: 6 under parents scaled 2 and 3 gives 1.
        // Rotation between them is ignored. A near-zero scale gives 0 rather than a division by
        // it.
        for (int32_t i = parent; i >= 0; i = h.parentIndices[i])
        {
            const Vector4f& d = h.localTransforms[i].scale;
            s.x = std::fabs(d.x) < 9.9999997e-10f ? 0.0f : s.x / d.x;
            s.y = std::fabs(d.y) < 9.9999997e-10f ? 0.0f : s.y / d.y;
            s.z = std::fabs(d.z) < 9.9999997e-10f ? 0.0f : s.z / d.z;
        }
        return s;
    }
};

struct Current
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// Blends as quaternions first and picks axes as Euler angles afterwards, with undriven axes
// keeping the transform's current angle. The product goes onto result.rotation, so that has to
// start as identity.
void FinishRotation(const ConstraintJobRecord& r, const Current& cur, const Quaternionf& q, ConstraintResult& result)
{
    const Quaternionf d = BlendTo(FromDegrees(r.rotationAtRest), q, r.weight);
    const Vector3f driven = QuaternionToEuler(d, kConstraintEulerOrder);
    const Vector3f kept = QuaternionToEuler(cur.rotation, kConstraintEulerOrder);
    result.rotation = result.rotation * EulerToQuaternion(Select(r.rotationAxes, driven, kept), kConstraintEulerOrder);
}

// Rotations of the sources blended in order; sources of negligible weight are left out.
template<class TRotationOf>
Quaternionf BlendSourceRotations(const ConstraintJobRecord& r, const dynamic_array<float>& w, TRotationOf rotationOf)
{
    Quaternionf b(0.0f, 0.0f, 0.0f, 1.0f);
    bool first = true;
    for (size_t j = 0; j < r.sources.size(); ++j)
    {
        if (w[j] < kIgnoredSourceWeight)
            continue;
        // The first source used is taken whole, whatever its weight, and each later one pulls the
        // blend towards itself by its own weight. Weights 0.5 and 0.5 end halfway, but with three
        // or more sources the order affects the result.
        b = BlendTo(b, rotationOf(j), first ? 1.0f : w[j]);
        first = false;
    }
    return b;
}
}

Quaternionf ShortestArcRotation(const Vector3f& from, const Vector3f& to)
{
    using namespace constraint_job_detail;
    // Both inputs are normalized here, so their lengths do not matter as long as they are not
    // zero.
    const Vector3f a = Scaled(from, 1.0f / std::sqrt(DotOf3(from, from)));
    const Vector3f b = Scaled(to, 1.0f / std::sqrt(DotOf3(to, to)));
    const float c = DotOf3(a, b);
    if (c >= 1.0f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    // Opposite directions leave no unique axis, and the cross product of the two would vanish. Any
    // axis at right angles to a gives a half turn; x is crossed first, and y only when a lies
    // nearly along x.
    if (c <= -0.99999899f)
    {
        Vector3f axis = CrossOf(Vector3f(1.0f, 0.0f, 0.0f), a);
        if (DotOf3(axis, axis) <= 1e-6f)
            axis = CrossOf(Vector3f(0.0f, 1.0f, 0.0f), a);
        const float n2 = DotOf3(axis, axis);
        if (!(n2 > 1e-30f))
            return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        const Vector3f unit = Scaled(axis, 1.0f / std::sqrt(n2));
        return Quaternionf(unit.x, unit.y, unit.z, 0.0f);
    }
    const Vector3f axis = CrossOf(a, b);
    // The axis and 1 + cos, normalized, give the half-angle quaternion. For a right angle that is
    // an axis of length 1 and w 1, so both become 0.7071, the sine and cosine of 45 degrees.
    return Norm4(Quaternionf(axis.x, axis.y, axis.z, c + std::sqrt(DotOf3(a, a) * DotOf3(b, b))));
}

// result and changeMask are left alone for a skipped record. In changeMask bit 0 stands for
// position, bit 1 for rotation and bit 2 for scale.
void EvaluateConstraintRecord(const ConstraintJobRecord& r, ConstraintResult& result, int32_t& changeMask)
{
    using namespace constraint_job_detail;
    if (r.kind == kUnusedConstraintKind || r.kind < kPositionConstraintKind || r.kind > kAimConstraintKind || r.constrained.hierarchy == nullptr)
        return;
    float total = 0.0f;
    for (float weight : r.sourceWeights)
        total += weight;
    // With nothing to follow, the at-rest values are written whole: neither the record's weight
    // nor its axis masks apply.
    if (r.sourceWeights.empty() || total == 0.0f)
    {
        switch (r.kind)
        {
        case kPositionConstraintKind:
            result.position = Vector4f(r.translationAtRest.x, r.translationAtRest.y, r.translationAtRest.z, 0.0f);
            changeMask = 1;
            break;
        case kRotationConstraintKind:
        case kAimConstraintKind:
            result.rotation = FromDegrees(r.rotationAtRest);
            changeMask = 2;
            break;
        case kScaleConstraintKind:
            result.scale = Vector4f(r.scaleAtRest.x, r.scaleAtRest.y, r.scaleAtRest.z, 1.0f);
            changeMask = 4;
            break;
        case kParentConstraintKind:
            result.position = Vector4f(r.translationAtRest.x, r.translationAtRest.y, r.translationAtRest.z, 0.0f);
            result.rotation = FromDegrees(r.rotationAtRest);
            changeMask = 3;
            break;
        default: break;
        }
        return;
    }
    const size_t n = r.sources.size();
    dynamic_array<float> w(n, kMemTempJobAlloc);
    // A single source keeps its weight as stored, while several are divided by their sum: 1 and 3
    // become 0.25 and 0.75.
    if (n == 1)
        w[0] = r.sourceWeights[0];
    else
    {
        float sum = 0.0f;
        for (size_t j = 0; j < n; ++j)
            sum += r.sourceWeights[j];
        for (size_t j = 0; j < n; ++j)
            w[j] = (sum == 0.0f || std::isnan(sum)) ? 0.0f : r.sourceWeights[j] / sum;
    }

    const TransformHierarchy& h = *r.constrained.hierarchy;
    const ParentSpace toParent{h, r.constrained.index == 0 ? -1 : h.parentIndices[r.constrained.index]};
    const Current cur{GetLocalPosition(h, r.constrained.index), GetLocalRotation(h, r.constrained.index), GetLocalScale(h, r.constrained.index)};
    auto weightedPositions = [&](auto offsetOf) {
        Vector3f t(0.0f, 0.0f, 0.0f);
        for (size_t j = 0; j < n; ++j)
            t = Plus(t, Scaled(offsetOf(j), w[j]));
        return t;
    };

    switch (r.kind)
    {
    case kPositionConstraintKind:
    {
        const Vector3f t = toParent.Point(weightedPositions([&](size_t j) { return WorldPosition(r.sources[j]); }));
        // The offset is added in parent space, after the conversion. From 0 at rest to a target of
        // 10, weight 0.5 gives 5.
        const Vector3f v = Plus(r.translationAtRest, Scaled(Minus(Plus(t, r.translationOffset), r.translationAtRest), r.weight));
        const Vector3f p = Select(r.translationAxes, v, cur.position);
        result.position = Vector4f(result.position.x + p.x, result.position.y + p.y, result.position.z + p.z, result.position.w);
        changeMask = 1;
        break;
    }
    case kRotationConstraintKind:
    {
        const Quaternionf b = toParent.Rotation(Safe4(BlendSourceRotations(r, w, [&](size_t j) { return WorldRotation(r.sources[j]); })));
        FinishRotation(r, cur, b * FromDegrees(r.rotationOffset), result);
        changeMask = 2;
        break;
    }
    case kScaleConstraintKind:
    {
        Vector3f s(1.0f, 1.0f, 1.0f);
        for (size_t j = 0; j < n; ++j)
        {
            // Each source enters as a power of its share, a weighted geometric mean: scales 2 and
            // 8 at equal weight give 4. The sign is kept apart and multiplied in whole, so two
            // mirrored sources cancel.
            const float e = r.sourceWeights[j] / total;
            const Vector3f v = GetLossyScale(*r.sources[j].hierarchy, r.sources[j].index);
            const Vector3f p = AxisPowers(v, e);
            s.x *= SignOf(v.x) * p.x;
            s.y *= SignOf(v.y) * p.y;
            s.z *= SignOf(v.z) * p.z;
        }
        s = toParent.Scale(s);
        // Equals 1 when the weights sum to the number of sources; one source of weight 0.5 squares
        // the offset. The offset's sign counts once per source, so an even number drops it.
        const float f = static_cast<float>(n) / total;
        const Vector3f& o = r.scaleOffset;
        const bool even = n % 2 == 0;
        const Vector3f p = AxisPowers(o, f);
        s.x *= (even ? 1.0f : SignOf(o.x)) * p.x;
        s.y *= (even ? 1.0f : SignOf(o.y)) * p.y;
        s.z *= (even ? 1.0f : SignOf(o.z)) * p.z;
        for (float* c : {&s.x, &s.y, &s.z})
            if (!std::isfinite(*c))
                *c = 1.0f;
        const Vector3f v = Select(r.scaleAxes, Plus(r.scaleAtRest, Scaled(Minus(s, r.scaleAtRest), r.weight)), cur.scale);
        result.scale = Vector4f(result.scale.x * v.x, result.scale.y * v.y, result.scale.z * v.z, result.scale.w);
        changeMask = 4;
        break;
    }
    case kParentConstraintKind:
    {
        // Each offset is turned with its source, so the constrained transform swings around a
        // rotating source. Source scale does not enter.
        Vector3f t = weightedPositions([&](size_t j) {
            return Plus(WorldPosition(r.sources[j]), RotateVectorByQuat(WorldRotation(r.sources[j]), r.sourceTranslationOffsets[j]));
        });
        const Quaternionf b = Safe4(BlendSourceRotations(
            r, w, [&](size_t j) { return Norm4(WorldRotation(r.sources[j])) * Safe4(FromDegrees(r.sourceRotationOffsets[j])); }));
        t = toParent.Point(t);
        const Vector3f p = Select(r.translationAxes, Plus(r.translationAtRest, Scaled(Minus(t, r.translationAtRest), r.weight)), cur.position);
        result.position = Vector4f(p.x, p.y, p.z, 0.0f);
        FinishRotation(r, cur, toParent.Rotation(b), result);
        changeMask = 3;
        break;
    }
    case kAimConstraintKind:
    {
        const Vector3f o = WorldPosition(r.constrained);
        const Vector3f d = Safe3(Minus(weightedPositions([&](size_t j) { return WorldPosition(r.sources[j]); }), o));
        const Vector3f a = Safe3(r.aimVector);
        const Vector3f u = Safe3(r.upVector);
        Vector3f up;
        switch (r.worldUpMode)
        {
        case 1: up = Minus(r.worldUpObject.hierarchy != nullptr ? WorldPosition(r.worldUpObject) : Vector3f(0.0f, 0.0f, 0.0f), o); break;
        case 2: up = r.worldUpObject.hierarchy != nullptr ? RotateVectorByQuat(WorldRotation(r.worldUpObject), r.worldUpVector) : r.worldUpVector; break;
        case 3: up = r.worldUpVector; break;
        // A zero up vector leaves wantedUp zero below, so no twist is added.
        case 4: up = Vector3f(0.0f, 0.0f, 0.0f); break;
        default: up = Vector3f(0.0f, 1.0f, 0.0f); break;
        }
        up = Safe3(up);
        // First turn: brings the aim axis onto the target direction and leaves the roll about it
        // open.
        const Quaternionf r1 = ShortestArcRotation(a, d);
        Vector3f u1 = RotateVectorByQuat(r1, u);
        u1 = Scaled(u1, 1.0f / std::sqrt(DotOf3(u1, u1)));
        // Crossing twice with d leaves the part of up at right angles to d, negated. turnedUp is
        // negated in the same way, so the turn between the two is not affected.
        const Vector3f wantedUp = Safe3(CrossOf(Safe3(CrossOf(up, d)), d));
        const Vector3f turnedUp = Safe3(CrossOf(Safe3(CrossOf(u1, d)), d));
        Quaternionf r2(0.0f, 0.0f, 0.0f, 1.0f);
        if (DotOf3(wantedUp, wantedUp) > 9.99999996e-13f)
            r2 = ShortestArcRotation(turnedUp, wantedUp);
        // For a half turn the arc function picks an arbitrary perpendicular axis, which could
        // swing the aim off target. Turning about d itself keeps the aim.
        if (std::fabs(r2.w) <= 1e-6f)
            r2 = Quaternionf(d.x, d.y, d.z, r2.w);
        const Quaternionf rotation = toParent.Rotation(Safe4(r2 * r1));
        FinishRotation(r, cur, Safe4(rotation * FromDegrees(r.rotationOffset)), result);
        changeMask = 2;
        break;
    }
    default: break;
    }
}

int32_t PrepareConstraintJobData(ConstraintJobData& data, int32_t workerCount)
{
    const size_t count = data.records.size();
    // Cleared before resizing so that each record starts from a fresh result, which the evaluation
    // adds to or multiplies onto.
    data.results.clear();
    data.changeMasks.clear();
    data.results.resize(count, ConstraintResult{});
    data.changeMasks.resize(count, 0);
    if (count == 0)
        return 0;
    const int32_t jobs = SplitIntoBlockRanges(data.ranges, static_cast<int64_t>(count), 1, workerCount);
    return jobs < kConstraintMaxJobs ? jobs : kConstraintMaxJobs;
}

void ConstraintJob(ConstraintJobData* data, uint32_t jobIndex)
{
    // Needs PrepareConstraintJobData to have filled the ranges and sized the results. A job writes
    // only the elements of its own range, so no lock is needed while ranges do not overlap.
    const BlockRange& range = data->ranges[jobIndex];
    for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
        EvaluateConstraintRecord(data->records[static_cast<size_t>(i)], data->results[static_cast<size_t>(i)], data->changeMasks[static_cast<size_t>(i)]);
}
