#pragma once
// The legacy animation component: a list of clips, one state per legacy clip (made on first need), played by
// name with cross-fades, layers, weights and queues. Each update of the legacy update lists advances its states,
// fires clip events, blends the sampled curves of the playing states and writes them into the hierarchy below
// its game object. With renderer culling it animates only while a renderer below it is visible.
#include <cstdint>

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/Behaviour.h"

class Animation;
class Transform;

// A link in one of the two legacy update lists; an empty head points to itself.
struct LegacyAnimationListNode
{
    LegacyAnimationListNode* prev = nullptr;
    LegacyAnimationListNode* next = nullptr;
    Animation* owner = nullptr;
    bool IsLinked() const { return prev != nullptr && prev != this; }
};

class Animation : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(Animation)
public:
    static constexpr int kTransferVersion = 3;
    static constexpr int kActiveStateCacheSize = 32;
    enum PlayMode : int32_t
    {
        kPlayStopSameLayer = 0,
        kPlayQueued = 1,
        kPlayStopAll = 4,
    };
    enum CullingType : int32_t
    {
        kCullingAlways = 0,
        kCullingRenderers = 1,
    };
    enum PendingFlags : uint32_t
    {
        kPendingRebind = 1,
        kPendingResort = 2,
    };
    struct QueuedPlay
    {
        int32_t mode;
        float fadeLength;
        AnimationState* clone;
    };

    Animation(MemLabelId label, ObjectCreationMode mode);
    ~Animation() override;
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void Deactivate(DeactivateReason reason) override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // One state per clip entry that resolves to a legacy clip, in order, when there are none yet.
    void BuildAnimationStates();
    size_t GetStateCount() const { return m_States.size(); }
    AnimationState* GetStateAt(size_t index) { return m_States[index]; }
    // The first state of that name (after building the states); null when none has it.
    AnimationState* GetState(const core::string& name);
    AnimationState* GetStateByClip(const AnimationClip* clip);

    // True while any state is enabled; it does not build the states.
    bool IsPlaying() const;
    // Every state stops, and no queued play is left.
    void Stop();
    // Always true; a name that no state has is reported.
    bool Play(const core::string& name, int32_t mode);
    void PlayState(AnimationState& state, int32_t mode);
    // False without a default clip (silently) or when no state plays it (reported).
    bool PlayDefaultAnimation(int32_t mode);

    void CrossFade(AnimationState& target, int32_t mode, bool cancelQueuedPlays, float fadeLength);
    void CrossFadeByName(const core::string& name, int32_t mode, float fadeLength);
    AnimationState* QueueCrossFadeByName(const core::string& name, float fadeLength, int32_t mode);
    AnimationState* QueueCloneState(AnimationState& state);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int32_t mode);
    bool ProcessQueuedPlays();
    struct RemainingPlayTime
    {
        float allLayers;
        float layer;
    };
    RemainingPlayTime GetRemainingPlayTime(int32_t layer) const;
    // Advances every state to the global time, fires events, starts due queued plays and samples.
    void UpdateAnimation(double globalTime);
    void SyncLayerTime(int32_t layer);
    void AddSynchronisedLayer(int32_t layer) { m_SyncedLayers.push_back(layer); }

    // Blends the playing states' curves into the bound values.
    void Sample();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    void RecollectCullingRenderers();
    void ClearCullingRenderers();
    void UpdateVisibility();

    int32_t GetDefaultClip() const { return m_Animation; }
    void SetDefaultClip(int32_t clipID) { m_Animation = clipID; }
    const dynamic_array<int32_t>& GetClips() const { return m_Animations; }
    void SetClips(const dynamic_array<int32_t>& clips) { m_Animations = clips; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics) { m_AnimatePhysics = animatePhysics; }
    int32_t GetCullingType() const { return m_CullingType; }
    void SetCullingType(int32_t type) { m_CullingType = type; }

    const dynamic_array<LegacyBoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const dynamic_array<Transform*>& GetAffectedTransforms() const { return m_AffectedTransforms; }
    const dynamic_array<QueuedPlay>& GetQueuedPlays() const { return m_QueuedPlays; }
    const dynamic_array<Object*>& GetCullingRenderers() const { return m_CullingRenderers; }
    int32_t GetActiveStateCount() const { return m_ActiveStateCount; }
    uint32_t GetPendingFlags() const { return m_PendingFlags; }
    LegacyAnimationListNode& GetUpdateListNode() { return m_ListNode; }
    // Takes the states' pending changes and re-sorts the states when a re-sort is pending (the order the network
    // provider and sampling use).
    void ApplyPendingStateOrder();

private:
    template<class TTransfer>
    void TransferFieldsBeforeClips(TTransfer& transfer);
    // The fields after the clip list, in the stored order of the binary forms.
    template<class TTransfer>
    void TransferFieldsAfterClips(TTransfer& transfer);
    void DeleteStates();
    // The clip behind an entry when it is a legacy one; a clip not marked legacy is reported.
    AnimationClip* CheckLegacyClip(int32_t clipID);
    bool OwnsState(const AnimationState& state) const;
    void ApplyStoredCullingType();
    void ClearBindings();
    void ReportNotAttached(const AnimationState& state);
    static void OnRendererEvent(void* userData, Object* object, int kind);
    static void OnBoundTargetEvent(void* userData, Object* object, int kind);
    // The distinct objects the bound curves write, each told to report its destruction.
    void WatchBoundTargets();
    void ReleaseBoundTargets();

    // Sampling steps.
    void ValidateBoundTargets();
    void RebuildBindings();
    bool RebuildActiveStateCache();
    void SampleCached();
    void SampleAllStates();
    void SampleAdditive();
    void NotifyAffectedTransforms();
    uint64_t TransformChangeMask() const;

    bool m_Visible = false;
    dynamic_array<Transform*> m_AffectedTransforms;
    dynamic_array<Object*> m_CullingRenderers;
    dynamic_array<LegacyBoundCurve> m_BoundCurves;
    dynamic_array<Object*> m_BoundTargets;
    bool m_BoundTargetGone = false;
    dynamic_array<AnimationState*> m_States;
    AnimationState* m_ActiveStates[kActiveStateCacheSize] = {};
    int32_t m_ActiveStateCount = 0;
    uint32_t m_PendingFlags = 0;
    LegacyAnimationListNode m_ListNode;
    dynamic_array<int32_t> m_SyncedLayers;
    int32_t m_Animation = 0;
    dynamic_array<int32_t> m_Animations;
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = kCullingAlways;
    dynamic_array<int32_t> m_OwnedObjects;
    dynamic_array<QueuedPlay> m_QueuedPlays;
};

// Orders the component's state list: higher layer first, then by name (greater first).
bool LegacyStateOrder(const AnimationState* a, const AnimationState* b);
// Distributes the participating states' weights over their layers (the list is ordered higher layer first)
// so that the results sum to 1, or are all 0.
void ComputeLayerWeights(AnimationState* const* states, size_t count, const bool* participates, float* weights);
