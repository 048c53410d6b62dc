/*
 * Evaluates a graph by walking from each output's source down through the inputs, advancing time
 * and telling nodes of changed play states. Each level works on its own copy of the evaluation
 * info, so weight, speed and delay build up along a path without leaking to siblings. The graph's
 * frame id marks visited nodes, so it has to move on before a new walk. EvaluateGraph follows one
 * walk with topology notices, batched phase callbacks, notifications and clean-up, in that order.
 */
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Playables/BehaviourCallbacks.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Playables/Playable.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/Playables/PlayableOutput.h"

namespace
{
struct Visitor
{
    bool allJobSafe = true;
};

// The effective play state of a node under a parent in the given state.
int32_t ChildPlayState(int32_t parentState, const Playable& node)
{
    switch (parentState)
    {
        case kEffectivePaused: return node.GetDelay() > 0.0 ? kEffectiveDelayed : kEffectivePaused;
        case kEffectivePlaying:
            if (node.GetDelay() > 0.0)
                return kEffectiveDelayed;
            return node.GetPlayState() != 0 ? kEffectivePlaying : kEffectivePaused;
        default: return parentState;
    }
}

void UpdatePlayState(Playable& node, TraversalFrame& frame)
{
    EvaluationInfo& info = *frame.info;
    const int32_t kind = info.evaluationKind;
    // The two flags make start and stop alternate: a start clears the stop mark and a stop clears
    // the start mark, so repeated manual evaluations deliver OnGraphStart once.
    if ((kind == kEvaluateStart || kind == kEvaluateManual) && !node.HasFlag(kPlayableGraphStartSeen))
    {
        DeliverHandleCallback(node, kCallbackOnGraphStart);
        node.SetFlag(kPlayableGraphStartSeen, true);
        node.SetFlag(kPlayableGraphStopSeen, false);
        node.SetFlag(kPlayableDone, false);
    }
    // Stop and destroy report 0, the pause entry of the table below, whatever the effective state
    // is. A node last seen at 1 and 1 goes to 1 and 0 and gets its pause callback; the next start
    // reports 1 and gets the play callback.
    const int32_t reported = (kind == kEvaluateStop || kind == kEvaluateDestroy) ? 0 : info.effectivePlayState;
    if (info.effectivePlayState != node.GetLastEffectivePlayState() || reported != node.GetLastReportedPlayState())
    {
        node.SetLastPlayStates(static_cast<int8_t>(info.effectivePlayState), static_cast<int8_t>(reported));
        node.OnPlayStateChanged(reported);
        static constexpr BehaviourCallbackId kByState[] = {kCallbackOnBehaviourPause, kCallbackOnBehaviourPlay, kCallbackOnBehaviourDelay};
        if (reported >= 0 && reported <= 2 && node.HasBehaviour())
            DeliverFrameCallback(node, kByState[reported], MakeCallbackFrameData(info, node, frame.deltaTime));
    }
    // Comes after the pause callback, just as the start comes before the play callback. A node
    // that never saw a start gets no stop.
    if (kind == kEvaluateStop && node.HasFlag(kPlayableGraphStartSeen) && !node.HasFlag(kPlayableGraphStopSeen))
    {
        DeliverHandleCallback(node, kCallbackOnGraphStop);
        node.SetFlag(kPlayableGraphStopSeen, true);
        node.SetFlag(kPlayableGraphStartSeen, false);
    }
}

bool VisitPlayable(TraversalFrame& frame)
{
    Playable& node = *frame.node;
    EvaluationInfo& info = *frame.info;
    if (node.GetLastVisitedFrame() == static_cast<int64_t>(info.frameId))
        return false;
    node.SetLastVisitedFrame(static_cast<int64_t>(info.frameId));
    const int32_t kind = info.evaluationKind;
    // Start, stop and destroy walks settle play states only; this function then leaves times,
    // delays and the connections flag alone.
    if (kind == kEvaluateStart || kind == kEvaluateStop || kind == kEvaluateDestroy)
    {
        UpdatePlayState(node, frame);
        return true;
    }
    if (info.parentEffectivePlayState == kEffectivePlaying && node.GetDelay() > 0.0)
    {
        const double parentSpeed = info.effectiveParentSpeed;
        // The delay runs in the parent's time, and any surplus goes into this step. With delay
        // 0.1, delta 0.25 and parent speed 2, remaining is -0.4 and the delta becomes 0.2. With
        // delay 1, remaining is 0.5 and the delta becomes 0, also for the inputs, which copy this
        // frame.
        const double remaining = node.GetDelay() - frame.deltaTime * parentSpeed;
        if (remaining > 0.0)
        {
            node.SetDelay(remaining);
            frame.deltaTime = 0.0;
        }
        else
        {
            node.SetPlayState(1);
            node.SetDelay(0.0);
            frame.deltaTime = parentSpeed != 0.0 ? -remaining / parentSpeed : 0.0;
        }
        // The state was worked out while the delay still ran, so it is replaced here to let the
        // node play in the very frame its delay ends.
        if (node.GetDelay() <= 0.0)
            info.effectivePlayState = info.parentEffectivePlayState;
    }
    if (info.parentEffectivePlayState == kEffectiveDelayed || node.GetDelay() > 0.0)
    {
        UpdatePlayState(node, frame);
        // Preparation starts during the wait, once the lead time covers the delay left: a lead of
        // 0.5 does so at 0.4 but not at 0.6.
        if (node.GetLeadTime() >= node.GetDelay())
            node.PrepareData(frame);
    }
    else if (info.effectivePlayState != kEffectivePlaying)
        UpdatePlayState(node, frame);
    else
    {
        node.AdvanceTime(frame.deltaTime * info.effectiveSpeed);
        if (frame.parent == nullptr)
            info.rootTime = node.GetTime();
        UpdatePlayState(node, frame);
        node.PrepareFrame(frame);
    }
    if (node.HasFlag(kPlayableConnectionsChanged))
    {
        frame.changed = true;
        node.SetFlag(kPlayableConnectionsChanged, false);
    }
    return true;
}

void TraverseSubtree(TraversalFrame& frame, Visitor& visitor, int depth);

void DescendInto(TraversalFrame& frame, Visitor& visitor, int depth, const PlayableInput& input, int32_t playState,
    float speed, float weight, double parentDelay)
{
    EvaluationInfo childInfo = *frame.info;
    TraversalFrame child = frame;
    child.info = &childInfo;
    child.node = input.source;
    child.parent = frame.node;
    child.port = input.sourcePort;
    child.weight = input.weight;
    child.changed = false;
    // Weights and speeds multiply down the path: 0.5 above an input weight of 0.4 gives 0.2, and
    // speed 2 above a node at 0.5 gives 1.
    childInfo.effectiveWeight = weight * input.weight;
    childInfo.weight = input.weight;
    childInfo.effectiveParentDelay = parentDelay;
    childInfo.parentEffectivePlayState = playState;
    childInfo.effectiveParentSpeed = speed;
    childInfo.effectivePlayState = ChildPlayState(playState, *input.source);
    childInfo.effectiveSpeed = speed * static_cast<float>(input.source->GetSpeed());
    TraverseSubtree(child, visitor, depth + 1);
    frame.changed = frame.changed || child.changed;
}

void TraverseSubtree(TraversalFrame& frame, Visitor& visitor, int depth)
{
    Playable& node = *frame.node;
    EvaluationInfo& info = *frame.info;
    if (frame.parent == nullptr)
    {
        info.rootTime = node.GetTime();
        info.effectiveWeight = frame.weight;
        info.weight = frame.weight;
        info.effectiveParentDelay = 0.0;
        info.effectiveParentSpeed = 1.0f;
        const int32_t s = info.effectivePlayState;
        if (s == kEffectivePaused || s == kEffectivePlaying)
            info.effectivePlayState = ChildPlayState(s, node);
        info.effectiveSpeed = static_cast<float>(node.GetSpeed());
    }
    visitor.allJobSafe = visitor.allJobSafe && node.CanEvaluateInJob();
    // In a job the walk ends before the unsuitable node is visited, and later nodes of this output
    // return here too, because the result never turns true again.
    if (!visitor.allJobSafe && info.inJob != 0)
        return;
    // Passthrough nodes are followed even when already visited, since another parent may arrive by
    // another port and need a different input. The depth limit below is then what ends a loop of
    // such nodes.
    const bool descend = VisitPlayable(frame);
    if (!descend && !node.HasFlag(kPlayablePassthrough))
        return;
    // Deep chains end here rather than on the stack's end; graphs this deep are not made by any caller.
    if (depth > 2048)
        return;
    const int32_t playState = info.effectivePlayState;
    const float speed = info.effectiveSpeed;
    const float weight = info.effectiveWeight;
    const double parentDelay = info.effectiveParentDelay + static_cast<double>(speed) * node.GetDelay();
    if (node.HasFlag(kPlayablePassthrough))
    {
        if (node.GetInputCount() == 0)
            return;
        // A port outside the inputs falls back to 0: port 5 on a node with 3 inputs takes input 0.
        const int32_t k = (frame.port >= 0 && frame.port < node.GetInputCount()) ? frame.port : 0;
        const PlayableInput input = node.GetInput(k);
        if (input.source != nullptr)
            DescendInto(frame, visitor, depth, input, playState, speed, weight, parentDelay);
        return;
    }
    for (int32_t i = 0; i < node.GetInputCount(); ++i)
    {
        const PlayableInput input = node.GetInput(i);
        if (input.source == nullptr)
            continue;
        // A mixing input already visited in this frame would stop at its visit: a node reached through many
        // parents costs one visit, not one per path.
        if (input.source->GetLastVisitedFrame() == static_cast<int64_t>(info.frameId) && !input.source->HasFlag(kPlayablePassthrough))
            continue;
        DescendInto(frame, visitor, depth, input, playState, speed, weight, parentDelay);
    }
}

void EvaluateOutput(PlayableOutput& output, const EvaluationInfo& info, int32_t index)
{
    // Runs before the source is fetched, so a source changed in this call is the one walked.
    output.BeforeEvaluate(info);
    Playable* source = GetOutputSourcePlayable(output);
    if (source == nullptr)
        return;
    EvaluationInfo copy = info;
    Visitor visitor;
    TraversalFrame root{&copy, source, nullptr, index, info.deltaTime, 1.0f, false};
    TraverseSubtree(root, visitor, 0);
    if (!visitor.allJobSafe && info.inJob != 0)
        if (PlayableGraph* graph = output.GetGraph())
            DemoteGraphFromJobs(*graph);
    if (root.changed)
        output.SetTopologyChanged(true);
}

// Clears the guard on every way out.
struct EvaluationGuard
{
    explicit EvaluationGuard(PlayableGraph& g) : graph(g) { graph.evaluating = true; }
    ~EvaluationGuard() { graph.evaluating = false; }
    PlayableGraph& graph;
};
}

