/*
 * Keeps a body's pose in two linked forms: the transform places the body origin, the sweep places
 * the centre of mass at the start and end of a step. The mass setters take the transform as given
 * and derive the centre from it through MoveCenter. Advance goes the other way, from the sweep
 * back to the transform. Changing one form without the other would pull them apart.
 */
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/World.h"

#include <box2d/b2_common.h>

#include "Runtime/Physics2D/World/Fixture.h"
#include "Runtime/Physics2D/World/Joint.h"

namespace orvan::physics2d
{
Body::Body(const BodyDef& def, World* world)
    : m_Type(def.type)
    , m_LinearVelocity(def.type == kStaticBody ? b2Vec2(0.0f, 0.0f) : def.linearVelocity)
    , m_AngularVelocity(def.type == kStaticBody ? 0.0f : def.angularVelocity)
    , m_LinearDamping(def.linearDamping)
    , m_AngularDamping(def.angularDamping)
    , m_GravityScale(def.gravityScale)
    , m_Mass(def.type == kDynamicBody ? 1.0f : 0.0f)
    , m_InvMass(def.type == kDynamicBody ? 1.0f : 0.0f)
    , m_World(world)
    , m_UserData(def.userData)
{
    if (def.bullet)
        m_Flags |= kBulletFlag;
    if (def.fixedRotation)
        m_Flags |= kFixedRotationFlag;
    if (def.allowSleep)
        m_Flags |= kAutoSleepFlag;
    if (def.awake && def.type != kStaticBody)
        m_Flags |= kAwakeFlag;
    if (def.active)
        m_Flags |= kActiveFlag;
    m_Xf.Set(def.position, def.angle);
    m_Sweep.localCenter.SetZero();
    m_Sweep.c0 = m_Xf.p;
    m_Sweep.c = m_Xf.p;
    m_Sweep.a0 = def.angle;
    m_Sweep.a = def.angle;
    m_Sweep.alpha0 = 0.0f;
}

void Body::SetAwake(bool awake)
{
    if (awake && m_Type != kStaticBody)
    {
        m_Flags |= kAwakeFlag;
        m_SleepTime = 0.0f;
        return;
    }
    m_Flags &= ~kAwakeFlag;
    m_SleepTime = 0.0f;
    m_LinearVelocity.SetZero();
    m_AngularVelocity = 0.0f;
    m_Force.SetZero();
    m_Torque = 0.0f;
}

void Body::SetSleepingAllowed(bool on)
{
    // A body already asleep would stay so after losing the flag, hence the wake-up.
    SetFlag(kAutoSleepFlag, on);
    if (!on)
        SetAwake(true);
}

void Body::SetFixedRotation(bool on)
{
    if (on == IsFixedRotation())
        return;
    // Set before the mass reset, because ResetMassDataFromFixtures reads the flag to decide
    // whether the body gets any inertia.
    SetFlag(kFixedRotationFlag, on);
    m_AngularVelocity = 0.0f;
    ResetMassData();
}

void Body::SetMassData(const b2MassData& data)
{
    if (m_Type != kDynamicBody)
        return;
    m_InvMass = 0.0f;
    m_I = 0.0f;
    m_InvI = 0.0f;
    m_Mass = data.mass > 0.0f ? data.mass : 1.0f;
    m_InvMass = 1.0f / m_Mass;
    if (data.I > 0.0f && !IsFixedRotation())
    {
        // Parallel axis theorem: mass 2, centre (3, 0) and inertia 20 about the origin leave 20 -
        // 2 * 9 = 2 about the centre.
        m_I = data.I - m_Mass * b2Dot(data.center, data.center);
        if (m_I > 0.0f)
            m_InvI = 1.0f / m_I;
        else
            m_I = 0.0f;
    }
    MoveCenter(data.center);
}

void Body::ResetMassData()
{
    // The hook must not call ResetMassData on the same body, which would lead straight back to the
    // hook; ResetMassDataFromFixtures and SetMassDataDirect do not.
    if (m_UserData != nullptr && m_World->GetMassResetHook() != nullptr)
    {
        m_World->GetMassResetHook()(*this);
        return;
    }
    ResetMassDataFromFixtures();
}

void Body::SetMassDataDirect(float mass, float inertia, const b2Vec2& localCenter)
{
    m_Mass = 0.0f;
    m_InvMass = 0.0f;
    m_I = 0.0f;
    m_InvI = 0.0f;
    if (m_Type != kDynamicBody)
    {
        m_Sweep.localCenter.SetZero();
        m_Sweep.c0 = m_Xf.p;
        m_Sweep.c = m_Xf.p;
        m_Sweep.a0 = m_Sweep.a;
        return;
    }
    if (mass > 0.0f)
    {
        m_Mass = mass;
        m_InvMass = 1.0f / mass;
    }
    // The inertia is already about the centre, so no shift as in SetMassData. The fixed-rotation
    // flag is not read; a caller who wants no rotation passes 0.
    if (inertia > 0.0f)
    {
        m_I = inertia;
        m_InvI = 1.0f / inertia;
    }
    MoveCenter(localCenter);
}

void Body::ResetMassDataFromFixtures()
{
    m_Mass = 0.0f;
    m_InvMass = 0.0f;
    m_I = 0.0f;
    m_InvI = 0.0f;
    if (m_Type != kDynamicBody)
    {
        m_Sweep.localCenter.SetZero();
        m_Sweep.c0 = m_Xf.p;
        m_Sweep.c = m_Xf.p;
        m_Sweep.a0 = m_Sweep.a;
        return;
    }
    b2Vec2 localCenter(0.0f, 0.0f);
    for (Fixture* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->GetNext())
    {
        if (fixture->GetDensity() == 0.0f)
            continue;
        b2MassData data;
        fixture->GetShape()->ComputeMass(&data, fixture->GetDensity());
        m_Mass += data.mass;
        localCenter += data.mass * data.center;
        m_I += data.I;
    }
    if (m_Mass > 0.0f)
    {
        m_InvMass = 1.0f / m_Mass;
        localCenter *= m_InvMass;
    }
    else
    {
        m_Mass = 1.0f;
        m_InvMass = 1.0f;
    }
    if (m_I > 0.0f && !IsFixedRotation())
    {
        // The sum is about the body origin. Point masses of 1 at x = 0 and 3 at x = 4 sum to 48
        // with their centre at 3, leaving 48 - 4 * 9 = 12.
        m_I -= m_Mass * b2Dot(localCenter, localCenter);
        m_InvI = m_I > 0.0f ? 1.0f / m_I : 0.0f;
    }
    else
    {
        m_I = 0.0f;
        m_InvI = 0.0f;
    }
    MoveCenter(localCenter);
}

void Body::MoveCenter(const b2Vec2& localCenter)
{
    const b2Vec2 oldCenter = m_Sweep.c;
    m_Sweep.localCenter = localCenter;
    m_Sweep.c = b2Mul(m_Xf, localCenter);
    m_Sweep.c0 = m_Sweep.c;
    // The linear velocity is that of the centre, so a new centre needs the velocity the spinning
    // body has there: at angular velocity 2, a move by (1, 0) adds (0, 2).
    m_LinearVelocity += b2Cross(m_AngularVelocity, m_Sweep.c - oldCenter);
}

void Body::SynchronizeTransform()
{
    // The rotation comes first, since the position below is computed with it.
    m_Xf.q.Set(m_Sweep.a);
    m_Xf.p = m_Sweep.c - b2Mul(m_Xf.q, m_Sweep.localCenter);
}

void Body::Advance(float alpha)
{
    // Moves only the sweep's start to alpha; copying it over the end drops the rest of the step's
    // motion.
    m_Sweep.Advance(alpha);
    m_Sweep.c = m_Sweep.c0;
    m_Sweep.a = m_Sweep.a0;
    SynchronizeTransform();
}

bool Body::ShouldCollide(const Body* other) const
{
    // Only static pairs are refused by type; two kinematic bodies pass.
    if (m_Type == kStaticBody && other->m_Type == kStaticBody)
        return false;
    // One such joint is enough, even if another joint between the two allows contact.
    for (const JointEdge* edge = m_JointList; edge != nullptr; edge = edge->next)
        if (edge->other == other && !edge->joint->GetCollideConnected())
            return false;
    return true;
}
}
