#include "Runtime/Physics2D/World/WorldPhaseJobs.h"

#include <algorithm>

#include "Runtime/Core/PrefetchBytes.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/BroadPhase.h"
#include "Runtime/Physics2D/World/Contact.h"
#include "Runtime/Physics2D/World/ContactManager.h"
#include "Runtime/Physics2D/World/Fixture.h"
#include "Runtime/Physics2D/World/Island.h"

namespace orvan::physics2d
{
namespace
{
// The result type of a phase that only changes its own items.
struct NoResult
{
};

// A job's result list: it takes room for the job's whole range when the first result comes, so a job that
// finds nothing (as in a resting scene) allocates nothing.
template<class Result>
class JobResults
{
public:
    JobResults(dynamic_array<Result>& items, size_t room)
        : m_Items(items)
        , m_Room(room)
    {
    }
    void push_back(const Result& result)
    {
        if (m_Items.capacity() == 0)
            m_Items.reserve(m_Room);
        m_Items.push_back(result);
    }

private:
    dynamic_array<Result>& m_Items;
    size_t m_Room;
};

// One phase over an array of items: at most 16 contiguous ranges (one without workers), each run by
// `work(first, end, results)` as a job that fills the range's own result list.
template<class Result, class Work>
class RangedPhase
{
public:
    RangedPhase(int64_t itemCount, int32_t itemsPerJob, Work work)
        : m_Work(work)
    {
        m_JobCount = itemCount > 0 ? SplitIntoBlockRanges(m_Ranges, itemCount, std::max(itemsPerJob, 1)) : 0;
    }

    void Schedule()
    {
        if (m_JobCount > 0)
            ScheduleJobForEach(m_Handle, &RunRange, this, m_JobCount);
    }
    void Sync() { SyncJobGroup(m_Handle); }
    void RunAndWait()
    {
        Schedule();
        Sync();
    }

    int32_t GetJobCount() const { return m_JobCount; }
    // Every result, list by list in job order.
    template<class Visit>
    void ForEachResult(Visit&& visit)
    {
        for (int32_t job = 0; job < m_JobCount; ++job)
            for (Result& result : m_Results[job].items)
                visit(result);
    }

    // All results in the first list, in job order. The room for all of them is taken at once, so the first
    // list is not grown step by step.
    dynamic_array<Result>& Concatenate()
    {
        dynamic_array<Result>& all = m_Results[0].items;
        size_t total = 0;
        for (int32_t job = 0; job < m_JobCount; ++job)
            total += m_Results[job].items.size();
        all.reserve(total);
        for (int32_t job = 1; job < m_JobCount; ++job)
            for (const Result& result : m_Results[job].items)
                all.push_back(result);
        return all;
    }

private:
    static void RunRange(void* data, uint32_t index)
    {
        auto* phase = static_cast<RangedPhase*>(data);
        const BlockRange& range = phase->m_Ranges[index];
        JobResults<Result> results(phase->m_Results[index].items, static_cast<size_t>(range.rangeSize));
        phase->m_Work(range.startIndex, range.startIndex + range.rangeSize, results);
    }

    struct ResultList
    {
        dynamic_array<Result> items{kMemTempJobAlloc};
    };

