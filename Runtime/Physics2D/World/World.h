#pragma once
// The 2D simulation world: gravity, the body list with the moving (dynamic and kinematic) and
// static arrays beside it, the contact manager, and the step that runs the world's phases in a
// fixed order. Main thread only; the step may use job workers for its phases.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <box2d/b2_block_allocator.h>
#include <box2d/b2_time_step.h>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Physics2D/PhysicsJobOptions2D.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/ContactManager.h"
#include "Runtime/Physics2D/World/Fixture.h"
#include "Runtime/Physics2D/World/Joint.h"
#include "Runtime/Physics2D/World/StackAllocator.h"
#include "Runtime/Memory/MemoryManager.h"

namespace orvan::physics2d
{
class Island;

class World
{
public:
    enum Flags : uint32_t
    {
        kNewFixture = 0x1,
        kLocked = 0x2,
        kClearForces = 0x4,
    };

    static constexpr size_t kMovingBodyReserve = 1024;
    static constexpr size_t kStaticBodyReserve = 16;

    explicit World(const b2Vec2& gravity);
    // Destroys every joint, contact and body still in the world, without telling the listener.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Null while the world is locked (inside Step).
    Body* CreateBody(const BodyDef& def);
    // Destroys the body's joints, contacts and fixtures with it; ignored while the world is locked.
    void DestroyBody(Body* body);
    // Moves the body between the moving and static arrays, resets its mass data, destroys its
    // contacts and has its proxies searched again; does nothing while locked.
    void SetBodyType(Body* body, BodyType type);
    // Places the body and moves its proxies with it; does nothing while locked.
    void SetTransform(Body* body, const b2Vec2& position, float angle);
    // An inactive body keeps its fixtures but has no proxies or contacts; does nothing while locked.
    void SetActive(Body* body, bool active);

    // Null while the world is locked, or without a body or a shape. Proxies are made only on an
    // active body; the body's mass is left as it is.
    Fixture* CreateFixture(Body* body, const FixtureDef& def);
    // Destroys the fixture's contacts with it; ignored while the world is locked.
    void DestroyFixture(Fixture* fixture);

    // Makes a joint of type T (constructed from the bodies, whether they may collide, and the
    // rest of the arguments) and links it to both bodies; null while locked or without two bodies.
    // A joint that keeps its bodies apart has their contacts filtered again.
    template <typename T, typename... Args>
    T* CreateJoint(Body* bodyA, Body* bodyB, bool collideConnected, Args&&... args);
    // Wakes both bodies; ignored while the world is locked.
    void DestroyJoint(Joint* joint);
    Joint* GetJointList() const { return m_JointList; }
    int32_t GetJointCount() const { return m_JointCount; }

    // One step: find new contacts when fixtures were added, collide, the discrete and continuous
    // solves (only for dt > 0), keep the inverse step, clear forces, update trigger contacts.
    void Step(float dt, int32_t velocityIterations, int32_t positionIterations);

    const b2Vec2& GetGravity() const { return m_Gravity; }
    void SetGravity(const b2Vec2& gravity) { m_Gravity = gravity; }

    Body* GetBodyList() const { return m_BodyList; }
    int32_t GetBodyCount() const { return m_BodyCount; }
    const dynamic_array<Body*>& GetMovingBodies() const { return m_MovingBodies; }
    const dynamic_array<Body*>& GetStaticBodies() const { return m_StaticBodies; }
    BroadPhase& GetBroadPhase() { return m_ContactManager.GetBroadPhase(); }
    const BroadPhase& GetBroadPhase() const { return m_ContactManager.GetBroadPhase(); }
    // Shapes and fixtures come from here; main thread only.
    b2BlockAllocator& GetBlockAllocator() { return m_BlockAllocator; }
    Contact* GetContactList() const { return m_ContactManager.GetContactList(); }
    int32_t GetContactCount() const { return m_ContactManager.GetContactCount(); }
    ContactManager& GetContactManager() { return m_ContactManager; }
    const ContactManager& GetContactManager() const { return m_ContactManager; }
    void SetContactFilter(ContactFilter* filter) { m_ContactManager.SetContactFilter(filter); }
    void SetContactListener(ContactListener* listener) { m_ContactManager.SetContactListener(listener); }

    // Decides the mass of every body with user data in place of the fixtures' own sum (the rigid
    // body components keep their stored mass this way).
    using MassResetHook = void (*)(Body& body);
    MassResetHook GetMassResetHook() const { return m_MassResetHook; }
    void SetMassResetHook(MassResetHook hook) { m_MassResetHook = hook; }

    uint32_t GetFlags() const { return m_Flags; }
    bool IsLocked() const { return (m_Flags & kLocked) != 0; }
    // Set by fixture creation; the next step looks for new contacts first.
    void MarkNewFixture() { m_Flags |= kNewFixture; }
    bool GetAutoClearForces() const { return (m_Flags & kClearForces) != 0; }
    void SetAutoClearForces(bool on) { m_Flags = on ? (m_Flags | kClearForces) : (m_Flags & ~kClearForces); }

