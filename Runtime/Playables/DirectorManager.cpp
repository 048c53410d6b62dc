/*
 * Owns the process-wide director state and drives the playing graphs through each frame and fixed
 * step. Work arrives as commands on a lock-free stack; ProcessGraphCommands drains it, moves
 * graphs between the playing and stopped lists, and rebuilds the per-phase schedules when a
 * command made them stale. The sampling functions fill one time record for frames and one for
 * fixed steps, and RunPhase copies the matching record into the schedule entries before evaluating
 * them. Schedules and phase callbacks hold raw pointers, so pending commands have to be processed
 * before a phase runs. Commands and deferred lists hold handles instead, which are resolved just
 * before use.
 */
#include "Runtime/Playables/DirectorManager.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/IAudio.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Runtime/Threads/LockFreeStack.h"

namespace director_detail
{
DirectorManager* gDirectorManager = nullptr;
}
using director_detail::gDirectorManager;

DirectorManager::DirectorManager()
    : commandStack(CreateLockFreeStack()),
      nodeHandlePool(CreateLockFreeStack()),
      graphHandlePool(CreateLockFreeStack()),
      outputHandlePool(CreateLockFreeStack())
{
    // The deferred functions swap these buffers out and hand them back, so the capacity reserved
    // here is normally reused from frame to frame.
    deferredNotifications.reserve(10);
    deferredEvaluations.reserve(10);
    for (int32_t i = 0; i < kPreparedNodeHandleCount; ++i)
        if (HandleNode* node = TakeHandleNode(*nodeHandlePool, nullptr))
        {
            node->version = 2;
            nodeHandlePool->Push(&node->link);
        }
}

// Commands still queued are freed without being run. Graphs must be gone by now, because
// destroying a playable returns its handle node to one of the pools freed here.
DirectorManager::~DirectorManager()
{
    while (LockFreeNode* command = commandStack->Pop())
        ORVAN_FREE(kMemTempJobAlloc, command);
    DestroyLockFreeStack(commandStack);
    for (LockFreeStack* pool : {nodeHandlePool, graphHandlePool, outputHandlePool})
    {
        FreePooledHandleNodes(*pool);
        DestroyLockFreeStack(pool);
    }
}

DirectorManager& director_detail::CreateDirectorManager()
{
    if (gDirectorManager == nullptr)
    {
        void* memory = ORVAN_MALLOC_ALIGNED(kMemDirector, sizeof(DirectorManager), 16);
        // The global is assigned only after the constructor returns, so the constructor must not
        // reach GetDirectorManager, which would start a second construction.
        gDirectorManager = new (memory) DirectorManager();
    }
    return *gDirectorManager;
}

namespace
{
void FreeGraph(PlayableGraph* graph)
{
    graph->~PlayableGraph();
    ORVAN_FREE(kMemDirector, graph);
}

void DestroyEveryGraph(List<PlayableGraph>& graphs)
{
    // Takes the head afresh each round, since the graph just freed held the links an iterator
    // would need. Unlinking comes before destruction, so the list never points at a half-destroyed
    // graph.
    while (!graphs.empty())
    {
        PlayableGraph& graph = *graphs.first()->GetData();
        graph.RemoveFromList();
        DestroyGraphContents(graph);
        FreeGraph(&graph);
    }
}
}

void DestroyDirectorManager()
{
    if (gDirectorManager == nullptr)
        return;
    // Set ahead of the command run, because a queued stop or destroy can already reach behaviour
    // callbacks.
    gDirectorManager->managedCallsBlocked = GetScriptingHandleProvider() == nullptr;
    // Graphs with a queued destroy still get their destroy evaluation and notifications here; the
    // graphs left over are torn down directly by the two calls that follow.
    ProcessGraphCommands();
    DestroyEveryGraph(gDirectorManager->playingGraphs);
    DestroyEveryGraph(gDirectorManager->stoppedGraphs);
    DirectorManager* director = gDirectorManager;
    director->~DirectorManager();
    ORVAN_FREE(kMemDirector, director);
    // Cleared last, so code reached from the destructor finds this manager and does not create
    // another.
    gDirectorManager = nullptr;
}

