// Playable graphs: node churn against a malloc/free pair (pooled connection records and handle nodes leave one
// allocation per node), a graph whose nodes are each reached through four parents against a tree of as many
// nodes (the frame id keeps the cost to the node count), a cached "PrepareFrame" delivery against calling the
// managed method directly, a cached callback resolution against a first one, a phase over 1,000 graphs with a
// schedule-changing command each frame against the same phase idle, and a job schedule against the main thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Bench/Runtime/Mono/BenchMonoManager.h"
#include "Managed/Engine/CoreModule/PendingEngineTypes.h"
#include "Managed/Engine/CoreModule/Playables.h"
#include "Managed/Engine/EngineImages.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Playables/BehaviourCallbacks.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace BenchPlayablesScripts {

using Managed::OrvanEngine::Playables::FrameData;
using Managed::OrvanEngine::Playables::Playable;
using Managed::OrvanEngine::Playables::PlayableBehaviour;

// Sets up a small script image with one behaviour class, then measures playable graphs built
// directly through the runtime calls. Each benchmark first calls EnsureHost, which starts the
// object system and scripting once per process. Those that need graphs build them with the helpers
// here or by hand, time two variants through RunAgainstBaseline, and finish with
// DestroyDirectorManager, after which their graph and node pointers must not be used. Setup work
// such as method lookup, queued commands and first-use allocations is done before the timed part.
ZORBEL_IMAGE(BenchPlayablesImage, "BenchPlayables.dll", "BenchPlayables")

int gFrames = 0;

// The body is a bare increment, so the time measured around it is that of getting into the method
// rather than of script work.
class FrameCounter final : public PlayableBehaviour {
    ZORBEL_CLASS(FrameCounter, PlayableBehaviour)
    void PrepareFrame(Playable, FrameData) { ++gFrames; }
};

ZORBEL_CLASS_BEGIN(FrameCounter, "BenchPlayables", "FrameCounter", BenchPlayablesImage)
    ZORBEL_METHOD(PrepareFrame, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillBenchPlayablesImage(zorbel::ImageBuilder& b) { b.Add<FrameCounter>(); }

}  // namespace BenchPlayablesScripts

namespace {

// The static local runs the startup a single time, and later calls just test it. Order matters:
// the images are registered before the scripting runtime starts, and the mono manager is created
// after it.
void EnsureHost() {
    static bool started = [] {
        EnsureObjectSystemStarted();
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        zorbel::RegisterImage(&BenchPlayablesScripts::BenchPlayablesImage, &BenchPlayablesScripts::FillBenchPlayablesImage);
        const char* argv[] = {"BenchPlayables"};
        StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv);
        orvan::bench::CreateBenchMonoManager();
        return true;
    }();
    (void)started;
}

// The least an output can be: it takes kind 0 and its two hooks do nothing, so an evaluation pays
// for the walk over the nodes and not for an output's own work.
class NullOutput final : public PlayableOutput {
public:
    explicit NullOutput(PlayableGraph* graph) : PlayableOutput(0, graph) {}
    int32_t GetAcceptedPlayableKind() const override { return 0; }
    void CollectPhaseCallbacks(dynamic_array<PlayableOutputPhaseRequest>&) override {}
    void OnTopologyChanged() override {}
};

// Builds the output in 16-byte aligned director memory by placement new, then adds it to the graph
// before giving it a source. It is therefore not an object for plain delete.
NullOutput* AddOutput(PlayableGraph& graph, ::Playable* source) {
    void* memory = ORVAN_MALLOC_ALIGNED(kMemDirector, sizeof(NullOutput), 16);
    auto* output = new (memory) NullOutput(&graph);
    AddOutputToGraph(graph, *output);
    output->SetSourcePlayable(source);
    return output;
}