    Work m_Work;
    BlockRange m_Ranges[kMaxBatchJobCount];
    ResultList m_Results[kMaxBatchJobCount];
    JobGroupHandle m_Handle;
    int32_t m_JobCount = 0;
};

template<class Result, class Work>
RangedPhase<Result, Work> MakePhase(int64_t itemCount, int32_t itemsPerJob, Work work)
{
    return RangedPhase<Result, Work>(itemCount, itemsPerJob, work);
}

// Each proxy of the body's fixtures covers the body's pose at the sweep's start and its pose now; those that
// left their fat boxes are listed.
void CoverFixtures(Body& body, const BroadPhase& broadPhase, JobResults<ProxyMove>& moves)
{
    const b2Sweep& sweep = body.GetSweep();
    b2Transform xf1;
    xf1.q.Set(sweep.a0);
    xf1.p = sweep.c0 - b2Mul(xf1.q, sweep.localCenter);
    ProxyMove move;
    for (Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        for (int32_t i = 0; i < fixture->GetProxyCount(); ++i)
            if (fixture->CoverPoses(i, broadPhase, xf1, body.GetTransform(), move))
                moves.push_back(move);
}

// A collide job reads each contact of its range, the contact's fixtures and its bodies' poses, most of them
// last written by other threads (the solve's jobs) and so not in this core's cache. Asking for the contact a
// few places ahead, and for the fixtures and bodies of a nearer one (whose edges are loaded by then), lets
// those misses overlap the current contact's manifold. Only this job's own range is read.
constexpr int64_t kCollideContactLookAhead = 4;
constexpr int64_t kCollideBodyLookAhead = 2;
// The part of a contact a collide update reads and writes: flags, links, edges, fixtures, both manifolds.
constexpr size_t kCollideContactBytes = 4 * 64;

void PrefetchCollideInputs(const dynamic_array<Contact*>& contacts, int64_t index, int64_t end)
{
    if (index + kCollideContactLookAhead < end)
    {
        PrefetchBytes(contacts[static_cast<size_t>(index + kCollideContactLookAhead)], kCollideContactBytes);
    }
    if (index + kCollideBodyLookAhead < end)
    {
        const Contact* contact = contacts[static_cast<size_t>(index + kCollideBodyLookAhead)];
        __builtin_prefetch(contact->GetFixtureA());
        __builtin_prefetch(contact->GetFixtureB());
        const Body* bodyA = contact->GetBodyA();
        const Body* bodyB = contact->GetBodyB();
        __builtin_prefetch(bodyA);
        __builtin_prefetch(bodyB);
        __builtin_prefetch(&bodyA->GetTransform());
        __builtin_prefetch(&bodyB->GetTransform());
    }
}

bool IsMovingBody(const Body& body)
{
    return body.IsAwake() && body.GetType() != kStaticBody;
}

// A box among boxes overlaps about eight fat boxes around it.
constexpr size_t kPairsPerMovedProxy = 8;

// The tree's query callback of one moved proxy: every other overlapping proxy gives the ordered pair.
// When the merge sorts, a pair of two moved proxies is left to the larger id's search, as the
// sequential search does; else each side keeps it, so the job-order merge sees it where it did.
struct PairQuery
{
    bool QueryCallback(int32_t proxyId)
    {
        if (proxyId == self || (skipBuffered && proxyId > self && broadPhase->IsBufferedMove(proxyId)))
            return true;
        // The first pair takes room for the whole range, so a crowded range does not grow the list from
        // empty through several copies, and a range in open space allocates nothing.
        if (pairs->capacity() == 0)
            pairs->reserve(room);
        pairs->push_back(ProxyPair{std::min(proxyId, self), std::max(proxyId, self)});
        return true;
    }
    int32_t self;
    dynamic_array<ProxyPair>* pairs;
    size_t room;
    const BroadPhase* broadPhase;
    bool skipBuffered;
};

bool PairLess(const ProxyPair& a, const ProxyPair& b)
{
    return a.proxyIdA < b.proxyIdA || (a.proxyIdA == b.proxyIdA && a.proxyIdB < b.proxyIdB);
}

bool SamePair(const ProxyPair& a, const ProxyPair& b)
{
    return a.proxyIdA == b.proxyIdA && a.proxyIdB == b.proxyIdB;
}
}

namespace
{
// The merge of a fixture cover phase: in proxy order with consistency sorting, else in job order.
template<class Phase>
void MoveCoveredProxies(Phase& phase, BroadPhase& broadPhase, const PhysicsJobOptions2D& options)
{
    const auto move = [&broadPhase](const ProxyMove& entry) { broadPhase.MoveProxy(entry.proxyId, entry.aabb, entry.displacement); };
    if (options.useConsistencySorting && phase.GetJobCount() > 0)
    {
        dynamic_array<ProxyMove>& all = phase.Concatenate();
        std::sort(all.begin(), all.end(), [](const ProxyMove& a, const ProxyMove& b) { return a.proxyId < b.proxyId; });
        for (const ProxyMove& entry : all)
            move(entry);
    }
    else
    {
        phase.ForEachResult(move);
    }
}
}

void CollideInJobs(ContactManager& manager, const PhysicsJobOptions2D& options)
{
    const auto collide = [&manager](const dynamic_array<Contact*>& contacts) {
        return [&manager, &contacts](int64_t first, int64_t end, JobResults<Contact*>& requested) {
            for (int64_t i = first; i < end; ++i)
            {
                PrefetchCollideInputs(contacts, i, end);
                if (manager.CollideContact(contacts[static_cast<size_t>(i)]) != 0)
                    requested.push_back(contacts[static_cast<size_t>(i)]);
            }
        };
    };
    const dynamic_array<Contact*>& discrete = manager.GetDiscreteContacts();
    const dynamic_array<Contact*>& continuous = manager.GetContinuousContacts();
    auto discretePhase = MakePhase<Contact*>(static_cast<int64_t>(discrete.size()), options.m_CollideContactsPerJob, collide(discrete));
    auto continuousPhase =
        MakePhase<Contact*>(static_cast<int64_t>(continuous.size()), options.m_CollideContactsPerJob, collide(continuous));
    // Both run together (a contact is in one array only); jobs read the awake flags the merge writes, so
    // nothing is merged before both are done.
    discretePhase.Schedule();
    continuousPhase.Schedule();
    discretePhase.Sync();
    continuousPhase.Sync();
    discretePhase.ForEachResult([&manager](Contact* contact) { manager.ApplyCollideRequests(contact); });
    continuousPhase.ForEachResult([&manager](Contact* contact) { manager.ApplyCollideRequests(contact); });
}

void FindNewContactsInJobs(ContactManager& manager, const PhysicsJobOptions2D& options)
{
    BroadPhase& broadPhase = manager.GetBroadPhase();
    const dynamic_array<int32_t>& moved = broadPhase.GetMoveBuffer();
    const bool skipBuffered = options.useConsistencySorting;
    const auto query = [&manager, &broadPhase, &moved, skipBuffered](int64_t first, int64_t end,
                           JobResults<ProxyPair>& candidates) {
        dynamic_array<ProxyPair> pairs(kMemTempJobAlloc);
        const size_t room = static_cast<size_t>(end - first) * kPairsPerMovedProxy;
        for (int64_t i = first; i < end; ++i)
        {
            const int32_t proxyId = moved[static_cast<size_t>(i)];
            if (proxyId == BroadPhase::kNullProxy)
                continue;
            PairQuery callback{proxyId, &pairs, room, &broadPhase, skipBuffered};
            broadPhase.GetTree().Query(&callback, broadPhase.GetFatAABB(proxyId));
        }
        std::sort(pairs.begin(), pairs.end(), PairLess);
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            if (i > 0 && SamePair(pairs[i], pairs[i - 1]))
                continue;
            const auto* proxyA = static_cast<const FixtureProxy*>(broadPhase.GetUserData(pairs[i].proxyIdA));
            const auto* proxyB = static_cast<const FixtureProxy*>(broadPhase.GetUserData(pairs[i].proxyIdB));
            if (manager.WantsPair(*proxyA, *proxyB))
                candidates.push_back(pairs[i]);
        }
    };
    auto phase = MakePhase<ProxyPair>(static_cast<int64_t>(moved.size()), options.m_NewContactsPerJob, query);
    phase.RunAndWait();
    // The jobs applied the pair rules; a pair found from both sides (by two jobs) is made once, the second
    // finding the contact there already.
    const auto add = [&manager, &broadPhase](const ProxyPair& pair) {
        const auto* proxyA = static_cast<const FixtureProxy*>(broadPhase.GetUserData(pair.proxyIdA));
        const auto* proxyB = static_cast<const FixtureProxy*>(broadPhase.GetUserData(pair.proxyIdB));
        if (!manager.HasContactFor(*proxyA, *proxyB))
            manager.AddContactForPair(*proxyA, *proxyB);
    };
    if (options.useConsistencySorting && phase.GetJobCount() > 0)
    {
        dynamic_array<ProxyPair>& all = phase.Concatenate();
        std::sort(all.begin(), all.end(), PairLess);
        for (size_t i = 0; i < all.size(); ++i)
            if (i == 0 || !SamePair(all[i], all[i - 1]))
                add(all[i]);
    }
    else
    {
        phase.ForEachResult(add);
    }
    broadPhase.ClearMoveBuffer();
}

void SynchronizeFixturesInJobs(const dynamic_array<Body*>& movingBodies, BroadPhase& broadPhase, const PhysicsJobOptions2D& options)
{
    const auto cover = [&movingBodies, &broadPhase](int64_t first, int64_t end, JobResults<ProxyMove>& moves) {
        for (int64_t i = first; i < end; ++i)
        {
            Body& body = *movingBodies[static_cast<size_t>(i)];
            // Bodies outside every island did not move.
            if ((body.GetFlags() & Body::kIslandFlag) == 0)
                continue;
            CoverFixtures(body, broadPhase, moves);
        }
    };
    auto phase = MakePhase<ProxyMove>(static_cast<int64_t>(movingBodies.size()), options.m_SyncDiscreteFixturesPerJob, cover);
    phase.RunAndWait();
    MoveCoveredProxies(phase, broadPhase, options);
}

void SynchronizeContinuousFixturesInJobs(Body* const* bodies, int32_t bodyCount, BroadPhase& broadPhase,
    const PhysicsJobOptions2D& options)
{
    const auto cover = [bodies, &broadPhase](int64_t first, int64_t end, JobResults<ProxyMove>& moves) {
        for (int64_t i = first; i < end; ++i)
        {
            Body& body = *bodies[i];
            body.ClearIslandFlag();
            if (body.GetType() != kDynamicBody)
                continue;
            CoverFixtures(body, broadPhase, moves);
            // A contact between two island bodies in different ranges is cleared by both jobs.
            for (ContactEdge* edge = body.GetContactList(); edge != nullptr; edge = edge->next)
                edge->contact->ClearImpactMarksAtomically();
        }
    };
    auto phase = MakePhase<ProxyMove>(bodyCount, options.m_SyncContinuousFixturesPerJob, cover);
    phase.RunAndWait();
    MoveCoveredProxies(phase, broadPhase, options);
}

void ClearContinuousMarksInJobs(const dynamic_array<Body*>& movingBodies, const dynamic_array<Body*>& staticBodies,
    const dynamic_array<Contact*>& continuousContacts, const PhysicsJobOptions2D& options)
{
    const auto clearBodies = [](const dynamic_array<Body*>& bodies) {
        return [&bodies](int64_t first, int64_t end, JobResults<NoResult>&) {
            for (int64_t i = first; i < end; ++i)
                bodies[static_cast<size_t>(i)]->ClearContinuousMarks();
        };
    };
    const auto clearContacts = [&continuousContacts](int64_t first, int64_t end, JobResults<NoResult>&) {
        for (int64_t i = first; i < end; ++i)
            continuousContacts[static_cast<size_t>(i)]->ClearContinuousMarks();
    };
    auto moving = MakePhase<NoResult>(static_cast<int64_t>(movingBodies.size()), options.m_ClearFlagsPerJob, clearBodies(movingBodies));
    auto fixed = MakePhase<NoResult>(static_cast<int64_t>(staticBodies.size()), options.m_ClearFlagsPerJob, clearBodies(staticBodies));
    auto contacts = MakePhase<NoResult>(static_cast<int64_t>(continuousContacts.size()), options.m_ClearFlagsPerJob, clearContacts);
    moving.Schedule();
    fixed.Schedule();
    contacts.Schedule();
    moving.Sync();
    fixed.Sync();
    contacts.Sync();
}

void IntegrateIslandPositionsInJobs(Island& island, float h, const PhysicsJobOptions2D& options)
{
    const auto integrate = [&island, h](int64_t first, int64_t end, JobResults<NoResult>&) {
        island.IntegratePositions(h, static_cast<int32_t>(first), static_cast<int32_t>(end));
    };
    MakePhase<NoResult>(island.GetBodyCount(), options.m_IslandSolverBodiesPerJob, integrate).RunAndWait();
}

void ClearForcesInJobs(const dynamic_array<Body*>& movingBodies, const dynamic_array<Body*>& staticBodies, const PhysicsJobOptions2D& options)
{
    const auto clear = [](const dynamic_array<Body*>& bodies) {
        return [&bodies](int64_t first, int64_t end, JobResults<NoResult>&) {
            for (int64_t i = first; i < end; ++i)
                bodies[static_cast<size_t>(i)]->ClearForces();
        };
    };
    auto moving = MakePhase<NoResult>(static_cast<int64_t>(movingBodies.size()), options.m_ClearBodyForcesPerJob, clear(movingBodies));
    auto fixed = MakePhase<NoResult>(static_cast<int64_t>(staticBodies.size()), options.m_ClearBodyForcesPerJob, clear(staticBodies));
    moving.Schedule();
    fixed.Schedule();
    moving.Sync();
    fixed.Sync();
}

void UpdateTriggerContactsInJobs(ContactManager& manager, const PhysicsJobOptions2D& options)
{
    if (manager.GetSensorContactCount() == 0)
        return;
    const auto select = [](const dynamic_array<Contact*>& contacts) {
        return [&contacts](int64_t first, int64_t end, JobResults<Contact*>& selected) {
            for (int64_t i = first; i < end; ++i)
            {
                Contact* contact = contacts[static_cast<size_t>(i)];
                if (!contact->IsEnabled() || !contact->IsSensor())
                    continue;
                if (IsMovingBody(*contact->GetFixtureA()->GetBody()) || IsMovingBody(*contact->GetFixtureB()->GetBody()))
                    selected.push_back(contact);
            }
        };
    };
    const dynamic_array<Contact*>& discrete = manager.GetDiscreteContacts();
    const dynamic_array<Contact*>& continuous = manager.GetContinuousContacts();
    auto discretePhase =
        MakePhase<Contact*>(static_cast<int64_t>(discrete.size()), options.m_UpdateTriggerContactsPerJob, select(discrete));
    auto continuousPhase =
        MakePhase<Contact*>(static_cast<int64_t>(continuous.size()), options.m_UpdateTriggerContactsPerJob, select(continuous));
    discretePhase.Schedule();
    continuousPhase.Schedule();
    discretePhase.Sync();
    continuousPhase.Sync();
    ContactListener* listener = manager.GetContactListener();
    discretePhase.ForEachResult([listener](Contact* contact) { contact->Update(listener); });
    continuousPhase.ForEachResult([listener](Contact* contact) { contact->Update(listener); });
}
}
