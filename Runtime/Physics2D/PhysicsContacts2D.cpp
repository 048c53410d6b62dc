/*
 * Keeps one record for each pair of touching colliders and turns its changes into the enter, stay
 * and exit messages that scripts receive. The begin, manifold, impulse and end calls of single
 * contacts feed the record, which is found through its two colliders. ProcessPairs then visits the
 * records, gathers messages into slices, compacts or removes records, and delivers last. Collision
 * messages carry copies, so they outlast the removal of their pair. The map holds positions in
 * m_Pairs, so a move within that array must be entered in the map too.
 */
#include "Runtime/Physics2D/PhysicsContacts2D.h"

#include <atomic>

#include <box2d/b2_world_callbacks.h>

#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/Contact.h"
#include "Runtime/Physics2D/World/Fixture.h"

namespace
{
Collider2D* ColliderOf(const orvan::physics2d::Fixture* fixture)
{
    // A fixture's user data is its collider. A null fixture gives null, which KeyOf turns into an
    // empty key.
    return fixture != nullptr ? static_cast<Collider2D*>(fixture->GetUserData()) : nullptr;
}

Rigidbody2D* RigidbodyOfFixtures(const Collider2D& collider)
{
    // Goes by the body that carries the fixtures, not by the collider's GameObject; without a
    // body, or without user data on it, the result is null.
    const orvan::physics2d::Body* body = collider.GetFixtureBody();
    return body != nullptr ? static_cast<Rigidbody2D*>(body->GetUserData()) : nullptr;
}

// The pair's key: the collider with the lower instance ID first.
struct PairKey
{
    Collider2D* a;
    Collider2D* b;
    bool swapped;
};

PairKey KeyOf(const orvan::physics2d::Contact& contact)
{
    Collider2D* first = ColliderOf(contact.GetFixtureA());
    Collider2D* second = ColliderOf(contact.GetFixtureB());
    if (first == nullptr || second == nullptr)
        return {nullptr, nullptr, false};
    // Ordering by instance ID gives the same key whichever way round a contact lists its fixtures.
    // If the first collider has ID 40 and the second 12, a is the one with 12, b the one with 40,
    // and swapped is true.
    const bool swapped = second->GetInstanceID() < first->GetInstanceID();
    return swapped ? PairKey{second, first, true} : PairKey{first, second, false};
}

b2Vec2 PointVelocity(const orvan::physics2d::Body& body, const b2Vec2& point)
{
    // The linear velocity plus the part caused by spin, taken at the arm from the centre of mass.
    // With velocity (1, 0), spin 2 and arm (0, 1) the spin adds (-2, 0), which gives (-1, 0).
    return body.GetLinearVelocity() + b2Cross(body.GetAngularVelocity(), point - body.GetWorldCenter());
}

void ComputeWorldManifold(const orvan::physics2d::Contact& contact, b2WorldManifold& manifold)
{
    const orvan::physics2d::Fixture& a = *contact.GetFixtureA();
    const orvan::physics2d::Fixture& b = *contact.GetFixtureB();
    // Uses the bodies' current transforms, so the world points are valid for this moment only.
    manifold.Initialize(contact.GetManifold(), a.GetBody()->GetTransform(), a.GetShape()->m_radius, b.GetBody()->GetTransform(),
        b.GetShape()->m_radius);
}

const MessageIdentifier& MessageFor(int32_t state, bool trigger)
{
    switch (state)
    {
        case ContactPair2D::kEntered:
        // A pair that began and ended between two visits gives its enter message here; VisitPair
        // adds the exit.
        case ContactPair2D::kEnteredAndExited: return trigger ? kOnTriggerEnter2D : kOnCollisionEnter2D;
        case ContactPair2D::kExited: return trigger ? kOnTriggerExit2D : kOnCollisionExit2D;
        default: return trigger ? kOnTriggerStay2D : kOnCollisionStay2D;
    }
}

bool IsAwakeBody(const Orvan::Component* component)
{
    const auto* body = static_cast<const Rigidbody2D*>(component);
    // A missing rigid body counts as not awake.
    return body != nullptr && !body->IsSleeping();
}

// A rigid body on its collider's own GameObject gets the message with the collider, not twice.
Rigidbody2D* SeparateBody(Orvan::Component* component, const Collider2D& collider)
{
    auto* body = static_cast<Rigidbody2D*>(component);
    return body != nullptr && body->GetGameObjectPtr() != collider.GetGameObjectPtr() ? body : nullptr;
}

void Send(Orvan::Component* target, const MessageIdentifier& message, MessageData& data)
{
    // Absent targets are skipped here, so Deliver can pass on optional rigid bodies without
    // testing them.
    if (target != nullptr && target->GetGameObjectPtr() != nullptr)
        SendMessageToComponents(target->GetGameObject(), message, data);
}

MessageData TriggerArgument(const MessageIdentifier& message, Collider2D* other)
{
    MessageData data;
    data.type = message.parameterType;
    // The cast to Object comes first, so the number holds the address of the Object part, and a
    // reader has to turn it back into an Object pointer.
    data.data = reinterpret_cast<int64_t>(static_cast<Object*>(other));
    return data;
}

struct JobContext
{
    // Shared by the jobs of one ProcessInJobs call; each job picks its own range and slice by its
    // index.
    PhysicsContacts2D* store;
    BlockRange ranges[kMaxBatchJobCount];
    PhysicsContacts2D::Slice* const* slices;
    bool collect;
};
}

