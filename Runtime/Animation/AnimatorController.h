#pragma once
// The asset an Animator plays: one compiled controller constant in its own chained allocator, the table that
// names the constant's identifiers, the clips the constant's indices refer to, the state-machine behaviours with
// where each state's ones are, and whether its state machine may run on the animation threads. After loading it
// merges the bindings of its clips once, in the same allocator; a changed or deleted clip tells its users.
#include <cstdint>
#include <map>

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

class AnimatorController : public RuntimeAnimatorController
{
    ORVAN_DECLARE_OBJECT_CLASS(AnimatorController)
public:
    static constexpr int kVersion = 5;
    static constexpr size_t kAllocatorBlockSize = 4096;

    AnimatorController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorController() override;

    static void InitializeClass();

    // Own cleanup (listeners hear 0, the constant, bindings and tables go), then the base's.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    stridel::ControllerConstant* GetControllerConstant(bool build) override;
    ClipSetBindings* GetClipSetBindings() override { return m_ClipSetBindings; }
    const dynamic_array<int32_t>& GetAnimationClipIDs() override;
    core::string StringFromID(uint32_t id) const override;
    const dynamic_array<int32_t>& GetStateMachineBehaviours() override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() override
    {
        return &m_StateMachineBehaviourVectorDescription;
    }
    bool IsMultiThreadedStateMachine() override { return m_MultiThreadedStateMachine; }
    dynamic_array<int32_t> CopyAnimationClipIDs() override;

    // Building a controller in memory (tools, tests): the constant lives in GetAllocator() and its size is the
    // block it takes there.
    stridel::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetControllerConstant(stridel::ControllerConstant* constant, uint32_t size);
    // The behaviour objects and which of them belong to which state (or state machine) of which layer.
    void SetStateMachineBehaviours(const dynamic_array<int32_t>& behaviours, const StateMachineBehaviourVectorDescription& description)
    {
        m_StateMachineBehaviours = behaviours;
        m_StateMachineBehaviourVectorDescription.ranges = description.ranges;
        m_StateMachineBehaviourVectorDescription.indices = description.indices;
    }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    void SetAnimationClipIDs(const dynamic_array<int32_t>& clips);
    void SetStringForID(uint32_t id, const char* text);
    const std::map<uint32_t, core::string>& GetStringTable() const { return m_TOS; }
    void SetMultiThreadedStateMachine(bool value) { m_MultiThreadedStateMachine = value; }

private:
    template<class TTransfer>
    void TransferTablesAfterConstant(TTransfer& transfer);
    void ForgetConstant();

    dynamic_array<int32_t> m_AnimationClips;
    stridel::memory::ChainedAllocator m_Allocator;
    stridel::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    ClipSetBindings* m_ClipSetBindings = nullptr;
    std::map<uint32_t, core::string> m_TOS;
    bool m_MultiThreadedStateMachine = true;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<int32_t> m_StateMachineBehaviours;
};
