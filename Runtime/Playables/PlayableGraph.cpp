/*
 * Manages the life of graphs, their nodes and their outputs, and turns play, stop and destroy
 * requests into commands queued with PushGraphCommand. Destroying a node takes two steps: marking
 * cuts its connections and lists its handle in pendingDestroy, and CleanupGraph later frees what
 * is listed. The cleanup command is queued by DestroyPlayable and DestroySubgraph, not by
 * MarkPlayableDestroyed, so whoever marks nodes directly has to see to the clean-up, as
 * DestroyGraphContents does.
 */
#include "Runtime/Playables/PlayableGraph.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Playables/DirectorManager.h"

PlayableGraph::PlayableGraph(const char* graphName)
    : ListNode<PlayableGraph>(this), name(graphName != nullptr ? graphName : "", kMemDirector)
{
}

PlayableGraph::~PlayableGraph()
{
    if (resolver.handle != -1)
        ReleaseGCHandle(resolver);
    // Asks for the director only if it exists, so that freeing a graph does not create one just to
    // give back a handle node.
    if (DirectorManager* director = GetDirectorManagerIfCreated())
        ReturnHandleNode(*director->graphHandlePool, handleNode);
}

PlayableGraph* CreateGraph(const char* name)
{
    DirectorManager& director = GetDirectorManager();
    void* memory = ORVAN_MALLOC_ALIGNED(kMemDirector, sizeof(PlayableGraph), 16);
    if (memory == nullptr)
        return nullptr;
    auto* graph = new (memory) PlayableGraph(name);
    director.stoppedGraphs.push_back(*graph);
    return graph;
}

PlayableGraphHandle GetGraphHandle(PlayableGraph* graph)
{
    if (graph == nullptr)
        return PlayableGraphHandle{};
    if (graph->handleNode == nullptr)
        graph->handleNode = TakeHandleNode(*GetDirectorManager().graphHandlePool, graph);
    if (graph->handleNode == nullptr)
        return PlayableGraphHandle{};
    // Set on each call, not just the first, because DestroyGraph invalidates the node and then
    // needs a handle that reaches the graph again.
    graph->handleNode->target = graph;
    return PlayableGraphHandle{graph->handleNode, graph->handleNode->version};
}

PlayableGraph* ResolveGraph(PlayableGraphHandle handle)
{
    return static_cast<PlayableGraph*>(handle.Target());
}

namespace
{
bool AllNodesJobSafe(PlayableGraph& graph)
{
    for (Playable& node : Each(graph.nodes))
        if (!node.CanEvaluateInJob())
            return false;
    return true;
}
}

void PlayGraph(PlayableGraph& graph)
{
    if (graph.IsPlaying())
        return;
    // Nodes may have changed while the graph was stopped, so job safety is checked again here.
    // This can only take the capability away, never grant it.
    if (graph.HasFlag(kGraphJobCapable) && !AllNodesJobSafe(graph))
        graph.flags &= ~kGraphJobCapable;
    // A graph on the manual time source is marked as playing but queues no command.
    if (graph.timeSource != kTimeSourceManual)
        PushGraphCommand(graph, kGraphCommandPlay);
    graph.flags |= kGraphPlaying;
}

void StopGraph(PlayableGraph& graph)
{
    if (!graph.IsPlaying())
        return;
    PushGraphCommand(graph, kGraphCommandStop);
    graph.flags &= ~kGraphPlaying;
}

void DestroyGraph(PlayableGraphHandle handle)
{
    PlayableGraph* graph = ResolveGraph(handle);
    if (graph == nullptr)
        return;
    if (graph->resolver.handle != -1)
        ReleaseGCHandle(graph->resolver);
    InvalidateHandleNode(graph->handleNode);
    // Built after the invalidation, so the command carries a fresh handle while those handed out
    // earlier stop resolving.
    PushGraphCommand(GetGraphHandle(graph), kGraphCommandDestroy);
}

void SetGraphTimeSource(PlayableGraph& graph, int32_t source)
{
    // The playing flag stays as it is; only the command is queued.
    if (source == kTimeSourceManual)
        PushGraphCommand(graph, kGraphCommandStop);
    graph.timeSource = source;
}

void SetGraphUpdatePhase(PlayableGraph& graph, int32_t phase)
{
    if (graph.IsPlaying() || phase < 0 || phase >= kDirectorPhaseCount)
        return;
    graph.updatePhase = phase;
}

void AddPlayableToGraph(PlayableGraph& graph, Playable& node)
{
    graph.nodes.push_back(node);
    ++graph.nodeCount;
    graph.flags |= kGraphTopologyChanged;
    node.SetGraph(&graph);
}

void AddOutputToGraph(PlayableGraph& graph, PlayableOutput& output)
{
    graph.outputs.push_back(output);
}

void MarkPlayableDestroyed(PlayableGraph& graph, PlayableHandle handle)
{
    Playable* node = ResolvePlayable(handle);
    if (node == nullptr)
        return;
    DisconnectAllInputs(node);
    DisconnectFromConsumers(node);
    node->SetFlag(kPlayableDestroyed, true);
    graph.pendingDestroy.push_back(handle);
    graph.flags |= kGraphTopologyChanged;
}

