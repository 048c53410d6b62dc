/*
 * Collects what the physics kit reports during a step and turns it into script messages
 * afterwards. The filter shader decides which pairs are reported; the callback receiver only
 * buffers triggers, contacts and broken joints in the PhysicsScene; DispatchPhysicsReports then
 * sends the messages. Overlapping trigger pairs live in two sets, one whose pairs hear
 * OnTriggerStay and a quiet one. Removal only marks an entry, and the end of the dispatch erases
 * the marked ones, so handlers and loops can remove pairs while the sets are in use.
 */
#include "Runtime/Dynamics/PhysicsReports.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKitJoints.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/RigidbodyPoses.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// These two bits are tested in word2 of the filter data.
constexpr uint32_t kDetectCollisionsOff = 0x10;
constexpr uint32_t kMeshOrHeightField = 0x20;
constexpr uint32_t kContinuousMask = 0x3FF3;
constexpr uint32_t kTriggerPairFlags = 0x414;
constexpr uint32_t kSolidPairFlags = 0x401;
constexpr uint32_t kContinuousPairFlags = 0x801;
// Trigger statuses are compared for equality, one status to a report, while the kEvent values
// below are bits that can be combined in one contact record.
constexpr int32_t kTouchFound = 4;
constexpr int32_t kTouchLost = 16;
constexpr uint32_t kEventFound = 4;
constexpr uint32_t kEventPersists = 8;
constexpr uint32_t kEventLost = 16;

// Null when the object is gone or when the ID names something that is not a joint.
Orvan::Joint* LiveJoint(int32_t instanceID)
{
    return dynamic_object_cast<Orvan::Joint>(InstanceIdToObject(instanceID));
}

// Each broken joint on an active GameObject hears "OnJointBreak" with its force, then goes. The forces are
// all read first; the messages run scripts that may change or destroy joints, so each is looked up again.
void DispatchJointBreaks(PhysicsScene& scene)
{
    if (scene.brokenJoints.empty())
        return;
    // The list is taken over before any script runs, so joints that break meanwhile land in the
    // scene's own list and wait for the next dispatch. The clear is needed because a moved-from
    // vector has no guaranteed content.
    const std::vector<int32_t> broken = std::move(scene.brokenJoints);
    scene.brokenJoints.clear();
    std::vector<float> forces(broken.size(), 0.0f);
    for (size_t i = 0; i < broken.size(); ++i)
    {
        Orvan::Joint* joint = LiveJoint(broken[i]);
        // Joints skipped here keep a force of 0.
        if (joint == nullptr || joint->GetGameObjectPtr() == nullptr || !joint->GetGameObject().IsActiveInHierarchy())
            continue;
        Vector3f linear, angular;
        joint->GetCurrentForces(linear, angular);
        forces[i] = Magnitude(linear);
    }
    for (size_t i = 0; i < broken.size(); ++i)
    {
        Orvan::Joint* joint = LiveJoint(broken[i]);
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActiveInHierarchy())
        {
            // Immediate destruction is barred while the handlers run, on top of whatever the
            // caller had already restricted; the old flags are put back afterwards.
            const int restricted = SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoImmediateDestruction);
            MessageData data;
            data.type = kOnJointBreak.parameterType;
            // The float's bits are copied into the message's data field as they are, not converted
            // to an integer.
            std::memcpy(&data.data, &forces[i], sizeof(float));
            SendMessageToComponents(joint->GetGameObject(), kOnJointBreak, data);
            SetRestrictedCallbackFlags(restricted);
        }
        // Looked up again because a handler may have destroyed the joint. The active test is not
        // repeated, so a broken joint on an inactive GameObject gets no message but is still
        // destroyed.
        joint = LiveJoint(broken[i]);
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectChecked(joint, false);
    }
}

bool HandlesTriggerStay(const GameObject& gameObject)
{
    const int index = kOnTriggerStay.messageIndex;
    // The range test comes first because shifting by a negative amount or by 32 and more is
    // undefined. Index 5, for example, tests bit 1 << 5 = 32.
    return index >= 0 && index < 32 && (gameObject.GetSupportedMessages() & (1u << index)) != 0;
}

// The attached body, or the collider itself when it has none.
Orvan::Component& BodyOrCollider(Collider& collider)
{
    Rigidbody* body = collider.GetAttachedRigidbody();
    return body != nullptr ? static_cast<Orvan::Component&>(*body) : collider;
}

