/*
 * Plays one animation clip: turns its curves into animation values, root motion, a human pose and
 * event records. AllocateBindings matches the clip against the constant's clip records and fills
 * m_Memory with caches, buffers and scratch arrays; without a match clipConstant stays null and
 * both passes go through ProcessWithoutClip. In a frame ProcessRootMotion computes the clip times
 * and either samples or leaves the sampling pending; ProcessAnimation then uses those samples or
 * does the pending sampling, and clears the sampled flag. Where the layout allows it, the pending
 * sampling stores floats straight into the output, with leftovers handled before and after it.
 */
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Stridel/ClipHumanPose.h"
#include "Runtime/Animation/Stridel/ClipRootMotion.h"
#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Animation/Stridel/MotionOutput.h"
#include "Runtime/Animation/Stridel/SkeletonPoseValues.h"
#include "Runtime/Animation/Stridel/ValueArrayBlend.h"
#include "Runtime/Logging/LogAssert.h"

namespace clipplayable_detail
{
bool Named(int32_t index)
{
    // -1 marks an entry of the clip's index array that has no curve; any other number counts as
    // present.
    return index != -1;
}

// Group index of the value's kind, checked against its group.
void CopyRootValues(const AnimationEvalConstant& constant, const stridel::ValueArray* source, stridel::ValueArray* destination)
{
    // Without a source the destination keeps the root transform it already holds.
    if (source != nullptr)
        stridel::CopyTransformValues(constant.rootPositionIndex, constant.rootRotationIndex, constant.rootScaleIndex, source, destination);
}
}

AnimationClipPlayable::AnimationClipPlayable(AnimationClip* clip) : m_Clip(clip)
{
    factoryValue = 3;
}

ScriptingClassPtr AnimationClipPlayable::GetScriptingClass() const
{
    return ManagedClassOr(&AnimationScriptingClasses::animationClipPlayable);
}

void AnimationClipPlayable::SetTime(double t)
{
    // The old time has to be read before the base call takes the new one. A jump from 1.0 to 1.5
    // leaves 1.0 here, so root motion and events cover the stretch between the two.
    m_PreviousTime = static_cast<float>(GetTime());
    AnimationPlayable::SetTime(t);
}

void AnimationClipPlayable::AdvanceTime(double delta)
{
    // With kPlayableTimeSet raised, m_PreviousTime is left alone; otherwise the start that SetTime
    // stored would be replaced by the time it had just jumped to, and the interval would shrink.
    if (!HasFlag(kPlayableTimeSet))
        m_PreviousTime = static_cast<float>(GetTime());
    AnimationPlayable::AdvanceTime(delta);
}

// Written field by field into the caller's record: a record built on the stack and copied whole made the
// copy's wide load wait for the narrow stores.
inline __attribute__((always_inline)) void AnimationClipPlayable::ComputeClipTimes(ClipPlayableTimes& times) const
{
    // The clip's GetLength without its virtual call (each pass of each clip node asks).
    const stridel::ClipMuscleConstant* runtime = m_Clip != nullptr ? m_Clip->GetRuntimeClip() : nullptr;
    // No clip or no runtime data counts as length 0, which the divisions below test for.
    const float length = runtime != nullptr ? runtime->m_StopTime - runtime->m_StartTime : 0.0f;
    // Measured in clip lengths and not wrapped: 3 seconds in a clip running from 0.5 to 2.5 gives
    // 3 / 2 = 1.5, and a negative time stays negative. ClipTimeAt turns this into a time inside
    // the clip. A zero length yields 0 instead of a division by zero.
    times.normalizedTime = length != 0.0f ? static_cast<float>(GetTime()) / length : 0.0f;
    times.previousNormalizedTime = length != 0.0f ? m_PreviousTime / length : 0.0f;
    times.speed = m_ClipSpeed;
    times.mirror = m_Mirror;
    times.cycleOffset = m_CycleOffset;
}

// By-value form for EvaluateHumanPose, which works the times out again instead of reading
// pendingTimes.
ClipPlayableTimes AnimationClipPlayable::ComputeClipTimes() const
{
    ClipPlayableTimes times;
    ComputeClipTimes(times);
    return times;
}

// The clip time of a normalised time at the frame's times; position takes the place in the cycle.
inline __attribute__((always_inline)) float AnimationClipPlayable::ClipTimeAt(const ClipPlayableTimes& times, float normalizedTime,
    float& position) const
{
    // Dereferenced without a check, so callers must have made sure that clipConstant is set.
    const stridel::ClipMuscleConstant& constant = *m_Memory.clipConstant;
    float cycles = 0.0f;
    // The clip's own cycle offset and the playable's are added. The direction comes from the sign
    // of times.normalizedTime, not of the normalizedTime argument, so the previous and the current
    // sample of one frame are treated as running the same way.
    return stridel::ComputeClipTime(constant.m_LoopTime, normalizedTime, constant.m_StartTime, constant.m_StopTime,
        constant.m_CycleOffset + times.cycleOffset, times.speed, times.normalizedTime < 0.0f, position, cycles);
}

// With float values given, the sampler stores each float-driving curve straight at its value.
inline __attribute__((always_inline)) void AnimationClipPlayable::SampleClipAtTime(float clipTime, stridel::ClipSampleCache& cache,
    stridel::ClipSampleBuffer& buffer, float* floatValues) const
{
    const stridel::ClipMuscleConstant& constant = *m_Memory.clipConstant;
    // An empty clip leaves the buffer and the float values as they were.
    if (constant.m_Clip.IsNull())
        return;
    // floatTargets holds indices into floatValues, so the array passed must have the floatCount
    // entries the table was built for; SamplesStraight checks this.
    if (floatValues != nullptr)
        stridel::SampleClipCurves(*constant.m_Clip, clipTime, cache, buffer.values, floatValues, m_Memory.floatTargets,
            m_Memory.everyCurveTargeted);
    else
        stridel::SampleClipCurves(*constant.m_Clip, clipTime, cache, buffer);
}

// Returns the place in the cycle, which the caller keeps as cyclePosition for the loop correction;
// the samplings at the previous time and at a match target ignore it.
inline __attribute__((always_inline)) float AnimationClipPlayable::SampleClipAt(const ClipPlayableTimes& times, float normalizedTime,
    stridel::ClipSampleCache& cache, stridel::ClipSampleBuffer& buffer, float* floatValues) const
{
    float position = 0.0f;
    SampleClipAtTime(ClipTimeAt(times, normalizedTime, position), cache, buffer, floatValues);
    return position;
}