// The record keeps node and version, not a graph pointer, so the graph may die before the command
// runs. An empty handle or a failed allocation drops the command silently. ProcessGraphCommands or
// the manager's destructor frees the record.
void PushGraphCommand(PlayableGraphHandle handle, GraphCommandKind command)
{
    if (handle.node == nullptr)
        return;
    auto* record = static_cast<GraphCommand*>(ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(GraphCommand), 16));
    if (record == nullptr)
        return;
    record->link.next = nullptr;
    record->node = handle.node;
    record->version = handle.version;
    record->command = command;
    GetDirectorManager().commandStack->Push(&record->link);
}

void PushGraphCommand(PlayableGraph& graph, GraphCommandKind command)
{
    PushGraphCommand(GetGraphHandle(&graph), command);
}

namespace
{
// The pushed chain is newest first.
GraphCommand* TakeCommandsOldestFirst(LockFreeStack& stack)
{
    // Taking the whole chain at once leaves the stack free for new pushes, which then belong to
    // the next round.
    LockFreeNode* node = stack.PopAll();
    LockFreeNode* reversed = nullptr;
    // Reverses the chain in place: after pushes A, B, C the stack yields C, B, A, and the loop
    // relinks it as A, B, C, so a play followed by a stop runs in that order.
    while (node != nullptr)
    {
        LockFreeNode* next = node->next;
        node->next = reversed;
        reversed = node;
        node = next;
    }
    // The cast relies on link being the first member of GraphCommand.
    return reinterpret_cast<GraphCommand*>(reversed);
}

// One such node is enough to keep the whole graph off the jobs. A graph without nodes returns
// false and so counts as job-capable.
bool AnyNodeNeedsMainThread(PlayableGraph& graph)
{
    for (Playable& node : Each(graph.nodes))
        if (!node.CanEvaluateInJob())
            return true;
    return false;
}

// Whether the command changed what the schedules hold.
bool RunCommand(DirectorManager& director, PlayableGraph& graph, int32_t command)
{
    // Gives any evaluation the command makes a frame id of its own.
    ++graph.frameId;
    switch (command)
    {
        case kGraphCommandPlay:
            // Unlinking first also covers a graph that is already playing: it moves to the end of
            // the list and is not linked twice.
            graph.RemoveFromList();
            EvaluateGraphOutputs(graph, kEvaluateStart, 0, 0, false, 0.0);
            // Moves on once more, so an update later in the same frame does not share its id with
            // the start evaluation.
            ++graph.frameId;
            director.playingGraphs.push_back(graph);
            return true;
        case kGraphCommandStop:
            graph.RemoveFromList();
            EvaluateGraphOutputs(graph, kEvaluateStop, 0, 0, false, 0.0);
            DispatchGraphNotifications(graph);
            director.stoppedGraphs.push_back(graph);
            return true;
        // The order matters: outputs and notification receivers need the contents alive, and the
        // contents need the graph's memory. Returning true forces a rebuild, which drops the
        // schedule entry still pointing at the freed graph.
        case kGraphCommandDestroy:
            graph.RemoveFromList();
            EvaluateGraphOutputs(graph, kEvaluateDestroy, 0, 0, false, 0.0);
            DispatchGraphNotifications(graph);
            DestroyGraphContents(graph);
            FreeGraph(&graph);
            return true;
        case kGraphCommandRecheck:
        {
            // Assumes the graph is capable, then takes the flag back if a node objects. Only a
            // real change is reported: a graph that was on the main schedule and loses its last
            // objecting node returns true, while one that stays there returns false and costs no
            // rebuild.
            const uint8_t before = graph.flags & kGraphJobCapable;
            graph.flags |= kGraphJobCapable;
            if (AnyNodeNeedsMainThread(graph))
                graph.flags &= ~kGraphJobCapable;
            return (graph.flags & kGraphJobCapable) != before;
        }
        case kGraphCommandDemote: graph.flags &= ~kGraphJobCapable; return true;
        case kGraphCommandCleanup: CleanupGraph(graph); return false;
        default: return false;
    }
}
}