PhysicsContacts2D::Slice::Slice(MemLabelId label)
    : triggers(label)
    , collisions(label)
    , toCompact(label)
    , toRemove(label)
{
}

PhysicsContacts2D::PhysicsContacts2D(MemLabelId label)
    : m_Map(label)
    , m_Pairs(label)
    , m_Pool(label)
{
}

PhysicsContacts2D::~PhysicsContacts2D() = default;

ContactPair2D* PhysicsContacts2D::FindPair(const Collider2D& a, const Collider2D& b)
{
    // The same order as in KeyOf, so the colliders may be passed either way round.
    const bool swapped = b.GetInstanceID() < a.GetInstanceID();
    const int32_t* index = swapped ? m_Map.Find(&b, &a) : m_Map.Find(&a, &b);
    return index != nullptr ? m_Pairs[static_cast<size_t>(*index)] : nullptr;
}

// Looked up by the fixtures' colliders rather than kept in the contact: a pair removed while a
// contact still named it can then never be reached through that contact.
ContactPair2D* PhysicsContacts2D::PairOf(const orvan::physics2d::Contact& contact)
{
    const PairKey key = KeyOf(contact);
    if (key.a == nullptr)
        return nullptr;
    const int32_t* index = m_Map.Find(key.a, key.b);
    return index != nullptr ? m_Pairs[static_cast<size_t>(*index)] : nullptr;
}

