#pragma once
// The joints' share of a scene's step: one solver row per acting distance joint, solved with the
// contacts by sequential impulses, then the forces kept and the breaks queued for fetchResults.
#include "Kits/PhysicsKit/KitContacts.h"
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitJoints.h"

namespace physkit::detail
{
struct JointRow
{
    DistanceJoint* joint = nullptr;
    // Solved sides (awake, not kinematic); kinematic sides move at their driven velocities.
    RigidDynamic* bodies[2] = {nullptr, nullptr};
    RigidDynamic* driven[2] = {nullptr, nullptr};
    // From each side's mass centre to its anchor.
    Vec3 offsets[2];
    // From anchor 1 towards anchor 0.
    Vec3 normal;
    float mass = 0.0f;
    float bias = 0.0f;
    float gamma = 0.0f;
    float impulse = 0.0f;
    // A hard limit's push back into range, through the pose only.
    float pushTarget = 0.0f;
    float pushImpulse = 0.0f;
    // -1: the row only pulls (beyond the maximum); +1: it only pushes (inside the minimum); 0: slack.
    int sign = 0;
    uint32_t iterations = 1;
};

struct JointStep
{
    // The rows of the joints acting in the scene; a sleeping body tied to an awake one wakes.
    static void gather(Scene& scene, float dt, KitVector<JointRow>& rows);
    // Whether an unbroken joint ties the two actors without letting them collide.
    static bool blocksContact(const Scene& scene, const RigidActor* actor0, const RigidActor* actor1);
    static void solve(JointRow& row);
    // Each row's force kept on its constraint; overloaded joints broken and, when reporting, queued.
    static void finish(Scene& scene, const KitVector<JointRow>& rows, float dt);
    // The queued breaks and inverted-range notices, on the thread that fetches the results.
    static void deliver(Scene& scene);
    // A side's anchor velocity: a solved body's own, a kinematic body's driven one, nothing for the world.
    static Vec3 sideVelocity(const JointRow& row, int k);
    static Vec3 pushVelocity(const JointRow& row, int k);
    // The impulse along the row's line to both solved sides, into their velocities or their push.
    static void apply(JointRow& row, float delta, bool push);
    static void prepareSpring(JointRow& row, const DistanceJoint& joint, float length, bool maxOn, bool minOn, float maxDistance, float k, float dt);
    static void prepareLimit(JointRow& row, const DistanceJoint& joint, float length, bool maxOn, bool minOn, float maxDistance, float k, float dt);
};
}