void ProcessGraphCommands()
{
    DirectorManager& director = GetDirectorManager();
    // Callbacks run by a command may end up here again. The nested call returns at once, and
    // whatever was pushed is picked up by the outer loop's next round.
    if (director.processingCommands)
        return;
    director.processingCommands = true;
    bool stale = false;
    // Commands can push further commands, so the stack is drained in rounds. The limit keeps
    // callbacks that push without end from holding up the frame; what remains waits on the stack
    // for the next call.
    for (int32_t round = 0; round < kMaxCommandRounds; ++round)
    {
        GraphCommand* command = TakeCommandsOldestFirst(*director.commandStack);
        if (command == nullptr)
            break;
        while (command != nullptr)
        {
            // Everything needed is read out before the record is freed.
            GraphCommand* next = reinterpret_cast<GraphCommand*>(command->link.next);
            const PlayableGraphHandle handle{command->node, command->version};
            const int32_t kind = command->command;
            ORVAN_FREE(kMemTempJobAlloc, command);
            // Resolved one at a time, because an earlier command of the batch may have freed this
            // graph. RunCommand stands left of the ||, so an already stale schedule does not stop
            // it from running.
            if (PlayableGraph* graph = ResolveGraph(handle))
                stale = RunCommand(director, *graph, kind) || stale;
            command = next;
        }
    }
    director.processingCommands = false;
    // One rebuild serves the whole drain, however many commands asked for it.
    if (stale)
        RebuildSchedules();
}

// Starts from nothing and walks the playing list, so each playing graph lands in one schedule at
// most. The stored graph and output pointers hold only until one of them is destroyed, after which
// this has to run again.
void RebuildSchedules()
{
    DirectorManager& director = GetDirectorManager();
    for (int32_t p = 0; p < kDirectorPhaseCount; ++p)
    {
        director.jobSchedules[p].clear();
        director.mainSchedules[p].clear();
        director.phaseCallbacks[p].clear();
    }
    dynamic_array<PlayableOutputPhaseRequest> requests(kMemTempAlloc);
    for (PlayableGraph& graph : Each(director.playingGraphs))
    {
        // Skips the outputs as well, so a manual graph takes part in neither the phases nor their
        // callbacks.
        if (graph.timeSource == kTimeSourceManual)
            continue;
        DirectorScheduleEntry entry;
        entry.graph = &graph;
        const int32_t phase = graph.updatePhase;
        (graph.HasFlag(kGraphJobCapable) ? director.jobSchedules[phase] : director.mainSchedules[phase]).push_back(entry);
        for (PlayableOutput& output : Each(graph.outputs))
        {
            requests.clear();
            output.CollectPhaseCallbacks(requests);
            for (const PlayableOutputPhaseRequest& request : requests)
            {
                // The phase indexes a fixed-size array, so a request outside its range is dropped
                // here.
                if (request.phase < 0 || request.phase >= kDirectorPhaseCount || request.callback == nullptr)
                    continue;
                dynamic_array<PhaseCallbackEntry>& list = director.phaseCallbacks[request.phase];
                // Groups outputs by callback in first-seen order: requests A, B, A for one phase
                // give A with two outputs and B with one, and each callback is then called once.
                PhaseCallbackEntry* found = nullptr;
                for (PhaseCallbackEntry& e : list)
                    if (e.callback == request.callback)
                        found = &e;
                if (found == nullptr)
                {
                    list.resize_initialized(list.size() + 1);
                    // Fetched after the resize, since growing the list may move its entries.
                    found = &list.back();
                    found->callback = request.callback;
                }
                found->outputs.push_back(&output);
            }
        }
    }
    ++director.scheduleRebuilds;
}