// Each sampled curve that drives exactly one float gets that float as its target; every other float (not
// driven, driven by a curve the sampler leaves alone, or by a curve that drives several) is a leftover. A
// targeted curve's sample goes to its float only, so a leftover never reads one.
void AnimationClipPlayable::BuildFloatTargets(const AnimationEvalConstant& constant, const stridel::Clip& clip, RuntimeBaseAllocator& alloc)
{
    // Reads the cache and buffer from m_Memory, so both must exist before the call. Works in three
    // steps: give each curve its float, drop the curves that are shared or not sampled, then list
    // the floats that are left without a curve of their own.
    const stridel::ClipSampleBuffer* buffer = m_Memory.currentBuffer;
    const stridel::ClipSampleCache* cache = m_Memory.currentCache;
    // Leaving here keeps floatTargets null, which makes SamplesStraight answer false, and the
    // floats then take the ordinary way through the sample buffer.
    if (constant.valueConstant == nullptr || buffer == nullptr || cache == nullptr || buffer->count == 0)
        return;
    const uint32_t floats = stridel::CountValueGroups(*constant.valueConstant).floats;
    const uint32_t curves = buffer->count;
    auto* targets = static_cast<int32_t*>(alloc.Allocate(sizeof(int32_t) * curves, alignof(int32_t)));
    auto* leftovers = floats == 0 ? nullptr
                                  : static_cast<stridel::ClipFloatLeftover*>(
                                        alloc.Allocate(sizeof(stridel::ClipFloatLeftover) * floats, alignof(stridel::ClipFloatLeftover)));
    // One failed allocation gives up the straight path as a whole: both blocks go back and
    // floatTargets stays null, so sampling still works, through the buffer.
    if (targets == nullptr || (floats != 0 && leftovers == nullptr))
    {
        alloc.Deallocate(targets);
        alloc.Deallocate(leftovers);
        return;
    }
    // -1: no float yet, -2: several.
    for (uint32_t c = 0; c < curves; ++c)
        targets[c] = -1;
    const int16_t* map = m_Memory.binding.floatIndex;
    // Folds three cases into -1: no map, a float without a curve, and a curve index beyond the
    // sample buffer. A result of 0 or more can therefore index targets directly.
    auto curveOf = [map, curves](uint32_t i) -> int32_t {
        const int32_t k = map == nullptr ? -1 : map[i];
        return k >= 0 && static_cast<uint32_t>(k) < curves ? k : -1;
    };
    // If floats 0 and 1 both read curve 4, targets[4] goes from -1 to 0 and then to -2. A third
    // reader finds it different from -1 and leaves it at -2, so a shared curve can't get back to a
    // single owner.
    for (uint32_t i = 0; i < floats; ++i)
        if (const int32_t k = curveOf(i); k >= 0)
            targets[k] = targets[k] == -1 ? static_cast<int32_t>(i) : -2;
    // From here on -2 no longer occurs: a curve either has its one float, 0 or more, or -1.
    for (uint32_t c = 0; c < curves; ++c)
        if (targets[c] == -2 || !stridel::IsClipCurveSampled(clip, *cache, c))
            targets[c] = -1;
    // The undriven leftovers first (they take their defaults before the sampling), then those read from the samples.
    uint32_t leftoverCount = 0, defaultCount = 0;
    // Example: the map is 2, -1, 2, 5 and curve 5 is sampled. Float 3 owns curve 5 and is no
    // leftover. The first pass lists float 1, which has no curve, and sets defaultCount to 1; the
    // second adds floats 0 and 2, which share curve 2, for a leftoverCount of 3. The later steps
    // rely on this split and use defaultCount as the border.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (uint32_t i = 0; i < floats; ++i)
        {
            const int32_t k = curveOf(i);
            const int32_t curve = map == nullptr ? -1 : map[i];
            if ((k < 0 || targets[k] != static_cast<int32_t>(i)) && (curve == -1) == (pass == 0))
                leftovers[leftoverCount++] = stridel::ClipFloatLeftover{i, curve};
        }
        if (pass == 0)
            defaultCount = leftoverCount;
    }
    // Stays true when each curve the sampler handles has a float of its own; a curve it leaves
    // alone doesn't count against it. The sampler is given this along with the targets.
    bool everyCurve = true;
    for (uint32_t c = 0; c < curves && everyCurve; ++c)
        everyCurve = targets[c] >= 0 || !stridel::IsClipCurveSampled(clip, *cache, c);
    // Stored after the tables are complete, so m_Memory holds either a full set or none, and a
    // non-null floatTargets is enough to tell.
    m_Memory.everyCurveTargeted = everyCurve;
    m_Memory.floatTargets = targets;
    m_Memory.floatLeftovers = leftovers;
    m_Memory.floatLeftoverCount = leftoverCount;
    m_Memory.floatDefaultCount = defaultCount;
    m_Memory.floatCount = floats;
}

// Whether the pending sampling may store its floats straight into the pass's values: every float of the pass
// allowed (a float outside the write mask keeps its value) and no human pose, which reads its curves from the
// samples afterwards.
inline __attribute__((always_inline)) bool AnimationClipPlayable::SamplesStraight(const AnimationEvalConstant& constant,
    const AnimationEvalInput& input, const stridel::ValueArray& values) const
{
    const stridel::ValueArrayMask* mask = input.mask;
    const uint32_t floats = values.m_FloatCount;
    // The count must equal the one the tables were built for, since the targets are written as
    // indices into this array. A mask must have the same count and no clear flag, because a
    // targeted store doesn't look at the mask; a null mask allows every float.
    return m_Memory.floatTargets != nullptr && floats == m_Memory.floatCount && !constant.isHuman &&
           (mask == nullptr || floats == 0 || (mask->m_FloatCount == floats && stridel::NoFlagClear(mask->m_FloatValues.Get(), floats)));
}

// Before a straight sampling: the float flags and the undriven leftovers, which read no sample (ahead of the
// sampler their stores overlap its arithmetic; after it they lengthened the pass, measured).
inline __attribute__((always_inline)) void AnimationClipPlayable::PrepareStraightSampling(const stridel::ValueArray& defaults,
    stridel::AnimationEvalOutput& output) const
{
    stridel::FloatMaskBeforeTargetedSampling(*output.m_Values, *output.m_ValueMask);
    // Takes the first floatDefaultCount leftovers, those with no curve at all; the rest of the
    // table waits for the samples.
    stridel::FloatDefaultsBeforeTargetedSampling(defaults, m_Memory.floatLeftovers, m_Memory.floatDefaultCount, *output.m_Values,
        *output.m_ValueMask, !m_WriteDefaultValues);
}

