/*
 * Implements a graph node with its connections, its local time and an optional managed behaviour,
 * along with the functions that link nodes. A link is stored twice, as an output of the source and
 * an input of the target; the member functions edit one half, and ConnectPlayables and
 * DisconnectPlayableInput keep both in step. Connection edits raise a change flag on the node and
 * its graph. Connection records come from the manager's pools and are replaced when they grow, so
 * m_Connections must not be cached across an edit.
 */
#include "Runtime/Playables/Playable.h"

#include <cmath>
#include <new>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Playables/BehaviourCallbacks.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Runtime/Playables/PlayableGraph.h"

// A node starts with one empty output port. A given behaviour object wins over the class, which is
// instantiated only when no object was passed; with neither, the node has no behaviour. The strong
// handle keeps the object alive for as long as the node holds it.
Playable::Playable(uint32_t kind, ScriptingClassPtr behaviourClass, ScriptingObjectRef behaviourObject)
    : ListNode<Playable>(this), m_Connections(GetDirectorManager().connectionPools.Take(0)), m_Kind(kind)
{
    m_Connections->outputs.push_back(nullptr);
    if (behaviourObject == nullptr && behaviourClass != nullptr)
        behaviourObject = NewScriptingObject(behaviourClass);
    if (behaviourObject != nullptr)
    {
        AcquireStrongGCHandle(m_Behaviour, behaviourObject);
        GetCallbacksIndex(*this);
    }
}

Playable::~Playable()
{
    // Asks for the manager only if it exists, so a node destroyed late does not bring a new one to
    // life.
    if (DirectorManager* director = GetDirectorManagerIfCreated())
    {
        director->connectionPools.Return(m_Connections);
        ReturnHandleNode(*director->nodeHandlePool, m_HandleNode);
    }
    // A handle of -1 means none is held, as for a node that never had a behaviour.
    if (m_Behaviour.handle != -1)
        ReleaseGCHandle(m_Behaviour);
}

// A node with managed callbacks has a non-zero index and keeps its graph on the main thread.
bool Playable::CanEvaluateInJob() const
{
    return m_CallbacksIndex == 0;
}

void Playable::MarkConnectionsChanged()
{
    m_Flags |= kPlayableConnectionsChanged;
    // A node can be edited before it belongs to a graph, hence the test.
    if (m_Graph != nullptr)
        m_Graph->flags |= kGraphTopologyChanged;
}

// New inputs get weight 0 and no source, and surplus ones are dropped from the end. A negative
// count changes nothing and returns false, with the exception filled in only if the caller passed
// a place for it. The change is flagged even when the count stays the same.
bool Playable::SetInputCount(int32_t n, ScriptingExceptionPtr* exception)
{
    if (n < 0)
    {
        if (exception != nullptr)
            *exception = CreateArgumentException("%s", kNegativeInputCountMessage);
        return false;
    }
    while (static_cast<int32_t>(m_Connections->inputs.size()) > n)
        m_Connections->inputs.pop_back();
    while (static_cast<int32_t>(m_Connections->inputs.size()) < n)
    {
        // Grow hands back the record to use from now on, so the member has to be reassigned before
        // the push.
        if (m_Connections->IsFullFor(m_Connections->inputs))
            m_Connections = GetDirectorManager().connectionPools.Grow(m_Connections);
        m_Connections->inputs.push_back(PlayableInput{0.0f, nullptr, 0});
    }
    MarkConnectionsChanged();
    return true;
}

bool Playable::SetOutputCount(int32_t n, ScriptingExceptionPtr* exception)
{
    if (n < 0)
    {
        if (exception != nullptr)
            *exception = CreateArgumentException("%s", kNegativeOutputCountMessage);
        return false;
    }
    while (static_cast<int32_t>(m_Connections->outputs.size()) > n)
        m_Connections->outputs.pop_back();
    while (static_cast<int32_t>(m_Connections->outputs.size()) < n)
    {
        if (m_Connections->IsFullFor(m_Connections->outputs))
            m_Connections = GetDirectorManager().connectionPools.Grow(m_Connections);
        m_Connections->outputs.push_back(nullptr);
    }
    MarkConnectionsChanged();
    return true;
}

void Playable::SetInputWeight(int32_t input, float weight)
{
    // Negative weights and unknown inputs are ignored without a message.
    if (weight < 0.0f || input < 0 || input >= GetInputCount())
        return;
    m_Connections->inputs[static_cast<size_t>(input)].weight = weight;
}

float Playable::GetInputWeight(int32_t input) const
{
    // SetInputWeight refuses negative weights, so -1 cannot be mistaken for one it stored.
    if (input < 0 || input >= GetInputCount())
        return -1.0f;
    return m_Connections->inputs[static_cast<size_t>(input)].weight;
}