void PhysicsContacts2D::BeginPairContact(orvan::physics2d::Contact& contact)
{
    // A contact that is held disabled is disabled again before its state is read, so the pair and
    // its entry record it as disabled.
    if (contact.IsHeldDisabled())
        contact.SetEnabled(false);
    const bool enabled = contact.IsEnabled();
    const PairKey key = KeyOf(contact);
    if (key.a == nullptr)
        return;
    // Fixtures and child indices are stored in the pair's order, so fixture A belongs to key.a
    // even when the contact lists it second.
    orvan::physics2d::Fixture* fixtureA = key.swapped ? contact.GetFixtureB() : contact.GetFixtureA();
    orvan::physics2d::Fixture* fixtureB = key.swapped ? contact.GetFixtureA() : contact.GetFixtureB();
    const int32_t childA = key.swapped ? contact.GetChildIndexB() : contact.GetChildIndexA();
    const int32_t childB = key.swapped ? contact.GetChildIndexA() : contact.GetChildIndexB();
    const bool trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    const auto fill = [&](ContactEntry2D& entry) {
        entry = ContactEntry2D();
        entry.enabled = enabled;
        entry.contact = &contact;
        entry.fixtureA = fixtureA;
        entry.fixtureB = fixtureB;
        entry.childIndexA = childA;
        entry.childIndexB = childB;
        entry.stamp = 0;
    };

    if (const int32_t* index = m_Map.Find(key.a, key.b))
    {
        ContactPair2D& pair = *m_Pairs[static_cast<size_t>(*index)];
        if (trigger)
        {
            // Trigger contacts are only counted. They get no entry, and their entry index is left
            // as it was.
            pair.isTrigger = true;
            ++pair.liveContacts;
        }
        else
        {
            if (pair.contactCount >= ContactPair2D::kMaxEntries)
            {
                // A full pair turns further contacts away. The mark -2 makes the manifold, impulse
                // and end calls return early, and the contact is not counted as live.
                contact.SetPairEntryIndex(-2);
                return;
            }
            pair.isTrigger = false;
            ++pair.liveContacts;
            const int32_t entry = pair.contactCount++;
            contact.SetPairEntryIndex(entry);
            fill(pair.entries[entry]);
        }
        if (pair.keptMark)
        {
            // The pair is being kept while its contacts are replaced, so the new contact takes
            // over the pair's enabled state instead of setting it, and the pair's state does not
            // change.
            contact.SetEnabled(pair.enabled);
            contact.SetHeldDisabled(!pair.enabled);
        }
        else
        {
            pair.enabled = enabled;
            // The colliders touch again before the end was reported, so the end is cancelled. An
            // exited pair is staying again, with neither exit nor enter sent; one that entered and
            // exited is back to entered and sends only the enter.
            if (pair.state == ContactPair2D::kExited)
                pair.state = ContactPair2D::kStaying;
            else if (pair.state == ContactPair2D::kEnteredAndExited)
                pair.state = ContactPair2D::kEntered;
        }
        return;
    }

    ContactPair2D& pair = *m_Pool.Allocate();
    // The index is taken before push_back, so it names the slot the pair is about to fill: with 5
    // pairs stored, it is 5.
    m_Map.Insert(key.a, key.b, static_cast<int32_t>(m_Pairs.size()));
    m_Pairs.push_back(&pair);
    pair.colliderA = pair.keyA = key.a;
    pair.colliderB = pair.keyB = key.b;
    pair.rigidbodyA = RigidbodyOfFixtures(*key.a);
    pair.rigidbodyB = RigidbodyOfFixtures(*key.b);
    pair.enabled = enabled;
    pair.swapped = key.swapped;
    pair.isTrigger = trigger;
    pair.keptMark = false;
    pair.receiver = nullptr;
    pair.contactCount = 0;
    pair.state = ContactPair2D::kEntered;
    pair.liveContacts = 1;
    // A solid pair starts with this contact as entry 0. A trigger pair has one live contact but no
    // entries, so the two counts differ from the start.
    if (!trigger)
    {
        fill(pair.entries[0]);
        contact.SetPairEntryIndex(0);
        pair.contactCount = 1;
    }
}

void PhysicsContacts2D::EndPairContact(orvan::physics2d::Contact& contact)
{
    // The contact goes back to its defaults, so a later touch does not inherit a disabled state.
    contact.SetHeldDisabled(false);
    contact.SetEnabled(true);
    const int32_t index = contact.GetPairEntryIndex();
    contact.SetPairEntryIndex(-1);
    // This contact was turned away when it began and never counted, so the live count must not
    // drop for it.
    if (index == -2)
        return;
    ContactPair2D* found = PairOf(contact);
    // The pair may already have been removed, for example by RemovePairsOf, and then nothing is
    // left to update.
    if (found == nullptr)
        return;
    ContactPair2D& pair = *found;
    --pair.liveContacts;
    // Only solid contacts have entries; the pair's trigger mark may have changed since this one began.
    if (index >= 0 && index < pair.contactCount && pair.entries[index].contact == &contact)
    {
        // While the enter is unreported, the entry keeps its points for that report and only loses
        // its contact; Compact drops it later. In the other states the entry goes at once.
        if (pair.state == ContactPair2D::kEntered || pair.state == ContactPair2D::kEnteredAndExited)
            pair.entries[index].contact = nullptr;
        else
            RemoveEntry(pair, index);
    }
    // Only the last live contact ends the pair: if one of two ends, the count is 1 and the state
    // stays. For a kept pair the decision is left to VisitPair, as new contacts may still begin.
    if (pair.liveContacts <= 0 && !pair.keptMark)
    {
        if (pair.state == ContactPair2D::kStaying)
            pair.state = ContactPair2D::kExited;
        else if (pair.state == ContactPair2D::kEntered)
            pair.state = ContactPair2D::kEnteredAndExited;
    }
}

