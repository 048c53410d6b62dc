/*
 * Sorts editable curves into streamed, dense and constant groups, then writes each group into its
 * own part of a run-time clip. The Add functions classify a curve, keep a pointer to it and insert
 * its binding at the matching place, so curve lists and bindings stay in step. Counting then
 * numbers the scalar curves across the groups, and building walks the lists in that same order.
 * The builder copies neither curves nor key arrays, so they must stay alive and unmoved until the
 * build ends.
 */
#include "Runtime/Animation/MuscleClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/StreamedClipBuilder.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/CurveValueTraits.h"

// The starting range runs backwards, so the first times merged in by minimum and maximum replace
// both ends. The Add functions read the range and the sample rate at once, so both must be final
// before the first curve is added.
MuscleClipBuilder::MuscleClipBuilder()
    : startTime(std::numeric_limits<float>::infinity())
    , stopTime(-std::numeric_limits<float>::infinity())
{
    // -1 marks a muscle without a curve, since 0 is a valid curve index.
    for (int32_t& index : muscleIndexArray)
        index = -1;
}

namespace muscle_clip_detail
{
// Sums the squared component differences, so callers compare against a squared tolerance and need
// no root. A NaN component makes the sum NaN, which fails the tolerance test in Classify.
template<class T>
float SquaredDistance(const T& a, const T& b)
{
    using Traits = CurveValueTraits<T>;
    float sum = 0.0f;
    for (int i = 0; i < Traits::kComponents; ++i)
    {
        const float d = Traits::Get(a, i) - Traits::Get(b, i);
        sum += d * d;
    }
    return sum;
}

template<class T>
float SquaredLength(const T& a)
{
    return SquaredDistance(a, CurveValueTraits<T>::Splat(0.0f));
}

template<class T>
bool IsFiniteValue(const T& a)
{
    for (int i = 0; i < CurveValueTraits<T>::kComponents; ++i)
        if (!std::isfinite(CurveValueTraits<T>::Get(a, i)))
            return false;
    return true;
}

// Stepped keys carry infinite slopes; such a jump cannot be kept by sampling at frame times, so
// Classify streams these curves.
template<class T>
bool HasFiniteTangents(const KeyframeTpl<T>& key)
{
    return IsFiniteValue(key.inSlope) && IsFiniteValue(key.outSlope);
}

// A rotation equals its negation.
inline float SquaredDistanceToKey(const Quaternionf& a, const Quaternionf& first)
{
    // Takes the nearer of the two signs. For (0,0,0,1) against (0,0,0,-1) the direct distance is 4
    // and the opposite one 0, so a curve whose keys only flip sign still counts as constant.
    const Quaternionf negated(-first.x, -first.y, -first.z, -first.w);
    const float direct = SquaredDistance(a, first);
    const float opposite = SquaredDistance(a, negated);
    return direct < opposite ? direct : opposite;
}
// Vectors and floats have no second sign to try; the overloads exist so that Classify can use one
// name for each value type.
inline float SquaredDistanceToKey(const Vector3f& a, const Vector3f& first)
{
    return SquaredDistance(a, first);
}
inline float SquaredDistanceToKey(float a, float first)
{
    return SquaredDistance(a, first);
}

// Sampled-form sizes: streamed bytes per key against dense bytes per frame.
template<class T>
int Classify(const AnimationCurveTpl<T>& curve, float startTime, float stopTime, float sampleRate, bool noDense, float keyBytes,
    float frameBytes, float epsilon)
{
    // Must come before the range and first-key reads below, which need at least one key.
    const int count = curve.GetKeyCount();
    if (count == 0)
        return kCurveNotStored;
    float first, last;
    curve.GetRange(first, last);
    if (!std::isfinite(first) || !std::isfinite(last))
        return kCurveNotStored;
    const KeyframeTpl<T>& firstKey = curve.GetKey(0);
    // Each key is compared with the first one, not with its neighbour, so slow drift is caught:
    // with float steps of 6e-7 the second key passes, but the third is 1.2e-6 away and fails. The
    // slopes must be near zero too, because equal keys with steep tangents still curve between
    // them.
    bool constant = IsFiniteValue(firstKey.value);
    for (int i = 0; constant && i < count; ++i)
    {
        const KeyframeTpl<T>& key = curve.GetKey(i);
        constant = SquaredDistanceToKey(key.value, firstKey.value) <= epsilon && SquaredLength(key.inSlope) <= epsilon
            && SquaredLength(key.outSlope) <= epsilon;
    }
    if (constant)
        return kConstantGroup;
    // Only the first key's tangents are looked at here; the spacing loop below checks the others
    // before a curve may become dense.
    if (noDense || !HasFiniteTangents(firstKey))
        return kStreamedGroup;
    const float rate = ClampClipSampleRate(sampleRate);
    // Streams when the keys are estimated smaller than the samples. A float curve over one second
    // at 30 frames needs 30 * 4 = 120 bytes dense: four keys take 112 and are streamed, five take
    // 140 and go on to the dense checks.
    if (static_cast<float>(count) * keyBytes < (stopTime - startTime) * rate * frameBytes)
        return kStreamedGroup;
    if (count == 1)
        return kDenseGroup;
    // Keys closer than one frame would fall between samples and be lost. The 0.0005 s slack lets
    // keys exactly one frame apart pass despite rounding: at 30 frames a second the limit is about
    // 0.0328 s instead of 0.0333 s.
    const float minimumSpacing = 1.0f / rate - 0.0005f;
    for (int i = 1; i < count; ++i)
    {
        const KeyframeTpl<T>& key = curve.GetKey(i);
        if (!HasFiniteTangents(key) || key.time - curve.GetKey(i - 1).time < minimumSpacing)
            return kStreamedGroup;
    }
    return kDenseGroup;
}

// A group's bindings follow its curves' storage order (positions, rotations, Euler, scales, floats, object
// references) whatever order the curves were added in: the binding goes after the others of its kind.
void InsertBinding(MuscleClipCurveGroup& group, const GenericBinding& binding, const void* kindList)
{
    // Counts the curves of all kinds up to and including this one. The kind is found by address,
    // so kindList must point at one of this same group's lists, and the order of both arrays must
    // match the order in which curves are counted and written.
    size_t at = 0;
    const size_t kinds[] = {group.positions.size(), group.rotations.size(), group.eulers.size(), group.scales.size(), group.floats.size(),
        group.pptrs.size()};
    const void* lists[] = {&group.positions, &group.rotations, &group.eulers, &group.scales, &group.floats, &group.pptrs};
    for (int k = 0; k < 6; ++k)
    {
        at += kinds[k];
        if (lists[k] == kindList)
            break;
    }
    // The curve was pushed already: its binding's place is the end of its kind's run.
    group.bindings.push_back(binding);
    // Moves the new last binding to the end of its kind and shifts the later ones up by one. With
    // two positions and one float bound, a third position gives at = 3, so its binding lands at
    // index 2 and the float's moves to 3.
    std::rotate(group.bindings.begin() + static_cast<std::ptrdiff_t>(at - 1), group.bindings.end() - 1, group.bindings.end());
}

// The curve must already be in kindList, because InsertBinding derives the place from the list
// sizes.
void AddTransformCurve(MuscleClipBuilder& builder, int group, const core::string& path, int kind, GenericBinding& binding, const void* kindList)
{
    CreateTransformBinding(path, kind, binding);
    InsertBinding(builder.groups[group], binding, kindList);
}

inline bool IsMuscleFloatBinding(const GenericBinding& binding)
{
    // The range test also keeps the attribute a valid index for muscleIndexArray, which
    // CountMuscleClipCurves writes through it.
    return IsMuscleBinding(binding) && binding.attribute < static_cast<uint32_t>(stridel::kMuscleCurveCount);
}

template<class T>
void WriteConstantValue(const AnimationCurveTpl<T>& curve, float* out)
{
    // Needs at least one key, which holds for the constant group because Classify turns empty
    // curves away.
    const T& value = curve.GetKey(0).value;
    for (int i = 0; i < CurveValueTraits<T>::kComponents; ++i)
        out[i] = CurveValueTraits<T>::Get(value, i);
}
}

