#pragma once
// The animation clip asset: keyframed curves that move transforms, drive float properties and swap object
// references, timed events, and the run-time clip built from those curves (or read with the clip): a constant
// in the clip's own chained allocator plus the generic binding of each of its curves. Users of the clip hear
// "OnDidModifyMotion" when it changes and "OnDidDeleteMotion" when it goes; legacy states playing it are told
// through the notifier the legacy module installs.
#include <cstdint>

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/LegacyClip.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

class AnimationClip;
struct ClipSetBindings;

// Copied into a run-time clip built here; in memory only (no transfer reads or writes it).
struct AnimationClipSettings
{
    int32_t additiveReferenceClip = 0;
    float additiveReferenceTime = 0.0f;
    float startTime = 0.0f;
    float stopTime = 1.0f;
    float orientationOffsetY = 0.0f;
    float level = 0.0f;
    float cycleOffset = 0.0f;
    bool hasAdditiveReference = false;
    bool loopTime = false;
    bool loopBlend = false;
    bool loopBlendOrientation = false;
    bool loopBlendPositionY = false;
    bool loopBlendPositionXZ = false;
    bool keepOriginalOrientation = false;
    bool keepOriginalPositionY = true;
    bool keepOriginalPositionXZ = false;
    bool heightFromFeet = false;
    bool mirror = false;
};

// A legacy state's link in the list of states that play a clip.
struct LegacyStateLink
{
    LegacyStateLink* prev = nullptr;
    LegacyStateLink* next = nullptr;
    void* state = nullptr;
    bool IsLinked() const { return prev != nullptr; }
};
struct LegacyStateList
{
    LegacyStateLink head;
    LegacyStateList() { head.prev = head.next = &head; }
    bool empty() const { return head.next == &head; }
    void PushBack(LegacyStateLink& link);
    static void Unlink(LegacyStateLink& link);
    void UnlinkAll();
};
using LegacyStateNotifier = void (*)(AnimationClip* clip, LegacyStateList& states);

// What the Animator hands over per clip when it fires the clip's events.
struct AnimationClipEventRecord
{
    float time = 0.0f;
    float previousTime = 0.0f;
    float speed = 1.0f;
    bool fireEvents = false;
    AnimatorStateInfo stateInfo;
    AnimatorClipInfo clipInfo;
};
// Delivers one event to the target (the scripting layer installs it).
using AnimationEventFirer = bool (*)(AnimationEvent& event, Object& target, const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo);

struct ClipRange
{
    float start;
    float stop;
};

class AnimationClip : public Motion, public LegacyClip
{
    ORVAN_DECLARE_OBJECT_CLASS(AnimationClip)
public:
    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    ~AnimationClip() override;

    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SetName(const char* name) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    float GetLength() const override;
    float GetAverageAngularSpeed() const override;
    Vector3f GetAverageSpeed() const override;
    float GetApparentSpeed() const override;
    bool IsHumanMotion() const override;
    bool IsLooping() const override;
    void GetAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    bool IsLegacy() const override { return m_Legacy; }
    int32_t GetWrapMode() const override { return m_WrapMode; }

    // Curve editing; the caller rebuilds the run-time clip afterwards (CleanupRuntimeClip, EnsureRuntimeClip).
    void ClearCurves();
    void AddRotationCurve(const AnimationCurveQuaternion& curve, const core::string& path);
    void AddPositionCurve(const AnimationCurveVector3& curve, const core::string& path);
    void AddScaleCurve(const AnimationCurveVector3& curve, const core::string& path);
    void AddEulerCurve(const AnimationCurveVector3& curve, const core::string& path);
    void AddFloatCurve(const AnimationCurve& curve, const core::string& path, const TypeDescriptor* classType, const core::string& attribute,
        int32_t script);
    void AddPPtrCurve(const dynamic_array<PPtrKeyframe>& keys, const core::string& path, const TypeDescriptor* classType,
        const core::string& attribute, int32_t script);

