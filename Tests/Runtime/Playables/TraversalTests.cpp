// One evaluation of a graph: delays, play states from the parents, one visit per frame id, passthrough and mix,
// start and stop, the recursion error, the no-outputs warning and the demotion of a graph whose job met a
// managed node.
#include <algorithm>

#include "Runtime/Playables/PlayableEvaluation.h"
#include "Tests/Runtime/Playables/PlayablesTestSupport.h"

namespace PlayablesTests {
namespace {

using namespace PlayablesTestScripts;
using TraversalTest = PlayablesTest;

// One update evaluation as the director runs it: a new frame id, then the walk.
void Update(PlayableGraph& graph, double delta)
{
    // A node is visited once per frame id. Without a new id, the second Update of a test would
    // find its nodes already visited and advance nothing. The walk is called directly, so the
    // graph need not be playing.
    ++graph.frameId;
    EvaluateGraphOutputs(graph, kEvaluateUpdate, 0, 0, false, delta);
}

TEST_F(TraversalTest, ADelayRunsOutUnderAPlayingParent)
{
    PlayableGraph* graph = CreateGraph("delay");
    ::Playable* root = Node(*graph);
    ::Playable* child = Node(*graph, &RecordingBehaviour::StaticClass());
    ASSERT_TRUE(ConnectPlayables(child, root, -1, -1));
    AddTestOutput(*graph, root);
    child->SetDelay(0.5);
    std::vector<std::vector<std::string>> frames;
    for (int frame = 0; frame < 3; ++frame)
    {
        gJournal.clear();
        // The delay goes 0.5, 0.3, 0.1. The third step of 0.2 uses up the last 0.1 and hands the
        // other 0.1 to the child as its first delta, so time is neither lost nor counted twice.
        Update(*graph, 0.2);
        frames.push_back(gJournal);
    }
    EXPECT_EQ(frames, (std::vector<std::vector<std::string>>{{"OnBehaviourDelay"}, {}, {"OnBehaviourPlay", "PrepareFrame"}}));
    EXPECT_EQ(child->GetDelay(), 0.0);
    EXPECT_EQ(child->GetPlayState(), 1);
    EXPECT_NEAR(child->GetTime(), 0.1, 1e-12);
    // gFrames is not cleared between the frames, so its size shows that PrepareFrame came once in
    // all three.
    ASSERT_EQ(gFrames.size(), 1u);
    EXPECT_NEAR(gFrames[0].m_DeltaTime, 0.1, 1e-12);
}

TEST_F(TraversalTest, PrepareDataComesOnceTheDelayIsWithinTheLeadTime)
{
    PlayableGraph* graph = CreateGraph("lead");
    ::Playable* root = Node(*graph);
    ::Playable* child = Node(*graph, &RecordingBehaviour::StaticClass());
    ASSERT_TRUE(ConnectPlayables(child, root, -1, -1));
    AddTestOutput(*graph, root);
    child->SetDelay(0.5);
    child->SetLeadTime(0.3f);
    std::vector<int> prepared;
    for (int frame = 0; frame < 3; ++frame)
    {
        gJournal.clear();
        // Steps of 0.125 are exact in binary, so the comparison with the lead time has no rounding
        // in it: 0.375 is above 0.3, while 0.25 and 0.125 are below. PrepareData is repeated on
        // each frame inside the lead time.
        Update(*graph, 0.125);
        prepared.push_back(static_cast<int>(std::count(gJournal.begin(), gJournal.end(), "PrepareData")));
    }
    EXPECT_EQ(prepared, (std::vector<int>{0, 1, 1}));   // remaining 0.375, 0.25, 0.125
}

TEST_F(TraversalTest, ANodeReachedTwiceInAFrameIsVisitedOnce)
{
    PlayableGraph* graph = CreateGraph("shared");
    ::Playable* shared = Node(*graph, &RecordingBehaviour::StaticClass());
    AddTestOutput(*graph, shared);
    AddTestOutput(*graph, shared);
    // Both outputs lead to the same node within one frame id. A second visit would add another
    // PrepareFrame and bring the time to 0.5.
    Update(*graph, 0.25);
    EXPECT_EQ(std::count(gJournal.begin(), gJournal.end(), "PrepareFrame"), 1);
    EXPECT_DOUBLE_EQ(shared->GetTime(), 0.25);
}

TEST_F(TraversalTest, PassthroughFollowsTheArrivalPortAndMixVisitsEveryInput)
{
    struct Case
    {
        bool passthrough;
        int32_t outputIndex;   // the root's arrival port
        std::vector<double> times;   // of inputs 0, 1 and 2 after one frame
    };
    // With passthrough, only the input whose index equals the arrival port advances. Port 5 has no
    // matching input among the three, so the walk falls back to input 0. Without passthrough, the
    // port does not matter and each input gets the full 0.5.
    const Case cases[] = {
        {true, 1, {0.0, 0.5, 0.0}},
        {true, 5, {0.5, 0.0, 0.0}},
        {false, 1, {0.5, 0.5, 0.5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "passthrough " << c.passthrough << " port " << c.outputIndex);
        PlayableGraph* graph = CreateGraph("ports");
        ::Playable* root = Node(*graph);
        root->SetPassthrough(c.passthrough);
        std::vector<::Playable*> inputs;
        for (int i = 0; i < 3; ++i)
        {
            inputs.push_back(Node(*graph));
            ASSERT_TRUE(ConnectPlayables(inputs.back(), root, -1, -1));
        }
        // The arrival port is the output's position in the graph. For port 1, one unconnected
        // output is added first, which makes the root's output number 1.
        for (int32_t i = 0; i < c.outputIndex; ++i)
            AddTestOutput(*graph);
        AddTestOutput(*graph, root);
        log.Clear();
        Update(*graph, 0.5);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(inputs[static_cast<size_t>(i)]->GetTime(), c.times[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(TraversalTest, APausedParentReportsItsChildrenPausedOrDelayed)
{
    PlayableGraph* graph = CreateGraph("paused");
    ::Playable* root = Node(*graph);
    ::Playable* playing = Node(*graph, &RecordingBehaviour::StaticClass());
    ::Playable* delayed = Node(*graph, &StartOnlyBehaviour::StaticClass());
    ASSERT_TRUE(ConnectPlayables(playing, root, -1, -1));
    ASSERT_TRUE(ConnectPlayables(delayed, root, -1, -1));
    AddTestOutput(*graph, root);
    PausePlayable(*root);
    delayed->SetDelay(1.0);
    Update(*graph, 0.5);
    // The delayed node's class overrides only OnGraphStart, so this entry can come only from the
    // playing node. What the delayed node went through is read from its state below.
    EXPECT_EQ(gJournal, std::vector<std::string>{"OnBehaviourPause"});
    EXPECT_EQ(playing->GetLastEffectivePlayState(), kEffectivePaused);
    EXPECT_EQ(delayed->GetLastEffectivePlayState(), kEffectiveDelayed);
    EXPECT_DOUBLE_EQ(delayed->GetDelay(), 1.0);   // a delay runs only under a playing parent
    EXPECT_DOUBLE_EQ(playing->GetTime(), 0.0);
}

TEST_F(TraversalTest, StoppingAndPlayingAgainReportPauseStopAndStart)
{
    PlayableGraph* graph = CreateGraph("stop");
    SetGraphTimeSource(*graph, kTimeSourceGameTime);
    ::Playable* node = Node(*graph, &RecordingBehaviour::StaticClass());
    AddTestOutput(*graph, node);
    PlayGraph(*graph);
    ProcessGraphCommands();
    // OnPlayableCreate is absent although the node was made after the journal was cleared:
    // creating a node natively does not report it. PrepareFrame is absent too, as the start
    // reports states without preparing a frame.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"OnGraphStart", "OnBehaviourPlay"}));
    gJournal.clear();
    StopGraph(*graph);
    ProcessGraphCommands();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"OnBehaviourPause", "OnGraphStop"}));
    gJournal.clear();
    PlayGraph(*graph);
    ProcessGraphCommands();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"OnGraphStart", "OnBehaviourPlay"}));
    gJournal.clear();
    // The graph is destroyed while it plays, so the node first hears the same pause and stop as
    // from StopGraph, and only then its destruction.
    DestroyGraph(GetGraphHandle(graph));
    ProcessGraphCommands();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"OnBehaviourPause", "OnGraphStop", "OnPlayableDestroy"}));
}

