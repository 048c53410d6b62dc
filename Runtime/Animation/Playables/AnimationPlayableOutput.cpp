/*
 * Ties an animation output to its Animator and evaluates the nodes behind it. The setters for
 * target, source and port share one order: leave the target's list, apply the change, resolve the
 * source again, rejoin. The batch callbacks hand their whole array of outputs to the one installed
 * passes object. For each output, PrepareOutputSubtree has to run before EvaluateOutputPass, which
 * trusts the cached source and gives up when that node has no bindings.
 */
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Playables/PlayableGraph.h"

namespace animplay_detail
{
// Not owned: nothing here deletes it. The release store and acquire loads pair up, so a thread
// that sees the pointer also sees what was written to the object before it was installed.
std::atomic<AnimatorBatchPasses*> gInstalledBatchPasses{nullptr};
std::atomic<bool> gReportedNoBatchPasses{false};

AnimatorBatchPasses* BatchPassesOrReport()
{
    AnimatorBatchPasses* passes = gInstalledBatchPasses.load(std::memory_order_acquire);
    // exchange returns the old value, so only the caller that turns false into true warns, even
    // when callbacks overlap. The flag is never reset, so removing the passes later brings no
    // second warning.
    if (passes == nullptr && !gReportedNoBatchPasses.exchange(true))
        WarningString("Animator evaluation is not available: the animation outputs' batch passes are not run");
    return passes;
}
}

void SetAnimatorBatchPasses(AnimatorBatchPasses* passes)
{
    animplay_detail::gInstalledBatchPasses.store(passes, std::memory_order_release);
}

AnimatorBatchPasses* GetAnimatorBatchPasses()
{
    return animplay_detail::gInstalledBatchPasses.load(std::memory_order_acquire);
}

// Only animation outputs register these callbacks, so every output handed over is one.
void AnimatorFirstBatchPassCallback(PlayableOutput* const* outputs, int32_t count)
{
    // The cast reinterprets the array without adjusting its pointers, so it relies on
    // PlayableOutput sitting at the start of AnimationPlayableOutput. Keep it the first base,
    // ahead of AnimatorBoundOutput.
    if (AnimatorBatchPasses* passes = animplay_detail::BatchPassesOrReport())
        passes->RunFirstBatchPass(reinterpret_cast<AnimationPlayableOutput* const*>(outputs), count);
}

void AnimatorSecondBatchPassCallback(PlayableOutput* const* outputs, int32_t count)
{
    if (AnimatorBatchPasses* passes = animplay_detail::BatchPassesOrReport())
        passes->RunSecondBatchPass(reinterpret_cast<AnimationPlayableOutput* const*>(outputs), count);
}

AnimationPlayableOutput::AnimationPlayableOutput(int32_t nameHash, PlayableGraph* graph) : PlayableOutput(nameHash, graph) {}

AnimationPlayableOutput::~AnimationPlayableOutput()
{
    Unregister();
    m_Target = nullptr;
}

// Leaves the list but keeps m_Target, so a setter can rejoin the same target through
// RefreshOutputRegistration.
void AnimationPlayableOutput::Unregister()
{
    if (m_Target != nullptr)
        m_Target->RemoveBoundOutput(*this);
}

bool AnimationPlayableOutput::IsSourcedBy(const void* node) const
{
    const Playable* source = GetOutputSourcePlayable(*this);
    // The cast to void yields the address of the complete object, so node must be that address
    // too; a pointer to a second base inside the object would not match. The direct source is
    // compared, not the resolved animation node.
    return source != nullptr && dynamic_cast<const void*>(source) == node;
}

void AnimationPlayableOutput::ReleaseTarget()
{
    Unregister();
}

ScriptingClassPtr AnimationPlayableOutput::GetScriptingClass() const
{
    // Without a managed class the base output's class stands in, and both comparisons in
    // IsOfScriptingClass then test the same class.
    const ScriptingClassPtr own = FindAnimationManagedClass(&AnimationScriptingClasses::animationPlayableOutput);
    return own != nullptr ? own : PlayableOutput::GetScriptingClass();
}

bool AnimationPlayableOutput::IsOfScriptingClass(ScriptingClassPtr klass) const
{
    return klass == GetScriptingClass() || klass == PlayableOutput::GetScriptingClass();
}