int ClassifyVector3Curve(const AnimationCurveVector3& curve, float startTime, float stopTime, float sampleRate, bool noDense)
{
    // 12 bytes a frame are three floats. Over one second at 30 frames that is 360 bytes, so five
    // keys (300) are streamed and six (360) may become dense.
    return muscle_clip_detail::Classify(curve, startTime, stopTime, sampleRate, noDense, 60.0f, 12.0f, 1e-12f);
}

int ClassifyQuaternionCurve(const AnimationCurveQuaternion& curve, float startTime, float stopTime, float sampleRate, bool noDense)
{
    // 16 bytes a frame are four floats: 480 for one second at 30 frames, so six keys (456) are
    // streamed and seven (532) may become dense.
    return muscle_clip_detail::Classify(curve, startTime, stopTime, sampleRate, noDense, 76.0f, 16.0f, 1e-12f);
}

int ClassifyFloatCurve(const AnimationCurve& curve, float startTime, float stopTime, float sampleRate, bool noDense)
{
    // A float within 1e-6 of the first key: squared, 1e-12, like the vector forms.
    return muscle_clip_detail::Classify(curve, startTime, stopTime, sampleRate, noDense, 28.0f, 4.0f, 1e-12f);
}

void AddPositionCurveToBuilder(MuscleClipBuilder& builder, const AnimationCurveVector3& curve, const core::string& path, bool noDense)
{
    const int group = ClassifyVector3Curve(curve, builder.startTime, builder.stopTime, builder.sampleRate, noDense);
    if (group == kCurveNotStored)
        return;
    // The push comes before the binding is inserted, as InsertBinding expects; a curve that is not
    // stored returns earlier and leaves neither behind.
    builder.groups[group].positions.push_back(&curve);
    GenericBinding binding;
    muscle_clip_detail::AddTransformCurve(builder, group, path, 1, binding, &builder.groups[group].positions);
}