void Playable::PrepareData(TraversalFrame& frame)
{
    if (!HasBehaviour())
        return;
    DeliverFrameCallback(*this, kCallbackPrepareData, MakeCallbackFrameData(*frame.info, *this, frame.deltaTime));
}

void Playable::PrepareFrame(TraversalFrame& frame)
{
    if (!HasBehaviour())
        return;
    // Fields are written before the callback is delivered, so the behaviour's frame code sees the
    // values for the node's current time.
    if (m_FieldEvaluator != nullptr && GetCallbacksIndex(*this) != 0)
        if (ScriptingObjectRef behaviour = GetBehaviour())
            m_FieldEvaluator->WriteFields(behaviour, static_cast<float>(GetTime()));
    DeliverFrameCallback(*this, kCallbackPrepareFrame, MakeCallbackFrameData(*frame.info, *this, frame.deltaTime));
}

void Playable::SetLeadTime(float t)
{
    if (t < 0.0f)
        WarningString(FormatString(kNegativeLeadTimeWarning, static_cast<double>(t)).c_str());
    // A negative lead time is stored as zero after the warning: -0.5 becomes 0.
    m_LeadTime = t > 0.0f ? t : 0.0f;
}

void Playable::SetTime(double t)
{
    // Only the first set since the last advance saves the previous time. From time 2, SetTime(5)
    // and then SetTime(7) leave 2 as previous and 7 as current.
    if ((m_Flags & kPlayableTimeSet) == 0)
        m_PreviousTime = m_Time;
    m_Time = t;
    m_Flags |= kPlayableTimeSet;
    // Each input decides by its own flag whether to pass the time further up.
    if ((m_Flags & kPlayablePropagateSetTime) == 0)
        return;
    for (const PlayableInput& input : m_Connections->inputs)
        if (input.source != nullptr)
            input.source->SetTime(t);
}

// Does nothing with the arguments but pass them on; the recursion ends at nodes without connected
// sources.
void Playable::ForwardToInputs(void* a, void* b)
{
    for (const PlayableInput& input : m_Connections->inputs)
        if (input.source != nullptr)
            input.source->ForwardToInputs(a, b);
}

void Playable::ProcessFrame(EvaluationInfo& info)
{
    if (!HasBehaviour())
        return;
    // Uses the evaluation's delta, whereas the prepare calls use the one carried by the traversal.
    DeliverProcessFrame(*this, MakeCallbackFrameData(info, *this, info.deltaTime), static_cast<ScriptingObjectRef>(info.playerData));
}

ScriptingClassPtr Playable::GetScriptingClass() const
{
    if (ScriptingObjectRef behaviour = GetBehaviour())
        return GetObjectClass(behaviour);
    // Without a behaviour the node reports the general playable class, or null while the core
    // classes are not built.
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    return core != nullptr ? core->playable : nullptr;
}

void Playable::BeforeDestroy()
{
    // A behaviour that saw the graph start gets its stop before the destroy callback. The flags
    // are then updated, so a second call does not deliver the stop again.
    if ((m_Flags & kPlayableGraphStartSeen) != 0 && (m_Flags & kPlayableGraphStopSeen) == 0)
        DeliverHandleCallback(*this, kCallbackOnGraphStop);
    m_Flags = (m_Flags | kPlayableGraphStopSeen) & ~kPlayableGraphStartSeen;
    DeliverHandleCallback(*this, kCallbackOnPlayableDestroy);
    if (m_FieldEvaluator != nullptr)
    {
        m_FieldEvaluator->Release();
        m_FieldEvaluator = nullptr;
    }
    // Released only after the last callback, which still needs the behaviour object.
    if (m_Behaviour.handle != -1)
    {
        ReleaseGCHandle(m_Behaviour);
        m_CallbacksIndex = 0;
        InvalidateHandleNode(m_HandleNode);
    }
}

