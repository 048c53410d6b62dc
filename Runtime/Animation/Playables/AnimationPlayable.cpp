/*
 * Supplies the default behaviour of animation nodes: evaluation and collection calls are passed
 * down to each input that resolves to an animation node, looking through nodes of other kinds. It
 * also tracks when bindings must be rebuilt. A dirty node flags itself and the root found by
 * following its outputs, the root is asked whether preparation is due, and PrepareAnimationSubtree
 * then walks down and rebuilds the nodes that need it. Separately, a changed connection sets a
 * topology flag that NeedsRebind searches for and CapturePose clears. The rest creates the mask
 * buffers for a pass and fills the masks.
 */
#include "Runtime/Animation/Playables/AnimationPlayable.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

AnimationPlayable::AnimationPlayable() : Playable(kAnimationPlayableKind, nullptr, nullptr), m_Allocator(kMemAnimation) {}

ScriptingClassPtr FindAnimationManagedClass(ScriptingClassPtr AnimationScriptingClasses::*entry)
{
    // The module's table is looked up only once the scripting runtime has its classes.
    if (GetCoreScriptingClassesIfBuilt() == nullptr)
        return nullptr;
    return GetAnimationScriptingClasses().*entry;
}

// Falls back to the base playable's class while the scripting classes are not built or the table
// entry is null, so callers need no check of their own for that.
ScriptingClassPtr AnimationPlayable::ManagedClassOr(ScriptingClassPtr AnimationScriptingClasses::*entry) const
{
    const ScriptingClassPtr own = FindAnimationManagedClass(entry);
    return own != nullptr ? own : Playable::GetScriptingClass();
}

// Accepts the node's own class and the general playable class, but no class in between.
bool AnimationPlayable::IsOfScriptingClass(ScriptingClassPtr klass) const
{
    return klass == GetScriptingClass() || klass == Playable::GetScriptingClass();
}

namespace animplay_detail
{
// The node at port of node, or null; a node of another kind is looked through at the connection's source port.
// A chain of such nodes that comes back on itself ends the search (two walkers, one twice as fast, meet on a loop).
AnimationPlayable* WalkToAnimationNode(Playable* node, int32_t port)
{
    // Moves one connection towards the source. It stays put on null or on an animation node, so
    // the second fast step cannot run past a node that the first one found.
    auto step = [](Playable*& at, int32_t& p) {
        if (at == nullptr || at->GetKind() == kAnimationPlayableKind)
            return;
        // A negative port is read as input 0. A port beyond the inputs ends the walk with null.
        const int32_t index = p < 0 ? 0 : p;
        if (index >= at->GetInputCount())
        {
            at = nullptr;
            return;
        }
        const PlayableInput& input = at->GetInput(index);
        at = input.source;
        p = input.sourcePort;
    };
    Playable* slow = node;
    int32_t slowPort = port;
    Playable* fast = node;
    int32_t fastPort = port;
    while (fast != nullptr && fast->GetKind() != kAnimationPlayableKind)
    {
        step(fast, fastPort);
        step(fast, fastPort);
        step(slow, slowPort);
        // Ports are compared too, because a chain may pass through the same node twice by
        // different ports without being a loop. For a chain X, Y, animation node, the fast walker
        // arrives in the first round and the loop ends normally.
        if (fast != nullptr && fast == slow && fast->GetKind() != kAnimationPlayableKind && fastPort == slowPort)
            return nullptr;
    }
    return static_cast<AnimationPlayable*>(fast);
}
}

AnimationPlayable* ResolveAnimationPlayable(Playable* node, int32_t port)
{
    return animplay_detail::WalkToAnimationNode(node, port);
}

// Climbs the outputs to the topmost animation node. Because it only moves on to animation nodes,
// the node at hand can be cast when the next target is of another kind. Returns null when a node
// on the way feeds more than one target, since no single root exists then.
AnimationPlayable* FindOutputRoot(AnimationPlayable& node)
{
    Playable* at = &node;
    // Cycles are refused when connecting, but a bounded walk costs nothing.
    for (int32_t guard = 0; guard < 1 << 20; ++guard)
    {
        // Only outputs with a target count: three output ports of which one is connected still
        // give one way up.
        int32_t connected = 0;
        Playable* next = nullptr;
        for (int32_t i = 0; i < at->GetOutputCount(); ++i)
            if (Playable* target = at->GetOutputTarget(i))
            {
                ++connected;
                next = target;
            }
        if (connected > 1)
            return nullptr;
        if (connected == 0)
            return at->GetKind() == kAnimationPlayableKind ? static_cast<AnimationPlayable*>(at) : nullptr;
        if (next->GetKind() != kAnimationPlayableKind)
            return static_cast<AnimationPlayable*>(at);
        at = next;
    }
    return nullptr;
}

