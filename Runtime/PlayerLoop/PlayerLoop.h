#pragma once
// The player loop: a fixed, ordered tree of per-frame systems stored as one flat pre-order array,
// walked once per frame by PlayerLoop. A system node holds the address of its update slot, so a
// function installed or cleared later is seen at its next visit without a rebuild. The FixedUpdate
// group repeats while a fixed step is due. Main thread only.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

struct ScriptingMethod;

struct PlayerLoopNode
{
    PlayerLoopNode();
    ~PlayerLoopNode();
    PlayerLoopNode(const PlayerLoopNode&) = delete;
    PlayerLoopNode& operator=(const PlayerLoopNode&) = delete;

    core::string name;
    // Nodes in the whole subtree below this one, not counting itself.
    uint64_t descendantCount;
    ScriptingClass* type;
    GCHandleRecord delegate;
    ScriptingMethod* delegateMethod;
    // The slot, not the function: null for groups.
    PlayerLoopUpdateFunction* updateFunction;
    // When set, the children run again while it returns true.
    bool (*loopCondition)();
};

using PlayerLoopTree = dynamic_array<PlayerLoopNode>;

inline constexpr const char* kPlayerLoopRecursionMessage =
    "An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. Please contact "
    "Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.";

// Runs one frame of the current tree; builds the default tree on the first call.
void PlayerLoop();
// IsGamePlaying as sampled at the start of the running frame.
bool IsWorldPlayingThisFrame();
// The FixedUpdate group's loop condition: another fixed step is due (and now current). Without a
// time manager no step is ever due.
bool IsFixedStepDue();

void EnsureDefaultPlayerLoop();
void BuildDefaultPlayerLoop(PlayerLoopTree& tree);
void RunPlayerLoopNode(const PlayerLoopNode& node);

// The default tree (empty until the first frame).
const PlayerLoopTree& GetDefaultPlayerLoop();
// The root the next frame walks (null before the first frame).
const PlayerLoopNode* GetCurrentPlayerLoopRoot();
// Moves a replacement tree into the spare array not being walked; it becomes current at the start
// of the next frame. An empty tree is ignored.
void SetPendingPlayerLoop(PlayerLoopTree&& tree);
// Quit-time callback: empties both spare arrays and makes the default tree pending.
void ResetPlayerLoopToDefault();
// Frees every tree; runtime shutdown.
void CleanupPlayerLoop();
