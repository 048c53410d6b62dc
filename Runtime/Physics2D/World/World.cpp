/*
 * Runs a 2D world: it owns bodies, fixtures and joints, and advances them one step at a time. Each
 * body sits in a linked list and also in either the moving or the static array, which the step's
 * phases loop over. Step collides existing contacts, solves islands of connected bodies, refreshes
 * the broad phase, then replays the rest of the step around early impacts that involve bullets.
 * The phases talk through flag bits on bodies and contacts, so a flag one phase leaves behind is
 * input to the next. Structural changes are refused while the lock bit is set, and most phases
 * have a sequential and a job version chosen by the job options.
 */
#include "Runtime/Physics2D/World/World.h"

#include <algorithm>

#include <box2d/b2_time_of_impact.h>

#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics2D/World/Island.h"
#include "Runtime/Physics2D/World/IslandWalk.h"
#include "Runtime/Physics2D/World/WorldPhaseJobs.h"

namespace orvan::physics2d
{
// The contact manager is given the block allocator, which is declared before it and is therefore
// constructed first and destroyed last.
World::World(const b2Vec2& gravity)
    : m_Gravity(gravity)
    , m_MovingBodies(kMemPhysics2D)
    , m_StaticBodies(kMemPhysics2D)
    , m_ContactManager(m_BlockAllocator)
{
    m_MovingBodies.reserve(kMovingBodyReserve);
    m_StaticBodies.reserve(kStaticBodyReserve);
}

// Tears down from dependents to what they depend on: joints point at bodies, contacts at fixtures,
// fixtures at bodies. The allocator and the broad phase are members, so they are still alive while
// this body runs.
World::~World()
{
    while (m_JointList != nullptr)
    {
        Joint* joint = m_JointList;
        m_JointList = joint->m_Next;
        ORVAN_DELETE(joint, kMemPhysics2D);
    }
    // Nothing is reported while the world goes away: the listener may be gone already.
    m_ContactManager.SetContactListener(nullptr);
    // Destroy takes the contact off the list, so reading the head again each time ends the loop.
    while (m_ContactManager.GetContactList() != nullptr)
        m_ContactManager.Destroy(m_ContactManager.GetContactList());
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
    // The body's type picks the array, so the body must be fully constructed before this call.
    AddToArray(body);
    return body;
}

void World::DestroyBody(Body* body)
{
    if (body == nullptr || IsLocked())
        return;
    // DestroyJoint unlinks the joint's edge from this body, which moves the loop on. It would do
    // nothing on a locked world and the loop would never end, so the lock test above has to come
    // first.
    while (JointEdge* edge = body->m_JointList)
        DestroyJoint(edge->joint);
    // Contacts go before fixtures because each contact refers to two fixtures, one of them on this
    // body.
    DestroyContacts(body);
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
    // The array is looked up by m_Type, so the body has to leave under its old type and enter
    // under the new one. A change between dynamic and kinematic stays in the moving array but puts
    // the body at its end.
    RemoveFromArray(body);
    body->m_Type = type;
    AddToArray(body);
    body->ResetMassData();
    if (type == kStaticBody)
    {
        body->m_LinearVelocity.SetZero();
        body->m_AngularVelocity = 0.0f;
        // The start of the sweep is pulled up to its end, so no motion from the last step remains,
        // and the proxies shrink to the single current pose.
        body->m_Sweep.a0 = body->m_Sweep.a;
        body->m_Sweep.c0 = body->m_Sweep.c;
        for (Fixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
            fixture->Synchronize(GetBroadPhase(), body->m_Xf, body->m_Xf);
    }
    // Static bodies come to rest here.
    body->SetAwake(true);
    body->m_Force.SetZero();
    body->m_Torque = 0.0f;
    DestroyContacts(body);
    for (Fixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        fixture->TouchProxies(GetBroadPhase());
}

void World::SetTransform(Body* body, const b2Vec2& position, float angle)
{
    if (body == nullptr || IsLocked())
        return;
    body->m_Xf.Set(position, angle);
    // The sweep follows the centre of mass, not the body's origin: with position (2, 0), angle 0
    // and local centre (1, 0), c becomes (3, 0). Start and end are set alike, so a teleport is not
    // treated as movement that could hit something on the way.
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
        // New proxies have no pairs yet; the mark makes the next Step search for contacts before
        // it collides.
        m_Flags |= kNewFixture;
        return;
    }
    body->m_Flags &= ~Body::kActiveFlag;
    for (Fixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        fixture->DestroyProxies(GetBroadPhase());
    DestroyContacts(body);
}

Fixture* World::CreateFixture(Body* body, const FixtureDef& def)
{
    if (body == nullptr || def.shape == nullptr || IsLocked())
        return nullptr;
    Fixture* fixture = Fixture::Create(m_BlockAllocator, body, def);
    // An inactive body gets its proxies later, when SetActive switches it on and goes through the
    // whole fixture list.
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
    // Walks the address of each link rather than the fixtures themselves, so the first fixture is
    // unlinked like any other. A fixture missing from its body's list ends the walk at null and
    // nothing is destroyed.
    Fixture** link = &body->m_FixtureList;
    while (*link != nullptr && *link != fixture)
        link = &(*link)->m_Next;
    if (*link == nullptr)
        return;
    *link = fixture->m_Next;
    --body->m_FixtureCount;
    // The contacts are found by comparing their fixture pointers, so this has to happen while the
    // fixture still exists.
    DestroyContacts(fixture);
    fixture->DestroyProxies(GetBroadPhase());
    Fixture::Destroy(m_BlockAllocator, fixture);
}

// Does not touch contacts: both callers destroy those beforehand, since a contact left over would
// point at a freed fixture.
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

// Removes in constant time by moving the last body into the gap: taking b out of [a, b, c, d]
// gives [a, d, c], with d now at index 1. The order of the array is not kept, and with it the
// order in which SolveIslandByIsland picks its seeds.
void World::RemoveFromArray(Body* body)
{
    dynamic_array<Body*>& array = ArrayFor(body->m_Type);
    const int32_t index = body->m_ArrayIndex;
    Body* last = array.back();
    array[index] = last;
    last->m_ArrayIndex = index;
    array.pop_back();
    // Written last on purpose: when the body is itself the last one, the lines above have just
    // stored the old index in it.
    body->m_ArrayIndex = -1;
}

b2TimeStep World::MakeTimeStep(float dt, int32_t velocityIterations, int32_t positionIterations) const
{
    b2TimeStep step;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
    // Compares this step's length with the last one that had a positive dt: after a step of 0.02
    // the stored inverse is 50, so a step of 0.01 gives 0.5. Before any such step the inverse is
    // 0, and so is the ratio.
    step.dtRatio = m_InvDt0 * dt;
    step.warmStarting = m_WarmStarting;
    return step;
}

void World::Step(float dt, int32_t velocityIterations, int32_t positionIterations)
{
    const bool jobs = m_JobOptions.useMultithreading;
    if ((m_Flags & kNewFixture) != 0)
    {
        FindNewContacts();
        m_Flags &= ~kNewFixture;
    }
    // From here until the bit is cleared at the end, listener callbacks that try to create or
    // destroy bodies, fixtures or joints are turned away.
    m_Flags |= kLocked;
    const b2TimeStep step = MakeTimeStep(dt, velocityIterations, positionIterations);
    if (jobs)
        CollideInJobs(m_ContactManager, m_JobOptions);
    else
        m_ContactManager.Collide();
    m_DiscreteIslandBatchCount = 0;
    m_ContinuousIslandCount = 0;
    // An incomplete step means the last call stopped after one impact sub-step. The discrete solve
    // has already been done for that step, so only the continuous part goes on.
    if (m_StepComplete && step.dt > 0.0f)
        SolveDiscrete(step);
    if (m_ContinuousPhysics && step.dt > 0.0f)
        SolveContinuous(step);
    // A step with dt 0 keeps the previous inverse, so a pause does not disturb the next step's
    // ratio.
    if (step.dt > 0.0f)
        m_InvDt0 = step.inv_dt;
    if ((m_Flags & kClearForces) != 0)
    {
        if (jobs)
            ClearForcesInJobs(m_MovingBodies, m_StaticBodies, m_JobOptions);
        else
            ClearForces();
    }
    if (jobs)
        UpdateTriggerContactsInJobs(m_ContactManager, m_JobOptions);
    else
        m_ContactManager.UpdateTriggerContacts();
    m_Flags &= ~kLocked;
}

void World::FindNewContacts()
{
    if (m_JobOptions.useMultithreading)
        FindNewContactsInJobs(m_ContactManager, m_JobOptions);
    else
        m_ContactManager.FindNewContacts();
}

void World::DestroyContacts(Body* body)
{
    while (ContactEdge* edge = body->m_ContactList)
        m_ContactManager.Destroy(edge->contact);
}

void World::DestroyContacts(Fixture* fixture)
{
    ContactEdge* edge = fixture->m_Body->m_ContactList;
    while (edge != nullptr)
    {
        Contact* contact = edge->contact;
        // Move on before destroying: the edge leaves the body's list along with its contact.
        edge = edge->next;
        if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture)
            m_ContactManager.Destroy(contact);
    }
}

// Puts the joint at the head of the world's list and one edge at the head of each body's joint
// list. The edges are members of the joint, so no extra memory is needed, but the joint must stay
// at its address while it is linked.
void World::LinkJoint(Joint* joint)
{
    joint->m_Next = m_JointList;
    if (m_JointList != nullptr)
        m_JointList->m_Prev = joint;
    m_JointList = joint;
    ++m_JointCount;

    Body* bodyA = joint->m_BodyA;
    Body* bodyB = joint->m_BodyB;
    joint->m_EdgeA = JointEdge{bodyB, joint, nullptr, bodyA->m_JointList};
    if (bodyA->m_JointList != nullptr)
        bodyA->m_JointList->prev = &joint->m_EdgeA;
    bodyA->m_JointList = &joint->m_EdgeA;
    joint->m_EdgeB = JointEdge{bodyA, joint, nullptr, bodyB->m_JointList};
    if (bodyB->m_JointList != nullptr)
        bodyB->m_JointList->prev = &joint->m_EdgeB;
    bodyB->m_JointList = &joint->m_EdgeB;

    if (!joint->m_CollideConnected)
    {
        // Contacts made before the joint existed are flagged to be filtered again. Looking through
        // one body's list is enough, because a contact between the two appears in the lists of
        // both.
        for (ContactEdge* edge = bodyB->m_ContactList; edge != nullptr; edge = edge->next)
            if (edge->other == bodyA)
                edge->contact->FlagForFiltering();
    }
}

void World::DestroyJoint(Joint* joint)
{
    if (joint == nullptr || IsLocked())
        return;
    if (joint->m_Prev != nullptr)
        joint->m_Prev->m_Next = joint->m_Next;
    if (joint->m_Next != nullptr)
        joint->m_Next->m_Prev = joint->m_Prev;
    if (joint == m_JointList)
        m_JointList = joint->m_Next;
    --m_JointCount;

    Body* bodyA = joint->m_BodyA;
    Body* bodyB = joint->m_BodyB;
    // A sleeping body held in place by this joint has to react to its loss, and sleeping bodies
    // are not used as island seeds.
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);
    for (auto [body, edge] : {std::pair{bodyA, &joint->m_EdgeA}, std::pair{bodyB, &joint->m_EdgeB}})
    {
        if (edge->prev != nullptr)
            edge->prev->next = edge->next;
        if (edge->next != nullptr)
            edge->next->prev = edge->prev;
        // An edge at the head has no previous edge to patch, so the body's own pointer moves on
        // instead.
        if (edge == body->m_JointList)
            body->m_JointList = edge->next;
    }
    // The bodies may collide again: let the broad phase find their pairs.
    if (!joint->m_CollideConnected)
    {
        for (Fixture* fixture = bodyB->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
            fixture->TouchProxies(GetBroadPhase());
        m_Flags |= kNewFixture;
    }
    ORVAN_DELETE(joint, kMemPhysics2D);
}

void World::SetAllowSleeping(bool on)
{
    if (on == m_AllowSleep)
        return;
    m_AllowSleep = on;
    // Allowing sleep changes nothing at once; bodies may fall asleep in later solves.
    if (on)
        return;
    for (Body* body = m_BodyList; body != nullptr; body = body->m_Next)
        if (body->m_Type != kStaticBody)
            body->SetAwake(true);
}

// The order matters: the solve relies on cleared island flags, the fixtures follow the flags and
// sweeps the solve leaves behind, and the contact search needs the proxies at their new places.
void World::SolveDiscrete(const b2TimeStep& step)
{
    ClearIslandFlags();
    if (m_JobOptions.useMultithreading)
        SolveDiscreteInBatches(step);
    else
        SolveIslandByIsland(step);
    SynchronizeFixtures();
    FindNewContacts();
}

void World::ClearIslandFlags()
{
    for (const dynamic_array<Body*>* array : {&m_MovingBodies, &m_StaticBodies})
        for (Body* body : *array)
            body->m_Flags &= ~(Body::kIslandFlag | Body::kStartAsleepFlag);
    for (const dynamic_array<Contact*>* array :
         {&m_ContactManager.GetDiscreteContacts(), &m_ContactManager.GetContinuousContacts()})
        for (Contact* contact : *array)
            contact->m_Flags &= ~Contact::kIslandFlag;
    for (Joint* joint = m_JointList; joint != nullptr; joint = joint->m_Next)
        joint->m_IslandFlag = false;
}

// Each awake, active moving body that no earlier island has taken starts a new island. One Island
// object and one stack serve the whole loop, sized for the entire world so that even a single
// island holding everything fits.
void World::SolveIslandByIsland(const b2TimeStep& step)
{
    {
        Island island(m_BodyCount, m_ContactManager.GetContactCount(), m_JointCount, m_StackAllocator,
                      m_ContactManager.GetContactListener());
        // Taken after the island is made and freed before the island leaves the inner scope, so
        // the stack allocator is used last in, first out.
        Body** stack = static_cast<Body**>(m_StackAllocator.Allocate(static_cast<size_t>(m_BodyCount) * sizeof(Body*)));
        for (Body* seed : m_MovingBodies)
        {
            if ((seed->m_Flags & Body::kIslandFlag) != 0 || !seed->IsAwake() || !seed->IsActive())
                continue;
            island.Clear();
            WalkIsland(seed, stack, island);
            island.CaptureIndices();
            island.Solve(step, m_Gravity, m_AllowSleep);
            ++m_DiscreteIslandBatchCount;
            for (int32_t i = 0; i < island.GetBodyCount(); ++i)
            {
                Body* body = island.GetBody(i);
                // A static body may carry several separate piles, so its flag is dropped to let
                // the next island include it too. Moving bodies keep theirs, which stops them
                // being solved twice and tells SynchronizeFixtures which ones were solved.
                if (body->m_Type == kStaticBody)
                    body->m_Flags &= ~Body::kIslandFlag;
            }
        }
        m_StackAllocator.Free(stack);
    }
}

void World::SynchronizeFixtures()
{
    if (m_JobOptions.useMultithreading)
    {
        SynchronizeFixturesInJobs(m_MovingBodies, GetBroadPhase(), m_JobOptions);
        return;
    }
    for (Body* body : m_MovingBodies)
    {
        if ((body->m_Flags & Body::kIslandFlag) == 0)
            continue;
        b2Transform xf1;
        xf1.q.Set(body->m_Sweep.a0);
        // Rebuilds the origin at the start of the step from the centre of mass: with c0 (5, 0),
        // angle 0 and local centre (1, 0) it is (4, 0). Each proxy then covers both the start and
        // end pose.
        xf1.p = body->m_Sweep.c0 - b2Mul(xf1.q, body->m_Sweep.localCenter);
        for (Fixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
            fixture->Synchronize(GetBroadPhase(), xf1, body->m_Xf);
    }
}

namespace
{
// A contact chosen more often than this in one step is left alone for the rest of it.
constexpr int32_t kMaxContactSubSteps = 8;
// Impacts this late in the step are left to the next one.
constexpr float kLatestImpact = 1.0f - 10.0f * b2_epsilon;
// GrowImpactIsland checks these limits before each contact, and one contact adds at most one body,
// so the island cannot overflow.
constexpr int32_t kSubStepBodyCapacity = 64;
constexpr int32_t kSubStepContactCapacity = 32;
constexpr int32_t kSubStepPositionIterations = 20;

bool TouchesAsSensor(const Contact& contact)
{
    return contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
}

// Kinematic bodies count as movable here; only sleeping and static ones do not.
bool CanMove(const Body& body)
{
    return body.IsAwake() && body.GetType() != kStaticBody;
}
}

// Both sweeps are first brought to the later of their starts.
float World::TimeOfImpact(const Contact& contact, b2Sweep& sweepA, b2Sweep& sweepB)
{
    const Fixture* fixtureA = contact.GetFixtureA();
    const Fixture* fixtureB = contact.GetFixtureB();
    float alpha0 = sweepA.alpha0;
    if (sweepA.alpha0 < sweepB.alpha0)
    {
        // Both bodies must start at the same moment of the step, or the search would compare poses
        // from different times.
        alpha0 = sweepB.alpha0;
        sweepA.Advance(alpha0);
    }
    else if (sweepB.alpha0 < sweepA.alpha0)
    {
        alpha0 = sweepA.alpha0;
        sweepB.Advance(alpha0);
    }
    b2TOIInput input;
    input.proxyA.Set(fixtureA->GetShape(), contact.GetChildIndexA());
    // Set also fills in a radius from the shape, so the contact's own radius has to be written
    // afterwards.
    input.proxyA.m_radius = contact.GetRadiusA();
    input.proxyB.Set(fixtureB->GetShape(), contact.GetChildIndexB());
    input.proxyB.m_radius = contact.GetRadiusB();
    input.sweepA = sweepA;
    input.sweepB = sweepB;
    input.tMax = 1.0f;
    b2TOIOutput output;
    b2TimeOfImpact(&output, &input);
    // The result t is a fraction of what is left after alpha0, not of the whole step: with alpha0
    // 0.5 and t 0.5 the impact is at 0.75. Any state other than touching counts as no impact and
    // gives 1.
    return output.state == b2TOIOutput::e_touching ? std::min(alpha0 + (1.0f - alpha0) * output.t, 1.0f) : 1.0f;
}

float World::ImpactTimeOf(Contact& contact, bool advanceBodies)
{
    contact.m_IslandIndexA = -1;
    contact.m_IslandIndexB = -1;
    if (!contact.IsEnabled() || contact.m_ToiCount > kMaxContactSubSteps)
        return -1.0f;
    // A time found earlier holds until the flag is cleared, so repeated searches only recompute
    // contacts whose bodies have moved.
    if ((contact.m_Flags & Contact::kToiFlag) != 0)
        return contact.m_Toi;
    Body& bodyA = *contact.GetFixtureA()->GetBody();
    Body& bodyB = *contact.GetFixtureB()->GetBody();
    // Left out are sensor contacts, pairs where neither body can move, and pairs without a bullet.
    // These return -1 without being cached and are tested again on every search.
    if (TouchesAsSensor(contact) || (!CanMove(bodyA) && !CanMove(bodyB)) || (!bodyA.IsBullet() && !bodyB.IsBullet()))
        return -1.0f;
    b2Sweep copyA = bodyA.m_Sweep;
    b2Sweep copyB = bodyB.m_Sweep;
    const float alpha = advanceBodies ? TimeOfImpact(contact, bodyA.m_Sweep, bodyB.m_Sweep) : TimeOfImpact(contact, copyA, copyB);
    contact.m_Toi = alpha;
    contact.m_Flags |= Contact::kToiFlag;
    return alpha;
}

namespace
{
// The earliest impact of each range of the continuous contacts, found by one job per range.
struct ImpactSearch2D
{
    Contact* const* contacts;
    BlockRange ranges[kMaxBatchJobCount];
    Contact* earliest[kMaxBatchJobCount];
    float time[kMaxBatchJobCount];
};
}

// The sequential and the job path pick the same contact by the same rule. With no impact the
// result is null and time stays 1.
Contact* World::FindEarliestImpact(float& time)
{
    time = 1.0f;
    Contact* earliest = nullptr;
    const dynamic_array<Contact*>& contacts = m_ContactManager.GetContinuousContacts();
    if (!m_JobOptions.useMultithreading || contacts.empty())
    {
        for (Contact* contact : contacts)
        {
            const float alpha = ImpactTimeOf(*contact, true);
            // A tie keeps the earlier contact of the array.
            if (alpha >= 0.0f && alpha < time)
            {
                earliest = contact;
                time = alpha;
            }
        }
        return earliest;
    }
    // A body can meet several contacts of different ranges: the jobs advance copies of its sweep, and the
    // caller the real ones of the chosen impact.
    ImpactSearch2D search;
    search.contacts = contacts.data();
    // The lower bound of 1 keeps a zero or negative setting from producing empty ranges.
    const int32_t jobCount = SplitIntoBlockRanges(search.ranges, static_cast<int64_t>(contacts.size()),
        std::max(m_JobOptions.m_FindNearestContactsPerJob, 1));
    JobGroupHandle handle;
    ScheduleJobForEach(handle, [](void* data, uint32_t index) {
        auto* work = static_cast<ImpactSearch2D*>(data);
        const BlockRange& range = work->ranges[index];
        work->earliest[index] = nullptr;
        work->time[index] = 1.0f;
        for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
        {
            // Each job writes only to its own contacts and its own slots, and reads the bodies,
            // which several ranges may share.
            const float alpha = ImpactTimeOf(*work->contacts[i], false);
            if (alpha >= 0.0f && alpha < work->time[index])
            {
                work->earliest[index] = work->contacts[i];
                work->time[index] = alpha;
            }
        }
    }, &search, jobCount);
    // The search data lives on this stack frame, so the jobs have to finish before it is read or
    // goes away.
    SyncJobGroup(handle);
    // Ranges in array order, a tie keeping the earlier: the same contact whatever the number of jobs.
    for (int32_t job = 0; job < jobCount; ++job)
        if (search.earliest[job] != nullptr && search.time[job] < time)
        {
            earliest = search.earliest[job];
            time = search.time[job];
        }
    return earliest;
}

void World::ClearContinuousMarks()
{
    if (m_JobOptions.useMultithreading)
    {
        ClearContinuousMarksInJobs(m_MovingBodies, m_StaticBodies, m_ContactManager.GetContinuousContacts(), m_JobOptions);
        return;
    }
    for (Body* body = m_BodyList; body != nullptr; body = body->m_Next)
        body->ClearContinuousMarks();
    for (Contact* contact : m_ContactManager.GetContinuousContacts())
        contact->ClearContinuousMarks();
}

// The bodies touching an impact body at the moment of impact join its sub-step: statics and bullets,
// and, for a bullet, the dynamic bodies it meets. Each joining body is brought to the moment first.
void World::GrowImpactIsland(Island& island, Body* body, float time)
{
    if (body->m_Type != kDynamicBody)
        return;
    ContactListener* listener = m_ContactManager.GetContactListener();
    for (ContactEdge* edge = body->m_ContactList; edge != nullptr; edge = edge->next)
    {
        if (island.GetBodyCount() == kSubStepBodyCapacity || island.GetContactCount() == kSubStepContactCapacity)
            break;
        Contact* contact = edge->contact;
        if ((contact->m_Flags & Contact::kIslandFlag) != 0)
            continue;
        Body* other = edge->other;
        // Two ordinary dynamic bodies are not joined: only bullets are tested against dynamic
        // bodies, the others only against static and kinematic ones.
        if (other->m_Type == kDynamicBody && !body->IsBullet() && !other->IsBullet())
            continue;
        if (TouchesAsSensor(*contact))
            continue;
        // Advancing is a trial. If the contact turns out disabled or not touching at that moment,
        // the body goes back to its old sweep. A body already in the island stands at the impact
        // time and is not advanced again.
        const b2Sweep backup = other->m_Sweep;
        if ((other->m_Flags & Body::kIslandFlag) == 0)
            other->Advance(time);
        contact->Update(listener);
        if (!contact->IsEnabled() || !contact->IsTouching())
        {
            other->m_Sweep = backup;
            other->SynchronizeTransform();
            continue;
        }
        contact->m_Flags |= Contact::kIslandFlag;
        island.Add(contact);
        // The contact between two bodies of the island is still added, but the body itself must
        // not be entered twice.
        if ((other->m_Flags & Body::kIslandFlag) != 0)
            continue;
        other->m_Flags |= Body::kIslandFlag;
        if (other->m_Type != kStaticBody)
            other->SetAwake(true);
        island.Add(other);
    }
}

// After the discrete solve: step back to the earliest impact of a contact with a bullet, solve the two
// bodies and what touches them for the rest of the step, and repeat until no impact is left (or, when
// sub-stepping, after one).
void World::SolveContinuous(const b2TimeStep& step)
{
    ContactListener* listener = m_ContactManager.GetContactListener();
    Island island(kSubStepBodyCapacity, kSubStepContactCapacity, 0, m_StackAllocator, listener);
    m_ContinuousIslandCount = 0;
    // After a stop for sub-stepping the marks are kept, so cached times and sub-step counts carry
    // on through the unfinished step.
    if (m_StepComplete)
        ClearContinuousMarks();
    for (;;)
    {
        float time = 1.0f;
        Contact* impact = FindEarliestImpact(time);
        if (impact == nullptr || time > kLatestImpact)
        {
            m_StepComplete = true;
            return;
        }
        Body* bodyA = impact->GetFixtureA()->GetBody();
        Body* bodyB = impact->GetFixtureB()->GetBody();
        const b2Sweep backupA = bodyA->m_Sweep;
        const b2Sweep backupB = bodyB->m_Sweep;
        bodyA->Advance(time);
        bodyB->Advance(time);
        impact->Update(listener);
        impact->m_Flags &= ~Contact::kToiFlag;
        // Counted even when the impact is rejected below, so no contact can be chosen without
        // limit within a step.
        ++impact->m_ToiCount;
        if (!impact->IsEnabled() || !impact->IsTouching())
        {
            // Not touching after all: it stays out until an update enables it again.
            impact->SetEnabled(false);
            bodyA->m_Sweep = backupA;
            bodyB->m_Sweep = backupB;
            bodyA->SynchronizeTransform();
            bodyB->SynchronizeTransform();
            continue;
        }
        bodyA->SetAwake(true);
        bodyB->SetAwake(true);

        island.Clear();
        // These two go in first and so take places 0 and 1, the indices handed to SolveTOI as the
        // impact pair.
        island.Add(bodyA);
        island.Add(bodyB);
        island.Add(impact);
        bodyA->m_Flags |= Body::kIslandFlag;
        bodyB->m_Flags |= Body::kIslandFlag;
        impact->m_Flags |= Contact::kIslandFlag;
        GrowImpactIsland(island, bodyA, time);
        GrowImpactIsland(island, bodyB, time);

        b2TimeStep subStep;
        // Covers only the time after the impact: a step of 0.02 hit at 0.75 leaves 0.005. Impacts
        // later than kLatestImpact were turned away above, so this is greater than zero and its
        // inverse is finite.
        subStep.dt = (1.0f - time) * step.dt;
        subStep.inv_dt = 1.0f / subStep.dt;
        subStep.dtRatio = 1.0f;
        subStep.positionIterations = kSubStepPositionIterations;
        subStep.velocityIterations = step.velocityIterations;
        // The stored impulses come from the full step, which has already been solved, so the
        // sub-step starts without them.
        subStep.warmStarting = false;
        island.CaptureIndices();
        island.SolveTOI(subStep, 0, 1, m_JobOptions.useMultithreading ? &m_JobOptions : nullptr);
        ++m_ContinuousIslandCount;

        SynchronizeImpactIsland(island);
        // The bodies now end the step elsewhere, so pairs they newly reach must exist before the
        // next search for impacts.
        FindNewContacts();
        if (m_SubStepping)
        {
            m_StepComplete = false;
            return;
        }
    }
}

// The island's bodies cover their new sweeps in the broad phase; their contacts' impact times are found
// afresh.
void World::SynchronizeImpactIsland(const Island& island)
{
    if (m_JobOptions.useMultithreading)
    {
        SynchronizeContinuousFixturesInJobs(island.GetBodies(), island.GetBodyCount(), GetBroadPhase(), m_JobOptions);
        return;
    }
    for (int32_t i = 0; i < island.GetBodyCount(); ++i)
    {
        Body* body = island.GetBody(i);
        // Cleared for static bodies as well, before they are skipped, so that they can join the
        // next impact's island.
        body->m_Flags &= ~Body::kIslandFlag;
        if (body->m_Type != kDynamicBody)
            continue;
        b2Transform xf1;
        xf1.q.Set(body->m_Sweep.a0);
        xf1.p = body->m_Sweep.c0 - b2Mul(xf1.q, body->m_Sweep.localCenter);
        for (Fixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
            fixture->Synchronize(GetBroadPhase(), xf1, body->m_Xf);
        // Dropping the cached time makes ImpactTimeOf work it out again from the new sweeps, and
        // dropping the island flag lets the contact enter a later sub-step.
        for (ContactEdge* edge = body->m_ContactList; edge != nullptr; edge = edge->next)
            edge->contact->m_Flags &= ~(Contact::kToiFlag | Contact::kIslandFlag);
    }
}

// With automatic clearing on, a force acts for one step only and has to be applied again before
// the next.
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