// The root gets a separate subtree flag because SubtreeNeedsPreparation looks at the root alone
// and would miss a dirty node deeper down. The root's own bindings are not marked, so they are
// kept.
void MarkBindingsDirty(AnimationPlayable& node)
{
    node.SetBindingsDirty(true);
    AnimationPlayable* root = FindOutputRoot(node);
    if (root != nullptr && root != &node)
        root->SetRebindSubtree(true);
}

void ClearConnectionTopology(Playable* a, Playable* b)
{
    for (Playable* node : {a, b})
        if (node != nullptr && node->GetKind() == kAnimationPlayableKind)
            static_cast<AnimationPlayable*>(node)->ClearTopologyChanged();
}

// Connecting sets the topology flag through SetInputConnection. Clearing it straight afterwards
// keeps NeedsRebind from reporting a connection made this way, but it also drops a flag that
// either node already carried.
bool ConnectInternal(Playable* child, Playable* parent, int32_t childOutputPort, int32_t parentInputPort)
{
    const bool connected = ConnectPlayables(child, parent, childOutputPort, parentInputPort);
    ClearConnectionTopology(child, parent);
    return connected;
}

// Every input is handed the same output in input order and weights are not consulted, so a later
// input can write over an earlier one. Nodes that blend must override this.
void AnimationPlayable::ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = ResolveAnimationInput(*this, i))
            child->ProcessRootMotion(constant, input, output);
}

void AnimationPlayable::ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = ResolveAnimationInput(*this, i))
            child->ProcessAnimation(constant, input, output);
}

void AnimationPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = ResolveAnimationInput(*this, i))
            child->CollectAnimationClips(clips);
}

void AnimationPlayable::CapturePose(const AnimationEvalConstant& constant, const stridel::AnimationEvalOutput* output)
{
    // Capturing a pose acknowledges the connection changes made so far; NeedsRebind reports this
    // node again only after another change.
    m_TopologyChanged = false;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = ResolveAnimationInput(*this, i))
            child->CapturePose(constant, output);
}

// Weights multiply on the way down: a caller weight of 0.5 and an input weight of 0.4 reach the
// child as 0.2. Inputs of weight 0 are still visited.
void AnimationPlayable::CollectClipEvents(dynamic_array<ClipPlayableEventRecord>& records, float weight)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = ResolveAnimationInput(*this, i))
            child->CollectClipEvents(records, weight * GetInputWeight(i));
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerParameters*>& list)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = ResolveAnimationInput(*this, i))
            child->CollectControllerPlayables(list);
}

void AnimationPlayable::CollectClipPlayables(dynamic_array<AnimationPlayable*>& list)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = ResolveAnimationInput(*this, i))
            child->CollectClipPlayables(list);
}

void AnimationPlayable::AddObjectUsers(void* listener)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = ResolveAnimationInput(*this, i))
            child->AddObjectUsers(listener);
}

void AnimationPlayable::AllocateBindings(const AnimationEvalConstant&)
{
    MarkAllocated();
}

void AnimationPlayable::DeallocateBindings()
{
    MarkDeallocated();
}

// Stops at the first changed node found. It looks at topology flags only, not at the dirty flag
// set by MarkBindingsDirty.
bool AnimationPlayable::NeedsRebind() const
{
    if (m_TopologyChanged)
        return true;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = ResolveAnimationInput(*this, i); child != nullptr && child->NeedsRebind())
            return true;
    return false;
}

void AnimationPlayable::BeforeDestroy()
{
    // Virtual, and called here rather than from a destructor, so a derived class's override still
    // runs and can free its blocks while the node is whole.
    DeallocateBindings();
    Playable::BeforeDestroy();
}

