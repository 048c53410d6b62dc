/*
 * Solves a group of connected bodies by copying their state into flat position and velocity
 * arrays, letting the contact solver and joints work on those arrays, and writing the results back
 * to the bodies. A body's island index is its slot in these arrays, which is how constraints find
 * their bodies. Solve runs the full step and then decides on sleep for the group as a whole, while
 * SolveTOI runs a shorter sequence for the remainder of a step after an impact. The arrays are
 * reused from one group to the next through Clear, and they must be released in reverse order of
 * allocation.
 */
#include "Runtime/Physics2D/World/Island.h"

#include <algorithm>
#include <cfloat>

#include <box2d/b2_world_callbacks.h>

#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/Contact.h"
#include "Runtime/Physics2D/World/ContactSolver.h"
#include "Runtime/Physics2D/World/Joint.h"
#include "Runtime/Physics2D/World/StackAllocator.h"
#include "Runtime/Physics2D/World/WorldCallbacks.h"
#include "Runtime/Physics2D/World/WorldPhaseJobs.h"

namespace orvan::physics2d
{
namespace
{
// The memory is uninitialised and no constructor runs, so entries must be written before they are
// read.
template <typename T>
T* Take(StackAllocator& allocator, int32_t count)
{
    return static_cast<T*>(allocator.Allocate(static_cast<size_t>(count) * sizeof(T)));
}
}

Island::Island(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, StackAllocator& allocator,
               ContactListener* listener)
    : m_Allocator(allocator)
    , m_Listener(listener)
{
    // The destructor frees these in exactly the opposite order, so a new array needs its matching
    // Free at the mirrored place. Add does not check the capacities given here.
    m_Bodies = Take<Body*>(allocator, bodyCapacity);
    m_Contacts = Take<Contact*>(allocator, contactCapacity);
    m_Joints = Take<Joint*>(allocator, jointCapacity);
    m_Velocities = Take<b2Velocity>(allocator, bodyCapacity);
    m_Positions = Take<b2Position>(allocator, bodyCapacity);
}

// Stack order: the newest entry first.
Island::~Island()
{
    m_Allocator.Free(m_Positions);
    m_Allocator.Free(m_Velocities);
    m_Allocator.Free(m_Joints);
    m_Allocator.Free(m_Contacts);
    m_Allocator.Free(m_Bodies);
}

void Island::Clear()
{
    // Resetting the counts is enough: the arrays keep their memory and old entries are overwritten
    // by the next Add calls.
    m_BodyCount = 0;
    m_ContactCount = 0;
    m_JointCount = 0;
}

void Island::Add(Body* body)
{
    // The index is taken before the count grows, so it equals the body's slot in m_Bodies,
    // m_Positions and m_Velocities; the first body gets 0.
    body->m_IslandIndex = m_BodyCount;
    m_Bodies[m_BodyCount++] = body;
}

void Island::CaptureIndices()
{
    // Runs after the last Add, and the copies are made before the loop below resets the bodies, or
    // contacts and joints would pick up -1.
    for (int32_t i = 0; i < m_ContactCount; ++i)
    {
        Contact* contact = m_Contacts[i];
        contact->m_IslandIndexA = contact->GetBodyA()->m_IslandIndex;
        contact->m_IslandIndexB = contact->GetBodyB()->m_IslandIndex;
    }
    for (int32_t i = 0; i < m_JointCount; ++i)
    {
        Joint* joint = m_Joints[i];
        joint->m_IslandIndexA = joint->m_BodyA->m_IslandIndex;
        joint->m_IslandIndexB = joint->m_BodyB->m_IslandIndex;
    }
    for (int32_t i = 0; i < m_BodyCount; ++i)
        m_Bodies[i]->m_IslandIndex = -1;
}

void Island::Solve(const b2TimeStep& step, const b2Vec2& gravity, bool allowSleep)
{
    const bool positionSolved = SolveBodies(step, gravity);
    // UpdateSleep stands before positionSolved so that the rest timers advance even in a step
    // whose positions did not converge; such a step only delays the sleep itself. With allowSleep
    // false the timers are not touched.
    if (allowSleep && UpdateSleep(step.dt, 0, m_BodyCount) && positionSolved)
        PutToSleep(0, m_BodyCount);
}

void Island::PutToSleep(int32_t first, int32_t end)
{
    for (int32_t i = first; i < end; ++i)
        if (m_Bodies[i]->m_Type != kStaticBody)
            m_Bodies[i]->SetAwake(false);
}

b2SolverData Island::SolverData(const b2TimeStep& step) const
{
    // The result points into the island's own arrays, so copies of it share the same positions and
    // velocities and are valid only while the island lives.
    b2SolverData data;
    data.step = step;
    data.positions = m_Positions;
    data.velocities = m_Velocities;
    return data;
}

void Island::IntegrateVelocities(int32_t first, int32_t end, float h, const b2Vec2& gravity)
{
    for (int32_t i = first; i < end; ++i)
    {
        Body* body = m_Bodies[i];
        b2Vec2 v = body->m_LinearVelocity;
        float w = body->m_AngularVelocity;
        // The sweep's start is set to the pose before this step, so that c0 to c spans the step's
        // motion once WritePoses has stored the new end.
        if (body->m_Type != kStaticBody)
        {
            body->m_Sweep.c0 = body->m_Sweep.c;
            body->m_Sweep.a0 = body->m_Sweep.a;
        }
        // Kinematic bodies keep the velocity they were given: forces, gravity and damping act on
        // dynamic bodies alone.
        if (body->m_Type == kDynamicBody)
        {
            v += h * (body->m_GravityScale * gravity + body->m_InvMass * body->m_Force);
            w += h * body->m_InvI * body->m_Torque;
            // Dividing by 1 + h * damping keeps the factor between 0 and 1 for any damping that is
            // not negative, so strong damping cannot reverse the motion. With h = 0.02 and damping
            // 5 the factor is 1 / 1.1, about 0.91.
            v *= 1.0f / (1.0f + h * body->m_LinearDamping);
            w *= 1.0f / (1.0f + h * body->m_AngularDamping);
        }
        // Static bodies are copied too, because constraints look up both of their bodies in these
        // arrays.
        m_Positions[i].c = body->m_Sweep.c;
        m_Positions[i].a = body->m_Sweep.a;
        m_Velocities[i].v = v;
        m_Velocities[i].w = w;
    }
}

void Island::InitializeJointVelocityConstraints(const b2SolverData& data)
{
    for (int32_t i = 0; i < m_JointCount; ++i)
        m_Joints[i]->InitVelocityConstraints(data);
}

void Island::SolveVelocities(const b2SolverData& data, ContactSolver& contactSolver)
{
    // Joints go first, so contacts have the last word in each iteration and non-penetration wins
    // over a joint that pulls against it.
    for (int32_t iteration = 0; iteration < data.step.velocityIterations; ++iteration)
    {
        for (int32_t j = 0; j < m_JointCount; ++j)
            m_Joints[j]->SolveVelocityConstraints(data);
        contactSolver.SolveVelocityConstraints();
    }
}

bool Island::SolvePositions(const b2SolverData& data, ContactSolver& contactSolver)
{
    for (int32_t iteration = 0; iteration < data.step.positionIterations; ++iteration)
    {
        const bool contactsOkay = contactSolver.SolvePositionConstraints();
        bool jointsOkay = true;
        // The call stands left of the && so that every joint is corrected in each iteration, even
        // after an earlier one reported that it is not solved yet.
        for (int32_t j = 0; j < m_JointCount; ++j)
            jointsOkay = m_Joints[j]->SolvePositionConstraints(data) && jointsOkay;
        if (contactsOkay && jointsOkay)
            return true;
    }
    // Reached when the iterations run out, and also when positionIterations is 0; Solve then
    // leaves the bodies awake.
    return false;
}

void Island::WritePoses(int32_t first, int32_t end)
{
    for (int32_t i = first; i < end; ++i)
    {
        Body* body = m_Bodies[i];
        if (body->m_Type == kStaticBody)
            continue;
        body->m_Sweep.c = m_Positions[i].c;
        body->m_Sweep.a = m_Positions[i].a;
        body->m_LinearVelocity = m_Velocities[i].v;
        body->m_AngularVelocity = m_Velocities[i].w;
        body->SynchronizeTransform();
    }
}

bool Island::SolveBodies(const b2TimeStep& step, const b2Vec2& gravity)
{
    IntegrateVelocities(0, m_BodyCount, step.dt, gravity);
    const b2SolverData solverData = SolverData(step);
    // The solver shares the island's stack allocator, so anything it takes there lies on top of
    // the island's arrays and has to be released before them.
    ContactSolver contactSolver(solverData, m_Contacts, m_ContactCount, m_Allocator);
    contactSolver.InitializeVelocityConstraints();
    if (step.warmStarting)
        contactSolver.WarmStart();
    InitializeJointVelocityConstraints(solverData);
    SolveVelocities(solverData, contactSolver);
    contactSolver.StoreImpulses();
    IntegratePositions(step.dt);
    const bool positionSolved = SolvePositions(solverData, contactSolver);
    WritePoses(0, m_BodyCount);
    // Reported after WritePoses, so a listener that looks at a body sees the pose and velocity
    // this step ended with.
    ReportPostSolve(contactSolver);
    return positionSolved;
}

bool Island::UpdateSleep(float h, int32_t first, int32_t end)
{
    const Physics2DTuning& tuning = GetPhysics2DTuning();
    // The least rested body decides. With a timeToSleep of 0.5 and bodies rested for 0.6 and 0.3,
    // the minimum is 0.3 and the answer is false. A range of only static bodies keeps FLT_MAX and
    // so never holds back the ranges beside it.
    float minSleepTime = FLT_MAX;
    const float linearToleranceSquared = tuning.linearSleepTolerance * tuning.linearSleepTolerance;
    const float angularToleranceSquared = tuning.angularSleepTolerance * tuning.angularSleepTolerance;
    for (int32_t i = first; i < end; ++i)
    {
        Body* body = m_Bodies[i];
        if (body->m_Type == kStaticBody)
            continue;
        if ((body->m_Flags & Body::kAutoSleepFlag) == 0 ||
            body->m_AngularVelocity * body->m_AngularVelocity > angularToleranceSquared ||
            b2Dot(body->m_LinearVelocity, body->m_LinearVelocity) > linearToleranceSquared)
        {
            // A body that moves too fast, or may not sleep, restarts its own timer and keeps the
            // whole range awake. The loop still goes on, since the other bodies' timers must be
            // counted.
            body->m_SleepTime = 0.0f;
            minSleepTime = 0.0f;
        }
        else
        {
            body->m_SleepTime += h;
            minSleepTime = std::min(minSleepTime, body->m_SleepTime);
        }
    }
    return minSleepTime >= tuning.timeToSleep;
}

void Island::IntegratePositions(float h, int32_t first, int32_t end)
{
    const Physics2DTuning& tuning = GetPhysics2DTuning();
    for (int32_t i = first; i < end; ++i)
    {
        b2Vec2 c = m_Positions[i].c;
        float a = m_Positions[i].a;
        b2Vec2 v = m_Velocities[i].v;
        float w = m_Velocities[i].w;
        // Keep a step's motion within the limits, so a huge velocity cannot tunnel or blow up.
        const b2Vec2 translation = h * v;
        // The velocity is scaled rather than the position, so the limit also holds in what is
        // stored below. With a limit of 2, h = 0.02 and a speed of 200, the translation would be
        // 4; the speed is halved to 100 and the body moves 2.
        if (b2Dot(translation, translation) > tuning.maxTranslationSquared)
            v *= tuning.maxTranslation / translation.Length();
        const float rotation = h * w;
        if (rotation * rotation > tuning.maxRotationSquared)
            w *= tuning.maxRotation / b2Abs(rotation);
        c += h * v;
        a += h * w;
        m_Positions[i].c = c;
        m_Positions[i].a = a;
        m_Velocities[i].v = v;
        m_Velocities[i].w = w;
    }
}

void Island::RecordPostSolve(const ContactSolver& solver, int32_t first, int32_t end, PostSolveRecord* records) const
{
    // Constraint i belongs to contact i, as the solver was built from m_Contacts. Each record is
    // written at the same index, so disjoint ranges never write to the same record.
    const ContactVelocityConstraint* constraints = solver.GetVelocityConstraints();
    for (int32_t i = first; i < end; ++i)
    {
        const ContactVelocityConstraint& vc = constraints[i];
        PostSolveRecord& record = records[i];
        record.contact = m_Contacts[i];
        record.impulse.count = vc.pointCount;
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            record.impulse.normalImpulses[j] = vc.points[j].normalImpulse;
            record.impulse.tangentImpulses[j] = vc.points[j].tangentImpulse;
        }
    }
}