void SendWithCollider(Orvan::Component& target, const MessageIdentifier& message, Collider& parameter)
{
    if (target.GetGameObjectPtr() == nullptr)
        return;
    MessageData data;
    data.type = message.parameterType;
    // The step through Object* fixes which base address travels in the integer, so the receiver
    // must read it back as an Object*.
    data.data = reinterpret_cast<intptr_t>(static_cast<Object*>(&parameter));
    SendMessageToComponents(target.GetGameObject(), message, data);
}

// Tells both sides, giving each the collider of the other. Take a trigger without a body on A, and
// a collider on B whose body is on P: A and P are told, and B is told as well only if its collider
// is itself a trigger. If the body sits on B, the GameObject test keeps B from hearing twice. A
// trigger whose body is on another GameObject has that one told last.
void SendTriggerMessage(Collider& trigger, Collider& other, const MessageIdentifier& message)
{
    SendWithCollider(trigger, message, other);
    Orvan::Component& otherTarget = BodyOrCollider(other);
    SendWithCollider(otherTarget, message, trigger);
    if (otherTarget.GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        SendWithCollider(other, message, trigger);
    Orvan::Component& triggerTarget = BodyOrCollider(trigger);
    if (triggerTarget.GetGameObjectPtr() != trigger.GetGameObjectPtr())
        SendWithCollider(triggerTarget, message, other);
}

// Sends the same record to both sides, changing only its side field, so a receiver must read the
// record during the call. The body's GameObject is preferred; a side without a body is reached
// through its collider.
void SendCollisionMessage(CollisionRecord& record, const MessageIdentifier& message)
{
    for (uint8_t side = 0; side < 2; ++side)
    {
        record.side = side;
        Orvan::Component* target = record.bodies[side] != nullptr ? static_cast<Orvan::Component*>(record.bodies[side]) : record.colliders[side];
        if (target == nullptr || target->GetGameObjectPtr() == nullptr)
            continue;
        MessageData data;
        data.type = message.parameterType;
        data.data = reinterpret_cast<intptr_t>(&record);
        SendMessageToComponents(target->GetGameObject(), message, data);
    }
}

// Marks a pair for erasure at the end of the dispatch. Erasing at once would break the stay loop,
// which calls this for the entry it stands on. With createMissing false, an absent or already
// marked pair is left alone. With it true, an absent pair gets a marked placeholder without its
// colliders filled in, so readers must test removed before following an entry's pointers.
void MarkRemoved(TriggerPairSet& set, const TriggerKey& key, bool createMissing)
{
    auto found = set.entries.find(key);
    if (found == set.entries.end())
    {
        if (!createMissing)
            return;
        found = set.entries.emplace(key, TriggerEntry{}).first;
    }
    else if (found->second.removed != 0 && !createMissing)
        return;
    found->second.removed = 1;
    set.removals.push_back(key);
}

// Builds the key from the shapes the colliders have now, trigger first. It can therefore differ
// from the key an older pair was stored under, and a collider without a shape has no key.
bool KeyOf(const Collider& trigger, const Collider& other, TriggerKey& key)
{
    if (trigger.GetShape() == nullptr || other.GetShape() == nullptr)
        return false;
    key = TriggerKey{trigger.GetShape()->getSerial(), other.GetShape()->getSerial()};
    return true;
}

void EnterPair(TriggerPairSet& set, const TriggerKey& key, Collider& trigger, Collider& other)
{
    // Overwriting the entry also clears an earlier removed mark. A pair that leaves and returns
    // within one dispatch is still listed in removals, but with removed back at 0 it survives the
    // final erase.
    set.entries[key] = TriggerEntry{0, &trigger, &other};
    // A pair that comes back often is listed once.
    for (Collider* collider : {&trigger, &other})
    {
        // Lets RemoveColliderPairs find a collider's pairs without searching the whole set. Keys
        // stay listed after a pair ends.
        std::vector<TriggerKey>& keys = set.keysOf[collider];
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
}

// Copies matching live pairs from the quiet set into the stay set. The quiet entry remains, so a
// pair can be in both sets, and code that ends a pair has to mark both.
template<class TMatch>
void PromotePairs(PhysicsScene& scene, TMatch matches)
{
    TriggerPairSet& quiet = scene.triggerSets[PhysicsScene::kQuietSet];
    TriggerPairSet& stay = scene.triggerSets[PhysicsScene::kStaySet];
    for (auto& [key, entry] : quiet.entries)
    {
        if (entry.removed != 0 || !matches(entry))
            continue;
        TriggerKey current;
        if (KeyOf(*entry.trigger, *entry.other, current))
            EnterPair(stay, current, *entry.trigger, *entry.other);
    }
}

Vector3f LinearVelocity(const physkit::RigidActor* actor)
{
    // The type is checked before the downcast; a missing or non-dynamic actor counts as standing
    // still.
    if (actor == nullptr || actor->getConcreteType() != physkit::ActorType::eRIGID_DYNAMIC)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return ToVector(static_cast<const physkit::RigidDynamic*>(actor)->getLinearVelocity());
}
}

// Decides whether two shapes interact and what is reported. The low byte of word0 is the layer and
// the bits above it are extra pair flags; word1 and word3 together identify the collider; word2
// holds the option bits. A suppressed pair returns early with pairFlags untouched.
uint16_t PhysicsFilterShader(uint32_t attributes0, physkit::FilterData data0, uint32_t attributes1, physkit::FilterData data1,
    uint32_t& pairFlags, const void*, uint32_t)
{
    constexpr uint16_t kSuppress = static_cast<uint16_t>(physkit::FilterFlag::eSUPPRESS);
    if ((data0.word2 & kDetectCollisionsOff) != 0 || (data1.word2 & kDetectCollisionsOff) != 0)
        return kSuppress;
    if ((data0.word2 & kMeshOrHeightField) != 0 && (data1.word2 & kMeshOrHeightField) != 0)
        return kSuppress;
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    // Without a physics manager no layer pair is ignored.
    if (settings != nullptr && settings->GetIgnoreLayerCollision(static_cast<int32_t>(data0.word0 & 0xFF), static_cast<int32_t>(data1.word0 & 0xFF)))
        return kSuppress;
    const Collider* collider0 = Collider::FromFilterWords(data0.word1, data0.word3);
    const Collider* collider1 = Collider::FromFilterWords(data1.word1, data1.word3);
    if (collider0 != nullptr && collider1 != nullptr && collider0->IsIgnoring(*collider1))
        return kSuppress;
    // The shift drops the layer bytes and keeps the extra flags of both shapes. Words 0x408 and
    // 0x005 combine to 0x40D and leave 4.
    pairFlags = (data0.word0 | data1.word0) >> 8;
    // One trigger in the pair is enough to select the trigger flags.
    pairFlags |= ((attributes0 | attributes1) & physkit::FilterObjectFlag::eTRIGGER) != 0 ? kTriggerPairFlags : kSolidPairFlags;
    // Bit n of one shape must meet bit n + 2 of the other, tried both ways round. Words 0x1 and
    // 0x4 match, since 0x4 >> 2 = 0x1. The mask leaves out results in bits 2 and 3, so 0x4 and
    // 0x10 do not.
    if ((((data0.word2 & (data1.word2 >> 2)) | (data1.word2 & (data0.word2 >> 2))) & kContinuousMask) != 0)
        pairFlags |= kContinuousPairFlags;
    return static_cast<uint16_t>(physkit::FilterFlag::eDEFAULT);
}

// Only notes the break; the message and the destruction wait for DispatchJointBreaks. The instance
// ID is stored instead of the pointer because the joint may be destroyed before then.
void SimulationCallbackReceiver::onConstraintBreak(physkit::ConstraintInfo* infos, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* kitJoint = static_cast<const physkit::Joint*>(infos[i].externalReference);
        const auto* joint = kitJoint != nullptr ? static_cast<const Orvan::Joint*>(kitJoint->userData) : nullptr;
        if (joint != nullptr && InstanceIdToObject(joint->GetInstanceID()) != nullptr)
            m_Scene.brokenJoints.push_back(joint->GetInstanceID());
    }
}

