#pragma once
// The per-frame update lists of behaviours: one list per execution-order key, called in ascending
// key order. Behaviours added during a pass wait in a pending list until the next pass; removal
// is unlinking the behaviour's own node, which is safe at any time. Main thread only.
#include <functional>
#include <map>

#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Objects/ListNode.h"

class Behaviour;
using BehaviourListNode = ListNode<Behaviour>;

class BaseBehaviourManager
{
public:
    BaseBehaviourManager();
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Appends the node to the pending list of the key (the behaviour's execution order).
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    // Moves every pending list onto the end of its key's main list.
    void IntegrateLateAddedBehaviours();

protected:
    // Calls 'call' on every behaviour integrated before the pass, key by key.
    template<typename Call>
    void CommonUpdate(Call call);
    // Visits every integrated behaviour key by key, as a pass does; removal during the walk is allowed.
    void WalkIntegratedBehaviours(void (*visit)(Behaviour& behaviour, void* userData), void* userData);

private:
    struct Lists
    {
        List<Behaviour> main;
        List<Behaviour> pending;
    };
    using ListMap = std::map<int, Lists*, std::less<int>, stl_allocator<std::pair<const int, Lists*>>>;
    ListMap m_Lists;
};

// Update.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// FixedUpdate, once per fixed step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// LateUpdate.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Update as well; nothing in the object model registers with it.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Created by Behaviour's class initialisation in the order Behaviour, Fixed, Late, Update manager
// and destroyed by its clean-up in the same order.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
// False outside that life, when the getters below have nothing to return.
bool AreBehaviourManagersCreated();
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
