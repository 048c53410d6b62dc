/*
 * Turns a clip's keyframe curves and events into one packed run-time constant, answers the motion
 * queries from it and fires the clip's events. BuildRuntimeClip takes the time range from the keys
 * and events, passes the curves to a MuscleClipBuilder, then stamps the clip settings on the
 * result and, where an additive reference is set, a pose sampled from that other clip. The
 * constant lives in m_ClipAllocator, so CleanupRuntimeClip ends the life of every pointer into it.
 * GetRange keeps its result in m_RangeCache until a load, a MarkModified or a rebuild resets it.
 * Functions that add curves only append, so a rebuild or MarkModified has to follow.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/HumanoidCurveTable.h"
#include "Runtime/Animation/Stridel/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/WeightedCurveResampling.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/ClipStartStopValues.h"
#include "Runtime/Animation/Stridel/ClipValues.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"
#include "Runtime/Math/QuaternionOperations.h"
#include <cstring>

ORVAN_IMPLEMENT_CLASS(AnimationClip, &AnimationClip::InitializeClass, nullptr, nullptr)

namespace
{
constexpr size_t kClipBlockSize = 4096;
constexpr float kInf = std::numeric_limits<float>::infinity();
// The inverted infinite range is both the "not computed" mark and the neutral start for widening:
// a first key at 0.5 turns it into {0.5, 0.5} through min and max.
constexpr ClipRange kRangeNotComputed{kInf, -kInf};
// The seven motion curves lead the muscle-curve table; the root curves end at 13.
constexpr uint32_t kMotionCurveCount = 7;
constexpr int32_t kLastRootCurve = 13;

LegacyStateNotifier s_LegacyStateNotifier = nullptr;
AnimationEventFirer s_EventFirer = nullptr;
bool s_EventFirerMissingLogged = false;

// Exact float comparison works here because the infinities are assigned, not calculated.
bool IsRangeNotComputed(const ClipRange& range)
{
    return range.start == kInf && range.stop == -kInf;
}

// The table is looked up by the CRC32 of the name. Callers treat a negative result as "not a
// muscle curve".
int32_t MuscleCurveIndexOfAttribute(const core::string& attribute)
{
    return HumanoidCurveIndexFromHash(CRC32End(CRC32Feed(CRC32Begin(), attribute.c_str(), attribute.size())));
}

// The null test comes first so that a curve without a class can't match, whatever GetClassType
// returns.
bool IsAnimatorCurve(const FloatCurve& curve)
{
    return curve.classID != nullptr && curve.classID == GetClassType(kClassRow_Animator);
}

template<class T>
void WidenByKeys(ClipRange& range, const AnimationCurveTpl<T>& curve)
{
    if (curve.GetKeyCount() == 0)
        return;
    // Only the first and last keys are read, so the range is right only for keys sorted by time.
    range.start = std::min(range.start, curve.GetKey(0).time);
    range.stop = std::max(range.stop, curve.GetKey(curve.GetKeyCount() - 1).time);
}

// The curve the builder is given: a weighted curve baked unweighted at the sample rate, else the curve itself.
template<class T>
const AnimationCurveTpl<T>& UnweightedForBuild(const AnimationCurveTpl<T>& curve, float rate, dynamic_array<AnimationCurveTpl<T>*>& temporaries)
{
    bool weighted = false;
    for (int i = 0; i < curve.GetKeyCount() && !weighted; ++i)
        weighted = curve.GetKey(i).weightedMode != 0;
    // Resampling works on segments between two keys, so a curve with a single key is passed
    // through even if it is weighted.
    if (!weighted || curve.GetKeyCount() < 2)
        return curve;
    AnimationCurveTpl<T>* baked = new AnimationCurveTpl<T>();
    if (!ResampleWeightedSegments(curve, *baked, rate))
    {
        // When resampling fails, the builder gets the weighted curve itself rather than nothing.
        delete baked;
        return curve;
    }
    // The returned reference points at this heap curve. The caller owns the list and may delete
    // its entries only once the builder is finished with them.
    temporaries.push_back(baked);
    return *baked;
}

GenericBinding BindingOfCurve(const core::string& path, const TypeDescriptor* type, int32_t script, const core::string& attribute, bool pptr)
{
    GenericBinding binding;
    // With the registry, the modules' own bindings claim what they animate (materials, lights, enabled flags...).
    if (const AnimationBindingRegistry* registry = GetAnimationBindingRegistry(); registry != nullptr && type != nullptr)
    {
        registry->CreateGenericBinding(path, type, script, attribute, pptr, binding);
        return binding;
    }
    // Without a registry the binding is made by hand: path and attribute are stored as CRC32
    // hashes, and a missing type becomes -1.
    binding.path = CRC32End(CRC32Feed(CRC32Begin(), path.c_str(), path.size()));
    binding.attribute = CRC32End(CRC32Feed(CRC32Begin(), attribute.c_str(), attribute.size()));
    binding.script = script;
    binding.typeID = type != nullptr ? type->persistentTypeID : -1;
    binding.isPPtrCurve = pptr ? 1 : 0;
    // The Animator's float curves named like muscle curves drive the muscle of that table entry.
    if (!pptr && type != nullptr && type == GetClassType(kClassRow_Animator))
    {
        const int32_t muscle = HumanoidCurveIndexFromHash(binding.attribute);
        if (muscle >= 0)
        {
            binding.customType = kBindMuscle;
            // For a muscle the attribute field changes meaning, from a name hash to the index in
            // the muscle table; customType tells readers which of the two it holds.
            binding.attribute = static_cast<uint32_t>(muscle);
        }
    }
    return binding;
}
}

// The list is a ring through head, so an empty list has head pointing at itself and neither
// insertion nor removal needs a special case for the ends.
void LegacyStateList::PushBack(LegacyStateLink& link)
{
    // A link can be in one list at a time; a link that is still in a list is taken out first, or
    // its old neighbours would keep pointing at it.
    if (link.IsLinked())
        Unlink(link);
    link.prev = head.prev;
    link.next = &head;
    head.prev->next = &link;
    head.prev = &link;
}

void LegacyStateList::Unlink(LegacyStateLink& link)
{
    if (!link.IsLinked())
        return;
    link.prev->next = link.next;
    link.next->prev = link.prev;
    // A null prev is what IsLinked tests, so clearing it makes a second Unlink do nothing.
    link.prev = link.next = nullptr;
}

void LegacyStateList::UnlinkAll()
{
    // Each Unlink moves head.next on to the following link, which ends the loop. The links are
    // only detached, not deleted, and their state pointers stay as they were.
    while (!empty())
        Unlink(*head.next);
}

void AnimationClip::InitializeClass()
{
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

// m_RangeCache has no initializer in the class, so it must get the mark here; otherwise the first
// GetRange would take indeterminate values for a cached range.
AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode)
    : Motion(label, mode)
    , m_ClipAllocator(kClipBlockSize, label)
    , m_RangeCache(kRangeNotComputed)
{
}

AnimationClip::~AnimationClip()
{
    CleanupRuntimeClip();
}

void AnimationClip::SetLegacyStateNotifier(LegacyStateNotifier notifier)
{
    s_LegacyStateNotifier = notifier;
}

void AnimationClip::SetEventFirer(AnimationEventFirer firer)
{
    s_EventFirer = firer;
}

// The notifier gets a null clip when the clip is going away and the clip itself after a change.
// Nothing happens until a notifier has been installed.
void AnimationClip::NotifyLegacyStates(bool destroyed)
{
    if (s_LegacyStateNotifier != nullptr)
        s_LegacyStateNotifier(destroyed ? nullptr : this, m_LegacyStates);
}

void AnimationClip::Reset()
{
    Motion::Reset();
    m_WrapMode = 0;
}

void AnimationClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Motion::AwakeAfterLoad(mode);
    SendToMotionUsers(*this, kOnDidModifyMotion);
    // Loading can replace curves and events, so a range cached earlier no longer counts. The
    // run-time clip is kept, as it may have been read along with the clip.
    m_RangeCache = kRangeNotComputed;
    NotifyLegacyStates(false);
}

void AnimationClip::SetName(const char* name)
{
    // The comparison must come before the base call, which replaces the name it compares against.
    // A null name counts as empty, and setting the same name again sends no message.
    const bool changed = std::strcmp(GetName(), name != nullptr ? name : "") != 0;
    Motion::SetName(name);
    if (changed)
        SendToMotionUsers(*this, kOnDidModifyMotion);
}

void AnimationClip::CleanupBeforeDestroy()
{
    // The notifier has to run before UnlinkAll, because afterwards the list is empty and the
    // states playing this clip could no longer be reached through it.
    NotifyLegacyStates(true);
    m_LegacyStates.UnlinkAll();
    SendToMotionUsers(*this, kOnDidDeleteMotion);
    Motion::CleanupBeforeDestroy();
}

// The motion queries answer for a usable run-time clip only: the default constant of a clip without curves
// (size 0) stands for no clip, so such a clip has length 0 rather than the default constant's 1.
float AnimationClip::GetLength() const
{
    const stridel::ClipMuscleConstant* constant = GetRuntimeClip();
    return constant != nullptr ? constant->m_StopTime - constant->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed() const
{
    const stridel::ClipMuscleConstant* constant = GetRuntimeClip();
    return constant != nullptr ? constant->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed() const
{
    const stridel::ClipMuscleConstant* constant = GetRuntimeClip();
    if (constant == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(constant->m_AverageSpeed.x, constant->m_AverageSpeed.y, constant->m_AverageSpeed.z);
}

// Scales the linear speed by 1 + (angular / 2)². With an average speed of (0, 0, 2) and an angular
// speed of 1 the result is 2 * 1.25 = 2.5; a clip that only turns on the spot gives 0.
float AnimationClip::GetApparentSpeed() const
{
    const Vector3f speed = GetAverageSpeed();
    const double length = std::sqrt(double(speed.x) * speed.x + double(speed.y) * speed.y + double(speed.z) * speed.z);
    const double half = GetAverageAngularSpeed() / 2.0;
    return static_cast<float>(length * (1.0 + half * half));
}

bool AnimationClip::IsHumanMotion() const
{
    // This tests m_MuscleClip rather than GetRuntimeClip, so a constant of size 0 is also answered
    // from its index array. An index of -1 means the clip has no curve for that muscle.
    if (m_MuscleClip != nullptr)
    {
        for (int i = stridel::kFirstHumanMuscleCurve; i < stridel::kMuscleCurveCount; ++i)
            if (m_MuscleClip->m_IndexArray[i] != -1)
                return true;
        return false;
    }
    // With nothing built yet, the float curves decide. Motion and root curves, up to index 13,
    // don't make a clip human; an Animator curve with a higher index does.
    for (const FloatCurve& curve : m_FloatCurves)
        if (IsAnimatorCurve(curve) && MuscleCurveIndexOfAttribute(curve.attribute) > kLastRootCurve)
            return true;
    return false;
}

bool AnimationClip::IsLooping() const
{
    const stridel::ClipMuscleConstant* constant = GetRuntimeClip();
    return constant != nullptr && constant->m_LoopTime;
}

void AnimationClip::GetAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    clips.push_back(this);
}

// Events, settings and sample rate stay; only the six curve lists are emptied and the run-time
// clip built from them is dropped.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    MarkModified(true);
}

// As in the other add functions, the curve is copied and neither m_RangeCache nor the run-time
// clip is touched, so many curves can be added for one rebuild. BuildRuntimeClip resets both,
// except that it returns before the range reset for a legacy clip, which needs MarkModified
// instead.
void AnimationClip::AddRotationCurve(const AnimationCurveQuaternion& curve, const core::string& path)
{
    m_RotationCurves.resize_initialized(m_RotationCurves.size() + 1);
    QuaternionCurve& added = m_RotationCurves.back();
    added.curve = curve;
    added.path = path;
}

void AnimationClip::AddPositionCurve(const AnimationCurveVector3& curve, const core::string& path)
{
    m_PositionCurves.resize_initialized(m_PositionCurves.size() + 1);
    Vector3Curve& added = m_PositionCurves.back();
    added.curve = curve;
    added.path = path;
}

void AnimationClip::AddScaleCurve(const AnimationCurveVector3& curve, const core::string& path)
{
    m_ScaleCurves.resize_initialized(m_ScaleCurves.size() + 1);
    Vector3Curve& added = m_ScaleCurves.back();
    added.curve = curve;
    added.path = path;
}

void AnimationClip::AddEulerCurve(const AnimationCurveVector3& curve, const core::string& path)
{
    m_EulerCurves.resize_initialized(m_EulerCurves.size() + 1);
    Vector3Curve& added = m_EulerCurves.back();
    added.curve = curve;
    added.path = path;
}

void AnimationClip::AddFloatCurve(const AnimationCurve& curve, const core::string& path, const TypeDescriptor* classType,
    const core::string& attribute, int32_t script)
{
    m_FloatCurves.resize_initialized(m_FloatCurves.size() + 1);
    FloatCurve& added = m_FloatCurves.back();
    added.curve = curve;
    added.path = path;
    added.classID = classType;
    added.attribute = attribute;
    added.script = script;
}

// The keys should be in time order, since GetRange takes the first and last as the ends of the
// curve.
void AnimationClip::AddPPtrCurve(const dynamic_array<PPtrKeyframe>& keys, const core::string& path, const TypeDescriptor* classType,
    const core::string& attribute, int32_t script)
{
    m_PPtrCurves.resize_initialized(m_PPtrCurves.size() + 1);
    PPtrCurve& added = m_PPtrCurves.back();
    added.curve.resize_initialized(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        added.curve[i] = keys[i];
    added.path = path;
    added.classID = classType;
    added.attribute = attribute;
    added.script = script;
}

// Tests the pointer and not the size, so a clip that got the default constant counts as built and
// isn't built again on each call.
void AnimationClip::EnsureRuntimeClip()
{
    if (m_MuscleClip == nullptr)
        BuildRuntimeClip();
}

void AnimationClip::CleanupRuntimeClip()
{
    // Listeners are told first, while the constant and its bindings still exist, so they can let
    // go of pointers into them before Release takes the memory away.
    GetInvalidationCallbacks().Notify(0);
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Release();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
}

// Passing false keeps the built constant, for changes that don't affect it; users, legacy states
// and the range cache are updated either way.
void AnimationClip::MarkModified(bool cleanupRuntimeClip)
{
    if (cleanupRuntimeClip)
        CleanupRuntimeClip();
    SendToMotionUsers(*this, kOnDidModifyMotion);
    m_RangeCache = kRangeNotComputed;
    NotifyLegacyStates(false);
}

// Unlike BuildRuntimeClip, this neither applies m_AnimationClipSettings nor falls back to a
// default constant, and it leaves m_RangeCache alone.
bool AnimationClip::BuildRuntimeClipFrom(const MuscleClipBuilder& builder)
{
    CleanupRuntimeClip();
    m_MuscleClip = BuildMuscleClip(builder, m_ClipBindingConstant, m_ClipAllocator);
    if (m_MuscleClip == nullptr)
    {
        // The build may have filled part of the bindings or taken memory before it failed, so
        // everything is cleared again to leave a consistent empty state.
        CleanupRuntimeClip();
        return false;
    }
    m_MuscleClipSize = static_cast<uint32_t>(stridel::MeasureClipMuscleConstant(*m_MuscleClip));
    return true;
}

void AnimationClip::BuildRuntimeClip()
{
    // Cleaning up before GetRange matters: with m_MuscleClip null, the range comes from keys and
    // events alone and not from the start and stop of the previous constant.
    CleanupRuntimeClip();
    if (IsLegacy())
        return;
    MuscleClipBuilder builder;
    m_RangeCache = kRangeNotComputed;
    const ClipRange range = GetRange();
    builder.startTime = range.start;
    builder.stopTime = range.stop;
    builder.build = !m_Events.empty();
    builder.sampleRate = m_SampleRate;

    m_HasGenericRootTransform = false;
    m_HasMotionFloatCurves = false;
    for (const FloatCurve& curve : m_FloatCurves)
    {
        // The unsigned cast folds two tests into one: a negative "not found" index becomes a huge
        // number and fails the comparison with 7.
        if (IsAnimatorCurve(curve) && static_cast<uint32_t>(MuscleCurveIndexOfAttribute(curve.attribute)) < kMotionCurveCount)
        {
            m_HasMotionFloatCurves = true;
            break;
        }
    }

    const bool noDense = m_UseHighQualityCurve;
    dynamic_array<AnimationCurveVector3*> vectorTemporaries(kMemTempAlloc);
    dynamic_array<AnimationCurveQuaternion*> quaternionTemporaries(kMemTempAlloc);
    dynamic_array<AnimationCurve*> floatTemporaries(kMemTempAlloc);
    for (const Vector3Curve& curve : m_PositionCurves)
    {
        AddPositionCurveToBuilder(builder, UnweightedForBuild(curve.curve, m_SampleRate, vectorTemporaries), curve.path, noDense);
        // An empty path addresses the object the clip plays on, so a position, rotation or Euler
        // curve there moves the root. Scale curves don't set the flag.
        m_HasGenericRootTransform |= curve.path.empty();
    }
    for (const QuaternionCurve& curve : m_RotationCurves)
    {
        AddRotationCurveToBuilder(builder, UnweightedForBuild(curve.curve, m_SampleRate, quaternionTemporaries), curve.path, noDense);
        m_HasGenericRootTransform |= curve.path.empty();
    }
    for (const Vector3Curve& curve : m_EulerCurves)
    {
        AddEulerCurveToBuilder(builder, UnweightedForBuild(curve.curve, m_SampleRate, vectorTemporaries), curve.path, noDense);
        m_HasGenericRootTransform |= curve.path.empty();
    }
    for (const Vector3Curve& curve : m_ScaleCurves)
        AddScaleCurveToBuilder(builder, UnweightedForBuild(curve.curve, m_SampleRate, vectorTemporaries), curve.path, noDense);
    for (const FloatCurve& curve : m_FloatCurves)
        AddFloatCurveToBuilder(builder, UnweightedForBuild(curve.curve, m_SampleRate, floatTemporaries),
            BindingOfCurve(curve.path, curve.classID, curve.script, curve.attribute, false), noDense);
    // PPtrCurveKeys holds a pointer and a count rather than the keys, so m_PPtrCurves must not
    // change before the build is done.
    for (const PPtrCurve& curve : m_PPtrCurves)
        AddPPtrCurveToBuilder(builder, PPtrCurveKeys{curve.curve.data(), static_cast<int32_t>(curve.curve.size())},
            BindingOfCurve(curve.path, curve.classID, curve.script, curve.attribute, true));

    // Must run after the last curve is added and before totalCurveCount is read. Events alone are
    // enough for a build, even when the count is 0.
    CountMuscleClipCurves(builder);
    if (builder.totalCurveCount > 0 || !m_Events.empty())
    {
        m_MuscleClip = BuildMuscleClip(builder, m_ClipBindingConstant, m_ClipAllocator);
        if (m_MuscleClip != nullptr)
        {
            // GetRuntimeClip returns null while the size is 0, so the size is set before the
            // settings step, which may reach this clip through GetRuntimeClip if it is its own
            // additive reference.
            m_MuscleClipSize = static_cast<uint32_t>(stridel::MeasureClipMuscleConstant(*m_MuscleClip));
            ApplySettingsToRuntimeClip(IsHumanMotion());
        }
    }
    if (m_MuscleClip == nullptr)
    {
        // The fallback has a valid pointer but size 0: GetRuntimeClip hides it, while
        // EnsureRuntimeClip sees that a build has already been done.
        void* memory = m_ClipAllocator.Allocate(sizeof(stridel::ClipMuscleConstant), 16);
        m_MuscleClip = memory != nullptr ? stridel::CreateDefaultClipMuscleConstant(memory) : nullptr;
        m_MuscleClipSize = 0;
    }
    // The baked curves are deleted only now because the builder was given references to them.
    for (AnimationCurveVector3* curve : vectorTemporaries)
        delete curve;
    for (AnimationCurveQuaternion* curve : quaternionTemporaries)
        delete curve;
    for (AnimationCurve* curve : floatTemporaries)
        delete curve;
}

void AnimationClip::ApplySettingsToRuntimeClip(bool isHuman)
{
    stridel::ClipMuscleConstant& constant = *m_MuscleClip;
    const AnimationClipSettings& s = m_AnimationClipSettings;
    // The settings' times, and not the key range given to the builder, become the start and stop
    // that GetLength reads. With the defaults 0 and 1, a clip whose keys run to 3 has length 1.
    constant.m_StartTime = s.startTime;
    constant.m_StopTime = s.stopTime;
    constant.m_OrientationOffsetY = s.orientationOffsetY;
    constant.m_Level = s.level;
    constant.m_CycleOffset = s.cycleOffset;
    constant.m_LoopTime = s.loopTime;
    constant.m_LoopBlend = s.loopBlend;
    constant.m_LoopBlendOrientation = s.loopBlendOrientation;
    constant.m_LoopBlendPositionY = s.loopBlendPositionY;
    constant.m_LoopBlendPositionXZ = s.loopBlendPositionXZ;
    constant.m_KeepOriginalOrientation = s.keepOriginalOrientation;
    constant.m_KeepOriginalPositionY = s.keepOriginalPositionY;
    constant.m_KeepOriginalPositionXZ = s.keepOriginalPositionXZ;
    constant.m_HeightFromFeet = s.heightFromFeet;
    constant.m_Mirror = s.mirror;
    // Both calculations work on the constant itself, so they come after its fields have been
    // filled from the settings.
    ComputeClipStartStopValues(constant, m_ClipAllocator, isHuman);
    ComputeClipAverageSpeed(constant);

    if (!s.hasAdditiveReference)
        return;
    AnimationClip* reference = dynamic_object_cast<AnimationClip>(InstanceIdToObject(s.additiveReferenceClip));
    if (reference == nullptr)
        return;
    // The reference is built on demand, which can lead back here for its own reference. Clips that
    // refer to each other in a circle still come to an end, because this clip's m_MuscleClip is
    // already set by now.
    if (reference->m_MuscleClip == nullptr)
        reference->BuildRuntimeClip();
    stridel::memory::HeapAllocator heap(kMemAnimation);
    // The order is relied on later: ComputeAdditiveReferencePose reads this clip's maps from
    // record 0 and the reference's from record 1.
    AnimationClip* pair[] = {this, reference};
    ClipSetBindings* bindings = BuildClipSetBindings(pair, 2, heap);
    if (bindings != nullptr && reference->GetRuntimeClip() != nullptr)
        ComputeAdditiveReferencePose(*reference, *bindings);
    DestroyClipSetBindings(bindings, heap);
}

ClipRange AnimationClip::GetRange()
{
    if (!IsRangeNotComputed(m_RangeCache))
        return m_RangeCache;
    ClipRange range = kRangeNotComputed;
    // A constant that exists is the starting range, which keys can only widen: start and stop of 0
    // and 1 with keys from 2 to 3 give {0, 3}. During a build there is no constant yet, and the
    // same keys give {2, 3}.
    if (!IsLegacy() && m_MuscleClip != nullptr)
        range = {m_MuscleClip->m_StartTime, m_MuscleClip->m_StopTime};
    for (const QuaternionCurve& curve : m_RotationCurves)
        WidenByKeys(range, curve.curve);
    for (const Vector3Curve& curve : m_EulerCurves)
        WidenByKeys(range, curve.curve);
    for (const Vector3Curve& curve : m_PositionCurves)
        WidenByKeys(range, curve.curve);
    for (const Vector3Curve& curve : m_ScaleCurves)
        WidenByKeys(range, curve.curve);
    for (const FloatCurve& curve : m_FloatCurves)
        WidenByKeys(range, curve.curve);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        if (curve.curve.empty())
            continue;
        range.start = std::min(range.start, curve.curve.front().time);
        // The last object reference is given one sample of time to show. At 60 samples per second,
        // a last key at 1.0 puts the stop at about 1.0167.
        range.stop = std::max(range.stop, curve.curve.back().time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        // Events are taken to be sorted by time, and an infinite or NaN time is left out so that
        // it can't spoil the range.
        if (std::isfinite(m_Events.front().time))
            range.start = std::min(range.start, m_Events.front().time);
        if (std::isfinite(m_Events.back().time))
            range.stop = std::max(range.stop, m_Events.back().time);
    }
    if (IsRangeNotComputed(range))
        range = {0.0f, 1.0f};
    m_RangeCache = range;
    return range;
}

// Record times are not wrapped at the clip's end. With length 1, looping, previous 0.9 and current
// 1.3, there are two passes; an event at 0.25 is tried at 0.25, which is too early, then at 1.25,
// where it fires.
void AnimationClip::FireEvents(const AnimationClipEventRecord& record, Object& target)
{
    const float current = record.time;
    const float previous = record.previousTime;
    if (current == previous || m_Events.empty())
        return;
    if (s_EventFirer == nullptr)
    {
        if (!s_EventFirerMissingLogged)
        {
            // Logged once per run of the program, not per clip, since this would otherwise repeat
            // with every update that has events.
            s_EventFirerMissingLogged = true;
            ErrorString("Animation events cannot be delivered: no event dispatcher is installed.");
        }
        return;
    }
    const float length = GetLength();
    int passes = 1;
    if (current >= length && length != 0.0f && IsLooping())
        passes = static_cast<int>(std::floor(current / length)) + 1;
    // A negative length, from a stop before the start, can bring the count below 1: current 1 with
    // length -0.5 gives -2 + 1 = -1.
    if (passes < 1)
        return;
    auto fire = [&](AnimationEvent& event) { s_EventFirer(event, target, &record.stateInfo, &record.clipInfo); };
    if (previous < current)
    {
        // The sign bit also catches -0.0. Time that went forward under a negative speed fires
        // nothing.
        if (std::signbit(record.speed))
            return;
        for (int pass = 0; pass < passes; ++pass)
        {
            for (size_t e = 0; e < m_Events.size(); ++e)
            {
                AnimationEvent& event = m_Events[e];
                // In the last pass of a loop, an event at time 0 marks the start of the newest
                // cycle and fires only if the record's fireEvents is set. With length 1 and
                // current 1.0 it would otherwise fire at t = 1.0.
                if (pass == passes - 1 && passes >= 2 && !record.fireEvents && event.time == 0.0f)
                    continue;
                const float t = event.time + static_cast<float>(pass) * length;
                // Stopping here relies on the events being sorted by time. The window leaves out
                // previous and includes current, so an event exactly on the border of two updates
                // fires once.
                if (t > current)
                    break;
                if (previous < t)
                    fire(event);
            }
        }
        return;
    }
    for (int pass = 0; pass < passes; ++pass)
    {
        // Going backwards, events are visited from last to first so that they fire in the order
        // they are passed. The break comes after the fire test, so an event exactly at current
        // still fires.
        for (size_t e = m_Events.size(); e-- > 0;)
        {
            AnimationEvent& event = m_Events[e];
            const float t = event.time - static_cast<float>(pass) * length;
            if (current <= t && t < previous)
                fire(event);
            if (t <= current)
                break;
        }
    }
}

// Samples the reference clip at one moment and stores the values in the order of this clip's value
// array, so that each value has its reference at the same index.
void AnimationClip::ComputeAdditiveReferencePose(AnimationClip& reference, const ClipSetBindings& bindings)
{
    stridel::ClipMuscleConstant& constant = *m_MuscleClip;
    const stridel::ClipMuscleConstant& referenceConstant = *reference.GetRuntimeClip();
    if (referenceConstant.m_Clip.IsNull() || bindings.clipSet == nullptr || bindings.clipSet->m_ClipCount < 2)
        return;
    const stridel::Clip& referenceClip = *referenceConstant.m_Clip;
    stridel::memory::HeapAllocator temp(kMemTempAlloc);
    stridel::ClipSampleCache* cache = stridel::CreateClipSampleCache(referenceClip, temp);
    stridel::ClipSampleBuffer* buffer = stridel::CreateClipSampleBuffer(referenceClip, temp);
    if (cache == nullptr || buffer == nullptr)
    {
        stridel::DestroyClipSampleCache(cache, temp);
        stridel::DestroyClipSampleBuffer(buffer, temp);
        return;
    }
    stridel::SampleClipCurves(referenceClip, m_AnimationClipSettings.additiveReferenceTime, *cache, *buffer);
    const float* sampled = buffer->values;

    const uint32_t count = constant.m_ValueArrayCount;
    // The pose comes from the clip's own allocator and so lives as long as the constant that
    // points to it. At least one float is requested, even when there are no values.
    float* pose = static_cast<float*>(m_ClipAllocator.Allocate(sizeof(float) * std::max<uint32_t>(count, 1), 4));
    if (pose != nullptr)
    {
        // Values that the reference clip doesn't animate keep this 0.
        std::memset(pose, 0, sizeof(float) * count);
        constant.m_ValueArrayReferencePoseCount = count;
        constant.m_ValueArrayReferencePose = pose;
        const stridel::ClipSetClipRecord& own = bindings.clipSet->m_Clips[0];
        const stridel::ClipSetClipRecord& ref = bindings.clipSet->m_Clips[1];
        const stridel::ValueGroupCounts groups = stridel::CountValueGroups(*bindings.clipSet->m_ValueLayout);
        // A negative index means that the clip has no such value. The whole run of n floats must
        // fit in both arrays, or none of it is copied.
        auto copy = [&](int16_t to, int16_t from, int n) {
            if (to < 0 || from < 0 || uint32_t(to + n) > count || uint32_t(from + n) > buffer->count)
                return;
            for (int k = 0; k < n; ++k)
                pose[to + k] = sampled[from + k];
        };
        if (own.m_PositionMap != nullptr && ref.m_PositionMap != nullptr)
            for (uint32_t i = 0; i < groups.positions; ++i)
                copy(own.m_PositionMap[i], ref.m_PositionMap[i], 3);
        if (own.m_ScaleMap != nullptr && ref.m_ScaleMap != nullptr)
            for (uint32_t i = 0; i < groups.scales; ++i)
                copy(own.m_ScaleMap[i], ref.m_ScaleMap[i], 3);
        if (own.m_FloatMap != nullptr && ref.m_FloatMap != nullptr)
            for (uint32_t i = 0; i < groups.floats; ++i)
                copy(own.m_FloatMap[i], ref.m_FloatMap[i], 1);
        if (own.m_RotationMap != nullptr && ref.m_RotationMap != nullptr && own.m_EulerMap != nullptr && ref.m_EulerMap != nullptr)
        {
            constexpr float kRadToDeg = 57.29577951308232f;
            for (uint32_t i = 0; i < groups.quaternions; ++i)
            {
                const int16_t ownQ = own.m_RotationMap[i], ownE = own.m_EulerMap[i];
                const int16_t refQ = ref.m_RotationMap[i], refE = ref.m_EulerMap[i];
                // If one clip has both a quaternion and an Euler curve for the same entry, there
                // is no single source or target, so the entry is left at 0.
                if ((ownQ >= 0 && ownE >= 0) || (refQ >= 0 && refE >= 0))
                    continue;
                if (ownQ >= 0 && refQ >= 0)
                    copy(ownQ, refQ, 4);
                else if (ownE >= 0 && refE >= 0)
                    copy(ownE, refE, 3);
                else if (ownE >= 0 && refQ >= 0 && uint32_t(ownE + 3) <= count && uint32_t(refQ + 4) <= buffer->count)
                {
                    // Euler values are degrees: the conversion works in radians.
                    const Quaternionf q(sampled[refQ], sampled[refQ + 1], sampled[refQ + 2], sampled[refQ + 3]);
                    // The result goes into this clip's Euler curve, so this clip's rotation order
                    // applies; the opposite conversion below uses the reference's order. An angle
                    // of pi / 2 is stored as 90.
                    const Vector3f e = QuaternionToEuler(q, static_cast<RotationOrder>(own.m_EulerOrderMap[i]));
                    pose[ownE] = e.x * kRadToDeg;
                    pose[ownE + 1] = e.y * kRadToDeg;
                    pose[ownE + 2] = e.z * kRadToDeg;
                }
                else if (ownQ >= 0 && refE >= 0 && uint32_t(ownQ + 4) <= count && uint32_t(refE + 3) <= buffer->count)
                {
                    const stridel::float4 q = stridel::EulerToQuaternion(sampled[refE], sampled[refE + 1], sampled[refE + 2], ref.m_EulerOrderMap[i]);
                    pose[ownQ] = q.x;
                    pose[ownQ + 1] = q.y;
                    pose[ownQ + 2] = q.z;
                    pose[ownQ + 3] = q.w;
                }
            }
        }
        // Muscle curves are paired by their fixed table index instead of the binding maps; an
        // index of -1 on either side is skipped by copy.
        for (int k = 0; k < stridel::kMuscleCurveCount; ++k)
            copy(static_cast<int16_t>(constant.m_IndexArray[k]), static_cast<int16_t>(referenceConstant.m_IndexArray[k]), 1);
    }
    // sampled points into this buffer, so it can be destroyed only after the last copy.
    stridel::DestroyClipSampleBuffer(buffer, temp);
    stridel::DestroyClipSampleCache(cache, temp);
}