void PhysicsContacts2D::UpdatePairManifold(orvan::physics2d::Contact& contact)
{
    const int32_t index = contact.GetPairEntryIndex();
    if (index == -2)
        return;
    ContactPair2D* pair = PairOf(contact);
    if (pair == nullptr)
        return;
    // Set before the index test, so trigger pairs, which have no entries, follow the contact's
    // enabled state as well.
    pair->enabled = contact.IsEnabled();
    if (index < 0 || index >= pair->contactCount)
        return;
    b2WorldManifold world;
    ComputeWorldManifold(contact, world);
    ContactEntry2D& entry = pair->entries[index];
    // Box2D's world normal runs from the contact's A to its B. Where that A is also the pair's A,
    // negating it makes the stored normal run from the pair's B towards its A; where the two are
    // swapped, it already does.
    entry.normal = pair->swapped ? world.normal : -world.normal;
    entry.pointCount = contact.GetManifold()->pointCount;
    // The first update of an entry in a step records the relative velocity and zeroes the
    // impulses. Later updates in the same step refresh only points and separations, so the first
    // velocity and the impulses summed so far survive.
    const bool fresh = entry.stamp != m_StepCount;
    for (int32_t p = 0; p < entry.pointCount && p < b2_maxManifoldPoints; ++p)
    {
        entry.points[p] = world.points[p];
        entry.separations[p] = world.separations[p];
        if (!fresh)
            continue;
        // The velocity of the pair's B as seen from its A, at this contact point.
        entry.relativeVelocities[p] =
            PointVelocity(*entry.fixtureB->GetBody(), world.points[p]) - PointVelocity(*entry.fixtureA->GetBody(), world.points[p]);
        entry.normalImpulses[p] = 0.0f;
        entry.tangentImpulses[p] = 0.0f;
    }
    entry.stamp = m_StepCount;
}

void PhysicsContacts2D::AddPairImpulses(orvan::physics2d::Contact& contact, const b2ContactImpulse& impulse)
{
    const int32_t index = contact.GetPairEntryIndex();
    if (index == -2)
        return;
    ContactPair2D* pair = PairOf(contact);
    if (pair == nullptr || index < 0 || index >= pair->contactCount)
        return;
    b2WorldManifold world;
    ComputeWorldManifold(contact, world);
    ContactEntry2D& entry = pair->entries[index];
    entry.normal = pair->swapped ? world.normal : -world.normal;
    entry.pointCount = contact.GetManifold()->pointCount;
    // Impulses are added up, so two calls with 2 and 3 in one step leave 5, until the first
    // manifold update of a later step zeroes them. The loop stops at the smallest of the three
    // limits.
    for (int32_t p = 0; p < entry.pointCount && p < impulse.count && p < b2_maxManifoldPoints; ++p)
    {
        entry.normalImpulses[p] += impulse.normalImpulses[p];
        entry.tangentImpulses[p] += impulse.tangentImpulses[p];
    }
}