    // Builds the run-time clip from the curves (legacy clips get none); a clip without curves and events gets a
    // default constant of size 0, which users treat as absent.
    void BuildRuntimeClip();
    // Replaces the run-time clip with one built from the builder's curves (after CountMuscleClipCurves); false
    // when nothing was built. m_MuscleClipSize becomes the built constant's measured size.
    bool BuildRuntimeClipFrom(const MuscleClipBuilder& builder);
    void EnsureRuntimeClip();
    void CleanupRuntimeClip();
    void MarkModified(bool cleanupRuntimeClip);

    // Null when there is none or its size is 0.
    const stridel::ClipMuscleConstant* GetRuntimeClip() const { return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }
    stridel::ClipMuscleConstant* GetRuntimeClip() { return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }
    bool HasRuntimeClip() const { return GetRuntimeClip() != nullptr; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    const AnimationClipBindingConstant& GetBindingConstant() const { return m_ClipBindingConstant; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    const stridel::memory::ChainedAllocator& GetClipAllocator() const { return m_ClipAllocator; }

    // {start, stop} of the curves, events and run-time clip; {0, 1} for an empty clip. Cached until a change.
    ClipRange GetRange();
    // Fires the events passed between the record's previous and current time, with loop passes.
    void FireEvents(const AnimationClipEventRecord& record, Object& target);

    static void SetLegacyStateNotifier(LegacyStateNotifier notifier);
    static void SetEventFirer(AnimationEventFirer firer);
    LegacyStateList& GetLegacyStates() { return m_LegacyStates; }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    void SetUseHighQualityCurve(bool value) { m_UseHighQualityCurve = value; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    bool HasGenericRootTransform() const { return m_HasGenericRootTransform; }
    bool HasMotionFloatCurves() const { return m_HasMotionFloatCurves; }
    AnimationClipSettings& GetSettings() { return m_AnimationClipSettings; }
    ClipBounds& GetBounds() { return m_Bounds; }

    dynamic_array<QuaternionCurve>& GetRotationCurves() { return m_RotationCurves; }
    dynamic_array<Vector3Curve>& GetEulerCurves() { return m_EulerCurves; }
    dynamic_array<Vector3Curve>& GetPositionCurves() { return m_PositionCurves; }
    dynamic_array<Vector3Curve>& GetScaleCurves() { return m_ScaleCurves; }
    dynamic_array<FloatCurve>& GetFloatCurves() { return m_FloatCurves; }
    dynamic_array<PPtrCurve>& GetPPtrCurves() { return m_PPtrCurves; }
    dynamic_array<AnimationEvent>& GetEvents() { return m_Events; }

    // The packed form of the rotation curves (a write of a compressed clip) and back (its reads). The write logs
    // once when a curve starts at a negative time; the read fails when a packed curve does not hold its keys.
    void CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed) const;
    bool DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed);

private:
    template<class TTransfer>
    void TransferCurveLists(TTransfer& transfer);
    template<class TTransfer>
    void TransferTail(TTransfer& transfer);
    void ApplySettingsToRuntimeClip(bool isHuman);
    void ComputeAdditiveReferencePose(AnimationClip& reference, const ClipSetBindings& bindings);
    void ConvertOldMotionCurveNames();
    void NotifyLegacyStates(bool destroyed);

    stridel::memory::ChainedAllocator m_ClipAllocator;
    LegacyStateList m_LegacyStates;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    dynamic_array<QuaternionCurve> m_RotationCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_EulerCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_PositionCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_ScaleCurves{kMemAnimation};
    dynamic_array<FloatCurve> m_FloatCurves{kMemAnimation};
    dynamic_array<PPtrCurve> m_PPtrCurves{kMemAnimation};
    dynamic_array<AnimationEvent> m_Events{kMemAnimation};
    bool m_Legacy = false;
    AnimationClipSettings m_AnimationClipSettings;
    bool m_HasGenericRootTransform = false;
    bool m_HasMotionFloatCurves = false;
    stridel::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    ClipRange m_RangeCache;
    ClipBounds m_Bounds;
};