// Carries the graph to the hook, which is a plain function pointer and cannot capture it.
PlayableGraph* gReentered = nullptr;

TEST_F(TraversalTest, EvaluatingAGraphFromItsOwnCallbackIsRefused)
{
    PlayableGraph* graph = CreateGraph("recursive");
    SetGraphTimeSource(*graph, kTimeSourceManual);
    ::Playable* node = Node(*graph, &RecordingBehaviour::StaticClass());
    AddTestOutput(*graph, node);
    gReentered = graph;
    // The hook runs inside the outer evaluation's PrepareFrame, so this call finds the graph
    // already being evaluated. It logs the error and returns without walking; otherwise there
    // would be a second PrepareFrame and more time on the node.
    gOnPrepareFrame = [] { EvaluateGraph(*gReentered, 0, 0, 0.1); };
    EvaluateGraph(*graph, 0, 0, 0.1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"A PlayableGraph is being directly or indirectly evaluated recursively."});
    EXPECT_EQ(std::count(gJournal.begin(), gJournal.end(), "PrepareFrame"), 1);
    EXPECT_DOUBLE_EQ(node->GetTime(), 0.1);   // the outer evaluation went on
}

TEST_F(TraversalTest, AGraphWithoutOutputsWarnsOnEveryEvaluation)
{
    PlayableGraph* graph = CreateGraph("empty");
    SetGraphTimeSource(*graph, kTimeSourceGameTime);
    PlayGraph(*graph);
    ProcessGraphCommands();
    Update(*graph, 0.1);
    StopGraph(*graph);
    ProcessGraphCommands();
    // One warning each from the start, the update and the stop: starting and stopping a graph also
    // walk its outputs.
    EXPECT_EQ(log.Messages(), std::vector<std::string>(3, "PlayableGraph being evaluated with no outputs. Playables will not be updated"));
}