// The moved entry's contact learns its index only when there is one: entries whose contact
// ended are kept for an enter report.
void PhysicsContacts2D::RemoveEntry(ContactPair2D& pair, int32_t index)
{
    // The last entry fills the gap, so the order is not kept: removing entry 0 of 3 moves entry 2
    // to place 0 and leaves two. The index must name an existing entry.
    const int32_t last = pair.contactCount - 1;
    if (index != last)
    {
        pair.entries[index] = pair.entries[last];
        if (pair.entries[index].contact != nullptr)
            pair.entries[index].contact->SetPairEntryIndex(index);
    }
    pair.entries[last] = ContactEntry2D();
    pair.contactCount = last;
}

void PhysicsContacts2D::Compact(ContactPair2D& pair)
{
    // Closes the holes left by ended contacts. With entries (ended, live, ended) the last is
    // dropped, then the live one moves to place 0 and its contact learns that index, leaving one
    // entry.
    int32_t index = 0;
    for (;;)
    {
        // Trailing entries without a contact go first, so a hole is always filled by a live one.
        while (pair.contactCount > 0 && pair.entries[pair.contactCount - 1].contact == nullptr)
            RemoveEntry(pair, pair.contactCount - 1);
        if (index >= pair.contactCount)
            return;
        if (pair.entries[index].contact == nullptr)
            RemoveEntry(pair, index);
        ++index;
    }
}

void PhysicsContacts2D::MarkPairsKept(const Collider2D& collider)
{
    for (ContactPair2D* pair : m_Pairs)
    {
        if (pair->colliderA != &collider && pair->colliderB != &collider)
            continue;
        // With the mark set, contacts can end and begin again without changing the state. The next
        // VisitPair clears the mark and turns the pair into an exited one if nothing touches by
        // then.
        pair->keptMark = true;
        pair->state = ContactPair2D::kStaying;
    }
}

void PhysicsContacts2D::RemovePairAt(size_t index)
{
    ContactPair2D* pair = m_Pairs[index];
    // The map entry is erased while the pair can still be read; the pair is freed only at the end.
    m_Map.Erase(pair->keyA, pair->keyB);
    const size_t last = m_Pairs.size() - 1;
    if (index != last)
    {
        // The last pair takes the free slot and its map entry has to follow: removing index 1 of 4
        // moves the pair from 3 to 1. Only the pointer moves, so pointers to that pair stay valid,
        // while indices held by callers may not.
        m_Pairs[index] = m_Pairs[last];
        m_Map.Insert(m_Pairs[index]->keyA, m_Pairs[index]->keyB, static_cast<int32_t>(index));
    }
    m_Pairs.pop_back();
    m_Pool.Free(pair);
}

void PhysicsContacts2D::RemovePair(const Behaviour* keyA, const Behaviour* keyB)
{
    if (const int32_t* index = m_Map.Find(keyA, keyB))
        RemovePairAt(static_cast<size_t>(*index));
}

void PhysicsContacts2D::RemovePairsOf(const Collider2D& collider)
{
    // The pairs go without any exit message.
    for (size_t i = 0; i < m_Pairs.size();)
    {
        if (m_Pairs[i]->colliderA == &collider || m_Pairs[i]->colliderB == &collider)
            RemovePairAt(i);
        else
            ++i;
    }
}