void SimulationCallbackReceiver::onContact(const physkit::ContactPairHeader& header, const physkit::ContactPair* pairs, uint32_t count)
{
    // Reports about a removed actor are dropped, because the code below reads both actors and
    // their userData.
    if ((header.flags & (physkit::ContactPairHeader::eREMOVED_ACTOR_0 | physkit::ContactPairHeader::eREMOVED_ACTOR_1)) != 0 || count == 0)
        return;
    std::vector<physkit::ContactPairPoint> points;
    for (uint32_t i = 0; i < count; ++i)
    {
        const physkit::ContactPair& pair = pairs[i];
        if ((pair.flags & (physkit::ContactPair::eREMOVED_SHAPE_0 | physkit::ContactPair::eREMOVED_SHAPE_1)) != 0)
            continue;
        CollisionRecord& record = m_Scene.collisions.emplace_back();
        record.events = pair.events;
        for (int side = 0; side < 2; ++side)
        {
            // An actor without userData gives a null body, and SendCollisionMessage then falls
            // back to the collider.
            record.bodies[side] = static_cast<Rigidbody*>(header.actors[side]->userData);
            record.colliders[side] = static_cast<Collider*>(pair.shapes[side]->userData);
        }
        if (pair.contactCount != 0)
        {
            points.resize(pair.contactCount);
            pair.extractContacts(points.data(), pair.contactCount);
            for (const physkit::ContactPairPoint& point : points)
            {
                record.points.push_back(ContactPointRecord{{record.colliders[0], record.colliders[1]}, ToVector(point.position),
                    ToVector(point.normal), point.separation});
                // Impulses count only when the pair says it carries them.
                if ((pair.flags & physkit::ContactPair::eINTERNAL_HAS_IMPULSES) != 0)
                    record.totalImpulse = record.totalImpulse + ToVector(point.impulse);
            }
        }
        // The velocity of actor 0 minus that of actor 1: if 0 moves at (3, 0, 0) and 1 is static,
        // the result is (3, 0, 0).
        record.relativeVelocity = LinearVelocity(header.actors[0]) - LinearVelocity(header.actors[1]);
    }
}

