#pragma once
// The process-wide director: every graph in a playing or a stopped list, the time sampled once per frame and per
// fixed step, the graph commands queued from any thread, the per-phase schedules (job-capable graphs one job
// each, the others on the main thread) and per-phase output callbacks, the behaviour callback cache and the pools
// of connection records and handle nodes.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Playables/BehaviourCallbacks.h"
#include "Runtime/Playables/PlayableConnections.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/Playables/PlayableHandles.h"
#include "Runtime/Playables/PlayableList.h"
#include "Runtime/Threads/LockFreeNode.h"

class IAudio;
class LockFreeStack;

struct DirectorTimeRecord
{
    float timeScale = 1.0f;
    float deltaTime = 0.0f;
    float realDelta = 0.0f;
    float audioDelta = 0.0f;
    uint64_t smoothedAudioPosition = 0;
    double smoothedPositionFraction = 0.0;
    double audioDrift = 0.0;
    uint64_t predictedAudioPosition = 0;
    double predictedPositionFraction = 0.0;
    uint32_t sampleRate = 0;
    uint32_t audioBufferLength = 0;
    uint64_t lastAudioClock = 0;
};

struct DirectorScheduleEntry
{
    DirectorTimeRecord time;
    PlayableGraph* graph = nullptr;
};

enum GraphCommandKind : int32_t
{
    kGraphCommandPlay = 0,
    kGraphCommandStop = 1,
    kGraphCommandDestroy = 2,
    kGraphCommandRecheck = 3,
    kGraphCommandDemote = 4,
    kGraphCommandCleanup = 5,
};

struct GraphCommand
{
    LockFreeNode link;
    HandleNode* node;
    int32_t version;
    int32_t command;
};

struct PhaseCallbackEntry
{
    PlayableOutputPhaseCallback callback;
    dynamic_array<PlayableOutput*> outputs{kMemDirector};
};

inline constexpr int32_t kMaxCommandRounds = 10;
inline constexpr int32_t kPreparedNodeHandleCount = 128;

class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    DirectorTimeRecord frameTime;
    DirectorTimeRecord fixedTime;
    dynamic_array<DirectorScheduleEntry> jobSchedules[kDirectorPhaseCount];
    dynamic_array<DirectorScheduleEntry> mainSchedules[kDirectorPhaseCount];
    dynamic_array<PhaseCallbackEntry> phaseCallbacks[kDirectorPhaseCount];
    BehaviourCallbackCache callbackCache;
    List<PlayableGraph> playingGraphs;
    List<PlayableGraph> stoppedGraphs;
    dynamic_array<PlayableGraphHandle> deferredNotifications{kMemDirector};
    dynamic_array<PlayableGraphHandle> deferredEvaluations{kMemDirector};
    bool paused = false;
    bool processingCommands = false;
    bool audioClockResetRequested = false;
    PlayableConnectionPools connectionPools;
    LockFreeStack* commandStack;
    LockFreeStack* nodeHandlePool;
    LockFreeStack* graphHandlePool;
    LockFreeStack* outputHandlePool;
    // Schedule rebuilds so far; tests and benchmarks read it.
    uint32_t scheduleRebuilds = 0;
    // Set while graphs are taken down after the scripting runtime stopped: nothing managed is called then.
    bool managedCallsBlocked = false;
};

namespace director_detail
{
extern DirectorManager* gDirectorManager;
DirectorManager& CreateDirectorManager();
}

// Created on first use, on the main thread.
inline DirectorManager& GetDirectorManager()
{
    DirectorManager* director = director_detail::gDirectorManager;
    return director != nullptr ? *director : director_detail::CreateDirectorManager();
}
inline DirectorManager* GetDirectorManagerIfCreated()
{
    return director_detail::gDirectorManager;
}
// Destroys every graph first.
void DestroyDirectorManager();

// Any thread.
void PushGraphCommand(PlayableGraph& graph, GraphCommandKind command);
void PushGraphCommand(PlayableGraphHandle handle, GraphCommandKind command);

void ProcessGraphCommands();
void RebuildSchedules();
void SampleFrameTime();
void SampleFixedTime();
void RunPhase(int32_t phase);
void RunPhaseCallbacks(int32_t phase);
void DeferredEvaluateGraphs();
void DeferredDispatchNotifications();
void SetDirectorPaused(bool paused);
void ResetAudioClockState(DirectorTimeRecord& record);
// The audio clock update of the frame record; with no audio module every audio field is zeroed.
void UpdateAudioClock(DirectorTimeRecord& record, IAudio* audio);
// The graph's delta and audio position for its time source.
double DeltaForTimeSource(const DirectorTimeRecord& record, int32_t source);
uint64_t AudioPositionForTimeSource(const DirectorTimeRecord& record, int32_t source);
