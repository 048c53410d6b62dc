#pragma once
// The per-scene contact store: one record per touching collider pair with up to 32 contact
// entries, fed by the contact listener during the world step, and after the step turned into
// enter, stay and exit messages for the colliders' and rigid bodies' GameObjects.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Physics2D/ContactPair2D.h"
#include "Runtime/Physics2D/ContactPairMap2D.h"
#include "Runtime/Physics2D/ContactPairPool2D.h"

class Behaviour;
class Collider2D;
class MessageIdentifier;
class Rigidbody2D;
struct b2ContactImpulse;

class PhysicsContacts2D
{
public:
    // Pairs per job of the multithreaded processing, at least.
    static constexpr int32_t kMinimumPairsPerJob = 100;

    struct TriggerMessage
    {
        const MessageIdentifier* message;
        Collider2D* colliderA;
        Collider2D* colliderB;
        // Null when the body is on its collider's own GameObject.
        Rigidbody2D* rigidbodyA;
        Rigidbody2D* rigidbodyB;
    };
    struct CollisionMessage
    {
        TriggerMessage target;
        ContactPair2D copy;
    };
    // What one range of pairs collected: messages, and pairs to compact and to remove.
    struct Slice
    {
        explicit Slice(MemLabelId label);
        dynamic_array<TriggerMessage> triggers;
        dynamic_array<CollisionMessage> collisions;
        dynamic_array<ContactPair2D*> toCompact;
        dynamic_array<ContactPair2D*> toRemove;
    };

    explicit PhysicsContacts2D(MemLabelId label);
    virtual ~PhysicsContacts2D();
    PhysicsContacts2D(const PhysicsContacts2D&) = delete;
    PhysicsContacts2D& operator=(const PhysicsContacts2D&) = delete;

    // Called by the scene just before every world step.
    void IncrementStepCount() { ++m_StepCount; }
    int32_t GetStepCount() const { return m_StepCount; }
    bool IsDispatching() const { return m_Dispatching; }

    // The contact listener's reports during the step.
    void BeginPairContact(orvan::physics2d::Contact& contact);
    void EndPairContact(orvan::physics2d::Contact& contact);
    void UpdatePairManifold(orvan::physics2d::Contact& contact);
    void AddPairImpulses(orvan::physics2d::Contact& contact, const b2ContactImpulse& impulse);

    // After a step (no collider) or for one collider whose fixtures go: moves the pairs' states
    // on and, with sendMessages, delivers their messages.
    void ProcessPairs(Collider2D* collider, bool sendMessages);
    void ProcessPairs() { ProcessPairs(nullptr, false); }
    // The collider's pairs survive its fixture re-creation without exit and enter messages.
    void MarkPairsKept(const Collider2D& collider);
    void RemovePairsOf(const Collider2D& collider);
    void RemovePair(const Behaviour* keyA, const Behaviour* keyB);

    size_t GetPairCount() const { return m_Pairs.size(); }
    ContactPair2D* GetPair(size_t index) const { return m_Pairs[index]; }
    ContactPair2D* FindPair(const Collider2D& a, const Collider2D& b);
    const ContactPairPool2D& GetPool() const { return m_Pool; }

private:
    ContactPair2D* PairOf(const orvan::physics2d::Contact& contact);
    // Step 8 of the processing for one pair; false when messages are not collected.
    void VisitPair(ContactPair2D& pair, bool collect, Slice& slice) const;
    static void Compact(ContactPair2D& pair);
    static void RemoveEntry(ContactPair2D& pair, int32_t index);
    void RemovePairAt(size_t index);
    void ProcessInline(Collider2D* collider, bool collect, Slice& slice);
    void ProcessInJobs(bool collect, dynamic_array<Slice*>& slices);
    void Deliver(const Slice* const* slices, size_t count);
    static void RunJob(void* data, uint32_t index);

    ContactPairMap2D m_Map;
    dynamic_array<ContactPair2D*> m_Pairs;
    ContactPairPool2D m_Pool;
    int32_t m_StepCount = 0;
    bool m_Dispatching = false;
};
