#include "Runtime/PlayerLoop/PlayerLoop.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ScriptingHost.h"
#include "Runtime/PlayerLoop/PlayerLoopScripting.h"
#include "Runtime/PlayerLoop/TimeManager.h"

namespace
{
constexpr size_t kDefaultPlayerLoopNodeCount = 1 + kPlayerLoopGroupCount + kPlayerLoopSystemCount;

PlayerLoopTree gDefaultTree{kMemDynamicArray};
PlayerLoopTree gSpareTrees[2] = {PlayerLoopTree{kMemDynamicArray}, PlayerLoopTree{kMemDynamicArray}};
unsigned gSpareIndex = 0;
const PlayerLoopNode* gCurrentRoot = nullptr;
const PlayerLoopNode* gPendingRoot = nullptr;
bool gWorldPlayingThisFrame = false;
bool gInsidePlayerLoop = false;

// Cleared on every way out, an unwinding exception included.
struct RecursionGuard
{
    RecursionGuard() { gInsidePlayerLoop = true; }
    ~RecursionGuard() { gInsidePlayerLoop = false; }
};

bool HoldsNode(const PlayerLoopTree& tree, const PlayerLoopNode* node)
{
    return node != nullptr && !tree.empty() && node >= tree.begin() && node < tree.end();
}

void RunDelegateNode(const PlayerLoopNode& node)
{
    ScriptingTempMemScope scope;
    IPlayerLoopScripting* scripting = GetPlayerLoopScripting();
    if (scripting == nullptr)
        return;
    scripting->InvokeDelegate(GetGCHandleRecordTarget(node.delegate), node.delegateMethod);
}
}

PlayerLoopNode::PlayerLoopNode()
    : name(kMemString)
    , descendantCount(0)
    , type(nullptr)
    , delegateMethod(nullptr)
    , updateFunction(nullptr)
    , loopCondition(nullptr)
{
}

PlayerLoopNode::~PlayerLoopNode()
{
    ReleaseGCHandle(delegate);
}

void PlayerLoop()
{
    if (gInsidePlayerLoop)
    {
        ErrorString(kPlayerLoopRecursionMessage);
        return;
    }
    RecursionGuard guard;
    gWorldPlayingThisFrame = IsGamePlaying();

    if (gPendingRoot != nullptr)
    {
        gSpareIndex ^= 1u;
        gSpareTrees[gSpareIndex].clear_dealloc();
        gCurrentRoot = gPendingRoot;
        gPendingRoot = nullptr;
    }
    if (gDefaultTree.empty())
        EnsureDefaultPlayerLoop();
    if (gCurrentRoot != nullptr)
        RunPlayerLoopNode(*gCurrentRoot);
}

bool IsWorldPlayingThisFrame()
{
    return gWorldPlayingThisFrame;
}

bool IsFixedStepDue()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->AdvanceFixedStep();
}

void EnsureDefaultPlayerLoop()
{
    if (!gDefaultTree.resize_initialized(kDefaultPlayerLoopNodeCount, true))
        return;
    BuildDefaultPlayerLoop(gDefaultTree);
    gCurrentRoot = &gDefaultTree[0];
    // Once only, even when the tree is built again after a cleanup.
    GetGlobalCallbacks().playerQuitting.Unregister(&ResetPlayerLoopToDefault);
    GetGlobalCallbacks().playerQuitting.Register(&ResetPlayerLoopToDefault);
}

void BuildDefaultPlayerLoop(PlayerLoopTree& tree)
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    IPlayerLoopScripting* scripting = GetPlayerLoopScripting();
    if (scripting != nullptr)
        scripting->FillPlayerLoopTypeList(callbacks.systemTypes);

    PlayerLoopNode& root = tree[0];
    size_t position = 1;
    PlayerLoopNode* group = nullptr;
    for (int system = 0; system < kPlayerLoopSystemCount; ++system)
    {
        const PlayerLoopGroup groupIndex = GetPlayerLoopSystemGroup(static_cast<PlayerLoopSystem>(system));
        if (system == 0 || groupIndex != GetPlayerLoopSystemGroup(static_cast<PlayerLoopSystem>(system - 1)))
        {
            group = &tree[position++];
            group->type = scripting != nullptr ? scripting->GetPlayerLoopGroupType(groupIndex) : nullptr;
            if (groupIndex == kPlayerLoopGroup_FixedUpdate)
                group->loopCondition = &IsFixedStepDue;
            ++root.descendantCount;
        }
        PlayerLoopNode& node = tree[position++];
        node.type = callbacks.systemTypes[system];
        node.updateFunction = &callbacks.updates[system];
        ++group->descendantCount;
        ++root.descendantCount;
    }
}

void RunPlayerLoopNode(const PlayerLoopNode& node)
{
    const PlayerLoopNode* const children = &node + 1;
    do
    {
        if (node.loopCondition != nullptr && !node.loopCondition())
            return;
        for (uint64_t consumed = 0; consumed < node.descendantCount; ++consumed)
        {
            const PlayerLoopNode& child = children[consumed];
            if (child.updateFunction != nullptr)
            {
                if (PlayerLoopUpdateFunction function = *child.updateFunction)
                    function();
            }
            else if (child.delegateMethod != nullptr)
            {
                RunDelegateNode(child);
            }
            else
            {
                RunPlayerLoopNode(child);
                consumed += child.descendantCount;
            }
        }
    } while (node.loopCondition != nullptr);
}

const PlayerLoopTree& GetDefaultPlayerLoop()
{
    return gDefaultTree;
}

const PlayerLoopNode* GetCurrentPlayerLoopRoot()
{
    return gCurrentRoot;
}

void SetPendingPlayerLoop(PlayerLoopTree&& tree)
{
    if (tree.empty())
        return;
    PlayerLoopTree& spare = gSpareTrees[gSpareIndex];
    spare.clear_dealloc();
    spare.swap(tree);
    gPendingRoot = &spare[0];
}

void ResetPlayerLoopToDefault()
{
    // The array holding the tree being walked stays until the switch empties it: the reset may
    // run from inside a system of that tree.
    for (PlayerLoopTree& spare : gSpareTrees)
    {
        if (!HoldsNode(spare, gCurrentRoot))
            spare.clear_dealloc();
    }
    gPendingRoot = gDefaultTree.empty() ? nullptr : &gDefaultTree[0];
}

void CleanupPlayerLoop()
{
    gDefaultTree.clear_dealloc();
    gCurrentRoot = nullptr;
    gPendingRoot = nullptr;
    gSpareTrees[0].clear_dealloc();
    gSpareTrees[1].clear_dealloc();
    gSpareIndex = 0;
    gWorldPlayingThisFrame = false;
}