// With both shapes present the colliders come from the shapes. Once either is removed, the shape
// pointers are not followed; the pair is looked up by its serials instead.
void SimulationCallbackReceiver::onTrigger(physkit::TriggerPair* pairs, uint32_t count)
{
    constexpr uint8_t kRemoved = physkit::TriggerPair::eREMOVED_SHAPE_TRIGGER | physkit::TriggerPair::eREMOVED_SHAPE_OTHER;
    for (uint32_t i = 0; i < count; ++i)
    {
        const physkit::TriggerPair& pair = pairs[i];
        if ((pair.flags & kRemoved) == 0)
        {
            m_Scene.bufferedTriggers.push_back(BufferedTriggerPair{static_cast<int32_t>(pair.status),
                static_cast<Collider*>(pair.triggerShape->userData), static_cast<Collider*>(pair.otherShape->userData)});
            continue;
        }
        // Only an entry still live names colliders that are alive: every disable and destroy marks its entries first.
        const TriggerKey key{pair.triggerSerial, pair.otherSerial};
        const TriggerEntry* live = nullptr;
        // Both sets are searched because a promoted pair is in both. Marking does not erase, so
        // the pointer to the entry stays good for the report below. A pair with no live entry
        // produces no report.
        for (TriggerPairSet& set : m_Scene.triggerSets)
        {
            auto found = set.entries.find(key);
            if (found == set.entries.end() || found->second.removed != 0)
                continue;
            found->second.removed = 1;
            set.removals.push_back(key);
            live = &found->second;
        }
        if (live != nullptr)
            m_Scene.bufferedTriggers.push_back(BufferedTriggerPair{static_cast<int32_t>(pair.status), live->trigger, live->other});
    }
}

// Ends the collider's pairs in both sets without sending an exit message. The collider's key list
// is emptied, while its partners may still list the same keys; marking such a key again later is
// harmless, as the final erase looks each one up afresh.
void RemoveColliderPairs(PhysicsScene& scene, Collider& collider)
{
    for (int index : {PhysicsScene::kQuietSet, PhysicsScene::kStaySet})
    {
        TriggerPairSet& set = scene.triggerSets[index];
        const auto keys = set.keysOf.find(&collider);
        if (keys == set.keysOf.end())
            continue;
        for (const TriggerKey& key : keys->second)
            MarkRemoved(set, key, true);
        keys->second.clear();
    }
}

// Works through the shapes on the actor, so a body without an actor has nothing to remove.
void RemoveBodyPairs(PhysicsScene& scene, Rigidbody& body)
{
    physkit::RigidDynamic* actor = body.GetActor();
    if (actor == nullptr)
        return;
    std::vector<physkit::Shape*> shapes(actor->getNbShapes());
    actor->getShapes(shapes.data(), static_cast<uint32_t>(shapes.size()));
    for (physkit::Shape* shape : shapes)
        if (auto* collider = static_cast<Collider*>(shape->userData))
            RemoveColliderPairs(scene, *collider);
}

// A pair is sorted into stay or quiet once, when it enters. This moves the collider's quiet pairs
// up later, and they hear OnTriggerStay from the next stay pass, with no second enter message.
void PromoteColliderPairs(PhysicsScene& scene, Collider& collider)
{
    PromotePairs(scene, [&](const TriggerEntry& entry) { return entry.trigger == &collider || entry.other == &collider; });
}

