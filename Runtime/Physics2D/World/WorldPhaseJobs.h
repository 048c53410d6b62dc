#pragma once
// The phases of a world step that walk bodies, contacts or moved proxies, cut into ranges and run as
// parallel jobs. A job changes only the items of its own range and fills its own result list; whatever
// changes shared structures (contacts made or destroyed, proxies moved, bodies woken by another body's
// contact, listener calls) is merged afterwards on the calling thread: in job order, or in proxy order
// when consistency sorting is on.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Physics2D/PhysicsJobOptions2D.h"

namespace orvan::physics2d
{
class Body;
class BroadPhase;
class ContactManager;
class Contact;
class Island;

// Every contact of both arrays collides in jobs; the merge destroys, wakes and reports.
void CollideInJobs(ContactManager& manager, const PhysicsJobOptions2D& options);
// The moved proxies query the tree in jobs; the merge makes the contacts. The move buffer is emptied.
void FindNewContactsInJobs(ContactManager& manager, const PhysicsJobOptions2D& options);
// Moving bodies the solve flagged cover their old and new poses; the merge moves the proxies that left
// their fat boxes.
void SynchronizeFixturesInJobs(const dynamic_array<Body*>& movingBodies, BroadPhase& broadPhase, const PhysicsJobOptions2D& options);
void ClearForcesInJobs(const dynamic_array<Body*>& movingBodies, const dynamic_array<Body*>& staticBodies,
    const PhysicsJobOptions2D& options);
// Sensor contacts of moving bodies are picked in jobs and updated by the merge.
void UpdateTriggerContactsInJobs(ContactManager& manager, const PhysicsJobOptions2D& options);
// The continuous solve's fresh start: bodies of both arrays and the continuous contacts lose their marks,
// in three ranged phases run together.
void ClearContinuousMarksInJobs(const dynamic_array<Body*>& movingBodies, const dynamic_array<Body*>& staticBodies,
    const dynamic_array<Contact*>& continuousContacts, const PhysicsJobOptions2D& options);
// A sub-step island's bodies cover their new sweeps; their contacts' impact times are found afresh. The
// merge moves the proxies that left their fat boxes.
void SynchronizeContinuousFixturesInJobs(Body* const* bodies, int32_t bodyCount, BroadPhase& broadPhase,
    const PhysicsJobOptions2D& options);
// A sub-step island's positions integrated over ranges of its bodies.
void IntegrateIslandPositionsInJobs(Island& island, float h, const PhysicsJobOptions2D& options);
}