// After it, what reads the samples: the other groups and the driven float leftovers, when there are any.
inline __attribute__((always_inline)) bool AnimationClipPlayable::StraightSamplingLeavesValues(const stridel::ValueArray& values) const
{
    // The or of the four counts is nonzero as soon as one group has a value. Differing leftover
    // counts mean that some floats still have to be read from the buffer.
    return (values.m_PositionCount | values.m_QuaternionCount | values.m_ScaleCount | values.m_IntCount) != 0 ||
           m_Memory.floatLeftoverCount != m_Memory.floatDefaultCount;
}
inline __attribute__((always_inline)) void AnimationClipPlayable::CompleteStraightSampling(const AnimationEvalInput& input,
    const stridel::ValueArray& defaults, stridel::AnimationEvalOutput& output) const
{
    const float* samples = m_Memory.currentBuffer->values;
    const stridel::ValueArray& values = *output.m_Values;
    // Most float-only layouts have no other group: no call for nothing.
    if ((values.m_PositionCount | values.m_QuaternionCount | values.m_ScaleCount | values.m_IntCount) != 0)
        stridel::NonFloatValuesFromClip(defaults, m_Memory.binding, samples, *output.m_Values, *output.m_ValueMask, !m_WriteDefaultValues,
            input.mask);
    // Starts behind the undriven leftovers: with 3 leftovers of which 1 takes its default, this
    // handles the last 2. Their curves have no target, so their samples are in the buffer.
    stridel::FloatSamplesAfterTargetedSampling(m_Memory.floatLeftovers + m_Memory.floatDefaultCount,
        m_Memory.floatLeftoverCount - m_Memory.floatDefaultCount, samples, *output.m_Values);
}

// Samples the frame the root-motion pass left pending; true when the floats went straight into the values (the
// samples then lack the targeted curves; CompleteStraightSampling is still to run).
inline __attribute__((always_inline)) bool AnimationClipPlayable::TakePendingSamples(const AnimationEvalConstant& constant,
    const AnimationEvalInput& input, const stridel::ValueArray& defaults, stridel::AnimationEvalOutput& output)
{
    // Cleared first, so the pending frame is sampled once.
    m_Memory.samplePending = false;
    const bool straight = SamplesStraight(constant, input, *output.m_Values);

    // Has to come before the sampling: this step writes defaults and flags, while the sampler
    // writes the final floats.
    if (straight)
        PrepareStraightSampling(defaults, output);
    const ClipPlayableTimes& times = m_Memory.pendingTimes;
    // Null selects sampling into the buffer alone; the caller then has to run ValuesFromClip, as
    // the false result tells it.
    float* floats = straight ? output.m_Values->m_FloatValues.Get() : nullptr;
    m_Memory.cyclePosition = SampleClipAt(times, times.normalizedTime, SampleCacheFor(floats), *m_Memory.currentBuffer, floats);
    return straight;
}

void AnimationClipPlayable::AllocateBindings(const AnimationEvalConstant& constant)
{
    // Bindings already made are kept; a changed constant or clip takes effect after
    // DeallocateBindings.
    if (GetBindingsAllocated())
        return;
    m_Memory.sampled = false;
    // Returns before MarkAllocated, so a later call tries again. A clip that is set but has no
    // matching record does get marked and plays through ProcessWithoutClip.
    if (m_Clip == nullptr)
        return;
    const stridel::ClipSetClipRecord* record = nullptr;
    // Matches by clip pointer, and the first record found wins.
    for (uint32_t i = 0; i < constant.clipCount && record == nullptr; ++i)
        if (constant.clips[i].m_Clip == m_Clip)
            record = &constant.clips[i];
    const stridel::ClipMuscleConstant* runtime = m_Clip->GetRuntimeClip();
    // clipConstant is set nowhere else, so a null clipConstant later means that one of these three
    // conditions failed or that nothing is bound. The sampling code relies on m_Clip being
    // non-null whenever clipConstant is.
    if (record != nullptr && runtime != nullptr && !runtime->m_Clip.IsNull())
    {
        using clipplayable_detail::Named;
        RuntimeBaseAllocator& alloc = GetAllocator();
        m_Memory.clipConstant = runtime;
        // Makes the next positive weight count as a start in CollectClipEvents.
        m_EventWeight = 0.0f;
        const int32_t* index = runtime->m_IndexArray;
        // One present entry among these eight is enough. The |= can raise the flag but not lower
        // it.
        m_HasRootMotionCurves |= Named(index[0]) || Named(index[2]) || Named(index[4]) || Named(index[6]) || Named(index[7]) ||
                                 Named(index[8]) || Named(index[10]) || Named(index[12]);
        const stridel::ClipValueBinding binding = GetClipValueBinding(*record);
        // A root value counts as driven when its group has a map, the layout has that root value
        // (index 0 or more) and the map names a curve for it.
        auto driven = [](const int16_t* map, int32_t at) { return map != nullptr && at >= 0 && map[at] != -1; };
        // Rotation may come from quaternion or from Euler curves; both are looked up at the same
        // rotation index.
        m_HasRootTransformCurves |= driven(binding.positionIndex, constant.rootPositionIndex) ||
                                    driven(binding.quaternionIndex, constant.rootRotationIndex) ||
                                    driven(binding.eulerIndex, constant.rootRotationIndex);
        m_HasMuscleCurves |= stridel::ClipHasHumanCurves(*runtime);
        m_Memory.binding = binding;
        const stridel::Clip& clip = *runtime->m_Clip;
        // The constant may limit sampling to the record's leading share of curves. The caches get
        // this count, while the buffers are made from the clip itself.
        const uint32_t curves = constant.sampleOnlyCurvesToSample ? static_cast<uint32_t>(record->m_CurvesToSample) : stridel::GetClipCurveCount(clip);
        // The previous and the current time each get a cache and a buffer, because
        // EvaluateRootMotion needs both sets of samples at once.
        m_Memory.currentCache = stridel::CreateClipSampleCache(clip, curves, alloc);
        m_Memory.previousCache = stridel::CreateClipSampleCache(clip, curves, alloc);
        m_Memory.currentBuffer = stridel::CreateClipSampleBuffer(clip, alloc);
        m_Memory.previousBuffer = stridel::CreateClipSampleBuffer(clip, alloc);
        // Must follow the creation of the current cache and buffer, which it reads from m_Memory.
        BuildFloatTargets(constant, clip, alloc);
        // The straight path gets a cache of its own with keys laid out by field, and currentCache
        // stays in use for sampling into the buffer. With no floats there is nothing to store
        // straight, so none is made.
        if (m_Memory.floatTargets != nullptr && m_Memory.floatCount != 0)
            m_Memory.straightCache = stridel::CreateClipSampleCache(clip, curves, alloc, stridel::ClipSampleKeyLayout::kByField);
        // Start and stop values serve the loop correction alone. Later code tests startValues for
        // null to learn whether that correction applies.
        if (runtime->m_LoopTime && runtime->m_LoopBlend && constant.valueConstant != nullptr)
        {
            m_Memory.startValues = stridel::CreateValueArray(constant.valueConstant, alloc);
            m_Memory.stopValues = stridel::CreateValueArray(constant.valueConstant, alloc);
        }
        // Made for looping and other clips alike, since whether a pass is additive is known per
        // pass, not here.
        if (constant.valueConstant != nullptr)
            m_Memory.referenceValues = stridel::CreateValueArray(constant.valueConstant, alloc);
        const stridel::Skeleton* chain = constant.avatar != nullptr && constant.avatar->HasMotionBone()
                                             ? constant.avatar->m_MotionChainSkeleton.Get()
                                             : nullptr;
        // Scratch poses for RerootMotionChain, made when the avatar has a motion bone with a chain
        // above it. ProcessAnimationSamples checks both pointers before it reroots.
        if (chain != nullptr && chain->nodeCount != 0)
        {
            m_Memory.chainLocal = stridel::SkeletonPoseCreate(chain, alloc);
            m_Memory.chainGlobal = stridel::SkeletonPoseCreate(chain, alloc);
        }
        // A failed allocation leaves rootWorkspace null. Root motion is then still evaluated, into
        // a local record, but target matching and rerooting are skipped because they need the kept
        // result.
        if (void* block = alloc.Allocate(sizeof(stridel::ClipRootMotion), alignof(stridel::ClipRootMotion)))
            m_Memory.rootWorkspace = new (block) stridel::ClipRootMotion();
    }
    MarkAllocated();
}

