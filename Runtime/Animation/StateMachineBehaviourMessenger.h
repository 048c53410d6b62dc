#pragma once
// What the controller playable hands the scripts layer so that state-machine behaviours hear their state's
// messages: which behaviours belong to which state (by {state path ID or state machine path hash, layer}), the
// playable's behaviour instances, and whether sending may go on.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Playables/PlayableHandles.h"

class Animator;

struct StateMachineBehaviourKey
{
    uint32_t id = 0;
    int32_t layer = 0;
    bool operator==(const StateMachineBehaviourKey& other) const { return id == other.id && layer == other.layer; }
};

struct StateMachineBehaviourRange
{
    uint32_t start = 0;
    uint32_t count = 0;
};

struct StateMachineBehaviourVectorDescription
{
    struct Entry
    {
        StateMachineBehaviourKey key;
        StateMachineBehaviourRange range;
    };
    dynamic_array<Entry> ranges{kMemAnimation};
    // Positions in the playable's behaviour list, read through the ranges.
    dynamic_array<uint32_t> indices{kMemAnimation};

    const StateMachineBehaviourRange* Find(const StateMachineBehaviourKey& key) const
    {
        for (const Entry& entry : ranges)
            if (entry.key == key)
                return &entry.range;
        return nullptr;
    }
};

class IStateMachineBehaviourSender
{
public:
    virtual ~IStateMachineBehaviourSender() = default;
    virtual bool IsSenderValid() const = 0;
    virtual bool HasStateMachineBehaviours() const = 0;
    virtual const dynamic_array<int32_t>& GetStateMachineBehaviourIDs() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetBehaviourVectorDescription() const = 0;
};

struct StateMachineBehaviourMessenger
{
    // The Animator whose bindings the playable holds, kept by instance ID: the playable may outlive it, and a
    // destroyed Animator must read as none rather than as a stale pointer.
    int32_t ownerInstanceID = 0;
    void SetOwner(const Animator* animator);
    // Null when there is no owner or it was destroyed.
    Animator* GetOwner() const;
    // The controller playable, passed to behaviours whose methods take it.
    PlayableHandle controllerPlayable;
    IStateMachineBehaviourSender* sender = nullptr;
};

enum StateMachineMessageID : int32_t
{
    kOnStateEnter = 1,
    kOnStateExit = 2,
    kOnStateUpdate = 4,
    kOnStateMove = 8,
    kOnStateIK = 16,
    kOnStateMachineEnter = 32,
    kOnStateMachineExit = 64,
};

struct AnimatorStateInfo;

// What the scripting layer, which sits above this one, does for state-machine behaviours. Until it installs
// these, a controller with behaviours says once that they cannot run.
struct StateMachineBehaviourServices
{
    // The behaviour instance an Animator uses for the controller's behaviour `behaviourID`: the ID itself for a
    // missing object, one without a managed instance, or one shared between Animators; else a hidden clone's ID
    // (0 when cloning failed). The managed class met is written to className.
    int32_t (*instanceForAnimator)(int32_t behaviourID, char* className, size_t classNameSize);
    // Destroys an instance made by instanceForAnimator; shared ones and missing ones are left alone.
    void (*destroyInstance)(int32_t instanceID);
    bool (*sendStateMessage)(const StateMachineBehaviourMessenger& messenger, const AnimatorStateInfo& stateInfo, int32_t layer,
        int32_t messageID);
    bool (*sendStateMachineMessage)(const StateMachineBehaviourMessenger& messenger, uint32_t stateMachinePathHash, int32_t layer,
        int32_t messageID);
};
// Null removes them.
void SetStateMachineBehaviourServices(const StateMachineBehaviourServices* services);
const StateMachineBehaviourServices* GetStateMachineBehaviourServices();