void AnimationPlayableOutput::ResolveOutputSource()
{
    Playable* source = GetOutputSourcePlayable(*this);
    // The search starts at the source port, so a new port can lead to a different animation node
    // even when the source stays the same.
    m_ResolvedSource = source != nullptr ? ResolveAnimationPlayable(source, GetSourcePort()) : nullptr;
}

void AnimationPlayableOutput::RefreshOutputRegistration()
{
    // CollectControllerPlayables reads m_ResolvedSource, so it is brought up to date before the
    // target receives the output.
    ResolveOutputSource();
    if (m_Target != nullptr)
        m_Target->AddBoundOutput(*this);
}

void AnimationPlayableOutput::SetOutputTarget(Animator* animator)
{
    // Has to come before the assignment, because Unregister finds the old list through m_Target. A
    // null animator leaves the output in no list, but its source is still resolved.
    Unregister();
    m_Target = animator;
    RefreshOutputRegistration();
}

void AnimationPlayableOutput::CollectPhaseCallbacks(dynamic_array<PlayableOutputPhaseRequest>& list)
{
    // Update mode 1 selects phases 0 and 1; other modes, and an output without a target, get 3 and
    // 4. Both requests use the same pair, so the two passes stay in one update.
    const bool fixed = m_Target != nullptr && m_Target->GetUpdateMode() == 1;
    list.push_back(PlayableOutputPhaseRequest{&AnimatorFirstBatchPassCallback, fixed ? kAnimationFixedFirstPassPhase : kAnimationFirstPassPhase});
    list.push_back(
        PlayableOutputPhaseRequest{&AnimatorSecondBatchPassCallback, fixed ? kAnimationFixedSecondPassPhase : kAnimationSecondPassPhase});
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* node)
{
    // The output rejoins even when the base class refuses the node, with whatever source it has
    // then.
    Unregister();
    const bool set = PlayableOutput::SetSourcePlayable(node);
    RefreshOutputRegistration();
    return set;
}

void AnimationPlayableOutput::OnTargetDestroyed(void* object)
{
    // SetOutputTarget calls RemoveBoundOutput on the old target, so the Animator must still be
    // usable here. The overload taking an Animator does not touch the target's list.
    if (object != nullptr && object == m_Target)
        SetOutputTarget(nullptr);
}

void AnimationPlayableOutput::OnTargetDestroyed(Animator& target)
{
    // The Animator has emptied its list already; only forget it.
    if (&target == m_Target)
    {
        m_Target = nullptr;
        ResolveOutputSource();
    }
}

void AnimationPlayableOutput::SetSourcePort(int32_t port)
{
    Unregister();
    PlayableOutput::SetSourcePort(port);
    RefreshOutputRegistration();
}

void AnimationPlayableOutput::OnTopologyChanged()
{
    // The cached node may belong to the old connections, so it is replaced before the Animator is
    // told and asks for the controllers.
    ResolveOutputSource();
    // The Animator gathers the controllers below anew; it binds again only when the subtree asks for it (the
    // engine's own connections, such as a controller's transitions, do not).
    if (m_Target != nullptr)
        m_Target->OutputTopologyChanged(*this);
}

void AnimationPlayableOutput::CollectControllerPlayables(dynamic_array<AnimatorControllerParameters*>& into)
{
    if (m_ResolvedSource != nullptr)
        m_ResolvedSource->CollectControllerPlayables(into);
}

AnimationPlayableOutput* CreateAnimationPlayableOutput(PlayableGraph& graph, const char* name, Animator* target)
{
    // The output gets only this hash of the name's bytes, without the terminator. The name must
    // not be null, since strlen reads it.
    const uint32_t hash = CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
    // When allocation fails the graph has not been touched yet, so null can be returned without
    // any undoing.
    void* memory = ORVAN_MALLOC_ALIGNED(kMemDirector, sizeof(AnimationPlayableOutput), 16);
    if (memory == nullptr)
        return nullptr;
    auto* output = new (memory) AnimationPlayableOutput(static_cast<int32_t>(hash), &graph);
    AddOutputToGraph(graph, *output);
    output->SetOutputTarget(target);
    return output;
}