void BM_NodeCreateConnectDestroyVsMallocFree(benchmark::State& state) {
    EnsureHost();
    PlayableGraph* graph = CreateGraph("churn");
    ::Playable* root = CreatePlayable(*graph, 0);
    auto churn = [&] {
        ::Playable* node = CreatePlayable(*graph, 0);
        // A node is only marked destroyed in the next step; CleanupGraph then removes it, so both
        // calls are needed for a full life cycle.
        ConnectPlayables(node, root, -1, -1);
        MarkPlayableDestroyed(*graph, GetPlayableHandle(node));
        CleanupGraph(*graph);
        // Puts the root back to zero inputs, so each cycle starts from the same root however many
        // have run.
        root->SetInputCount(0);
    };
    auto baseline = [] {
        void* block = std::malloc(sizeof(::Playable));
        // Lets the block's address escape, as the compiler could otherwise drop the whole malloc
        // and free pair.
        benchmark::DoNotOptimize(block);
        std::free(block);
    };
    // One cycle before the observer is set keeps first-use allocations out of the count.
    churn();
    orvan::bench::ThreadAllocationCounter observer;
    SetAllocationObserver(&observer);
    for (int i = 0; i < 1000; ++i)
        churn();
    // The observer is removed before timing, so counting adds nothing to the measured cycles. The
    // total covers 1000 cycles: 1000 allocations would be reported as 1.0 per node.
    SetAllocationObserver(nullptr);
    const int allocations = observer.count.load();
    orvan::bench::RunAgainstBaseline(state, 100, churn, baseline);
    state.counters["allocations_per_node"] = allocations / 1000.0;
    DestroyDirectorManager();
}
BENCHMARK(BM_NodeCreateConnectDestroyVsMallocFree);

// depth layers of four nodes under one root; every node of a layer feeds each node of the layer above, so each
// is reached through four parents (4^depth paths to the last layer).
PlayableGraph* SharedParentsGraph(int depth, ::Playable*& root) {
    PlayableGraph* graph = CreateGraph("shared");
    root = CreatePlayable(*graph, 0);
    // The first layer has the root alone above it, so its nodes get one parent; from the second
    // layer on each gets four. With depth 16 that is 65 nodes and 4 + 15 * 16 = 244 connections,
    // against 64 in the tree.
    std::vector<::Playable*> above{root};
    for (int layer = 0; layer < depth; ++layer) {
        std::vector<::Playable*> nodes;
        for (int i = 0; i < 4; ++i) {
            ::Playable* node = CreatePlayable(*graph, 0);
            // Makes room for one output per parent before the connections below are made.
            node->SetOutputCount(4);
            for (::Playable* parent : above)
                ConnectPlayables(node, parent, -1, -1);
            nodes.push_back(node);
        }
        above = nodes;
    }
    AddOutput(*graph, root);
    return graph;
}

// As many nodes: the root with four chains of depth nodes.
PlayableGraph* TreeGraph(int depth, ::Playable*& root) {
    PlayableGraph* graph = CreateGraph("tree");
    root = CreatePlayable(*graph, 0);
    // Four chains of 16 under the root also give 65 nodes, so the two graphs differ in connections
    // and not in node count.
    for (int chain = 0; chain < 4; ++chain) {
        ::Playable* above = root;
        for (int i = 0; i < depth; ++i) {
            ::Playable* node = CreatePlayable(*graph, 0);
            ConnectPlayables(node, above, -1, -1);
            above = node;
        }
    }
    AddOutput(*graph, root);
    return graph;
}

void BM_FourParentsPerNodeVsTree(benchmark::State& state) {
    EnsureHost();
    const int depth = 16;
    ::Playable* sharedRoot = nullptr;
    ::Playable* treeRoot = nullptr;
    PlayableGraph* shared = SharedParentsGraph(depth, sharedRoot);
    PlayableGraph* tree = TreeGraph(depth, treeRoot);
    auto evaluate = [](PlayableGraph* graph) {
        // Raised before each evaluation so that every run is a new frame to the graph and not a
        // repeat of the last one.
        ++graph->frameId;
        EvaluateGraphOutputs(*graph, kEvaluateUpdate, 0, 0, false, 0.001);
    };
    orvan::bench::RunAgainstBaseline(state, 10, [&] { evaluate(shared); }, [&] { evaluate(tree); });
    state.counters["nodes"] = shared->nodeCount;
    DestroyDirectorManager();
}
BENCHMARK(BM_FourParentsPerNodeVsTree);

void BM_CachedPrepareFrameDeliveryVsDirectManagedCall(benchmark::State& state) {
    EnsureHost();
    PlayableGraph* graph = CreateGraph("delivery");
    ::Playable* node = CreatePlayable(*graph, 0, &BenchPlayablesScripts::FrameCounter::StaticClass());
    const EvaluationInfo info{};
    const CallbackFrameData data = MakeCallbackFrameData(info, *node, 0.016);
    // Method, behaviour and handle are fetched once here, so the direct call is timed without any
    // lookup.
    ScriptingMethodPtr method = GetBehaviourCallbacks(*node).methods[kCallbackPrepareFrame];
    ScriptingObjectRef behaviour = node->GetBehaviour();
    PlayableHandle handle = GetPlayableHandle(node);
    auto delivery = [&] { DeliverFrameCallback(*node, kCallbackPrepareFrame, data); };
    auto direct = [&] {
        // The arguments go by address, in the order PrepareFrame takes them: the handle, then the
        // frame data. Passing a fresh copy keeps the shared data unchanged from call to call.
        CallbackFrameData copy = data;
        void* arguments[2] = {&handle, &copy};
        ScriptingExceptionPtr exception = nullptr;
        InvokeManagedMethod(method, behaviour, arguments, 2, 0, &exception);
    };
    orvan::bench::RunAgainstBaseline(state, 1000, delivery, direct);
    DestroyDirectorManager();
}
BENCHMARK(BM_CachedPrepareFrameDeliveryVsDirectManagedCall);