// Moves the time by delta unless SetTime was called since the last advance; in that case the set
// time stands for this step. The looped and held flags describe one step only, so they are cleared
// first.
void Playable::AdvanceTime(double delta)
{
    m_Flags &= ~(kPlayableLooped | kPlayableHeld);
    if ((m_Flags & kPlayableTimeSet) == 0)
    {
        m_PreviousTime = m_Time;
        double t = m_Time + delta;
        const double d = m_Duration;
        switch (m_DurationMode)
        {
            case kDurationNone:
                // Stops at the duration: from 4.75 with a delta of 0.5 and a duration of 5, the
                // time becomes 5 and the node is marked done. The flag is not cleared here.
                m_Time = t < d ? t : d;
                if (std::fabs(m_Time - d) <= 1e-30)
                    m_Flags |= kPlayableDone;
                break;
            case kDurationLoop:
                // Wraps into the duration: 4.75 plus 0.5 with a duration of 5 gives 0.25. A
                // duration near zero yields 0, because fmod by zero is not a number.
                if (t >= d)
                    t = std::fabs(d) <= 1e-6 ? 0.0 : std::fmod(t, d);
                m_Time = t;
                // Equality counts as a loop, since a step of exactly one duration lands where it
                // began: 1 plus 5 with a duration of 5 is 1 again.
                if (m_Time <= m_PreviousTime)
                    m_Flags |= kPlayableLooped;
                break;
            case kDurationHold:
                m_Time = t > d ? d : t;
                // The exact comparison works because the clamp assigns the duration itself.
                if (m_Time == d)
                    m_Flags |= kPlayableHeld;
                break;
            default: m_Time = t; break;
        }
    }
    // Must read the time-set flag before the next line clears it.
    SetFlag(kPlayableAdvancedNormally, (m_Flags & kPlayableTimeSet) == 0);
    m_Flags &= ~kPlayableTimeSet;
}

// Sets the target's half of a link. An existing index keeps its weight, -1 appends a new input
// with weight 1, and other negative or too large indices return false with nothing changed. A
// source port of -1 is taken as port 0.
bool Playable::SetInputConnection(Playable* source, int32_t input, int32_t sourcePort)
{
    if (sourcePort == -1)
        sourcePort = 0;
    if (input >= 0)
    {
        if (input >= GetInputCount())
            return false;
        PlayableInput& entry = m_Connections->inputs[static_cast<size_t>(input)];
        entry.source = source;
        entry.sourcePort = sourcePort;
    }
    else if (input == -1)
    {
        if (m_Connections->IsFullFor(m_Connections->inputs))
            m_Connections = GetDirectorManager().connectionPools.Grow(m_Connections);
        m_Connections->inputs.push_back(PlayableInput{1.0f, source, sourcePort});
    }
    else
        return false;
    MarkConnectionsChanged();
    return true;
}

bool Playable::SetOutputConnection(Playable* target, int32_t port)
{
    if (port == -1)
        port = 0;
    if (port < 0 || port >= GetOutputCount())
    {
        ErrorString(kNonExistingPortError);
        return false;
    }
    // An occupied port is refused, since overwriting it would leave the old target still reading
    // from this node.
    if (m_Connections->outputs[static_cast<size_t>(port)] != nullptr)
    {
        ErrorString(FormatString(kOutputConnectedError, port).c_str());
        return false;
    }
    m_Connections->outputs[static_cast<size_t>(port)] = target;
    MarkConnectionsChanged();
    return true;
}

void Playable::DisconnectInput(int32_t input)
{
    if (input < 0 || input >= GetInputCount())
    {
        ErrorString(FormatString(kDisconnectInvalidInputError, input).c_str());
        return;
    }
    // The slot stays, so the other inputs keep their indices. The source port of -1 tells
    // DisconnectPlayableInput that there is no other half to undo.
    m_Connections->inputs[static_cast<size_t>(input)] = PlayableInput{1.0f, nullptr, -1};
    MarkConnectionsChanged();
}

void Playable::DisconnectOutput(int32_t port)
{
    if (port < 0 || port >= GetOutputCount())
    {
        ErrorString(FormatString(kDisconnectInvalidOutputError, port).c_str());
        return;
    }
    m_Connections->outputs[static_cast<size_t>(port)] = nullptr;
    MarkConnectionsChanged();
}

PlayableHandle TakePlayableHandle(Playable* node)
{
    if (node == nullptr)
        return PlayableHandle{};
    // The handle node is taken on the first request and then kept, so later handles to this node
    // share it. If none can be had, the caller gets an empty handle.
    if (node->m_HandleNode == nullptr)
        node->m_HandleNode = TakeHandleNode(*GetDirectorManager().nodeHandlePool, node);
    if (node->m_HandleNode == nullptr)
        return PlayableHandle{};
    return PlayableHandle{node->m_HandleNode, node->m_HandleNode->version};
}

Playable* ResolvePlayable(PlayableHandle handle)
{
    return static_cast<Playable*>(handle.Target());
}

int32_t GetEffectivePlayState(const Playable& node)
{
    // A delay still running hides the stored play state.
    return node.GetDelay() > 0.0 ? kEffectiveDelayed : node.GetPlayState();
}

void PlayPlayable(Playable& node)
{
    node.SetPlayState(1);
    // Dropping the delay makes the new state effective at once.
    node.SetDelay(0.0);
}

void PausePlayable(Playable& node)
{
    node.SetPlayState(0);
    node.SetDelay(0.0);
}

