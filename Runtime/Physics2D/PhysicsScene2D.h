#pragma once
// One 2D simulation world with its ground body, contact machinery and per-scene lists. Scripts
// name it by its handle.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Physics2D/World/World.h"

class PhysicsContacts2D;
class Effector2D;
class Joint2D;
class Rigidbody2D;
struct Rigidbody2DPose;

struct PhysicsScene2D
{
    static constexpr int kDepthListCount = 64;

    explicit PhysicsScene2D(MemLabelId label, int32_t handle);

    // Appends the body to the list of its depth; the order of the interpolated bodies is stale.
    void AddToDepthList(Rigidbody2D* body, int depth);
    // Takes the body off its list and nulls its slot in the interpolated-bodies array.
    void RemoveFromDepthList(Rigidbody2D* body, int depth);

    MemLabelId label;
    int32_t handle;
    orvan::physics2d::World* world = nullptr;
    orvan::physics2d::Body* groundBody = nullptr;
    orvan::physics2d::ContactFilter* contactFilter = nullptr;
    orvan::physics2d::ContactListener* contactListener = nullptr;
    PhysicsContacts2D* contacts = nullptr;
    // Rigid bodies by the depth of their transform (depths above 63 share the last list), so
    // poses are written back parents first.
    dynamic_array<Rigidbody2D*> depthLists[kDepthListCount];
    // Joints with a finite break force or torque, checked after every step.
    dynamic_array<Joint2D*> breakableJoints;
    // Effectors stepped after every simulation step while they have contacts.
    dynamic_array<Effector2D*> effectors;
    // Rigid bodies with interpolation on, in depth order; a removed body leaves a null entry.
    dynamic_array<Rigidbody2DPose*> interpolatedBodies;
    double lastSimulationTime = 0.0;
    float lastTimeStep = 0.0f;
    bool simulating = false;
    bool orderChanged = true;

    // No world, or a world whose only body is the ground body with no fixtures and no joints.
    // Checked first by every step, so kept inline.
    bool IsEmpty() const
    {
        if (world == nullptr)
            return true;
        if (world->GetBodyCount() != 1)
            return false;
        const orvan::physics2d::Body* only = world->GetBodyList();
        return only->GetFixtureCount() == 0 && only->GetJointList() == nullptr;
    }
};
