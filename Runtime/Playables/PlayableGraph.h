#pragma once
// A graph owns its nodes and outputs; the director keeps it in its playing or stopped list and evaluates it in
// its update phase. Changes of play state, destruction and rescheduling are queued as commands and carried out
// at the director's next step.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/Playables/Playable.h"
#include "Runtime/Playables/PlayableHandles.h"
#include "Runtime/Playables/PlayableList.h"
#include "Runtime/Playables/PlayableOutput.h"

enum GraphTimeSource : int32_t
{
    kTimeSourceAudioClock = 0,
    kTimeSourceGameTime = 1,
    kTimeSourceUnscaled = 2,
    kTimeSourceManual = 3,
};

enum GraphFlags : uint8_t
{
    kGraphPlaying = 0x1,
    kGraphEvaluationRequested = 0x2,
    kGraphJobCapable = 0x4,
    kGraphTopologyChanged = 0x8,
    kGraphNotificationsPending = 0x10,
};

inline constexpr int32_t kDirectorPhaseCount = 7;
inline constexpr uint64_t kInitialGraphFrameId = 0xdeadbeef;

class PlayableGraph : public ListNode<PlayableGraph>
{
public:
    explicit PlayableGraph(const char* name);
    ~PlayableGraph();

    HandleNode* handleNode = nullptr;
    int32_t timeSource = kTimeSourceAudioClock;
    uint64_t frameId = kInitialGraphFrameId;
    int32_t updatePhase = 2;
    int32_t nodeCount = 0;
    double lastDelta = 0.0;
    List<Playable> nodes;
    dynamic_array<PlayableHandle> pendingDestroy{kMemDirector};
    List<PlayableOutput> outputs;
    uint8_t flags = kGraphJobCapable | kGraphTopologyChanged;
    GCHandleRecord resolver;
    bool evaluating = false;
    core::string name;

    bool IsPlaying() const { return (flags & kGraphPlaying) != 0; }
    bool HasFlag(uint8_t flag) const { return (flags & flag) != 0; }
};

PlayableGraph* CreateGraph(const char* name);
PlayableGraphHandle GetGraphHandle(PlayableGraph* graph);
PlayableGraph* ResolveGraph(PlayableGraphHandle handle);
void PlayGraph(PlayableGraph& graph);
void StopGraph(PlayableGraph& graph);
void DestroyGraph(PlayableGraphHandle handle);
void SetGraphTimeSource(PlayableGraph& graph, int32_t source);
void SetGraphUpdatePhase(PlayableGraph& graph, int32_t phase);
void AddPlayableToGraph(PlayableGraph& graph, Playable& node);
// Links an output made by its kind's factory into the graph.
void AddOutputToGraph(PlayableGraph& graph, PlayableOutput& output);
void DestroyPlayable(PlayableGraph& graph, PlayableHandle handle);
void DestroySubgraph(PlayableGraph& graph, PlayableHandle handle);
void DemoteGraphFromJobs(PlayableGraph& graph);
void RequestJobSafetyCheck(PlayableGraph& graph);
void MarkPlayableDestroyed(PlayableGraph& graph, PlayableHandle handle);
void CleanupGraph(PlayableGraph& graph);
void DestroyGraphContents(PlayableGraph& graph);
void DispatchGraphNotifications(PlayableGraph& graph);
// Frees an output made with new under the director label (the graph's own clean-up does this).
void FreePlayableOutput(PlayableOutput* output);