TEST_F(TraversalTest, AManagedNodeMetInAJobIsLeftOutAndDemotesItsGraph)
{
    PlayableGraph* graph = CreateGraph("demote");
    SetGraphTimeSource(*graph, kTimeSourceGameTime);
    ::Playable* root = Node(*graph);
    AddTestOutput(*graph, root);
    PlayGraph(*graph);
    ProcessGraphCommands();
    // The root has no behaviour, so the graph starts out able to run in a job.
    ASSERT_TRUE(graph->HasFlag(kGraphJobCapable));
    // A managed node joins later; its creation demotes the graph at once, which a job would otherwise find out.
    ::Playable* managed = Node(*graph, &RecordingBehaviour::StaticClass());
    ASSERT_TRUE(ConnectPlayables(managed, root, -1, -1));
    // Forced back on so that the commands are processed with the graph still marked for jobs, a
    // state in which its managed node has not yet been noticed.
    graph->flags |= kGraphJobCapable;
    ProcessGraphCommands();
    // Set once more so that the walk surely begins with the flag, whatever the processing did to
    // it. The check after the walk then proves that the walk itself cleared it.
    graph->flags |= kGraphJobCapable;
    ++graph->frameId;
    // The fifth argument is true here and false in Update: it makes this the walk of a job. The
    // managed child is skipped without a callback or time, while the root still advances by 0.5.
    EvaluateGraphOutputs(*graph, kEvaluateUpdate, 0, 0, true, 0.5);
    EXPECT_TRUE(gJournal.empty());
    EXPECT_DOUBLE_EQ(managed->GetTime(), 0.0);
    EXPECT_DOUBLE_EQ(root->GetTime(), 0.5);
    EXPECT_FALSE(graph->HasFlag(kGraphJobCapable));
    // Taken after the walk, so the increase of one counts only the rebuild made by the next
    // processing.
    const uint32_t rebuilds = GetDirectorManager().scheduleRebuilds;
    ProcessGraphCommands();   // the demotion moves it to the main schedule
    EXPECT_EQ(GetDirectorManager().scheduleRebuilds, rebuilds + 1);
    EXPECT_EQ(GetDirectorManager().mainSchedules[2].size(), 1u);
    EXPECT_TRUE(GetDirectorManager().jobSchedules[2].empty());
}

}  // namespace
}  // namespace PlayablesTests
