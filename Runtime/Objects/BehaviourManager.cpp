/*
 * Runs the per-frame calls of behaviours, grouped by execution order in a sorted map, so order -10
 * runs before 0. New behaviours wait in a pending list and join the main list at the start of a
 * pass. The managers share this pass and differ only in the call they make; they must be created
 * before their getters are used.
 */
#include "Runtime/Objects/BehaviourManager.h"

#include "Runtime/Core/GccOptimize.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ScriptingHost.h"

namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;
}

BaseBehaviourManager::BaseBehaviourManager()
    : m_Lists(stl_allocator<std::pair<const int, Lists*>>(kMemManager))
{
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
        ORVAN_DELETE(entry.second, kMemManager);
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    auto found = m_Lists.find(executionOrder);
    if (found == m_Lists.end())
    {
        Lists* lists = ORVAN_NEW(Lists, kMemManager);
        if (lists == nullptr)
            return;
        found = m_Lists.emplace(executionOrder, lists).first;
    }
    // Goes to the pending list even between passes, so a behaviour added during a pass is first
    // called in the next one.
    found->second->pending.push_back(node);
}

void BaseBehaviourManager::IntegrateLateAddedBehaviours()
{
    for (auto& entry : m_Lists)
        entry.second->main.append(entry.second->pending);
}

// Every listed behaviour overrides its update call, so the compiler's guess that one keeps the base's empty call
// only adds a compare to every node.
template<typename Call>
ORVAN_GCC_OPTIMIZE("no-devirtualize-speculatively") void BaseBehaviourManager::CommonUpdate(Call call)
{
    ScriptingTempMemScope managedTempMemory;
    IntegrateLateAddedBehaviours();
    // Map entries are never removed and std::map keeps iterators valid while keys are added, so
    // behaviours may join new keys during the pass.
    for (auto& entry : m_Lists)
    {
        List<Behaviour>& main = entry.second->main;
        // Each node returns to the main list before its call, so the loop holds no reference to it
        // if the call unlinks it. From A, B, C, the call to A sees main = A and running = B, C; if
        // A unlinks C, only B follows.
        List<Behaviour> running;
        running.append(main);
        while (!running.empty())
            call(*running.MoveFirstToBackOf(main)->GetData());
    }
}

// Pending behaviours are not integrated here, so the visitor sees only those that a pass has
// already taken in.
void BaseBehaviourManager::WalkIntegratedBehaviours(void (*visit)(Behaviour&, void*), void* userData)
{
    for (auto& entry : m_Lists)
    {
        List<Behaviour>& main = entry.second->main;
        List<Behaviour> running;
        running.append(main);
        while (!running.empty())
            visit(*running.MoveFirstToBackOf(main)->GetData(), userData);
    }
}

void BehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
}

void FixedBehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.FixedUpdate(); });
}

void LateBehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.LateUpdate(); });
}

void UpdateManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
}

void CreateBehaviourManagers()
{
    // One pointer stands for the whole set, since the managers are created and destroyed together;
    // a repeated call changes nothing.
    if (gBehaviourManager != nullptr)
        return;
    gBehaviourManager = ORVAN_NEW(BehaviourManager, kMemManager);
    gFixedBehaviourManager = ORVAN_NEW(FixedBehaviourManager, kMemManager);
    gLateBehaviourManager = ORVAN_NEW(LateBehaviourManager, kMemManager);
    gUpdateManager = ORVAN_NEW(UpdateManager, kMemManager);
}

void DestroyBehaviourManagers()
{
    ORVAN_DELETE(gBehaviourManager, kMemManager);
    ORVAN_DELETE(gFixedBehaviourManager, kMemManager);
    ORVAN_DELETE(gLateBehaviourManager, kMemManager);
    ORVAN_DELETE(gUpdateManager, kMemManager);
    // Cleared so that AreBehaviourManagersCreated reports false and the managers can be created
    // again.
    gBehaviourManager = nullptr;
    gFixedBehaviourManager = nullptr;
    gLateBehaviourManager = nullptr;
    gUpdateManager = nullptr;
}

bool AreBehaviourManagersCreated()
{
    return gBehaviourManager != nullptr;
}

BehaviourManager& GetBehaviourManager()
{
    // Dereferences without a check: valid only between creation and destruction of the managers,
    // as with the getters below.
    return *gBehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *gFixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *gLateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *gUpdateManager;
}