void DestroyPlayable(PlayableGraph& graph, PlayableHandle handle)
{
    // One cleanup command serves a whole batch: the first node destroyed finds the list empty and
    // queues it, the next two or three only add their handles. The second test below covers a
    // handle that did not resolve, which leaves the list empty and needs no command.
    const bool wasEmpty = graph.pendingDestroy.empty();
    MarkPlayableDestroyed(graph, handle);
    if (wasEmpty && !graph.pendingDestroy.empty())
        PushGraphCommand(graph, kGraphCommandCleanup);
}

namespace
{
// Inputs before the node; a node already marked is skipped with everything below it.
void MarkSubtree(PlayableGraph& graph, Playable* node, int depth)
{
    // The flag check also ends the walk at a node shared by several consumers once it has been
    // marked; the depth limit bounds the recursion.
    if (node == nullptr || node->HasFlag(kPlayableDestroyed) || depth > 4096)
        return;
    // Marking a node disconnects its inputs, so the sources have to be visited while they can
    // still be read from it.
    for (int32_t i = 0; i < node->GetInputCount(); ++i)
        MarkSubtree(graph, node->GetInput(i).source, depth + 1);
    MarkPlayableDestroyed(graph, GetPlayableHandle(node));
}
}

void DestroySubgraph(PlayableGraph& graph, PlayableHandle handle)
{
    Playable* top = ResolvePlayable(handle);
    if (top == nullptr)
        return;
    const bool wasEmpty = graph.pendingDestroy.empty();
    DisconnectFromConsumers(top);
    MarkSubtree(graph, top, 0);
    if (wasEmpty && !graph.pendingDestroy.empty())
        PushGraphCommand(graph, kGraphCommandCleanup);
}

void DemoteGraphFromJobs(PlayableGraph& graph)
{
    // Tested before the flag is cleared below, so a second call on the same graph queues nothing.
    if (graph.HasFlag(kGraphPlaying) && graph.HasFlag(kGraphJobCapable))
        PushGraphCommand(graph, kGraphCommandDemote);
    graph.flags &= ~kGraphJobCapable;
}

void RequestJobSafetyCheck(PlayableGraph& graph)
{
    // A stopped graph needs no command, as PlayGraph checks its nodes when it starts.
    if (graph.IsPlaying())
        PushGraphCommand(graph, kGraphCommandRecheck);
}

void CleanupGraph(PlayableGraph& graph)
{
    // Done before any node is freed, while the marked nodes can still be looked at.
    for (PlayableOutput& output : Each(graph.outputs))
        ClearStaleOutputSource(output);
    // Destroying a node runs managed code that may destroy more: those wait in the graph's array for the next
    // clean-up, this one walks its own copy.
    dynamic_array<PlayableHandle> handles(kMemDirector);
    handles.swap(graph.pendingDestroy);
    for (const PlayableHandle& handle : handles)
    {
        // A listed handle may have stopped resolving by the time its turn comes, so each one is
        // resolved just before use.
        Playable* node = ResolvePlayable(handle);
        if (node == nullptr)
            continue;
        node->BeforeDestroy();
        // The list links are part of the node, so it has to leave the list before its memory goes.
        node->RemoveFromList();
        --graph.nodeCount;
        FreePlayable(node);
    }
    // Hands the emptied array back so its storage can be reused. If nodes were marked during the
    // loop, the swap is skipped, since it would lose their handles.
    if (graph.pendingDestroy.empty())
    {
        handles.clear();
        handles.swap(graph.pendingDestroy);
    }
}

void FreePlayableOutput(PlayableOutput* output)
{
    if (output == nullptr)
        return;
    output->~PlayableOutput();
    ORVAN_FREE(kMemDirector, output);
}

void DestroyGraphContents(PlayableGraph& graph)
{
    // Marking leaves the node list intact, so it can be walked here; nodes are unlinked only in
    // the clean-up below.
    for (Playable& node : Each(graph.nodes))
        if (!node.HasFlag(kPlayableDestroyed))
            MarkPlayableDestroyed(graph, GetPlayableHandle(&node));
    CleanupGraph(graph);
    // Nodes the clean-up did not reach (marked by hand, or marked again while it ran) go the same way.
    while (!graph.nodes.empty())
    {
        // Takes the first node afresh each round, since BeforeDestroy and the freeing may change
        // the list.
        Playable* node = graph.nodes.first()->GetData();
        node->BeforeDestroy();
        node->RemoveFromList();
        --graph.nodeCount;
        FreePlayable(node);
    }
    // The outputs are gathered first because freeing one during the walk would destroy the link
    // that leads to the next.
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    for (PlayableOutput& output : Each(graph.outputs))
        outputs.push_back(&output);
    for (PlayableOutput* output : outputs)
    {
        ResetPlayableOutput(*output);
        output->RemoveFromList();
        FreePlayableOutput(output);
    }
}

void DispatchGraphNotifications(PlayableGraph& graph)
{
    // One flag for the whole graph spares the walk over its outputs when nothing is pending.
    if (!graph.HasFlag(kGraphNotificationsPending))
        return;
    for (PlayableOutput& output : Each(graph.outputs))
        output.DeliverNotifications();
    graph.flags &= ~kGraphNotificationsPending;
}