void AnimationClipPlayable::DeallocateBindings()
{
    RuntimeBaseAllocator& alloc = GetAllocator();
    stridel::DestroyClipSampleCache(m_Memory.currentCache, alloc);
    stridel::DestroyClipSampleCache(m_Memory.previousCache, alloc);
    stridel::DestroyClipSampleCache(m_Memory.straightCache, alloc);
    stridel::DestroyClipSampleBuffer(m_Memory.currentBuffer, alloc);
    stridel::DestroyClipSampleBuffer(m_Memory.previousBuffer, alloc);
    stridel::DestroyValueArray(m_Memory.startValues, alloc);
    stridel::DestroyValueArray(m_Memory.stopValues, alloc);
    stridel::DestroyValueArray(m_Memory.referenceValues, alloc);
    alloc.Deallocate(m_Memory.floatTargets);
    alloc.Deallocate(m_Memory.floatLeftovers);
    if (m_Memory.chainLocal != nullptr)
        stridel::SkeletonPoseDestroy(m_Memory.chainLocal, alloc);
    if (m_Memory.chainGlobal != nullptr)
        stridel::SkeletonPoseDestroy(m_Memory.chainGlobal, alloc);
    // The memory goes back without a destructor call, so ClipRootMotion must not come to own
    // anything.
    if (m_Memory.rootWorkspace != nullptr)
        alloc.Deallocate(m_Memory.rootWorkspace);
    // Has to follow the releases, as it drops the pointers. It also clears clipConstant, which
    // sends the passes through ProcessWithoutClip until the clip is bound again.
    m_Memory = Memory{};
    AnimationPlayable::DeallocateBindings();
}

bool AnimationClipPlayable::PostProcesses(const AnimationEvalInput& input) const
{
    const stridel::ClipMuscleConstant* runtime = m_Memory.clipConstant;
    // Mirrors the condition under which the passes change values after sampling: subtracting the
    // reference for an additive clip, or the loop correction for one that loops with blending.
    return input.additive || (runtime != nullptr && runtime->m_LoopTime && runtime->m_LoopBlend);
}

void AnimationClipPlayable::ProcessWithoutClip(const AnimationEvalInput& input, const AnimationEvalConstant& constant,
    stridel::AnimationEvalOutput& output, bool rootMotionPass) const
{
    // The root pass handles the root transform, and masked floats on request; the animation pass
    // handles everything else.
    const int32_t p = constant.rootPositionIndex, q = constant.rootRotationIndex, s = constant.rootScaleIndex;
    if (rootMotionPass)
    {
        stridel::ResetAnimationEvalOutputRootMotion(output);
        output.hasRootMotion = false;
        // Neither root values nor floats are wanted from this pass, so the values and their mask
        // stay untouched.
        if (!constant.hasRootValues && !input.maskedFloats)
            return;
        stridel::ClearValueArrayMask(output.m_ValueMask);
        // With default writing on, the root is flagged as not written and the pass ends. With it
        // off, the root is flagged as written and takes the underlying values below.
        stridel::SetTransformMask(p, q, s, output.m_ValueMask, !m_WriteDefaultValues);
        if (m_WriteDefaultValues)
            return;
        clipplayable_detail::CopyRootValues(constant, input.underlyingValues, output.m_Values);
        if (input.maskedFloats && input.mask != nullptr)
        {
            stridel::CopyFloatMask(input.mask, output.m_ValueMask);
            if (input.underlyingValues != nullptr)
                stridel::ValueArrayCopyFloatsMasked(input.underlyingValues, output.m_Values, input.mask);
        }
        return;
    }
    // A cleared mask says that this playable contributes no value.
    if (m_WriteDefaultValues)
    {
        stridel::ClearValueArrayMask(output.m_ValueMask);
        return;
    }
    // The order matters: flag everything, take the root transform out because the root pass has
    // dealt with it, then let the input mask replace the float flags. The copy at the end goes by
    // the finished mask.
    stridel::SetValueArrayMask(output.m_ValueMask, true);
    stridel::ClearTransformMask(p, q, s, output.m_ValueMask);
    if (input.mask != nullptr)
        stridel::CopyFloatMask(input.mask, output.m_ValueMask);
    if (input.underlyingValues != nullptr)
        stridel::ValueArrayCopyMasked(input.underlyingValues, output.m_Values, output.m_ValueMask);
}

// The root transform's curves at two sample times, for a clip that moves its root through them; false without.
bool AnimationClipPlayable::RootBoneQuad(const AnimationEvalConstant& constant, const float* previous, const float* current,
    stridel::XformQuad& quad) const
{
    // Done before the early return, so the caller's quad is initialised even when the result is
    // false.
    stridel::XformQuadInit(quad);
    if (!m_HasRootTransformCurves)
        return false;
    stridel::ClipRootMotionSample sample;
    // Two sample arrays give the transform at two times. MatchTarget passes the same array twice
    // because it wants one moment, not a movement.
    stridel::ComputeClipRootMotionSample(*m_Memory.clipConstant, m_Memory.binding, previous, current, constant.rootPositionIndex,
        constant.rootRotationIndex, sample);
    quad.previousX = sample.first;
    quad.currentX = sample.second;
    quad.stopX = sample.stop;
    quad.startX = sample.start;
    quad.hasPosition = sample.hasTranslation ? 1 : 0;
    quad.hasRotation = sample.hasRotation ? 1 : 0;
    return true;
}

