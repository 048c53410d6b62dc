#include "Runtime/Physics2D/World/World.h"

#include "Runtime/Memory/MemoryManager.h"

namespace orvan::physics2d
{
World::World(const b2Vec2& gravity)
    : m_Gravity(gravity)
    , m_MovingBodies(kMemPhysics2D)
    , m_StaticBodies(kMemPhysics2D)
{
    m_MovingBodies.reserve(kMovingBodyReserve);
    m_StaticBodies.reserve(kStaticBodyReserve);
}

World::~World()
{
    while (m_BodyList != nullptr)
    {
        Body* body = m_BodyList;
        m_BodyList = body->m_Next;
        DestroyFixtures(body);
        ORVAN_DELETE(body, kMemPhysics2D);
    }
}

Body* World::CreateBody(const BodyDef& def)
{
    if (IsLocked())
        return nullptr;
    Body* body = ORVAN_NEW(Body, kMemPhysics2D, def, this);
    body->m_Next = m_BodyList;
    if (m_BodyList != nullptr)
        m_BodyList->m_Prev = body;
    m_BodyList = body;
    ++m_BodyCount;
    AddToArray(body);
    return body;
}

void World::DestroyBody(Body* body)
{
    if (body == nullptr || IsLocked())
        return;
    DestroyFixtures(body);
    RemoveFromArray(body);
    if (body->m_Prev != nullptr)
        body->m_Prev->m_Next = body->m_Next;
    if (body->m_Next != nullptr)
        body->m_Next->m_Prev = body->m_Prev;
    if (body == m_BodyList)
        m_BodyList = body->m_Next;
    --m_BodyCount;
    ORVAN_DELETE(body, kMemPhysics2D);
}

void World::SetBodyType(Body* body, BodyType type)
{
    if (body == nullptr || IsLocked() || body->m_Type == type)
        return;
    RemoveFromArray(body);
    body->m_Type = type;
    AddToArray(body);
    if (type == kStaticBody)
    {
        body->m_LinearVelocity.SetZero();
        body->m_AngularVelocity = 0.0f;
        body->m_Flags &= ~Body::kAwakeFlag;
    }
    else
    {
        body->SetAwake(true);
    }
    body->m_Force.SetZero();
    body->m_Torque = 0.0f;
    for (Fixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        fixture->TouchProxies(GetBroadPhase());
}

void World::SetTransform(Body* body, const b2Vec2& position, float angle)
{
    if (body == nullptr || IsLocked())
        return;
    body->m_Xf.Set(position, angle);
    body->m_Sweep.c = b2Mul(body->m_Xf, body->m_Sweep.localCenter);
    body->m_Sweep.a = angle;
    body->m_Sweep.c0 = body->m_Sweep.c;
    body->m_Sweep.a0 = angle;
    for (Fixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        fixture->Synchronize(GetBroadPhase(), body->m_Xf, body->m_Xf);
}

void World::SetActive(Body* body, bool active)
{
    if (body == nullptr || IsLocked() || active == body->IsActive())
        return;
    if (active)
    {
        body->m_Flags |= Body::kActiveFlag;
        for (Fixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
            fixture->CreateProxies(GetBroadPhase(), body->m_Xf);
        m_Flags |= kNewFixture;
        return;
    }
    body->m_Flags &= ~Body::kActiveFlag;
    for (Fixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        fixture->DestroyProxies(GetBroadPhase());
}

Fixture* World::CreateFixture(Body* body, const FixtureDef& def)
{
    if (body == nullptr || def.shape == nullptr || IsLocked())
        return nullptr;
    Fixture* fixture = Fixture::Create(m_BlockAllocator, body, def);
    if (body->IsActive())
        fixture->CreateProxies(GetBroadPhase(), body->m_Xf);
    fixture->m_Next = body->m_FixtureList;
    body->m_FixtureList = fixture;
    ++body->m_FixtureCount;
    m_Flags |= kNewFixture;
    return fixture;
}

void World::DestroyFixture(Fixture* fixture)
{
    if (fixture == nullptr || IsLocked())
        return;
    Body* body = fixture->m_Body;
    Fixture** link = &body->m_FixtureList;
    while (*link != nullptr && *link != fixture)
        link = &(*link)->m_Next;
    if (*link == nullptr)
        return;
    *link = fixture->m_Next;
    --body->m_FixtureCount;
    fixture->DestroyProxies(GetBroadPhase());
    Fixture::Destroy(m_BlockAllocator, fixture);
}

void World::DestroyFixtures(Body* body)
{
    while (Fixture* fixture = body->m_FixtureList)
    {
        body->m_FixtureList = fixture->m_Next;
        fixture->DestroyProxies(GetBroadPhase());
        Fixture::Destroy(m_BlockAllocator, fixture);
    }
    body->m_FixtureCount = 0;
}

void World::AddToArray(Body* body)
{
    dynamic_array<Body*>& array = ArrayFor(body->m_Type);
    body->m_ArrayIndex = static_cast<int32_t>(array.size());
    array.push_back(body);
}

void World::RemoveFromArray(Body* body)
{
    dynamic_array<Body*>& array = ArrayFor(body->m_Type);
    const int32_t index = body->m_ArrayIndex;
    Body* last = array.back();
    array[index] = last;
    last->m_ArrayIndex = index;
    array.pop_back();
    body->m_ArrayIndex = -1;
}

b2TimeStep World::MakeTimeStep(float dt, int32_t velocityIterations, int32_t positionIterations) const
{
    b2TimeStep step;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
    step.dtRatio = m_InvDt0 * dt;
    step.warmStarting = m_WarmStarting;
    return step;
}

void World::Step(float dt, int32_t velocityIterations, int32_t positionIterations)
{
    if ((m_Flags & kNewFixture) != 0)
    {
        m_ContactManager.FindNewContacts();
        m_Flags &= ~kNewFixture;
    }
    m_Flags |= kLocked;
    const b2TimeStep step = MakeTimeStep(dt, velocityIterations, positionIterations);
    m_ContactManager.Collide();
    m_DiscreteIslandBatchCount = 0;
    m_ContinuousIslandCount = 0;
    if (m_StepComplete && step.dt > 0.0f)
        SolveDiscrete(step);
    if (m_ContinuousPhysics && step.dt > 0.0f)
        SolveContinuous(step);
    if (step.dt > 0.0f)
        m_InvDt0 = step.inv_dt;
    if ((m_Flags & kClearForces) != 0)
        ClearForces();
    m_ContactManager.UpdateTriggerContacts();
    m_Flags &= ~kLocked;
}

// The island and time-of-impact solvers attach here; until then a step moves no body.
void World::SolveDiscrete(const b2TimeStep&)
{
}

void World::SolveContinuous(const b2TimeStep&)
{
}

void World::ClearForces()
{
    for (const dynamic_array<Body*>* array : {&m_MovingBodies, &m_StaticBodies})
        for (Body* body : *array)
        {
            body->m_Force.SetZero();
            body->m_Torque = 0.0f;
        }
}
}
