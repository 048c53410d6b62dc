#pragma once
// The legacy animation component: a list of clips, one state per legacy clip (made on first need) and play by
// name or by the default clip. This build has no clip asset and no per-frame legacy update, so states neither
// advance nor sample; queued plays are refused with a warning.
#include <cstdint>

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/Behaviour.h"

class Animation : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(Animation)
public:
    static constexpr int kTransferVersion = 3;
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

    Animation(MemLabelId label, ObjectCreationMode mode);
    ~Animation() override;
    static void InitializeClass();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void Deactivate(DeactivateReason reason) override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override {}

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
    AnimationState* GetStateByClip(int32_t clipID);

    // True while any state is enabled; it does not build the states.
    bool IsPlaying() const;
    // Every state stops, and no queued play is left.
    void Stop();
    // Always true; a name that no state has is reported.
    bool Play(const core::string& name, int32_t mode);
    void PlayState(AnimationState& state, int32_t mode);
    // False without a default clip (silently) or when no state plays it (reported).
    bool PlayDefaultAnimation(int32_t mode);
    // The target plays at full weight and the other states of its layer (all layers with mode bit 4) stop. The
    // plays of this build have no fade time (a fade needs the per-frame update); the length is kept on the target.
    void CrossFade(AnimationState& target, int32_t mode, float fadeLength);
    void CrossFadeByName(const core::string& name, int32_t mode, float fadeLength);

    int32_t GetDefaultClip() const { return m_Animation; }
    void SetDefaultClip(int32_t clipID) { m_Animation = clipID; }
    const dynamic_array<int32_t>& GetClips() const { return m_Animations; }
    void SetClips(const dynamic_array<int32_t>& clips) { m_Animations = clips; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    int32_t GetCullingType() const { return m_CullingType; }

private:
    template<class TTransfer>
    void TransferFieldsBeforeClips(TTransfer& transfer);
    // The fields after the clip list, in the stored order of the binary forms.
    template<class TTransfer>
    void TransferFieldsAfterClips(TTransfer& transfer);
    void DeleteStates();
    // The clip behind an entry when it is a legacy one; a clip not marked legacy is reported.
    bool CheckLegacyClip(int32_t clipID, int32_t& wrapMode);
    bool OwnsState(const AnimationState& state) const;
    void ApplyStoredCullingType();

    dynamic_array<AnimationState*> m_States;
    int32_t m_Animation = 0;
    dynamic_array<int32_t> m_Animations;
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = kCullingAlways;
    bool m_ReportedStillStates = false;
};