// Where the matched target is at the request's time: the clip's root there (target 0), or for a human avatar its
// body (1) or one IK goal (2 to 5) there; stored relative to the root of the current sampling. Uses the previous
// samples' buffer, which the root motion no longer needs.
void AnimationClipPlayable::MatchTarget(const AnimationEvalConstant& constant, const AnimationTargetMatch& target,
    const ClipPlayableTimes& times, stridel::RootMotionOutput& motion)
{
    const stridel::ClipMuscleConstant& clip = *m_Memory.clipConstant;
    // Overwrites previousBuffer, so EvaluateRootMotion must have run already. That call also fills
    // rootWorkspace->motionX, which the last step needs.
    stridel::ClearClipSampleBuffer(*m_Memory.previousBuffer, m_Memory.previousBuffer->count);
    SampleClipAt(times, target.normalizedTime, *m_Memory.previousCache, *m_Memory.previousBuffer);
    const float* values = m_Memory.previousBuffer->values;
    stridel::ClipSampleInput request;
    // Equal times and equal samples make the interval empty: what is wanted is where the root is,
    // not how far it moved.
    request.time = request.previousTime = target.normalizedTime;
    request.speed = times.speed;
    request.mirror = times.mirror ? 1 : 0;
    request.cycleOffset = times.cycleOffset;
    stridel::XformQuad quad;
    const stridel::XformQuad* rootBone = RootBoneQuad(constant, values, values, quad) ? &quad : nullptr;
    stridel::MotionOutput scratch;
    // A local record, because rootWorkspace still holds the root of the current sampling, used
    // below and by the rerooting in ProcessAnimationSamples.
    stridel::ClipRootMotion there;
    stridel::EvaluateClipRootMotion(clip, request, values, values, rootBone, scratch, there, constant.isHuman, false);
    stridel::xform x = there.motionX;
    // The range check guards the goal index: target 2 reads goal 0 and target 3 reads goal 1. A
    // target outside the range, or an avatar that isn't human, keeps the clip's root.
    if (constant.isHuman && target.target >= 1 && target.target <= 1 + stridel::kHumanGoalCount)
    {
        stridel::HumanPose pose;
        stridel::HumanPoseInit(pose);
        stridel::EvaluateClipHumanPose(clip, request, values, there, pose);
        // Body and goals are given relative to the clip's motion, so they are multiplied onto the
        // root found for that time.
        x = stridel::XformMul(x, target.target == 1 ? pose.m_RootX : pose.m_GoalArray[target.target - 2].m_X);
    }
    // Expresses the target in the frame of the current root: with the root at x = 2, the target at
    // x = 5 and no rotation or scale, the result is x = 3.
    motion.m_TargetX = stridel::XformInvMul(m_Memory.rootWorkspace->motionX, x);
}

// The clip's motion between the two sample times: from its motion or root curves, else from the curves of the
// root transform (the generic root), into the root-motion record the mixers blend and the Animator applies.
void AnimationClipPlayable::EvaluateRootMotion(const AnimationEvalConstant& constant, const ClipPlayableTimes& times,
    stridel::RootMotionOutput& motion)
{
    const stridel::ClipMuscleConstant& clip = *m_Memory.clipConstant;
    stridel::XformQuad quad;
    // Needs both buffers filled for this frame, which ProcessRootMotionSamples does when
    // computeRootMotion is set.
    const stridel::XformQuad* rootBone =
        RootBoneQuad(constant, m_Memory.previousBuffer->values, m_Memory.currentBuffer->values, quad) ? &quad : nullptr;
    stridel::ClipSampleInput request;
    request.time = times.normalizedTime;
    request.previousTime = times.previousNormalizedTime;
    request.speed = times.speed;
    request.mirror = times.mirror ? 1 : 0;
    request.cycleOffset = times.cycleOffset;
    stridel::MotionOutput result;
    stridel::ClipRootMotion scratch;
    // The root record is kept in the workspace because MatchTarget and RerootMotionChain read it
    // later in the frame; the local one serves when there is no workspace.
    stridel::ClipRootMotion& root = m_Memory.rootWorkspace != nullptr ? *m_Memory.rootWorkspace : scratch;
    stridel::EvaluateClipRootMotion(clip, request, m_Memory.previousBuffer->values, m_Memory.currentBuffer->values, rootBone, result, root,
        constant.isHuman, false);
    motion.m_DeltaTime = result.deltaTime;
    motion.m_DeltaT = result.deltaT;
    motion.m_DeltaQ = result.deltaQ;
    // For other avatars the foot and body fields keep what they held.
    if (constant.isHuman)
    {
        motion.m_LeftFootX = result.leftFootX1;
        motion.m_RightFootX = result.rightFootX1;
        motion.m_LeftFootDeltaX = result.leftFootX2;
        motion.m_RightFootDeltaX = result.rightFootX2;
        motion.m_LeftFootSpeedT = result.leftFootValue1;
        motion.m_LeftFootSpeedQ = result.leftFootValue2;
        motion.m_RightFootSpeedT = result.rightFootValue1;
        motion.m_RightFootSpeedQ = result.rightFootValue2;
        motion.m_BodyX = root.poseRootX;
    }
}

// A generic avatar's motion bone moves the Animator itself: its values are re-expressed under the clip's motion
// so far and the rest pose of the bones between, so the motion is not shown twice.
void AnimationClipPlayable::RerootMotionChain(const AnimationEvalConstant& constant, const stridel::xform& rootX, stridel::ValueArray& values)
{
    // nodeToValue is a plain array of indices, read here as groups of three per node. The
    // assertion stops the build if the struct no longer has exactly that size.
    static_assert(sizeof(stridel::SkeletonTQSMap) == 3 * sizeof(int32_t));
    const auto* map = reinterpret_cast<const stridel::SkeletonTQSMap*>(constant.nodeToValue);
    // Rewrites the values in place with the two chain poses as scratch. The avatar, the map and
    // both poses must be non-null; the caller checks this through its reroot condition.
    stridel::RootMotionChainReroot(*constant.avatar, map, rootX, &values, m_Memory.chainLocal, m_Memory.chainGlobal);
}