void PromoteBodyPairs(PhysicsScene& scene, Rigidbody& body)
{
    PromotePairs(scene, [&](const TriggerEntry& entry) {
        // Follows the colliders' pointers, which holds because PromotePairs passes on only entries
        // not marked as removed.
        return entry.trigger->GetAttachedRigidbody() == &body || entry.other->GetAttachedRigidbody() == &body;
    });
}

// Drops the collider's key lists in the listed scenes, so a later collider at the same address
// does not inherit them. The pairs themselves are not marked, and RemoveColliderPairs can no
// longer find them, so it has to run before this.
void ForgetColliderPairs(const Collider& collider)
{
    for (PhysicsScene* scene : GetPhysicsSceneList())
        for (TriggerPairSet& set : scene->triggerSets)
            set.keysOf.erase(&collider);
}

// Runs after a step, in this order: trigger enter and exit, trigger stay, collisions, joint
// breaks, then the erasing of marked pairs.
void DispatchPhysicsReports(PhysicsScene& scene)
{
    const int restricted = SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoImmediateDestruction);
    TriggerPairSet& stay = scene.triggerSets[PhysicsScene::kStaySet];
    TriggerPairSet& quiet = scene.triggerSets[PhysicsScene::kQuietSet];

    // Enter and exit. Handlers cannot add reports: the kit reports only inside fetchResults.
    for (size_t i = 0; i < scene.bufferedTriggers.size(); ++i)
    {
        const BufferedTriggerPair pair = scene.bufferedTriggers[i];
        TriggerKey key;
        // A report is dropped if either collider has lost its shape since it was buffered.
        if (pair.trigger == nullptr || pair.other == nullptr || !KeyOf(*pair.trigger, *pair.other, key))
            continue;
        if (pair.status == kTouchLost)
        {
            // Marked before the message goes out, so the stay pass below skips a pair that has
            // just ended.
            MarkRemoved(stay, key, false);
            MarkRemoved(quiet, key, false);
            SendTriggerMessage(*pair.trigger, *pair.other, kOnTriggerExit);
        }
        else if (pair.status == kTouchFound)
        {
            // The four GameObjects asked are the ones SendTriggerMessage can reach; one with a
            // stay handler is enough.
            const bool stays = HandlesTriggerStay(pair.trigger->GetGameObject()) || HandlesTriggerStay(pair.other->GetGameObject())
                || HandlesTriggerStay(BodyOrCollider(*pair.other).GetGameObject()) || HandlesTriggerStay(BodyOrCollider(*pair.trigger).GetGameObject());
            // A pair placed in the stay set here also hears OnTriggerStay later in this same
            // dispatch.
            EnterPair(stays ? stay : quiet, key, *pair.trigger, *pair.other);
            SendTriggerMessage(*pair.trigger, *pair.other, kOnTriggerEnter);
        }
    }
    scene.bufferedTriggers.clear();

    for (auto& [key, entry] : stay.entries)
    {
        if (entry.removed != 0)
            continue;
        TriggerKey current;
        // A key that no longer matches means a shape was replaced or lost since the pair entered.
        // The stale entry is retired without a message.
        if (KeyOf(*entry.trigger, *entry.other, current) && current == key)
            SendTriggerMessage(*entry.trigger, *entry.other, kOnTriggerStay);
        else
            MarkRemoved(stay, key, false);
    }

    for (size_t i = 0; i < scene.collisions.size(); ++i)
    {
        CollisionRecord& record = scene.collisions[i];
        // The bits are tested independently, so a record with events 4 | 16 = 20 sends enter and
        // then exit.
        if ((record.events & kEventFound) != 0)
            SendCollisionMessage(record, kOnCollisionEnter);
        if ((record.events & kEventLost) != 0)
            SendCollisionMessage(record, kOnCollisionExit);
        if ((record.events & kEventPersists) != 0)
            SendCollisionMessage(record, kOnCollisionStay);
    }
    while (!scene.collisions.empty())
        scene.collisions.pop_back();
    // Restored before the joint breaks, because those destroy joints and set the restriction
    // themselves around each message.
    SetRestrictedCallbackFlags(restricted);

    DispatchJointBreaks(scene);

    // Left to the end so that marks made by the handlers above are covered too.
    for (TriggerPairSet* set : {&stay, &quiet})
    {
        for (const TriggerKey& key : set->removals)
        {
            const auto found = set->entries.find(key);
            // The mark is tested again because a pair may have re-entered after it was listed. A
            // key listed twice is simply not found the second time.
            if (found != set->entries.end() && found->second.removed != 0)
                set->entries.erase(found);
        }
        set->removals.clear_dealloc();
    }
}
