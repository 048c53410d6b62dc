#pragma once
// State-machine behaviour messages: "OnStateEnter" and the others delivered to the behaviours of a controller
// state (or state machine), found by {state path ID or state machine path hash, layer}.
#include <cstdint>

struct AnimatorStateInfo;
struct StateMachineBehaviourMessenger;

// True when at least one behaviour was called and returned without a managed exception.
bool SendStateMessage(const StateMachineBehaviourMessenger& messenger, const AnimatorStateInfo& stateInfo, int32_t layer, int32_t messageID);
bool SendStateMachineMessage(const StateMachineBehaviourMessenger& messenger, uint32_t stateMachinePathHash, int32_t layer,
    int32_t messageID);
// Puts the seven message methods in the script method table's animation slots, kept when their parameter count
// fits (the state's messages take 3 or 4, the state machine's 2 or 3).
void InstallStateMachineBehaviourSlots();
void RemoveStateMachineBehaviourSlots();

// The state machine asks between messages whether sending may go on.
bool IsMessengerSending(const StateMachineBehaviourMessenger& messenger);

// The animation layer's way to create, destroy and message behaviours: an Animator's instances (clones unless
// shared between Animators) and the two sends above.
void InstallStateMachineBehaviourServices();
void RemoveStateMachineBehaviourServices();