// The clip's human pose at the current time, its root and goals in the clip's motion space; relative to the
// clip's reference pose (its reference values, else its start) when it plays additively.
void AnimationClipPlayable::EvaluateHumanPose(const AnimationEvalInput& input, stridel::HumanPose& pose) const
{
    const stridel::ClipMuscleConstant& clip = *m_Memory.clipConstant;
    const ClipPlayableTimes times = ComputeClipTimes();
    stridel::ClipSampleInput request;
    request.time = request.previousTime = times.normalizedTime;
    request.speed = times.speed;
    request.mirror = times.mirror ? 1 : 0;
    request.cycleOffset = times.cycleOffset;
    // The body root relative to the motion needs only the current values.
    const float* values = m_Memory.currentBuffer->values;
    stridel::MotionOutput motion;
    stridel::ClipRootMotion root;
    stridel::EvaluateClipRootMotion(clip, request, values, values, nullptr, motion, root, true, false);
    stridel::HumanPoseReset(pose);
    stridel::EvaluateClipHumanPose(clip, request, values, root, pose);
    if (!input.additive)
        return;
    stridel::HumanPose reference;
    // If the clip has neither a reference pose nor start values, this initial pose is what gets
    // subtracted.
    stridel::HumanPoseInit(reference);
    if (!clip.m_ValueArrayReferencePose.IsNull() && clip.m_ValueArrayReferencePoseCount != 0)
        stridel::HumanPoseFromValues(clip, clip.m_ValueArrayReferencePose.Get(), reference);
    else if (!clip.m_ValueArrayDelta.IsNull())
        stridel::HumanPoseFromDeltaStart(clip, clip.m_ValueArrayDelta.Get(), reference);
    stridel::HumanPoseSub(pose, pose, reference);
}

// The two passes and the sampling part are aligned to cache lines: their speed moved by one to two percent with
// where the link happened to place them (measured).
__attribute__((aligned(64))) void AnimationClipPlayable::ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input,
    AnimationEvalOutputRef& ref)
{
    stridel::AnimationEvalOutput& output = *ref.output;
    // Adds to what the output already says instead of replacing it. Root transform curves count as
    // motion when the pass computes root motion; otherwise they are ordinary values.
    output.hasRootMotion = output.hasRootMotion || m_HasRootMotionCurves || (input.computeRootMotion && m_HasRootTransformCurves);
    if (m_Memory.clipConstant == nullptr)
    {
        ProcessWithoutClip(input, constant, output, true);
        return;
    }
    // The times stay in m_Memory because ProcessAnimation may do the sampling with them later.
    ComputeClipTimes(m_Memory.pendingTimes);
    // Tells ProcessAnimation that the root pass has run for this frame and needn't be repeated.
    m_Memory.sampled = true;
    if (!input.computeRootMotion && !constant.hasRootValues && !input.maskedFloats)
    {
        // Nothing below reads the samples.
        m_Memory.samplePending = true;
        return;
    }
    ProcessRootMotionSamples(constant, input, output);
}

// Out of line: the pass that leaves its sampling pending would otherwise pay this part's register saves and frame.
void AnimationClipPlayable::ProcessRootMotionSamples(const AnimationEvalConstant& constant, const AnimationEvalInput& input,
    stridel::AnimationEvalOutput& output)
{
    const ClipPlayableTimes& times = m_Memory.pendingTimes;
    m_Memory.samplePending = false;
    // The second sampling is paid for only when a movement between two times is wanted.
    if (input.computeRootMotion)
    {
        stridel::ClearClipSampleBuffer(*m_Memory.previousBuffer, m_Memory.previousBuffer->count);
        SampleClipAt(times, times.previousNormalizedTime, *m_Memory.previousCache, *m_Memory.previousBuffer);
    }
    m_Memory.cyclePosition = SampleClipAt(times, times.normalizedTime, *m_Memory.currentCache, *m_Memory.currentBuffer);

    const bool loopBlend = m_Memory.clipConstant->m_LoopTime && m_Memory.clipConstant->m_LoopBlend;
    if (constant.hasRootValues || input.maskedFloats)
    {
        const stridel::ValueArray* defaults = GetPassDefaults(constant, input);
        // With default writing off, a value without a curve takes the underlying value. An
        // additive pass keeps its own defaults.
        if (!input.additive && !m_WriteDefaultValues && input.underlyingValues != nullptr)
            defaults = input.underlyingValues;
        // Cleared before the root and float steps, so the flags show what this pass itself has
        // written.
        stridel::ClearValueArrayMask(output.m_ValueMask);
        const float* samples = m_Memory.currentBuffer->values;
        stridel::RootValuesFromClip(*defaults, m_Memory.binding, samples, constant.rootPositionIndex, constant.rootRotationIndex,
            constant.rootScaleIndex, *output.m_Values, *output.m_ValueMask, !m_WriteDefaultValues);
        if (input.maskedFloats)
            stridel::FloatValuesFromClip(*defaults, m_Memory.binding, samples, *output.m_Values, *output.m_ValueMask, !m_WriteDefaultValues,
                input.mask);
        // Additive comes first: a looping clip played additively has its reference subtracted and
        // gets no loop correction.
        if (constant.hasRootValues && (input.additive || loopBlend))
        {
            stridel::xform start, stop, reference;
            stridel::RootDeltasFromClip(*m_Memory.clipConstant, m_Memory.binding, constant.rootPositionIndex, constant.rootRotationIndex,
                constant.rootScaleIndex, output.m_ValueMask, start, stop, reference);
            if (input.additive)
                stridel::TransformSubtractReference(constant.rootPositionIndex, constant.rootRotationIndex, constant.rootScaleIndex, reference,
                    output.m_Values);
            else
                stridel::TransformAddDifference(constant.rootPositionIndex, constant.rootRotationIndex, constant.rootScaleIndex, start, stop,
                    output.m_Values, m_Memory.cyclePosition);
        }
    }

    if (input.computeRootMotion)
    {
        stridel::RootMotionOutput& motion = *output.m_RootMotion;
        // Comes after the values are written, because the gravity weight below may be read from
        // them.
        EvaluateRootMotion(constant, times, motion);
        const stridel::ValueArrayMask& mask = *output.m_ValueMask;
        const int32_t g = constant.gravityWeightIndex;
        const bool loopY = m_Memory.clipConstant->m_LoopBlendPositionY;
        const bool hasBone = constant.avatar != nullptr && constant.avatar->HasMotionBone();
        // The index is checked against the count before it is used. maskedFloats is required
        // because the floats are written in this pass only then, and the flag shows that this one
        // was.
        if (g >= 0 && static_cast<uint32_t>(g) < output.m_Values->m_FloatCount && input.maskedFloats && mask.m_FloatValues[g] != 0)
            motion.m_GravityWeight = output.m_Values->m_FloatValues[g];
        else if (constant.isHuman || hasBone)
            motion.m_GravityWeight = loopY ? 1.0f : 0.0f;
        else
            motion.m_GravityWeight = 1.0f;
        // An additive clip moves nothing: zero translation and the identity rotation, whose w is
        // 1. The other fields of the record stay as evaluated.
        if (input.additive)
        {
            motion.m_DeltaT = stridel::float4{0.0f, 0.0f, 0.0f, 0.0f};
            motion.m_DeltaQ = stridel::float4{0.0f, 0.0f, 0.0f, 1.0f};
        }
    }

    if (input.maskedFloats && (input.additive || loopBlend) && m_Memory.referenceValues != nullptr)
    {
        // Start and stop arrays exist for loop blending alone. For other additive clips
        // referenceValues fills their places, and the additive branch below reads nothing but the
        // reference.
        stridel::FloatDeltasFromClip(*m_Memory.clipConstant, m_Memory.binding, *output.m_ValueMask,
            m_Memory.startValues != nullptr ? *m_Memory.startValues : *m_Memory.referenceValues,
            m_Memory.stopValues != nullptr ? *m_Memory.stopValues : *m_Memory.referenceValues, *m_Memory.referenceValues);
        if (input.additive)
            stridel::FloatValuesSubtractReference(m_Memory.referenceValues, output.m_ValueMask, output.m_Values);
        else if (m_Memory.startValues != nullptr)
            stridel::FloatValuesAddDifference(m_Memory.startValues, m_Memory.stopValues, output.m_ValueMask, output.m_Values,
                m_Memory.cyclePosition);
    }
    // -1 means no target. The workspace is required because the result is stored relative to the
    // root in it.
    if (input.computeRootMotion && input.targetMatch != nullptr && input.targetMatch->target != -1 && m_Memory.rootWorkspace != nullptr)
        MatchTarget(constant, *input.targetMatch, times, *output.m_RootMotion);
}

