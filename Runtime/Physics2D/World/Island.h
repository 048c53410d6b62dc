#pragma once
// One island of the sequential solve: the bodies (each taking the next island index), the
// touching contacts and the joints that connect them, solved together: velocities integrated,
// contact and joint constraints solved, positions integrated and corrected, results written
// back, post-solve reported, and the island put to sleep when all of it has rested long enough.
// The arrays come from the world's stack allocator with room for the whole world.
#include <cstdint>

#include <box2d/b2_time_step.h>
#include <box2d/b2_world_callbacks.h>

#include "Runtime/Core/DynamicArray.h"

struct PhysicsJobOptions2D;

namespace orvan::physics2d
{
class Body;
class Contact;
class ContactListener;
class ContactSolver;
class Joint;
class StackAllocator;

// What a solve hands the listener after the fact: the contact and its impulses.
struct PostSolveRecord
{
    Contact* contact;
    b2ContactImpulse impulse;
};

class Island
{
public:
    Island(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, StackAllocator& allocator,
           ContactListener* listener);
    ~Island();
    Island(const Island&) = delete;
    Island& operator=(const Island&) = delete;

    void Clear();
    void Add(Body* body);
    void Add(Contact* contact) { m_Contacts[m_ContactCount++] = contact; }
    void Add(Joint* joint) { m_Joints[m_JointCount++] = joint; }

    // Contacts and joints copy their bodies' island indices; the bodies go back to -1.
    void CaptureIndices();
    void Solve(const b2TimeStep& step, const b2Vec2& gravity, bool allowSleep);

    // The steps of Solve one by one, for a chain of jobs, in this order: velocities integrated, the contact
    // constraints built (by the contact solver), joints set up, velocities solved, impulses stored (by the
    // contact solver), positions integrated and solved, poses written, post-solve recorded. The ranged
    // steps may run on disjoint ranges at the same time; the others see the whole island.
    b2SolverData SolverData(const b2TimeStep& step) const;
    Contact** GetContacts() const { return m_Contacts; }
    void IntegrateVelocities(int32_t first, int32_t end, float h, const b2Vec2& gravity);
    void InitializeJointVelocityConstraints(const b2SolverData& data);
    void SolveVelocities(const b2SolverData& data, ContactSolver& contactSolver);
    // Moves the solved positions by the velocities within the step's limits of translation and rotation.
    void IntegratePositions(float h) { IntegratePositions(h, 0, m_BodyCount); }
    void IntegratePositions(float h, int32_t first, int32_t end);
    // True when the positions were solved.
    bool SolvePositions(const b2SolverData& data, ContactSolver& contactSolver);
    void WritePoses(int32_t first, int32_t end);
    // records[i] for contact i of [first, end).
    void RecordPostSolve(const ContactSolver& solver, int32_t first, int32_t end, PostSolveRecord* records) const;

    // Counts the rest of bodies [first, end) and tells whether all of them rested long enough; PutToSleep
    // puts them to sleep, on the calling thread (the awake flag shares its word with the flags the island
    // walk reads).
    bool UpdateSleep(float h, int32_t first, int32_t end);
    void PutToSleep(int32_t first, int32_t end);
    // The rest of a step after a time of impact: the two impact bodies are pushed apart (only they
    // move), their sweeps start there, and every body's velocity is solved without warm starting and
    // integrated over the sub-step (in jobs, given job options, when the island has more bodies than a
    // job takes). No gravity, damping or sleep.
    void SolveTOI(const b2TimeStep& subStep, int32_t toiIndexA, int32_t toiIndexB, const PhysicsJobOptions2D* jobs = nullptr);

    int32_t GetBodyCount() const { return m_BodyCount; }
    int32_t GetContactCount() const { return m_ContactCount; }
    int32_t GetJointCount() const { return m_JointCount; }
    Body* GetBody(int32_t index) const { return m_Bodies[index]; }
    Body* const* GetBodies() const { return m_Bodies; }

private:
    // Every body solved and written back, post-solve reported; true when the positions were solved.
    bool SolveBodies(const b2TimeStep& step, const b2Vec2& gravity);
    void ReportPostSolve(const ContactSolver& solver) const;

    StackAllocator& m_Allocator;
    ContactListener* m_Listener;
    Body** m_Bodies;
    Contact** m_Contacts;
    Joint** m_Joints;
    b2Position* m_Positions;
    b2Velocity* m_Velocities;
    int32_t m_BodyCount = 0;
    int32_t m_ContactCount = 0;
    int32_t m_JointCount = 0;
};
}
