#pragma once
// The contact constraints of one island: built from the island's touching contacts with the body
// indices the contacts captured, solved with sequential impulses (friction first, then the normal
// impulses, two-point manifolds as one block when well conditioned) and position corrections.
// Tolerances come from the 2D physics tuning.
#include <cstdint>

#include <box2d/b2_collision.h>
#include <box2d/b2_time_step.h>

namespace orvan::physics2d
{
class Contact;
class StackAllocator;

struct VelocityConstraintPoint
{
    b2Vec2 rA;
    b2Vec2 rB;
    float normalImpulse;
    float tangentImpulse;
    float normalMass;
    float tangentMass;
    float velocityBias;
};

struct ContactVelocityConstraint
{
    VelocityConstraintPoint points[b2_maxManifoldPoints];
    b2Vec2 normal;
    b2Mat22 normalMass;
    b2Mat22 K;
    int32_t indexA;
    int32_t indexB;
    float invMassA;
    float invMassB;
    float invIA;
    float invIB;
    float friction;
    float restitution;
    float tangentSpeed;
    int32_t pointCount;
    int32_t contactIndex;
};

struct ContactPositionConstraint
{
    b2Vec2 localPoints[b2_maxManifoldPoints];
    b2Vec2 localNormal;
    b2Vec2 localPoint;
    int32_t indexA;
    int32_t indexB;
    float invMassA;
    float invMassB;
    b2Vec2 localCenterA;
    b2Vec2 localCenterB;
    float invIA;
    float invIB;
    b2Manifold::Type type;
    float radiusA;
    float radiusB;
    int32_t pointCount;
};

class ContactSolver
{
public:
    // Takes its constraint arrays from the allocator and gives them back when destroyed. The constraints
    // are built at once, or, when deferred, by InitializeConstraints over ranges (jobs may build disjoint
    // ranges at the same time; so may the other ranged calls).
    ContactSolver(const b2SolverData& data, Contact** contacts, int32_t count, StackAllocator& allocator,
        bool deferConstraints = false);
    ~ContactSolver();
    ContactSolver(const ContactSolver&) = delete;
    ContactSolver& operator=(const ContactSolver&) = delete;

    void InitializeConstraints(int32_t first, int32_t end);
    void InitializeVelocityConstraints() { InitializeVelocityConstraints(0, m_Count); }
    void InitializeVelocityConstraints(int32_t first, int32_t end);
    void WarmStart();
    void SolveVelocityConstraints();
    void StoreImpulses() { StoreImpulses(0, m_Count); }
    void StoreImpulses(int32_t first, int32_t end);
    // True when the deepest point is no deeper than three times the linear slop.
    bool SolvePositionConstraints();
    // The sub-step's correction, moving only the two impact bodies; true once no point is deeper
    // than one and a half times the linear slop.
    bool SolveTOIPositionConstraints(int32_t toiIndexA, int32_t toiIndexB);

    int32_t GetCount() const { return m_Count; }
    const ContactVelocityConstraint* GetVelocityConstraints() const { return m_VelocityConstraints; }

private:
    float CorrectPositions(float stiffness, int32_t toiIndexA, int32_t toiIndexB);
    template<bool ImpactOnly>
    float CorrectPositionsOf(float stiffness, int32_t toiIndexA, int32_t toiIndexB);

    b2TimeStep m_Step;
    b2Position* m_Positions;
    b2Velocity* m_Velocities;
    StackAllocator& m_Allocator;
    ContactPositionConstraint* m_PositionConstraints;
    ContactVelocityConstraint* m_VelocityConstraints;
    Contact** m_Contacts;
    int32_t m_Count;
};
}