__attribute__((aligned(64))) void AnimationClipPlayable::ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input,
    AnimationEvalOutputRef& ref)
{
    // Lets the animation pass run on its own: if the root pass hasn't sampled this frame, it is
    // run here first.
    if (!m_Memory.sampled)
        ProcessRootMotion(constant, input, ref);
    // The common pass on its own: the pending sampling straight into the floats and nothing after it (a pending
    // sampling has a clip; no post-processing, no motion chain, no human pose).
    stridel::AnimationEvalOutput& output = *ref.output;
    stridel::ValueArray& values = *output.m_Values;
    // samplePending is tested first because it guarantees a clipConstant, which the loop test
    // dereferences.
    if (m_Memory.samplePending && !input.additive && !input.computeRootMotion &&
        !(m_Memory.clipConstant->m_LoopTime && m_Memory.clipConstant->m_LoopBlend) && SamplesStraight(constant, input, values))
    {
        // All but what reads the samples before the sampler: work after its last curve lengthens the pass.
        m_Memory.samplePending = false;
        m_Memory.sampled = false;
        // The underlying values are used when default writing is off and they exist; otherwise the
        // constant's defaults.
        const stridel::ValueArray& defaults =
            m_WriteDefaultValues || input.underlyingValues == nullptr ? *constant.defaultValues : *input.underlyingValues;
        PrepareStraightSampling(defaults, output);
        const bool leavesValues = StraightSamplingLeavesValues(values);
        const ClipPlayableTimes& times = m_Memory.pendingTimes;
        // Also stores cyclePosition, as the other sampling paths do.
        const float clipTime = ClipTimeAt(times, times.normalizedTime, m_Memory.cyclePosition);
        if (!leavesValues)
        {
            // The sampler last: the pass returns from it straight to its caller.
            SampleClipAtTime(clipTime, SampleCacheFor(values.m_FloatValues.Get()), *m_Memory.currentBuffer, values.m_FloatValues.Get());
            return;
        }
        // The same call as above, but the samples are still needed: CompleteStraightSampling reads
        // the other groups and the shared curves from the buffer.
        SampleClipAtTime(clipTime, SampleCacheFor(values.m_FloatValues.Get()), *m_Memory.currentBuffer, values.m_FloatValues.Get());
        CompleteStraightSampling(input, defaults, output);
        return;
    }
    ProcessAnimationSamples(constant, input, ref);
}

// Out of line: the common pass above would otherwise pay this part's register saves and frame.
__attribute__((aligned(64))) void AnimationClipPlayable::ProcessAnimationSamples(const AnimationEvalConstant& constant, const AnimationEvalInput& input,
    AnimationEvalOutputRef& ref)
{
    stridel::AnimationEvalOutput& output = *ref.output;
    if (m_Memory.clipConstant == nullptr)
        ProcessWithoutClip(input, constant, output, false);
    else
    {
        const stridel::ValueArray* defaults = constant.defaultValues;
        if (!input.additive && !m_WriteDefaultValues && input.underlyingValues != nullptr)
            defaults = input.underlyingValues;
        const float* samples = m_Memory.currentBuffer->values;
        // TakePendingSamples fills the buffer even when it returns false, so ValuesFromClip finds
        // fresh samples. The samples pointer was taken earlier and still holds, as sampling writes
        // into the same buffer.
        if (m_Memory.samplePending && TakePendingSamples(constant, input, *defaults, output))
            CompleteStraightSampling(input, *defaults, output);
        else
            stridel::ValuesFromClip(*defaults, m_Memory.binding, samples, *output.m_Values, *output.m_ValueMask, !m_WriteDefaultValues,
                input.mask);
        const bool loopBlend = m_Memory.clipConstant->m_LoopTime && m_Memory.clipConstant->m_LoopBlend;
        // computeRootMotion is required because rootWorkspace->motionX is filled by this frame's
        // root motion evaluation and would otherwise be out of date.
        const bool reroot = input.computeRootMotion && !input.additive && !constant.isHuman && constant.avatar != nullptr &&
                            constant.avatar->HasMotionBone() && constant.nodeToValue != nullptr && m_Memory.chainLocal != nullptr &&
                            m_Memory.chainGlobal != nullptr && m_Memory.rootWorkspace != nullptr;
        // Done before the loop correction, which then works on values already expressed under the
        // motion.
        if (reroot)
            RerootMotionChain(constant, m_Memory.rootWorkspace->motionX, *output.m_Values);
        if ((input.additive || loopBlend) && m_Memory.referenceValues != nullptr)
        {
            stridel::ValueArray& start = m_Memory.startValues != nullptr ? *m_Memory.startValues : *m_Memory.referenceValues;
            stridel::ValueArray& stop = m_Memory.stopValues != nullptr ? *m_Memory.stopValues : *m_Memory.referenceValues;
            stridel::DeltasFromClip(*m_Memory.clipConstant, m_Memory.binding, *output.m_ValueMask, start, stop, *m_Memory.referenceValues);
            // The correction compares start and stop with the rerooted values, so they have to be
            // rerooted in the same way.
            if (reroot && loopBlend && m_Memory.startValues != nullptr)
            {
                // The start and stop values under the motion at their own times: none at the start, all of it at the stop.
                const stridel::ClipRootMotion& root = *m_Memory.rootWorkspace;
                // Motion is taken relative to the clip's start: with the root at x = 1 at the
                // start and x = 4 at the stop, without rotation or scale, the two calls get x = 0
                // and x = 3.
                RerootMotionChain(constant, stridel::XformInvMul(root.startMotionX, root.startMotionX), *m_Memory.startValues);
                RerootMotionChain(constant, stridel::XformInvMul(root.startMotionX, root.stopMotionX), *m_Memory.stopValues);
            }
            if (input.additive)
                stridel::ValueArraySubtractReference(m_Memory.referenceValues, output.m_ValueMask, output.m_Values);
            else if (m_Memory.startValues != nullptr)
                stridel::ValueArrayAddDifference(m_Memory.startValues, m_Memory.stopValues, output.m_ValueMask, output.m_Values,
                    m_Memory.cyclePosition);
        }
    }
    if (constant.isHuman)
    {
        // The flags are added to the shared ref, so one playable that asks for IK is enough and
        // none can switch it off.
        ref.footIK |= m_FootIK ? 1 : 0;
        ref.playableIK |= m_PlayableIK ? 1 : 0;
        output.hasHumanPose = output.hasHumanPose || m_HasMuscleCurves;
        // With no clip bound, the root motion and the human pose are reset so that nothing from an
        // earlier evaluation is left in them.
        if (m_Memory.clipConstant == nullptr)
        {
            stridel::ResetAnimationEvalOutputRootMotion(output);
            stridel::ResetAnimationEvalOutputHumanPose(output);
        }
        else if (m_HasMuscleCurves && output.m_HumanPose != nullptr)
            EvaluateHumanPose(input, *output.m_HumanPose);
    }
    // The samples are used up; without a new root pass the next ProcessAnimation starts one
    // itself.
    m_Memory.sampled = false;
}

void AnimationClipPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectAnimationClips(clips);
}

void AnimationClipPlayable::CollectClipPlayables(dynamic_array<AnimationPlayable*>& list)
{
    list.push_back(this);
    AnimationPlayable::CollectClipPlayables(list);
}

void AnimationClipPlayable::CollectClipEvents(dynamic_array<ClipPlayableEventRecord>& records, float weight)
{
    const stridel::ClipMuscleConstant* runtime = m_Memory.clipConstant;
    // Without events or without a binding m_EventWeight stays unchanged and only the base class's
    // collecting runs.
    if (m_Clip != nullptr && runtime != nullptr && !m_Clip->GetEvents().empty())
    {
        // Compares with the weight of the previous call: for weights 0, 0.5, 0.5, 0 the second
        // call is a start and the fourth a stop. m_EventWeight must be replaced after both tests.
        const bool started = weight > 0.0f && m_EventWeight == 0.0f;
        const bool stopped = weight == 0.0f && m_EventWeight > 0.0f;
        m_EventWeight = weight;
        // A stop passes even though its weight is 0, so the clip delivers one last record for the
        // stretch up to its end.
        if (weight > 0.0f || started || stopped)
        {
            ClipPlayableEventRecord record;
            record.clip = m_Clip;
            record.nameID = m_StateInfo.nameID;
            record.pathID = m_StateInfo.pathID;
            record.fullPathID = m_StateInfo.fullPathID;
            record.normalizedTime = m_StateInfo.normalizedTime;
            record.duration = m_StateInfo.duration;
            record.stateSpeed = m_StateInfo.speed;
            record.speedModifier = m_StateInfo.speedModifier;
            record.tagID = m_StateInfo.tagID;
            record.loop = m_StateInfo.loop ? 1 : 0;
            record.clipInstanceID = m_Clip->GetInstanceID();
            record.weight = weight;
            record.speed = m_ClipSpeed;
            const float length = m_Clip->GetLength();
            // For a clip of length 0 the divisor 1 avoids dividing by zero.
            const float divisor = length != 0.0f ? length : 1.0f;
            float previous, current;
            // State times of 0 or more are taken as already normalised. A negative
            // m_StateTimePrevious means there are none, and the playable's own times are divided
            // by the length.
            if (m_StateTimePrevious >= 0.0f)
            {
                previous = m_StateTimePrevious;
                current = m_StateTimeCurrent;
            }
            else
            {
                previous = m_PreviousTime / divisor;
                current = static_cast<float>(GetTime()) / divisor;
            }
            // The direction comes from the playable's own time, even when the state's times are
            // used.
            const bool reverse = GetTime() < 0.0;
            const float offset = runtime->m_CycleOffset + m_CycleOffset;
            float fromPosition = 0.0f, fromCycles = 0.0f, toPosition = 0.0f, toCycles = 0.0f;
            // Both ends go through the same conversion with the same offset and direction; the
            // cycle counts tell afterwards whether a loop boundary lies between them.
            record.previousTime = stridel::ComputeClipTime(runtime->m_LoopTime, previous, runtime->m_StartTime, runtime->m_StopTime, offset,
                m_ClipSpeed, reverse, fromPosition, fromCycles);
            record.time = stridel::ComputeClipTime(runtime->m_LoopTime, current, runtime->m_StartTime, runtime->m_StopTime, offset, m_ClipSpeed,
                reverse, toPosition, toCycles);
            // Unwraps an interval that crosses the loop boundary. With length 2, a previous time
            // of 1.8 in cycle 1 and a time of 0.3 in cycle 2, the time becomes 2.3, so the
            // interval runs from 1.8 to 2.3. Backward play subtracts instead; the speed's sign
            // must agree with the change of cycle.
            if (toCycles > fromCycles && record.speed > 0.0f)
                record.time += length * (toCycles - fromCycles);
            else if (toCycles < fromCycles && record.speed < 0.0f)
                record.time -= length * (fromCycles - toCycles);
            // Moves the start slightly against the direction of play, so an event lying exactly on
            // it falls within the interval: a start at 0 becomes -0.000001 when playing forward.
            // signbit also counts a speed of -0.0 as backward.
            if (started)
                record.previousTime += std::signbit(record.speed) ? 1e-6f : -1e-6f;
            records.push_back(record);
        }
    }
    // Runs whether or not a record was added, and passes the weight on unchanged.
    AnimationPlayable::CollectClipEvents(records, weight);
}