void PrepareOutputSubtree(AnimationPlayableOutput& output, const AnimationEvalConstant& constant)
{
    // Resolving again refreshes the pointer that EvaluateOutputPass will use. Preparation is not
    // forced, so nodes already prepared and not dirty keep their bindings.
    output.ResolveOutputSource();
    AnimationPlayable* source = output.GetResolvedSource();
    if (source != nullptr && SubtreeNeedsPreparation(*source))
        PrepareAnimationSubtree(*source, constant, false);
}

namespace animplay_detail
{
// With requested 1,1,0 and written 1,0,0 only the second value is filled and flagged: the first
// keeps its result and the third was not asked for. The count comes from the output's values, so
// the defaults and both masks need at least as many entries.
template<class T>
void CompleteGroup(uint32_t count, const T* defaults, const uint8_t* requested, T* values, uint8_t* written)
{
    for (uint32_t i = 0; i < count; ++i)
        if (requested[i] != 0 && written[i] == 0)
        {
            values[i] = defaults[i];
            written[i] = 1;
        }
}
}

void CompleteWithDefaults(const stridel::ValueArray& defaults, const stridel::ValueArrayMask& requested, stridel::AnimationEvalOutput& output)
{
    using animplay_detail::CompleteGroup;
    stridel::ValueArray& values = *output.m_Values;
    stridel::ValueArrayMask& written = *output.m_ValueMask;
    CompleteGroup(values.m_PositionCount, defaults.m_PositionValues.Get(), requested.m_PositionValues.Get(), values.m_PositionValues.Get(),
        written.m_PositionValues.Get());
    CompleteGroup(values.m_QuaternionCount, defaults.m_QuaternionValues.Get(), requested.m_QuaternionValues.Get(),
        values.m_QuaternionValues.Get(), written.m_QuaternionValues.Get());
    CompleteGroup(values.m_ScaleCount, defaults.m_ScaleValues.Get(), requested.m_ScaleValues.Get(), values.m_ScaleValues.Get(),
        written.m_ScaleValues.Get());
    CompleteGroup(values.m_FloatCount, defaults.m_FloatValues.Get(), requested.m_FloatValues.Get(), values.m_FloatValues.Get(),
        written.m_FloatValues.Get());
    CompleteGroup(values.m_IntCount, defaults.m_IntValues.Get(), requested.m_IntValues.Get(), values.m_IntValues.Get(),
        written.m_IntValues.Get());
}

bool EvaluateOutputPass(AnimationPlayableOutput& output, const AnimationEvalConstant& constant, const AnimationEvalInput& input,
    AnimationEvalOutputRef& destination, bool rootMotionPass)
{
    stridel::AnimationEvalOutput& record = *destination.output;
    // Cleared before the source is checked, so a false return leaves no value flagged as written,
    // whatever the buffer still holds from before.
    stridel::ClearValueArrayMask(record.m_ValueMask);
    AnimationPlayable* source = output.GetResolvedSource();
    if (source == nullptr || !source->GetBindingsAllocated())
        return false;
    if (rootMotionPass)
    {
        // One capture per request: the flag is dropped after the walk. Only the root-motion pass
        // looks at it, so a request made between the two passes waits for the next root-motion
        // pass.
        if (source->GetNeedsCapturePass())
        {
            source->CapturePose(constant, nullptr);
            source->SetNeedsCapturePass(false);
        }
        stridel::ResetAnimationEvalOutputRootMotion(record);
        source->ProcessRootMotion(constant, input, destination);
    }
    else
    {
        // A human pose comes only from this pass's nodes.
        if (constant.isHuman)
            stridel::ResetAnimationEvalOutputHumanPose(record);
        record.hasHumanPose = false;
        source->ProcessAnimation(constant, input, destination);
    }
    // Unwritten values take the input's fallback (what earlier outputs gave) or the constant's defaults.
    const stridel::ValueArray* defaults = GetPassDefaults(constant, input);
    // Without a mask nothing counts as requested, so unwritten values stay unflagged and the pass
    // still succeeds.
    if (defaults != nullptr && input.mask != nullptr)
        CompleteWithDefaults(*defaults, *input.mask, record);
    return true;
}