void PhysicsContacts2D::VisitPair(ContactPair2D& pair, bool collect, Slice& slice) const
{
    // This method writes only to its pair and its slice, so jobs can visit different pairs at the
    // same time. Removal changes the shared array and map, so it is only listed here and done by
    // the caller.
    if (pair.keptMark)
    {
        pair.keptMark = false;
        if (pair.liveContacts <= 0)
            pair.state = ContactPair2D::kExited;
    }
    const bool staying = pair.state == ContactPair2D::kStaying;
    // Enter and exit are reported whatever the bodies do; a stay needs at least one awake rigid
    // body.
    const bool message = collect && (!staying || IsAwakeBody(pair.rigidbodyA) || IsAwakeBody(pair.rigidbodyB));
    auto* colliderA = static_cast<Collider2D*>(pair.colliderA);
    auto* colliderB = static_cast<Collider2D*>(pair.colliderB);
    const TriggerMessage target{&MessageFor(pair.state, pair.isTrigger), colliderA, colliderB,
        SeparateBody(pair.rigidbodyA, *colliderA), SeparateBody(pair.rigidbodyB, *colliderB)};
    if (message)
    {
        if (pair.isTrigger)
            slice.triggers.push_back(target);
        else
        {
            // The pair is copied before it is compacted, so an enter report still shows the points
            // of contacts that have ended since.
            slice.collisions.push_back(CollisionMessage{target, pair});
        }
    }
    // The counts differ when ended contacts left entries behind. They also differ for a touching
    // trigger pair, where Compact finds no entries and returns at once.
    if (pair.liveContacts != pair.contactCount)
        slice.toCompact.push_back(&pair);

    switch (pair.state)
    {
        case ContactPair2D::kEnteredAndExited:
            if (collect)
            {
                // The enter report, then an exit without contacts.
                if (pair.isTrigger)
                {
                    // The last message is this pair's own, because a state other than staying
                    // always adds one when collecting. The exit is built in a local variable
                    // first, since push_back may move the elements of the array.
                    slice.triggers.back().message = &kOnTriggerEnter2D;
                    TriggerMessage exit = slice.triggers.back();
                    exit.message = &kOnTriggerExit2D;
                    slice.triggers.push_back(exit);
                }
                else
                {
                    // The queued copy becomes a plain enter with its contacts, and a second copy
                    // with both counts at 0 becomes the exit.
                    slice.collisions.back().copy.state = ContactPair2D::kEntered;
                    CollisionMessage exit{target, pair};
                    exit.target.message = &kOnCollisionExit2D;
                    exit.copy.contactCount = 0;
                    exit.copy.state = ContactPair2D::kExited;
                    exit.copy.liveContacts = 0;
                    slice.collisions.push_back(exit);
                }
            }
            slice.toRemove.push_back(&pair);
            break;
        case ContactPair2D::kExited: slice.toRemove.push_back(&pair); break;
        // Changed after the message was queued, so this visit reports the enter and the next one a
        // stay.
        case ContactPair2D::kEntered: pair.state = ContactPair2D::kStaying; break;
        default: break;
    }
}

void PhysicsContacts2D::ProcessInline(Collider2D* collider, bool collect, Slice& slice)
{
    for (size_t i = 0; i < m_Pairs.size();)
    {
        ContactPair2D& pair = *m_Pairs[i];
        if (collider != nullptr && pair.colliderA != collider && pair.colliderB != collider)
        {
            ++i;
            continue;
        }
        // Emptied for each pair, so a list that is not empty below refers to this pair alone.
        slice.toCompact.clear();
        slice.toRemove.clear();
        VisitPair(pair, collect, slice);
        // Compacting must come before removal, which frees the pair.
        if (!slice.toCompact.empty())
            Compact(pair);
        // After a removal the index stays, because another pair may have moved into this slot.
        if (!slice.toRemove.empty())
            RemovePairAt(i);
        else
            ++i;
    }
    slice.toCompact.clear();
    slice.toRemove.clear();
}

void PhysicsContacts2D::RunJob(void* data, uint32_t index)
{
    auto& context = *static_cast<JobContext*>(data);
    const BlockRange& range = context.ranges[index];
    Slice& slice = *context.slices[index];
    for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
        context.store->VisitPair(*context.store->m_Pairs[static_cast<size_t>(i)], context.collect, slice);
}

