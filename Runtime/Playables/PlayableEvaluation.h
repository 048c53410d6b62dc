#pragma once
// One evaluation of a graph: the walk of each output's subtree, advancing local times, running delays out,
// deriving effective weights, speeds and play states from the parents, and reporting to the behaviours.
#include <cstdint>

class Playable;
class PlayableGraph;
class PlayableOutput;

enum EvaluationKind : int32_t
{
    kEvaluateUpdate = 0,
    kEvaluateStart = 1,
    kEvaluateStop = 2,
    kEvaluateManual = 3,
    kEvaluateDestroy = 4,
};

struct EvaluationInfo
{
    uint64_t frameId;
    double deltaTime;
    double rootTime;
    float constantOne;
    uint64_t audioPosition;
    int32_t sampleRate;
    void* playerData;
    float effectiveWeight;
    float weight;
    double effectiveParentDelay;
    float effectiveParentSpeed;
    int32_t parentEffectivePlayState;
    float effectiveSpeed;
    int32_t effectivePlayState;
    int32_t evaluationKind;
    int32_t inJob;
    PlayableOutput* output;
};

struct TraversalFrame
{
    EvaluationInfo* info;
    Playable* node;
    Playable* parent;
    int32_t port;
    double deltaTime;
    float weight;
    bool changed;
};

inline constexpr const char* kRecursiveEvaluationError = "A PlayableGraph is being directly or indirectly evaluated recursively.";
inline constexpr const char* kNoOutputsWarning = "PlayableGraph being evaluated with no outputs. Playables will not be updated";

void EvaluateGraphOutputs(PlayableGraph& graph, EvaluationKind kind, uint64_t audioPosition, int32_t sampleRate,
    bool inJob, double delta);
// OnTopologyChanged for every output whose topology-changed flag is set, clearing the flag.
void NotifyGraphTopologyChanges(PlayableGraph& graph);
// Manual evaluation with the outputs' phase callbacks, notifications and clean-up.
void EvaluateGraph(PlayableGraph& graph, uint64_t audioPosition, int32_t sampleRate, double delta);