void AddRotationCurveToBuilder(MuscleClipBuilder& builder, const AnimationCurveQuaternion& curve, const core::string& path, bool noDense)
{
    const int group = ClassifyQuaternionCurve(curve, builder.startTime, builder.stopTime, builder.sampleRate, noDense);
    if (group == kCurveNotStored)
        return;
    builder.groups[group].rotations.push_back(&curve);
    GenericBinding binding;
    muscle_clip_detail::AddTransformCurve(builder, group, path, 2, binding, &builder.groups[group].rotations);
}

void AddEulerCurveToBuilder(MuscleClipBuilder& builder, const AnimationCurveVector3& curve, const core::string& path, bool noDense)
{
    const int group = ClassifyVector3Curve(curve, builder.startTime, builder.stopTime, builder.sampleRate, noDense);
    if (group == kCurveNotStored)
        return;
    builder.groups[group].eulers.push_back(&curve);
    GenericBinding binding;
    CreateTransformBinding(path, 4, binding);
    // Set before InsertBinding, which copies the binding into the group; this is why Euler curves
    // do not go through AddTransformCurve.
    binding.customType = static_cast<uint8_t>(curve.GetRotationOrder());
    muscle_clip_detail::InsertBinding(builder.groups[group], binding, &builder.groups[group].eulers);
}

void AddScaleCurveToBuilder(MuscleClipBuilder& builder, const AnimationCurveVector3& curve, const core::string& path, bool noDense)
{
    const int group = ClassifyVector3Curve(curve, builder.startTime, builder.stopTime, builder.sampleRate, noDense);
    if (group == kCurveNotStored)
        return;
    builder.groups[group].scales.push_back(&curve);
    GenericBinding binding;
    muscle_clip_detail::AddTransformCurve(builder, group, path, 3, binding, &builder.groups[group].scales);
}

void AddFloatCurveToBuilder(MuscleClipBuilder& builder, const AnimationCurve& curve, const GenericBinding& binding, bool noDense)
{
    // Refused before anything is pushed, so the float list and the bindings keep the same length.
    if (IsTransformBinding(binding))
    {
        DebugStringToFile("Cannot bind generic curve on Transform component, only position, rotation and scale curve are supported.",
            __FILE__, __LINE__, kScriptingWarning);
        return;
    }
    const int group = ClassifyFloatCurve(curve, builder.startTime, builder.stopTime, builder.sampleRate, noDense);
    if (group == kCurveNotStored)
        return;
    builder.groups[group].floats.push_back(&curve);
    muscle_clip_detail::InsertBinding(builder.groups[group], binding, &builder.groups[group].floats);
}

void AddPPtrCurveToBuilder(MuscleClipBuilder& builder, const PPtrCurveKeys& curve, const GenericBinding& binding)
{
    if (curve.count <= 0 || curve.keys == nullptr || IsTransformBinding(binding))
        return;
    // Object references bypass Classify: their values become table indices, and blending between
    // two indices would mean nothing.
    builder.groups[kStreamedGroup].pptrs.push_back(curve);
    muscle_clip_detail::InsertBinding(builder.groups[kStreamedGroup], binding, &builder.groups[kStreamedGroup].pptrs);
}