void Island::ReportPostSolve(const ContactSolver& solver) const
{
    if (m_Listener == nullptr)
        return;
    const ContactVelocityConstraint* constraints = solver.GetVelocityConstraints();
    for (int32_t i = 0; i < m_ContactCount; ++i)
    {
        const ContactVelocityConstraint& vc = constraints[i];
        // The impulse lives only for this pass of the loop, so a listener must copy what it wants
        // to keep. Entries from count onwards are not set.
        b2ContactImpulse impulse;
        impulse.count = vc.pointCount;
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            impulse.normalImpulses[j] = vc.points[j].normalImpulse;
            impulse.tangentImpulses[j] = vc.points[j].tangentImpulse;
        }
        m_Listener->PostSolve(m_Contacts[i], &impulse);
    }
}

void Island::SolveTOI(const b2TimeStep& subStep, int32_t toiIndexA, int32_t toiIndexB, const PhysicsJobOptions2D* jobs)
{
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        const Body* body = m_Bodies[i];
        m_Positions[i].c = body->m_Sweep.c;
        m_Positions[i].a = body->m_Sweep.a;
        m_Velocities[i].v = body->m_LinearVelocity;
        m_Velocities[i].w = body->m_AngularVelocity;
    }

    b2SolverData solverData;
    solverData.step = subStep;
    solverData.positions = m_Positions;
    solverData.velocities = m_Velocities;
    ContactSolver contactSolver(solverData, m_Contacts, m_ContactCount, m_Allocator);

    // Stops as soon as the solver reports the contacts separated enough; running out of iterations
    // is not an error and the step carries on from the positions reached.
    for (int32_t iteration = 0; iteration < subStep.positionIterations; ++iteration)
        if (contactSolver.SolveTOIPositionConstraints(toiIndexA, toiIndexB))
            break;

    // The impact bodies start the rest of the step from where they were pushed to.
    for (int32_t index : {toiIndexA, toiIndexB})
    {
        m_Bodies[index]->m_Sweep.c0 = m_Positions[index].c;
        m_Bodies[index]->m_Sweep.a0 = m_Positions[index].a;
    }

    // The impulses of an impact are not kept for warm starting: they can be very large.
    contactSolver.InitializeVelocityConstraints();
    // Only contacts are solved here; joints in the island are not visited.
    for (int32_t iteration = 0; iteration < subStep.velocityIterations; ++iteration)
        contactSolver.SolveVelocityConstraints();

    // The limit itself still runs on this thread: with 64 bodies per job, 64 are integrated here
    // and 65 go to jobs.
    if (jobs != nullptr && m_BodyCount > jobs->m_IslandSolverBodiesPerJob)
        IntegrateIslandPositionsInJobs(*this, subStep.dt, *jobs);
    else
        IntegratePositions(subStep.dt);
    // Covers every body in the island, where WritePoses passes over static ones.
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        Body* body = m_Bodies[i];
        body->m_Sweep.c = m_Positions[i].c;
        body->m_Sweep.a = m_Positions[i].a;
        body->m_LinearVelocity = m_Velocities[i].v;
        body->m_AngularVelocity = m_Velocities[i].w;
        body->SynchronizeTransform();
    }
    ReportPostSolve(contactSolver);
}
}