void EvaluateGraphOutputs(PlayableGraph& graph, EvaluationKind kind, uint64_t audioPosition, int32_t sampleRate, bool inJob,
    double delta)
{
    if (graph.evaluating)
    {
        ErrorString(kRecursiveEvaluationError);
        return;
    }
    EvaluationGuard guard(graph);
    EvaluationInfo info{};
    info.frameId = graph.frameId;
    info.deltaTime = delta;
    info.rootTime = 0.0;
    info.constantOne = 1.0f;
    info.audioPosition = audioPosition;
    info.sampleRate = sampleRate;
    info.playerData = nullptr;
    info.effectiveWeight = 1.0f;
    info.weight = 1.0f;
    info.effectiveParentDelay = 0.0;
    info.effectiveParentSpeed = 1.0f;
    info.parentEffectivePlayState = 1;
    info.effectiveSpeed = 1.0f;
    info.effectivePlayState = 1;
    info.evaluationKind = kind;
    info.inJob = inJob ? 1 : 0;
    info.output = nullptr;
    graph.lastDelta = delta;
    if (graph.outputs.empty())
        WarningString(kNoOutputsWarning);
    int32_t index = 0;
    for (PlayableOutput& output : Each(graph.outputs))
    {
        info.output = &output;
        EvaluateOutput(output, info, index++);
    }
}

