#pragma once
// One evaluation of a controller state machine: advance the current state, decide whether a transition starts
// (conditions, exit times, any-state, entry and exit nodes, interruptions), advance and complete the running
// transition, and drive the motion-set mixers. The message bits it leaves in the output tell the controller
// playable which state-machine behaviour messages to send.
#include <cstdint>

#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"

class AnimationClip;
class AnimationBlendTreePlayable;

namespace stridel
{
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

enum InterruptionSource : int32_t
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,
    kInterruptionDestination = 2,
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4,
};

inline constexpr uint32_t kSelectorStateBase = 30000;
inline constexpr uint32_t kEnterMessages = 25;
inline constexpr uint32_t kExitMessages = 26;
inline constexpr uint32_t kUpdateMessages = 28;

// The controller playable's behaviour-message sender, as an evaluation sees it.
class StateMachineMessageSender
{
public:
    virtual ~StateMachineMessageSender() = default;
    // True once a message's receiver invalidated the evaluation: it must stop at once.
    virtual bool EvaluationMustStop() const = 0;
    virtual bool AcceptsStateMachineMessages() const = 0;
    virtual void SendStateMachineMessage(uint32_t fullPathID, bool entry, uint32_t layerIndex, uint32_t message) = 0;
};

struct StateMachineInput
{
    float deltaTime = 0.0f;
    AnimationClip* const* clips = nullptr;
    uint32_t clipCount = 0;
    const BlendTreeClipTable* clipLengths = nullptr;
    float speed = 1.0f;
    const ValueArray* values = nullptr;
    const float* motionSetTimingWeights = nullptr;
    LayerStartRecord* startRecord = nullptr;
    int32_t firstEval = kNeverEvaluated;
    StateMachineMessageSender* sender = nullptr;
    uint32_t layerIndex = 0;
};

// The outcome of one transition's test.
struct TransitionTest
{
    bool passes = false;
    float overshoot = 0.0f;
};

// The time record a transition list is tested with.
struct StateTimeRecord
{
    float current = 0.0f;
    float previous = 0.0f;
    float direction = 1.0f;
};

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* constant, const ValueArray* values);
TransitionTest EvaluateTransition(const TransitionConstant& transition, const ValueArrayConstant* constant, const ValueArray* values,
    const StateTimeRecord& time);
// Where a destination leads through entry and exit nodes; at most one step per selector, so a cycle of
// passing selectors ends in state 0.
uint32_t ResolveSelectorStates(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineMemory& memory,
    StateMachineWorkspace& workspace, uint32_t destination);

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
    StateMachineMemory& memory, StateMachineWorkspace& workspace);
void EvaluateCurrentStateOnly(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
    StateMachineMemory& memory, StateMachineWorkspace& workspace);
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);
bool EvaluationAborted(const StateMachineInput& input);
}