void BM_CachedCallbackResolutionVsFirst(benchmark::State& state) {
    EnsureHost();
    ScriptingClassPtr klass = &BenchPlayablesScripts::FrameCounter::StaticClass();
    BehaviourCallbackCache cached;
    // Fills the cache before timing, so each timed hit asks for a class it has already resolved.
    // The other side builds a new cache every run to stay a first resolution.
    cached.Resolve(klass);
    auto hit = [&] { benchmark::DoNotOptimize(cached.Resolve(klass)); };
    auto first = [&] {
        BehaviourCallbackCache fresh;
        benchmark::DoNotOptimize(fresh.Resolve(klass));
    };
    orvan::bench::RunAgainstBaseline(state, 100, hit, first);
}
BENCHMARK(BM_CachedCallbackResolutionVsFirst);

// One node and one output, played on game time in the phase.
PlayableGraph* PlayingGraph(int32_t phase, int nodes, bool jobCapable) {
    PlayableGraph* graph = CreateGraph("phase");
    SetGraphTimeSource(*graph, kTimeSourceGameTime);
    SetGraphUpdatePhase(*graph, phase);
    ::Playable* root = CreatePlayable(*graph, 0);
    // The count includes the root: 32 gives a root with 31 direct inputs, and 1 gives the root
    // alone.
    for (int i = 1; i < nodes; ++i)
        ConnectPlayables(CreatePlayable(*graph, 0), root, -1, -1);
    AddOutput(*graph, root);
    // Cleared before PlayGraph, so the graph is already barred from jobs when it starts playing.
    if (!jobCapable)
        graph->flags &= ~kGraphJobCapable;
    PlayGraph(*graph);
    return graph;
}

void BM_RunPhaseWithACommandPerFrameVsIdle(benchmark::State& state) {
    EnsureHost();
    std::vector<PlayableGraph*> graphs;
    for (int i = 0; i < 1000; ++i)
        graphs.push_back(PlayingGraph(2, 1, false));
    // Handles commands left from building the graphs, which would otherwise fall into the first
    // timed run.
    ProcessGraphCommands();
    GetDirectorManager().frameTime.deltaTime = 0.016f;
    auto withCommand = [&] {
        // Just the first of the 1,000 graphs gets a command. The idle side also calls
        // ProcessGraphCommands, so the ratio shows the command and its effects, not the call.
        PushGraphCommand(*graphs[0], kGraphCommandDemote);
        ProcessGraphCommands();
        RunPhase(2);
    };
    auto idle = [] {
        ProcessGraphCommands();
        RunPhase(2);
    };
    orvan::bench::RunAgainstBaseline(state, 1, withCommand, idle);
    DestroyDirectorManager();
}
BENCHMARK(BM_RunPhaseWithACommandPerFrameVsIdle);

void BM_JobScheduleVsMainSchedule(benchmark::State& state) {
    EnsureHost();
    // A queue that already exists is used and left running; only one created here is shut down at
    // the end.
    const bool ownQueue = GetJobQueue() == nullptr;
    if (ownQueue)
        CreateJobQueue("Job", "Worker", -1);
    // Phase 2 gets 64 job-capable graphs and phase 3 gets 64 that are not, each of 32 nodes, so
    // both phases hold 2048 nodes and differ in how they are scheduled.
    for (int i = 0; i < 64; ++i) {
        PlayingGraph(2, 32, true);
        PlayingGraph(3, 32, false);
    }
    ProcessGraphCommands();
    GetDirectorManager().frameTime.deltaTime = 0.016f;
    orvan::bench::RunAgainstBaseline(state, 1, [] { RunPhase(2); }, [] { RunPhase(3); });
    state.counters["workers"] = GetJobQueueWorkerThreadCount();
    // The graphs go before the queue, so no job-capable graph outlives the workers.
    DestroyDirectorManager();
    if (ownQueue) {
        ShutdownJobQueue(JobQueue::kQuitImmediately);
        DestroyJobQueue();
    }
}
BENCHMARK(BM_JobScheduleVsMainSchedule);

}  // namespace