// Leaves the time scale and both ordinary deltas alone. Zero in the rate, the buffer length, the
// last clock and the smoothed position means not yet known, and UpdateAudioClock fills them in
// again.
void ResetAudioClockState(DirectorTimeRecord& record)
{
    record.audioDelta = 0.0f;
    record.smoothedAudioPosition = 0;
    record.smoothedPositionFraction = 0.0;
    record.audioDrift = 0.0;
    record.predictedAudioPosition = 0;
    record.predictedPositionFraction = 0.0;
    record.sampleRate = 0;
    record.audioBufferLength = 0;
    record.lastAudioClock = 0;
}

namespace
{
// Keeps a position as whole samples plus a fraction below one, so long runs lose no precision.
// From 100 and 0.75, adding 2.5 gives 102 and 1.25, which carries to 103 and 0.25.
void AddSamples(uint64_t& whole, double& fraction, double samples)
{
    const double floored = std::floor(samples);
    whole += static_cast<uint64_t>(static_cast<int64_t>(floored));
    fraction += samples - floored;
    if (fraction >= 1.0)
    {
        whole += 1;
        fraction -= 1.0;
    }
}
}

// Maintains two positions from one clock. The predicted one runs on real time and jumps to the
// clock when too far off; the smoothed one is steered towards the clock by small corrections and
// yields audioDelta.
void UpdateAudioClock(DirectorTimeRecord& record, IAudio* audio)
{
    if (audio == nullptr)
    {
        ResetAudioClockState(record);
        return;
    }
    // Read only while zero, so a changed audio configuration takes effect only after
    // ResetAudioClockState.
    if (record.sampleRate == 0)
        record.sampleRate = static_cast<uint32_t>(audio->GetOutputSampleRate());
    if (record.audioBufferLength == 0)
        record.audioBufferLength = static_cast<uint32_t>(audio->GetDSPBufferSize());
    const uint64_t clock = audio->GetDSPClock();
    if (record.lastAudioClock == 0)
        record.lastAudioClock = clock;
    // Samples that real time covers: 48000 Hz and a realDelta of 0.015625 give 750.
    double r = static_cast<double>(record.sampleRate) * record.realDelta;
    AddSamples(record.predictedAudioPosition, record.predictedPositionFraction, r < 0.0 ? 0.0 : r);
    // Signed: the clock may run behind the prediction.
    const int64_t apart = static_cast<int64_t>(clock - record.predictedAudioPosition);
    // With a buffer of 1024 samples, a gap of 2048 is tolerated and 2049 snaps to the clock.
    if (static_cast<double>(std::llabs(apart)) > 2.0 * record.audioBufferLength)
    {
        record.predictedAudioPosition = clock;
        record.predictedPositionFraction = 0.0;
    }
    // First update after a reset: the position starts at the clock and r becomes zero, so
    // audioDelta is zero too and no jump reaches the graphs.
    if (record.smoothedAudioPosition == 0)
    {
        record.smoothedAudioPosition = clock;
        record.smoothedPositionFraction = 0.0;
        record.audioDrift = 0.0;
        r = 0.0;
    }
    // Measured only when the clock has moved, and averaged half and half with the old value: two
    // differences of 800 take the drift from 0 to 400 to 600. Subtracting the low 32 bits and
    // reading the result as signed gives a negative drift when the clock is behind.
    if (clock != record.lastAudioClock)
    {
        const auto difference = static_cast<int32_t>(static_cast<uint32_t>(clock) - static_cast<uint32_t>(record.smoothedAudioPosition));
        record.audioDrift = record.audioDrift * 0.5 + static_cast<double>(difference) * 0.5;
    }
    // Drift up to half a buffer is ignored. With a buffer of 1024, a drift of 600 and a realDelta
    // of 0.015625, the correction is 4.6875 samples, making the advance 754.6875 instead of 750.
    const double correction =
        std::fabs(record.audioDrift) > record.audioBufferLength * 0.5 ? record.audioDrift * record.realDelta * 0.5 : 0.0;
    // The clamp keeps the smoothed position from running backwards, however negative the
    // correction is.
    const double advance = std::fmax(r + correction, 0.0);
    AddSamples(record.smoothedAudioPosition, record.smoothedPositionFraction, advance);
    record.audioDelta = record.sampleRate != 0 ? static_cast<float>(advance / record.sampleRate) : 0.0f;
    record.lastAudioClock = clock;
}

