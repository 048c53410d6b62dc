#include "Runtime/Physics2D/World/Body.h"

namespace orvan::physics2d
{
Body::Body(const BodyDef& def, World* world)
    : m_Type(def.type)
    , m_LinearVelocity(def.type == kStaticBody ? b2Vec2(0.0f, 0.0f) : def.linearVelocity)
    , m_AngularVelocity(def.type == kStaticBody ? 0.0f : def.angularVelocity)
    , m_LinearDamping(def.linearDamping)
    , m_AngularDamping(def.angularDamping)
    , m_GravityScale(def.gravityScale)
    , m_World(world)
    , m_UserData(def.userData)
{
    if (def.bullet)
        m_Flags |= kBulletFlag;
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
}