bool AnimationPlayable::SetInputConnection(Playable* source, int32_t input, int32_t sourcePort)
{
    const bool connected = Playable::SetInputConnection(source, input, sourcePort);
    // Set even when the connection was refused.
    m_TopologyChanged = true;
    return connected;
}

namespace animplay_detail
{
void PrepareNode(AnimationPlayable& node, const AnimationEvalConstant& constant, bool force, int32_t depth)
{
    // Connections cannot loop; the depth bound keeps a broken graph from exhausting the stack.
    if (depth > 4096)
        return;
    // Decided node by node: without force, a clean parent keeps its bindings while a dirty child
    // below it is rebuilt. The release comes first because AllocateBindings may return at once on
    // a node that is still allocated.
    if (force || node.GetBindingsDirty() || !node.GetBindingsAllocated())
    {
        node.DeallocateBindings();
        node.AllocateBindings(constant);
    }
    // Cleared even if this node was not rebuilt, since the walk below now deals with the dirty
    // nodes that the flag announced.
    node.SetRebindSubtree(false);
    for (int32_t i = 0; i < node.GetInputCount(); ++i)
        if (AnimationPlayable* child = ResolveAnimationInput(node, i))
            PrepareNode(*child, constant, force, depth + 1);
}
}

void PrepareAnimationSubtree(AnimationPlayable& root, const AnimationEvalConstant& constant, bool force)
{
    animplay_detail::PrepareNode(root, constant, force, 0);
}

bool SubtreeNeedsPreparation(const AnimationPlayable& root)
{
    return root.GetBindingsDirty() || root.GetRebindSubtree() || !root.GetBindingsAllocated();
}

// Gives all three buffers or none. Existing buffers are released first, so the struct must be
// empty or hold blocks from the same allocator.
bool CreateEvalInputBuffers(const stridel::ValueArrayConstant* constant, AnimationEvalInputBuffers& buffers, RuntimeBaseAllocator& alloc)
{
    DestroyEvalInputBuffers(buffers, alloc);
    buffers.mask = stridel::CreateValueArrayMask(constant, alloc);
    buffers.rootMotionMask = stridel::CreateValueArrayMask(constant, alloc);
    void* body = alloc.Allocate(sizeof(stridel::HumanPoseMask), alignof(stridel::HumanPoseMask));
    buffers.bodyMask = body != nullptr ? new (body) stridel::HumanPoseMask(stridel::HumanPoseFullMask()) : nullptr;
    if (buffers.mask == nullptr || buffers.rootMotionMask == nullptr || buffers.bodyMask == nullptr)
    {
        // Whichever allocations succeeded are released and the struct is emptied, so a failed call
        // leaves nothing for the caller to free.
        DestroyEvalInputBuffers(buffers, alloc);
        return false;
    }
    return true;
}

void DestroyEvalInputBuffers(AnimationEvalInputBuffers& buffers, RuntimeBaseAllocator& alloc)
{
    stridel::DestroyValueArrayMask(buffers.mask, alloc);
    stridel::DestroyValueArrayMask(buffers.rootMotionMask, alloc);
    alloc.Deallocate(buffers.bodyMask);
    // Emptying the struct prevents a later create or destroy call from releasing the same blocks
    // again.
    buffers = {};
}

// The two passes get opposite masks. The root motion pass selects just the root transform and the
// gravity weight; the other pass selects everything except those. The result is true only for a
// root motion pass with a valid gravity weight index, which means a float is selected in it.
bool FillPassMask(const AnimationEvalConstant& constant, bool rootMotionPass, stridel::ValueArrayMask& mask)
{
    stridel::SetValueArrayMask(&mask, !rootMotionPass);
    // Has to follow the fill above, which would otherwise overwrite the root entries.
    stridel::SetTransformMask(constant.rootPositionIndex, constant.rootRotationIndex, constant.rootScaleIndex, &mask, rootMotionPass);
    const int32_t g = constant.gravityWeightIndex;
    // The negative test comes first because a cast to unsigned turns -1 into a huge index. Without
    // a usable index the mask is left as filled so far.
    if (g < 0 || static_cast<uint32_t>(g) >= mask.m_FloatCount)
        return false;
    mask.m_FloatValues[g] = rootMotionPass ? 1 : 0;
    return rootMotionPass;
}