void PhysicsContacts2D::ProcessInJobs(bool collect, dynamic_array<Slice*>& slices)
{
    JobContext context;
    context.store = this;
    context.collect = collect;
    const int32_t jobs = SplitIntoBlockRanges(context.ranges, static_cast<int64_t>(m_Pairs.size()), kMinimumPairsPerJob);
    // Each job writes to a slice of its own, so the jobs need no lock for their results.
    for (int32_t i = 0; i < jobs; ++i)
        slices.push_back(ORVAN_NEW(Slice, kMemTempJobAlloc, kMemTempJobAlloc));
    context.slices = slices.data();
    JobGroupHandle handle;
    ScheduleJobForEach(handle, &RunJob, &context, jobs);
    // The jobs use the context on this stack frame, so the method must not go on before they have
    // finished.
    SyncJobGroup(handle);
    // Removal moves pairs within the array, so it waits until every job is done.
    for (Slice* slice : slices)
    {
        for (ContactPair2D* pair : slice->toCompact)
            Compact(*pair);
        // Removed by key and not by index, since earlier removals may have moved the pair to
        // another slot.
        for (ContactPair2D* pair : slice->toRemove)
            RemovePair(pair->keyA, pair->keyB);
    }
}

void PhysicsContacts2D::ProcessPairs(Collider2D* collider, bool sendMessages)
{
    if (m_Pairs.empty())
        return;
    // A call made from within a message handler still moves the pairs' states on, but collects and
    // sends nothing.
    const bool collect = sendMessages && !m_Dispatching;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Jobs are used only when all pairs are visited and the settings allow it; the pairs of a
    // single collider are handled inline.
    const bool threaded = collider == nullptr && settings != nullptr && settings->GetJobOptions().useMultithreading;
    dynamic_array<Slice*> slices(kMemTempAlloc);
    if (threaded)
        ProcessInJobs(collect, slices);
    else
    {
        slices.push_back(ORVAN_NEW(Slice, kMemTempAlloc, kMemTempAlloc));
        ProcessInline(collider, collect, *slices[0]);
    }
    if (collect)
        Deliver(slices.data(), slices.size());
    // Slices come from two allocators, and the label kept by their arrays tells which one to free
    // them with. They must live until here, because Deliver passes out pointers to the copies
    // inside them.
    for (Slice* slice : slices)
        ORVAN_DELETE(slice, slice->triggers.get_memory_label());
}

void PhysicsContacts2D::Deliver(const Slice* const* slices, size_t count)
{
    bool any = false;
    for (size_t i = 0; i < count; ++i)
        any = any || !slices[i]->triggers.empty() || !slices[i]->collisions.empty();
    if (!any || m_Dispatching)
        return;
    // The queued messages hold plain pointers to colliders and rigid bodies while scripts run, so
    // immediate destruction is restricted until all are sent. The earlier flags are kept and put
    // back at the end.
    const int restricted = SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoImmediateDestruction);
    m_Dispatching = true;
    for (size_t i = 0; i < count; ++i)
    {
        for (const TriggerMessage& message : slices[i]->triggers)
        {
            // Each side is told about the other: A and its rigid body get collider B, and B's side
            // gets collider A. Within a slice the triggers go before the collisions.
            MessageData toA = TriggerArgument(*message.message, message.colliderB);
            Send(message.colliderA, *message.message, toA);
            Send(message.rigidbodyA, *message.message, toA);
            MessageData toB = TriggerArgument(*message.message, message.colliderA);
            Send(message.colliderB, *message.message, toB);
            Send(message.rigidbodyB, *message.message, toB);
        }
        for (const CollisionMessage& message : slices[i]->collisions)
        {
            // The copy is the collision's data; the receiver says whose side it is read from.
            ContactPair2D& copy = const_cast<ContactPair2D&>(message.copy);
            MessageData data;
            data.type = message.target.message->parameterType;
            data.data = reinterpret_cast<int64_t>(&copy);
            // Both sides share one copy, so the receiver has to be set before each side's sends;
            // setting it once would let B read the collision from A's side.
            copy.receiver = message.target.colliderA;
            Send(message.target.colliderA, *message.target.message, data);
            Send(message.target.rigidbodyA, *message.target.message, data);
            copy.receiver = message.target.colliderB;
            Send(message.target.colliderB, *message.target.message, data);
            Send(message.target.rigidbodyB, *message.target.message, data);
        }
    }
    m_Dispatching = false;
    // Restoring the saved value, not clearing the flag, leaves a restriction set by an outer
    // caller in force.
    SetRestrictedCallbackFlags(restricted);
}