namespace
{
// True when target is source or one of the nodes source reads from.
bool DependsOn(const Playable* source, const Playable* target, int depth = 0)
{
    if (source == target)
        return true;
    // A chain this deep is reported as dependent, so the connection is refused and the recursion
    // cannot exhaust the stack.
    if (depth > 4096)
        return true;
    for (int32_t i = 0; i < source->GetInputCount(); ++i)
        if (const Playable* input = source->GetInput(i).source)
            if (DependsOn(input, target, depth + 1))
                return true;
    return false;
}

int32_t FirstFreeOutputPort(const Playable& node)
{
    for (int32_t p = 0; p < node.GetOutputCount(); ++p)
        if (node.GetOutputTarget(p) == nullptr)
            return p;
    // With no free port, 0 is returned and SetOutputConnection then rejects it with its own error.
    return 0;
}
}

bool ConnectPlayables(Playable* source, Playable* target, int32_t sourcePort, int32_t targetInput)
{
    if (target == nullptr)
    {
        if (source == nullptr)
            return true;
        return source->SetOutputConnection(nullptr, sourcePort);
    }
    if (source == nullptr)
        return target->SetInputConnection(nullptr, targetInput, sourcePort);
    // The target will read from the source, so the source must not already depend on the target.
    // If A feeds B, connecting B to A finds A among B's inputs and is refused, as is connecting a
    // node to itself.
    if (DependsOn(source, target))
    {
        ErrorString(kConnectionCycleError);
        return false;
    }
    if (sourcePort == -1)
        sourcePort = FirstFreeOutputPort(*source);
    // Both flag sets are saved before the first edit, which would raise the change flags.
    const uint32_t sourceFlags = source->GetFlags();
    PlayableGraph* graph = source->GetGraph();
    const uint8_t graphFlags = graph != nullptr ? graph->flags : 0;
    if (!source->SetOutputConnection(target, sourcePort))
        return false;
    if (target->SetInputConnection(source, targetInput, sourcePort))
        return true;
    // A refused connection leaves the source as it was, its change flags included.
    source->DisconnectOutput(sourcePort);
    source->SetFlag(kPlayableConnectionsChanged, (sourceFlags & kPlayableConnectionsChanged) != 0);
    if (graph != nullptr)
        graph->flags = static_cast<uint8_t>((graph->flags & ~kGraphTopologyChanged) | (graphFlags & kGraphTopologyChanged));
    return false;
}

void DisconnectPlayableInput(Playable* node, int32_t input)
{
    if (node == nullptr)
        return;
    if (input < 0 || input >= node->GetInputCount())
    {
        ErrorString(FormatString(kDisconnectInvalidInputError, input).c_str());
        return;
    }
    // Copied by value, because DisconnectInput overwrites the slot and the source is still needed
    // to undo the other half.
    const PlayableInput entry = node->GetInput(input);
    node->DisconnectInput(input);
    if (entry.source != nullptr && entry.sourcePort != -1)
        entry.source->DisconnectOutput(entry.sourcePort);
}

void DisconnectAllInputs(Playable* node)
{
    if (node == nullptr)
        return;
    for (int32_t i = 0; i < node->GetInputCount(); ++i)
        if (node->GetInput(i).source != nullptr)
            DisconnectPlayableInput(node, i);
}

void DisconnectFromConsumers(Playable* node)
{
    if (node == nullptr)
        return;
    for (int32_t p = 0; p < node->GetOutputCount(); ++p)
    {
        Playable* consumer = node->GetOutputTarget(p);
        if (consumer == nullptr)
            continue;
        for (int32_t i = 0; i < consumer->GetInputCount(); ++i)
            if (consumer->GetInput(i).source == node)
            {
                DisconnectPlayableInput(consumer, i);
                break;
            }
    }
}

void AdoptCreatedPlayable(PlayableGraph& graph, Playable& node, const PlayableCreatorRecord* record)
{
    AddPlayableToGraph(graph, node);
    node.creatorRecord = record;
    // A single node with callbacks is enough to take the whole graph off the jobs.
    if (!node.CanEvaluateInJob())
        DemoteGraphFromJobs(graph);
}

Playable* CreatePlayable(PlayableGraph& graph, uint32_t kind, ScriptingClassPtr behaviourClass, ScriptingObjectRef behaviourObject)
{
    return CreatePlayableOfKind<Playable>(graph, nullptr, kind, behaviourClass, behaviourObject);
}

void FreePlayable(Playable* node)
{
    if (node == nullptr)
        return;
    // The memory comes from the director's own allocator, so the destructor is called by hand.
    // BeforeDestroy is not called here; the stop and destroy callbacks have to be delivered
    // earlier.
    node->~Playable();
    ORVAN_FREE(kMemDirector, node);
}