void NotifyGraphTopologyChanges(PlayableGraph& graph)
{
    for (PlayableOutput& output : Each(graph.outputs))
        if (output.GetTopologyChanged())
        {
            output.OnTopologyChanged();
            output.SetTopologyChanged(false);
        }
}

void EvaluateGraph(PlayableGraph& graph, uint64_t audioPosition, int32_t sampleRate, double delta)
{
    // Tested here as well, so that a nested call neither moves the frame id nor runs phase
    // callbacks and clean-up in the middle of a walk.
    if (graph.evaluating)
    {
        ErrorString(kRecursiveEvaluationError);
        return;
    }
    ++graph.frameId;
    EvaluateGraphOutputs(graph, kEvaluateManual, audioPosition, sampleRate, false, delta);
    NotifyGraphTopologyChanges(graph);
    dynamic_array<PlayableOutputPhaseRequest> requests(kMemTempAlloc);
    dynamic_array<PlayableOutput*> owners(kMemTempAlloc);
    for (PlayableOutput& output : Each(graph.outputs))
    {
        const size_t before = requests.size();
        output.CollectPhaseCallbacks(requests);
        for (size_t i = before; i < requests.size(); ++i)
            owners.push_back(&output);
    }
    dynamic_array<PlayableOutput*> batch(kMemTempAlloc);
    // A request whose phase lies outside 0 to 6 is never run.
    for (int32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
        for (size_t i = 0; i < requests.size(); ++i)
        {
            if (requests[i].phase != phase)
                continue;
            bool seen = false;
            // A callback already run for this phase is passed over. For requests A, B, A in one
            // phase from outputs 0, 1, 2, A runs once with outputs 0 and 2, then B with 1, and the
            // third request is seen.
            for (size_t j = 0; j < i && !seen; ++j)
                seen = requests[j].phase == phase && requests[j].callback == requests[i].callback;
            if (seen)
                continue;
            batch.clear();
            for (size_t j = i; j < requests.size(); ++j)
                if (requests[j].phase == phase && requests[j].callback == requests[i].callback)
                    batch.push_back(owners[j]);
            requests[i].callback(batch.data(), static_cast<int32_t>(batch.size()));
        }
    DispatchGraphNotifications(graph);
    graph.flags &= ~kGraphEvaluationRequested;
    // The batches above hold plain output pointers, so the clean-up has to wait until they have
    // run.
    CleanupGraph(graph);
    // Moves past the id the nodes were just marked with: a walk at 11 leaves 12, so a direct
    // EvaluateGraphOutputs call visits them again.
    ++graph.frameId;
}
