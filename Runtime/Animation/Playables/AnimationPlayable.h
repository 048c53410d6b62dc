#pragma once
// The base of every animation node of a playable graph: the flags that say when a subtree must be prepared again,
// the operations the two evaluation passes and the Animator's binding walk call, and the rules for finding a
// node's animation inputs through nodes of other kinds. Preparation (AllocateBindings) and every graph edit run
// on the main thread outside the passes; a pass only reads its constant and writes outputs made beforehand.
#include <cstdint>

#include "Runtime/Animation/Playables/AnimationEvalRecords.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/AnimationScriptingClasses.h"
#include "Runtime/Playables/Playable.h"

class AnimationClip;
class AnimationPlayable;
class AnimatorControllerParameters;

// Animation nodes are of this kind; outputs that take them accept it.
inline constexpr uint32_t kAnimationPlayableKind = 0;

// What a state machine copies into the clip nodes of a state, and what their event records carry.
struct AnimationPlayableStateInfo
{
    uint32_t nameID = 0;
    uint32_t pathID = 0;
    uint32_t fullPathID = 0;
    float normalizedTime = 0.0f;
    float duration = 0.0f;
    float speed = 0.0f;
    float speedModifier = 0.0f;
    uint32_t tagID = 0;
    bool loop = false;
};

// One clip's contribution to the frame's animation events, fields in their stored order.
struct ClipPlayableEventRecord
{
    AnimationClip* clip = nullptr;
    float time = 0.0f;
    float previousTime = 0.0f;
    uint32_t nameID = 0;
    uint32_t pathID = 0;
    uint32_t fullPathID = 0;
    float normalizedTime = 0.0f;
    float duration = 0.0f;
    float stateSpeed = 0.0f;
    float speedModifier = 0.0f;
    uint32_t tagID = 0;
    int32_t loop = 0;
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
    float speed = 0.0f;
    bool fireEvents = true;
};

class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();

    // Calls AllocateBindings.
    void Bind(const AnimationEvalConstant& constant) { AllocateBindings(constant); }
    virtual void ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output);
    virtual void ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output);
    virtual void CollectAnimationClips(dynamic_array<AnimationClip*>& clips);
    virtual void CapturePose(const AnimationEvalConstant& constant, const stridel::AnimationEvalOutput* output);
    virtual void CollectClipEvents(dynamic_array<ClipPlayableEventRecord>& records, float weight);
    virtual void CollectControllerPlayables(dynamic_array<AnimatorControllerParameters*>& list);
    virtual void CollectClipPlayables(dynamic_array<AnimationPlayable*>& list);
    // Controllers below link themselves to the listener's user list.
    virtual void AddObjectUsers(void* listener);
    virtual void AllocateBindings(const AnimationEvalConstant& constant);
    virtual void DeallocateBindings();
    bool NeedsRebind() const;
    virtual void SetEventWeight(float) {}

    void PrepareFrame(TraversalFrame&) override {}
    void BeforeDestroy() override;
    bool SetInputConnection(Playable* source, int32_t input, int32_t sourcePort) override;
    void* GetKindInterface() override { return &m_Allocator; }
    // Its own managed type, and the base node's.
    bool IsOfScriptingClass(ScriptingClassPtr klass) const override;

    bool GetTopologyChanged() const { return m_TopologyChanged; }
    void ClearTopologyChanged() { m_TopologyChanged = false; }
    bool GetNeedsCapturePass() const { return m_NeedsCapturePass; }
    void SetNeedsCapturePass(bool on) { m_NeedsCapturePass = on; }
    bool GetBindingsDirty() const { return m_BindingsDirty; }
    void SetBindingsDirty(bool on) { m_BindingsDirty = on; }
    bool GetRebindSubtree() const { return m_RebindSubtree; }
    void SetRebindSubtree(bool on) { m_RebindSubtree = on; }
    bool GetBindingsAllocated() const { return m_BindingsAllocated; }
    stridel::memory::HeapAllocator& GetAllocator() { return m_Allocator; }

protected:
    // The node type's managed class from the animation module, else the base answer.
    ScriptingClassPtr ManagedClassOr(ScriptingClassPtr AnimationScriptingClasses::*entry) const;
    void MarkAllocated()
    {
        m_BindingsAllocated = true;
        m_BindingsDirty = false;
    }
    void MarkDeallocated() { m_BindingsAllocated = false; }

private:
    stridel::memory::HeapAllocator m_Allocator;
    bool m_TopologyChanged = false;
    bool m_NeedsCapturePass = false;
    bool m_BindingsDirty = false;
    bool m_RebindSubtree = false;
    bool m_BindingsAllocated = false;
};

// The managed class of an animation node or output type, null while no scripting runtime is up or the
// animation module lacks it.
ScriptingClassPtr FindAnimationManagedClass(ScriptingClassPtr AnimationScriptingClasses::*entry);

// The animation node at a node's port, looking through nodes of other kinds at the connection's source port: the
// node itself when it is an animation node; none when the chain ends (or loops) without one.
AnimationPlayable* ResolveAnimationPlayable(Playable* node, int32_t port);
// The same search for the node feeding input index; none when the index is outside the inputs or the input is
// empty. Inline for the common input, an animation node itself: every pass resolves each input of every mixer.
inline AnimationPlayable* ResolveAnimationInput(const Playable& node, int32_t index)
{
    if (index < 0 || index >= node.GetInputCount())
        return nullptr;
    const PlayableInput& input = node.GetInput(index);
    if (input.source == nullptr)
        return nullptr;
    if (input.source->GetKind() == kAnimationPlayableKind)
        return static_cast<AnimationPlayable*>(input.source);
    return ResolveAnimationPlayable(input.source, input.sourcePort);
}
// Walks up single outputs through animation nodes; none when a node on the way has more than one output.
AnimationPlayable* FindOutputRoot(AnimationPlayable& node);
void MarkBindingsDirty(AnimationPlayable& node);
// Connects as the graph does, then clears the topology flags of both ends: graphs the engine builds itself cause no rebind.
bool ConnectInternal(Playable* child, Playable* parent, int32_t childOutputPort, int32_t parentInputPort);
// Clears the topology flags of both ends when they are animation nodes.
void ClearConnectionTopology(Playable* a, Playable* b);

// Main thread, outside the passes: every node of the subtree that is dirty or not prepared is prepared again for
// the constant (all of them when forced), and every visited node's rebind flag is cleared.
void PrepareAnimationSubtree(AnimationPlayable& root, const AnimationEvalConstant& constant, bool force);
// Whether the subtree of the output's resolved source must be prepared before the next pass.
bool SubtreeNeedsPreparation(const AnimationPlayable& root);

// Creates an animation node of type T in the graph, under the director's label.
template<class T, class... Args>
T* CreateAnimationPlayable(PlayableGraph& graph, Args&&... args)
{
    return CreatePlayableOfKind<T>(graph, nullptr, std::forward<Args>(args)...);
}
