#pragma once
// A controller that plays another one (its base) with some of the base's clips replaced. Everything but the
// clip list and the clip bindings comes from the base; it listens to the base so that the base's changes reach
// its own users.
#include <cstdint>

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

struct AnimationClipOverride
{
    int32_t m_OriginalClip = 0;
    int32_t m_OverrideClip = 0;
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
    ORVAN_DECLARE_OBJECT_CLASS(AnimatorOverrideController)
public:
    AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    stridel::ControllerConstant* GetControllerConstant(bool build) override;
    ClipSetBindings* GetClipSetBindings() override;
    const dynamic_array<int32_t>& GetAnimationClipIDs() override;
    core::string StringFromID(uint32_t id) const override;
    const dynamic_array<int32_t>& GetStateMachineBehaviours() override;
    const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() override;
    bool IsMultiThreadedStateMachine() override;
    const void* GetOverrideData() const override { return &m_Clips; }
    // The override clip ID per sorted original (0 where none): the clip links name only the override clips.
    dynamic_array<int32_t> CopyAnimationClipIDs() override;

    // Drops the caches and bindings, then builds the bindings of the effective clips when the base has a constant.
    void Rebuild();
    void Invalidate();

    // The base, or null when it does not resolve or its chain of bases leads back here (refused with an error).
    RuntimeAnimatorController* ResolveBase() const;
    int32_t GetControllerID() const { return m_Controller; }
    // Relinks this controller into the new base's users.
    void SetController(int32_t baseInstanceID);
    dynamic_array<AnimationClipOverride>& GetClips() { return m_Clips; }

private:
    const dynamic_array<int32_t>& SortedOriginals();

    int32_t m_Controller = 0;
    dynamic_array<AnimationClipOverride> m_Clips;
    ClipSetBindings* m_ClipSetBindings = nullptr;
    stridel::memory::HeapAllocator m_Heap;
    ControllerUserList m_BaseLink;
    dynamic_array<int32_t> m_SortedOriginals;
    dynamic_array<int32_t> m_EffectiveClips;
    mutable bool m_ReportedCycle = false;
};

// The override when it resolves to an object, else the original.
int32_t EffectiveOverrideClip(const AnimationClipOverride& entry);
int32_t OverrideClipID(const AnimationClipOverride& entry);