bool CountMuscleClipCurves(MuscleClipBuilder& builder)
{
    builder.totalCurveCount = 0;
    builder.totalKeyCount = 0;
    // Runs on across the groups, so an index is global to the clip. With one position and one
    // rotation streamed, the first dense curve gets index 3 + 4 = 7.
    uint32_t curveIndex = 0;
    for (MuscleClipCurveGroup& group : builder.groups)
    {
        const uint32_t groupStart = curveIndex;
        uint32_t keys = 0;
        // Keys are counted per component: a position curve with four keys adds 3 curves and 12
        // keys.
        for (const AnimationCurveVector3* curve : group.positions)
            curveIndex += 3, keys += 3 * curve->GetKeyCount();
        for (const AnimationCurveQuaternion* curve : group.rotations)
            curveIndex += 4, keys += 4 * curve->GetKeyCount();
        for (const AnimationCurveVector3* curve : group.eulers)
            curveIndex += 3, keys += 3 * curve->GetKeyCount();
        for (const AnimationCurveVector3* curve : group.scales)
            curveIndex += 3, keys += 3 * curve->GetKeyCount();
        // The float bindings follow the transform ones in the group's binding list.
        const size_t firstFloatBinding = group.positions.size() + group.rotations.size() + group.eulers.size() + group.scales.size();
        // Relies on InsertBinding's order: the i-th float's binding sits i places after the last
        // transform binding. If two floats bind the same muscle, the later one counted wins.
        for (size_t i = 0; i < group.floats.size(); ++i)
        {
            const GenericBinding& binding = group.bindings[firstFloatBinding + i];
            if (muscle_clip_detail::IsMuscleFloatBinding(binding))
                builder.muscleIndexArray[binding.attribute] = static_cast<int32_t>(curveIndex);
            curveIndex += 1;
            keys += group.floats[i]->GetKeyCount();
        }
        for (const PPtrCurveKeys& curve : group.pptrs)
            curveIndex += 1, keys += static_cast<uint32_t>(curve.count);
        group.curveCount = curveIndex - groupStart;
        group.keyCount = keys;
        builder.totalCurveCount += group.curveCount;
        builder.totalKeyCount += keys;
    }
    // The build flag forces a clip even when no curve was stored.
    return builder.build || builder.totalCurveCount > 0;
}