double DeltaForTimeSource(const DirectorTimeRecord& record, int32_t source)
{
    switch (source)
    {
        case kTimeSourceAudioClock: return record.audioDelta;
        case kTimeSourceGameTime: return record.deltaTime;
        case kTimeSourceUnscaled: return record.realDelta;
        default: return 0.0;
    }
}

// Audio-clock graphs get the position whose advance also produced audioDelta, so their delta and
// position agree.
uint64_t AudioPositionForTimeSource(const DirectorTimeRecord& record, int32_t source)
{
    return source == kTimeSourceAudioClock ? record.smoothedAudioPosition : record.predictedAudioPosition;
}

namespace
{
// Both bounds are inclusive. A graph sits in a single schedule, so its id moves by one per call.
void AdvanceScheduledFrameIds(DirectorManager& director, int32_t firstPhase, int32_t lastPhase)
{
    for (int32_t p = firstPhase; p <= lastPhase; ++p)
    {
        for (DirectorScheduleEntry& entry : director.jobSchedules[p])
            ++entry.graph->frameId;
        for (DirectorScheduleEntry& entry : director.mainSchedules[p])
            ++entry.graph->frameId;
    }
}
}

void SampleFrameTime()
{
    DirectorManager& director = GetDirectorManager();
    director.connectionPools.Refill();
    DirectorTimeRecord& record = director.frameTime;
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        record.timeScale = time->GetTimeScale();
        record.deltaTime = time->GetDeltaTime();
        record.realDelta = time->GetUnscaledDeltaTime();
    }
    // Runs before the deltas are zeroed below, so the audio clock still sees the real time that
    // passed.
    UpdateAudioClock(record, GetAudioModule());
    // After an audio reset, graphs on game or unscaled time stand still for one frame; the next
    // sample reads the deltas afresh.
    if (director.audioClockResetRequested)
    {
        record.deltaTime = 0.0f;
        record.realDelta = 0.0f;
        director.audioClockResetRequested = false;
    }
    AdvanceScheduledFrameIds(director, 2, kDirectorPhaseCount - 1);
}

void SampleFixedTime()
{
    DirectorManager& director = GetDirectorManager();
    DirectorTimeRecord& record = director.fixedTime;
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        record.timeScale = time->GetTimeScale();
        record.deltaTime = time->GetFixedDeltaTime();
        record.realDelta = time->GetUnscaledDeltaTime();
    }
    // Called per fixed step, so a frame with three steps moves these ids three times and a frame
    // without one leaves them.
    AdvanceScheduledFrameIds(director, 0, 1);
}

namespace
{
// Reads time only from the entry's own copy, which lets jobs run without touching the shared
// records.
void EvaluateScheduled(DirectorScheduleEntry& entry, bool inJob)
{
    PlayableGraph& graph = *entry.graph;
    EvaluateGraphOutputs(graph, kEvaluateUpdate, AudioPositionForTimeSource(entry.time, graph.timeSource),
        static_cast<int32_t>(entry.time.sampleRate), inJob, DeltaForTimeSource(entry.time, graph.timeSource));
}

void EvaluateScheduledJob(void* userData, uint32_t index)
{
    EvaluateScheduled(static_cast<DirectorScheduleEntry*>(userData)[index], true);
}
}