    bool GetStepComplete() const { return m_StepComplete; }
    void SetStepComplete(bool on) { m_StepComplete = on; }
    bool GetContinuousPhysics() const { return m_ContinuousPhysics; }
    void SetContinuousPhysics(bool on) { m_ContinuousPhysics = on; }
    bool GetSubStepping() const { return m_SubStepping; }
    void SetSubStepping(bool on) { m_SubStepping = on; }
    bool GetAllowSleeping() const { return m_AllowSleep; }
    // Switching sleep off wakes every body.
    void SetAllowSleeping(bool on);
    bool GetWarmStarting() const { return m_WarmStarting; }
    void SetWarmStarting(bool on) { m_WarmStarting = on; }
    float GetInverseDt0() const { return m_InvDt0; }
    int32_t GetDiscreteIslandBatchCount() const { return m_DiscreteIslandBatchCount; }
    int32_t GetContinuousIslandCount() const { return m_ContinuousIslandCount; }

    // How the step is cut into jobs; taken by the next step.
    const PhysicsJobOptions2D& GetJobOptions() const { return m_JobOptions; }
    void SetJobOptions(const PhysicsJobOptions2D& options) { m_JobOptions = options; }

    // The time step Step builds for dt: inverse 0 for dt <= 0, the ratio to the previous step.
    b2TimeStep MakeTimeStep(float dt, int32_t velocityIterations, int32_t positionIterations) const;

private:
    void AddToArray(Body* body);
    void RemoveFromArray(Body* body);
    dynamic_array<Body*>& ArrayFor(BodyType type) { return type == kStaticBody ? m_StaticBodies : m_MovingBodies; }

    // The solves of the step: islands of touching bodies, then the time-of-impact sub-steps.
    void SolveDiscrete(const b2TimeStep& step);
    void ClearIslandFlags();
    // Each island solved and reported as soon as it is found; a static body joins every island reaching it.
    void SolveIslandByIsland(const b2TimeStep& step);
    // Islands gathered into batches by cost, each batch solved by a job while later ones are found; the
    // listener hears every batch's post-solve after the last, batch by batch.
    void SolveDiscreteInBatches(const b2TimeStep& step);
    // Flags and hands the sink (Add of a body, a contact, a joint) the island grown from seed: bodies as
    // they are popped, a static one without growing through it. stack has room for every body.
    template<class Sink>
    void WalkIsland(Body* seed, Body** stack, Sink& sink);
    void SolveContinuous(const b2TimeStep& step);
    void ClearContinuousMarks();
    // The first contact of the continuous array with the smallest time of impact, or null.
    Contact* FindEarliestImpact(float& time);
    void GrowImpactIsland(Island& island, Body* body, float time);
    void SynchronizeImpactIsland(const Island& island);
    // The contact's time of impact within the step, from where both bodies' sweeps have reached (the
    // earlier is first brought to the later start); 1 when they do not meet before the step ends.
    // The sweeps given are the bodies' own or copies; they are brought to a common start.
    static float TimeOfImpact(const Contact& contact, b2Sweep& sweepA, b2Sweep& sweepB);
    // The contact's impact time for this pass (kept in the contact until its bodies move), or -1 when it
    // is left out; advanceBodies: the bodies' own sweeps are brought to the common start, else copies.
    static float ImpactTimeOf(Contact& contact, bool advanceBodies);
    void ClearForces();
    // Sequentially, or in jobs when the options ask for them.
    void FindNewContacts();
    void DestroyFixtures(Body* body);
    void DestroyContacts(Body* body);
    void DestroyContacts(Fixture* fixture);
    void LinkJoint(Joint* joint);
    // Moving bodies the solve flagged cover their old and new poses in the broad phase.
    void SynchronizeFixtures();

    b2BlockAllocator m_BlockAllocator;
    MassResetHook m_MassResetHook = nullptr;
    StackAllocator m_StackAllocator;
    b2Vec2 m_Gravity;
    uint32_t m_Flags = kClearForces;
    Body* m_BodyList = nullptr;
    int32_t m_BodyCount = 0;
    dynamic_array<Body*> m_MovingBodies;
    dynamic_array<Body*> m_StaticBodies;
    ContactManager m_ContactManager;
    Joint* m_JointList = nullptr;
    int32_t m_JointCount = 0;
    bool m_AllowSleep = true;
    bool m_StepComplete = true;
    bool m_ContinuousPhysics = true;
    bool m_SubStepping = false;
    bool m_WarmStarting = true;
    float m_InvDt0 = 0.0f;
    int32_t m_DiscreteIslandBatchCount = 0;
    int32_t m_ContinuousIslandCount = 0;
    PhysicsJobOptions2D m_JobOptions;
    // One scratch stack per island batch of a step, kept from step to step: batch n of a step takes the n-th.
    std::vector<std::unique_ptr<StackAllocator>> m_BatchAllocators;
};

template <typename T, typename... Args>
T* World::CreateJoint(Body* bodyA, Body* bodyB, bool collideConnected, Args&&... args)
{
    if (bodyA == nullptr || bodyB == nullptr || IsLocked())
        return nullptr;
    T* joint = ORVAN_NEW(T, kMemPhysics2D, bodyA, bodyB, collideConnected, std::forward<Args>(args)...);
    LinkJoint(joint);
    return joint;
}
}