stridel::ClipMuscleConstant* BuildMuscleClip(const MuscleClipBuilder& builder, AnimationClipBindingConstant& bindings, RuntimeBaseAllocator& alloc)
{
    // Emptied before the first check, so a clip refused for its size leaves no old bindings. Later
    // failures can leave the new ones filled in, so callers must go by the returned pointer.
    bindings.genericBindings.clear();
    bindings.pptrCurveMapping.clear();
    if (builder.totalCurveCount > stridel::kMaxClipCurveCount)
    {
        ErrorString(FormatString("An animation clip of %u curves cannot be built: a clip holds at most %u curves.", builder.totalCurveCount,
            stridel::kMaxClipCurveCount)
                        .c_str());
        return nullptr;
    }
    size_t bindingCount = 0;
    for (const MuscleClipCurveGroup& group : builder.groups)
        bindingCount += group.bindings.size();
    bindings.genericBindings.reserve(bindingCount);
    // Walking the groups in enum order gives the bindings the same sequence as the curve indices.
    for (const MuscleClipCurveGroup& group : builder.groups)
        for (const GenericBinding& binding : group.bindings)
            bindings.genericBindings.push_back(binding);

    stridel::Clip* clip = stridel::CreateClip(alloc);
    if (clip == nullptr)
        return nullptr;

    // Streamed curves.
    const MuscleClipCurveGroup& streamed = builder.groups[kStreamedGroup];
    // Asks for room for two keys per scalar curve beyond those counted: a position curve with four
    // keys gives 12 + 2 * 3 = 18. The counts come from CountMuscleClipCurves, so it must run after
    // the last Add.
    StreamedClipBuilder writer(streamed.curveCount, streamed.keyCount + 2 * streamed.curveCount);
    // Streamed curves come first, so this local index equals the clip-wide one.
    uint32_t index = 0;
    for (const AnimationCurveVector3* curve : streamed.positions)
        writer.AddVectorCurve(index, *curve), index += 3;
    for (const AnimationCurveQuaternion* curve : streamed.rotations)
        writer.AddQuaternionCurve(index, *curve), index += 4;
    for (const AnimationCurveVector3* curve : streamed.eulers)
        writer.AddVectorCurve(index, *curve), index += 3;
    for (const AnimationCurveVector3* curve : streamed.scales)
        writer.AddVectorCurve(index, *curve), index += 3;
    for (const AnimationCurve* curve : streamed.floats)
        writer.AddFloatCurve(index, *curve), index += 1;
    dynamic_array<float> times(kMemTempAlloc), values(kMemTempAlloc);
    for (const PPtrCurveKeys& curve : streamed.pptrs)
    {
        times.resize_uninitialized(curve.count);
        values.resize_uninitialized(curve.count);
        for (int32_t k = 0; k < curve.count; ++k)
        {
            times[k] = curve.keys[k].time;
            // The key's value is the place its object is about to take in the mapping, so this
            // must be read before the push. Two curves with two and three keys get 0, 1 and 2, 3,
            // 4; an object used twice is listed twice.
            values[k] = static_cast<float>(bindings.pptrCurveMapping.size());
            bindings.pptrCurveMapping.push_back(curve.keys[k].objectInstanceID);
        }
        writer.AddSteppedKeys(index, times.data(), values.data(), curve.count);
        index += 1;
    }
    if (!writer.Finish(clip->m_StreamedClip, alloc))
        return nullptr;

    // Dense curves.
    const MuscleClipCurveGroup& dense = builder.groups[kDenseGroup];
    if (dense.curveCount > 0)
    {
        if (!InitDenseClip(clip->m_DenseClip, dense.curveCount, alloc, builder.startTime, builder.stopTime, builder.sampleRate))
        {
            ErrorString("An animation clip's dense curves need a finite time range.");
            return nullptr;
        }
        // Columns start at 0 within the dense part; the clip-wide index is the column plus the
        // streamed curve count. The kinds must be visited in the order used for counting, or
        // bindings would drive the wrong values.
        uint32_t column = 0;
        for (const AnimationCurveVector3* curve : dense.positions)
            SampleDenseVectorCurve(clip->m_DenseClip, column, *curve), column += 3;
        for (const AnimationCurveQuaternion* curve : dense.rotations)
            SampleDenseQuaternionCurve(clip->m_DenseClip, column, *curve), column += 4;
        for (const AnimationCurveVector3* curve : dense.eulers)
            SampleDenseVectorCurve(clip->m_DenseClip, column, *curve), column += 3;
        for (const AnimationCurveVector3* curve : dense.scales)
            SampleDenseVectorCurve(clip->m_DenseClip, column, *curve), column += 3;
        for (const AnimationCurve* curve : dense.floats)
            SampleDenseFloatCurve(clip->m_DenseClip, column, *curve), column += 1;
    }

    // Constant curves: their first key's value.
    const MuscleClipCurveGroup& constants = builder.groups[kConstantGroup];
    if (constants.curveCount > 0)
    {
        // One float per scalar curve; the cursor below moves by each curve's component count and
        // so ends exactly at curveCount.
        auto* data = static_cast<float*>(alloc.Allocate(sizeof(float) * constants.curveCount, alignof(float)));
        if (data == nullptr)
            return nullptr;
        float* cursor = data;
        for (const AnimationCurveVector3* curve : constants.positions)
            muscle_clip_detail::WriteConstantValue(*curve, cursor), cursor += 3;
        for (const AnimationCurveQuaternion* curve : constants.rotations)
            muscle_clip_detail::WriteConstantValue(*curve, cursor), cursor += 4;
        for (const AnimationCurveVector3* curve : constants.eulers)
            muscle_clip_detail::WriteConstantValue(*curve, cursor), cursor += 3;
        for (const AnimationCurveVector3* curve : constants.scales)
            muscle_clip_detail::WriteConstantValue(*curve, cursor), cursor += 3;
        for (const AnimationCurve* curve : constants.floats)
            muscle_clip_detail::WriteConstantValue(*curve, cursor), cursor += 1;
        clip->m_ConstantClip.curveCount = constants.curveCount;
        clip->m_ConstantClip.data.Set(data);
    }

    stridel::ClipMuscleConstant* constant = stridel::ClipMuscleConstantCreate(clip, alloc);
    // Copies raw bytes, so both arrays must keep the same element type and length. The indices are
    // the clip-wide ones, with -1 for muscles that have no curve.
    if (constant != nullptr)
        std::memcpy(constant->m_IndexArray, builder.muscleIndexArray, sizeof(constant->m_IndexArray));
    return constant;
}
