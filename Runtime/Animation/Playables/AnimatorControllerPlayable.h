#pragma once
// Runs an animator controller inside a playable graph: owns the controller's run-time memory, builds below itself
// a layer mixer with one state-machine mixer per layer (each with a current and a next blend tree and a frozen
// pose), advances the state machines once per frame and keeps the layer weights in step with the memory.
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimatorOutputs.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/StateMachineEvaluation.h"
#include "Runtime/Animation/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"

class AnimationLayerMixerPlayable;
class AnimationStateMachineMixerPlayable;
class RuntimeAnimatorController;

// Which slot of a layer's state machine a state query reads.
enum AnimatorStateSlot : int32_t
{
    kCurrentStateSlot = 0,
    kNextStateSlot = 1,
    kExitStateSlot = 2,
    kInterruptedStateSlot = 3,
};

inline constexpr const char* kInvalidLayerIndexWarning = "Invalid Layer Index '%d'";
inline constexpr const char* kInvalidControllerWarning = "The Animator Controller (%s) you have used is not valid. Animations will not play";
inline constexpr const char* kAnimatorResetDuringAwakeError = "An animator Reset was caused during %s::Awake. This will lead to undefined behaviour";

class AnimatorControllerPlayable final : public AnimationPlayable,
                                         public IStateMachineBehaviourSender,
                                         public AnimatorControllerParameters,
                                         public stridel::StateMachineMessageSender
{
public:
    AnimatorControllerPlayable();

    ScriptingClassPtr GetScriptingClass() const override { return ManagedClassOr(&AnimationScriptingClasses::animatorControllerPlayable); }
    void SetAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetAnimatorController() const { return m_Controller; }
    void RebuildController();
    void UpdateStateMachines(float deltaTime);
    void SyncLayerWeights();
    void RefreshStateClips();
    void EndControllerFrame();
    // Recorder playback: one compact block, and a saved memory put back.
    void CompactControllerMemory(RuntimeBaseAllocator& alloc);
    bool RestoreControllerMemory(const stridel::ControllerMemory& saved, RuntimeBaseAllocator& alloc);
    // The next PrepareFrame advances even while a restored state is held.
    void ForceNextUpdate() { m_ForceUpdate = true; }
    // Playback is over: frames advance the state machines again from the restored state.
    void ClearStateRestored()
    {
        if (m_Memory.memory != nullptr)
            m_Memory.memory->m_StateRestored = false;
    }

    bool IsValid() const { return m_Memory.memory != nullptr; }
    bool CheckLayerIndex(int32_t layer) const;
    int32_t GetLayerCount() const;
    bool IsLayerInTransition(int32_t layer) const;
    const stridel::StateMachineConstant* GetLayerStateMachine(int32_t layer) const;
    stridel::StateMachineMemory* GetLayerStateMachineMemory(int32_t layer) const;
    bool GetLayerStateInfo(int32_t layer, int32_t which, AnimationPlayableStateInfo& out) const;
    const stridel::ControllerMemory* GetControllerMemory() const { return m_Memory.memory; }
    uint32_t GetCompactSize() const { return m_Memory.compactSize; }
    stridel::LayerRequestTable* GetLayerRequestTable() const { return m_Memory.requests; }
    AnimationLayerMixerPlayable* GetLayerMixer() const { return m_LayerMixer; }
    AnimationStateMachineMixerPlayable* GetStateMachineMixer(uint32_t stateMachine, uint32_t motionSet) const;

    bool CreateStateMachineBehaviours();
    void DestroyStateMachineBehaviours();

    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetBool(uint32_t id, bool& value) const;
    // Scripts set the same bool over and over: its slot is kept while the memory and the parameter map stay, so the
    // repeated set is one compare and one store.
    int32_t SetBool(uint32_t id, bool value) override
    {
        if (id == m_LastBoolID && m_LastBoolSlot != nullptr)
        {
            *m_LastBoolSlot = value ? 1 : 0;
            return kAnimatorParameterSet;
        }
        return SetBoolLookedUp(id, value);
    }
    int32_t ResetTrigger(uint32_t id) override;
    int32_t SetTrigger(uint32_t id) override;
    AnimatorControllerPlayable* AsControllerPlayable() override { return this; }

    // The behaviour sender.
    bool IsSenderValid() const override { return IsValid(); }
    bool HasStateMachineBehaviours() const override { return !m_BehaviourIDs.empty(); }
    const dynamic_array<int32_t>& GetStateMachineBehaviourIDs() const override { return m_BehaviourIDs; }
    const StateMachineBehaviourVectorDescription& GetBehaviourVectorDescription() const override;

    // The state machines' message sender.
    bool EvaluationMustStop() const override { return !IsValid(); }
    bool AcceptsStateMachineMessages() const override { return HasStateMachineBehaviours(); }
    void SendStateMachineMessage(uint32_t fullPathID, bool entry, uint32_t layerIndex, uint32_t message) override;

    // Behaviour messages are sent from inside the evaluation, so a controller with behaviours stays on the main thread.
    bool CanEvaluateInJob() const override { return m_MultiThreaded && m_BehaviourIDs.empty(); }
    void PrepareFrame(TraversalFrame& frame) override;
    void BeforeDestroy() override;
    void ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override;
    void ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override;
    void CollectAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    void CapturePose(const AnimationEvalConstant& constant, const stridel::AnimationEvalOutput* output) override;
    void CollectClipEvents(dynamic_array<ClipPlayableEventRecord>& records, float weight) override;
    void CollectControllerPlayables(dynamic_array<AnimatorControllerParameters*>& list) override { list.push_back(this); }
    // The listener is a ControllerUserList: the controller's users take it in.
    void AddObjectUsers(void* listener) override;
    void AllocateBindings(const AnimationEvalConstant& constant) override;
    void DeallocateBindings() override;

    const StateMachineBehaviourMessenger& GetMessenger() const { return m_Messenger; }
    // The frame's messages under mask (enter, exit and update 7; move 8; IK 16) to the behaviours of every layer
    // (layer -1) or of one; true when a behaviour method ran without a managed exception.
    bool SendBehaviourMessages(Animator& animator, uint32_t mask, int32_t layer);

private:
    struct Memory
    {
        const stridel::ControllerConstant* constant = nullptr;
        stridel::LayerRequestTable* requests = nullptr;
        stridel::ControllerMemory* memory = nullptr;
        stridel::ControllerWorkspace* workspace = nullptr;
        uint32_t compactSize = 0;
    };

    void InitControllerData();
    void BuildControllerGraph();
    void DestroyControllerGraph();
    void ReleaseControllerData();
    void FreeMemoryBlock();
    void GatherClips();
    stridel::StateMachineInput MakeStateMachineInput(uint32_t stateMachine, float deltaTime, float speed, stridel::StateMachineWorkspace& workspace);
    // The parameter's value in its group, or a status.
    int32_t FindParameter(uint32_t id, uint32_t typeA, uint32_t typeB, void*& slot) const;
    // As FindParameter, and 16 for a parameter a curve drives: setters leave it alone.
    int32_t FindSettableParameter(uint32_t id, uint32_t typeA, uint32_t typeB, void*& slot) const;
    int32_t SetBoolLookedUp(uint32_t id, bool value);
    // The memory moved or the parameter map changed: the kept slots are stale.
    void ForgetParameterSlots()
    {
        m_LastParameterSlot = nullptr;
        m_LastBoolSlot = nullptr;
    }
    // Curves drive these parameters: copied from the Animator's evaluated floats into the controller's values.
    void CopyAnimatedParametersBack(const stridel::ValueArray& evaluated);

    RuntimeAnimatorController* m_Controller = nullptr;
    Memory m_Memory;
    dynamic_array<int32_t> m_BehaviourIDs{kMemDynamicArray};
    StateMachineBehaviourMessenger m_Messenger;
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    // Per state machine, its motion sets' mixers; the state machines' outputs point into these arrays.
    std::vector<std::vector<void*>> m_StateMachineMixers;
    dynamic_array<AnimationClip*> m_Clips{kMemAnimation};
    dynamic_array<float> m_ClipLengths{kMemAnimation};
    stridel::BlendTreeClipTable m_ClipTable;
    // Per state machine the layers that use it: (layer, motion set), found once per controller.
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> m_StateMachineLayers;
    // The last parameter looked up: scripts set the same parameter over and over.
    mutable uint32_t m_LastParameterID = 0;
    mutable uint32_t m_LastParameterType = 0;
    mutable void* m_LastParameterSlot = nullptr;
    mutable int32_t m_LastParameterIndex = -1;
    // The last bool or trigger set that no curve drives.
    uint32_t m_LastBoolID = 0;
    uint8_t* m_LastBoolSlot = nullptr;
    // Per controller value, the float value of the Animator a curve drives it through (-1 none); empty when no
    // curve drives a parameter. The parameter values: the Animator's defaults with the parameters over them.
    dynamic_array<int32_t> m_ParameterMap{kMemAnimation};
    stridel::ValueArray* m_ParameterValues = nullptr;
    bool m_MultiThreaded = true;
    bool m_ForceUpdate = false;
};