// Schedules must not be rebuilt while this runs, since the jobs and the loops below walk the
// arrays directly.
void RunPhase(int32_t phase)
{
    if (phase < 0 || phase >= kDirectorPhaseCount)
        return;
    DirectorManager& director = GetDirectorManager();
    const DirectorTimeRecord& record = phase <= 1 ? director.fixedTime : director.frameTime;
    dynamic_array<DirectorScheduleEntry>& jobs = director.jobSchedules[phase];
    if (!jobs.empty())
    {
        for (DirectorScheduleEntry& entry : jobs)
            entry.time = record;
        JobGroupHandle group;
        ScheduleJobForEach(group, &EvaluateScheduledJob, jobs.data(), static_cast<int32_t>(jobs.size()));
        // Waits for every job, so main-thread graphs never evaluate alongside job graphs and the
        // array handed to the jobs stays valid.
        SyncJobGroup(group);
    }
    dynamic_array<DirectorScheduleEntry>& main = director.mainSchedules[phase];
    for (DirectorScheduleEntry& entry : main)
    {
        entry.time = record;
        EvaluateScheduled(entry, false);
    }
    // Comes after both groups have been evaluated, and runs on the calling thread for job graphs
    // too.
    for (dynamic_array<DirectorScheduleEntry>* schedule : {&jobs, &main})
        for (DirectorScheduleEntry& entry : *schedule)
            NotifyGraphTopologyChanges(*entry.graph);
}

void RunPhaseCallbacks(int32_t phase)
{
    if (phase < 0 || phase >= kDirectorPhaseCount)
        return;
    for (PhaseCallbackEntry& entry : GetDirectorManager().phaseCallbacks[phase])
        entry.callback(entry.outputs.data(), static_cast<int32_t>(entry.outputs.size()));
}

void DeferredEvaluateGraphs()
{
    DirectorManager& director = GetDirectorManager();
    dynamic_array<PlayableGraphHandle> handles(kMemDirector);
    // Works on a swapped-out list, so a request made during evaluation goes to the member list for
    // the next call and does not disturb this loop.
    handles.swap(director.deferredEvaluations);
    // A graph that died or no longer has its request flag is skipped. The delta of zero evaluates
    // the graph without moving it forward.
    for (const PlayableGraphHandle& handle : handles)
        if (PlayableGraph* graph = ResolveGraph(handle); graph != nullptr && graph->HasFlag(kGraphEvaluationRequested))
            EvaluateGraph(*graph, AudioPositionForTimeSource(director.frameTime, graph->timeSource),
                static_cast<int32_t>(director.frameTime.sampleRate), 0.0);
    // Hands the buffer back to keep its capacity, but only if nothing new was queued; otherwise
    // the swap would discard those requests.
    if (director.deferredEvaluations.empty())
    {
        handles.clear();
        handles.swap(director.deferredEvaluations);
    }
    ProcessGraphCommands();
}

void DeferredDispatchNotifications()
{
    DirectorManager& director = GetDirectorManager();
    dynamic_array<PlayableGraphHandle> handles(kMemDirector);
    handles.swap(director.deferredNotifications);
    for (const PlayableGraphHandle& handle : handles)
        if (PlayableGraph* graph = ResolveGraph(handle))
            DispatchGraphNotifications(*graph);
    if (director.deferredNotifications.empty())
    {
        handles.clear();
        handles.swap(director.deferredNotifications);
    }
    // Commands pushed by notification receivers take effect here and do not wait for the next
    // phase.
    ProcessGraphCommands();
}

void SetDirectorPaused(bool paused)
{
    DirectorManager& director = GetDirectorManager();
    director.paused = paused;
    for (PlayableGraph& graph : Each(director.playingGraphs))
        for (Playable& node : Each(graph.nodes))
            node.OnApplicationPause(paused);
    // The cleared state makes the next update start at the current clock, so the time spent paused
    // is not caught up.
    if (!paused)
    {
        ResetAudioClockState(director.frameTime);
        ResetAudioClockState(director.fixedTime);
    }
}
