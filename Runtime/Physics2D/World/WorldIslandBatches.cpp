// The discrete solve in jobs. The calling thread walks islands and gathers them into a batch until the
// batch's cost reaches the threshold; the batch's contacts and joints capture their bodies' indices and
// a job solves it while the walk goes on. The walk never touches a moving body, contact or joint of a
// started batch again (they carry the island flag), and a job never writes a static body, so a ground
// shared by several batches is only read while they run. Each batch is solved by a chain of jobs, the
// steps over bodies and contacts cut into ranges. Each island of a batch rests or sleeps on its own, as
// in the sequential solve: a fast body elsewhere in the batch does not keep a still pile awake. Putting
// to sleep and the listener's post-solve calls are left to the calling thread, once every batch is done,
// in the order the batches were started.
#include <algorithm>
#include <memory>

#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduleBatch.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics2D/World/ContactSolver.h"
#include "Runtime/Physics2D/World/Island.h"
#include "Runtime/Physics2D/World/IslandWalk.h"
#include "Runtime/Physics2D/World/StackAllocator.h"
#include "Runtime/Physics2D/World/World.h"

namespace orvan::physics2d
{
namespace
{
// The islands found since the last batch started: a static body reached by several of them is listed
// once, by the index it took first.
struct BatchGathering
{
    dynamic_array<Body*> bodies{kMemTempJobAlloc};
    dynamic_array<Contact*> contacts{kMemTempJobAlloc};
    dynamic_array<Joint*> joints{kMemTempJobAlloc};
    // Where each island's bodies begin in bodies.
    dynamic_array<int32_t> islandStarts{kMemTempJobAlloc};
    // The static bodies the current island's walk reached, listed now or by an earlier island.
    dynamic_array<Body*> reachedStatics{kMemTempJobAlloc};

    void Add(Body* body)
    {
        if (body->GetType() == kStaticBody)
        {
            reachedStatics.push_back(body);
            if (body->GetIslandIndex() != -1)
                return;
        }
        body->SetIslandIndex(static_cast<int32_t>(bodies.size()));
        bodies.push_back(body);
    }
    void Add(Contact* contact) { contacts.push_back(contact); }
    void Add(Joint* joint) { joints.push_back(joint); }

    int32_t Cost(const PhysicsJobOptions2D& options) const
    {
        return static_cast<int32_t>(bodies.size()) * options.m_IslandSolverBodyCostScale +
            static_cast<int32_t>(contacts.size()) * options.m_IslandSolverContactCostScale +
            static_cast<int32_t>(joints.size()) * options.m_IslandSolverJointCostScale;
    }
    // Room for the largest batch the world can make (a static body is listed once per batch), so the walk
    // on the calling thread never grows the arrays; a failed reservation leaves them to grow.
    void Reserve(int32_t bodyCount, int32_t contactCount, int32_t jointCount, size_t seedCount)
    {
        bodies.reserve(static_cast<size_t>(bodyCount));
        contacts.reserve(static_cast<size_t>(contactCount));
        joints.reserve(static_cast<size_t>(jointCount));
        islandStarts.reserve(seedCount);
    }
    // Kept capacity: the next batch fills the same arrays.
    void Clear()
    {
        bodies.clear();
        contacts.clear();
        joints.clear();
        islandStarts.clear();
    }
};

// One started batch: its own scratch stack (the island's and the contact solver's arrays come from it),
// the islands as one solver system, solved by a chain of jobs that each wait for the one before; the
// steps over bodies or contacts are cut into ranges run side by side. What the chain leaves for the
// calling thread: the post-solve records and which islands rested.
class DiscreteIslandBatch
{
public:
    DiscreteIslandBatch(const BatchGathering& gathering, StackAllocator& allocator, const b2TimeStep& step,
        const b2Vec2& gravity, bool allowSleep, ContactListener* listener, const PhysicsJobOptions2D& options)
        : m_Allocator(allocator)
        , m_Island(static_cast<int32_t>(gathering.bodies.size()), static_cast<int32_t>(gathering.contacts.size()),
              static_cast<int32_t>(gathering.joints.size()), m_Allocator, listener)
        , m_SolverData(m_Island.SolverData(step))
        , m_ContactSolver(m_SolverData, m_Island.GetContacts(), static_cast<int32_t>(gathering.contacts.size()),
              m_Allocator, true)
        , m_Gravity(gravity)
        , m_AllowSleep(allowSleep)
        , m_Reports(listener != nullptr)
    {
        // Only the sleep test reads the islands. The calling thread builds every batch while the workers
        // wait for them, so a batch of a hundred lone bodies should not grow this list a hundred times.
        if (m_AllowSleep && m_Islands.reserve(gathering.islandStarts.size()))
            for (size_t i = 0; i < gathering.islandStarts.size(); ++i)
            {
                const int32_t end = i + 1 < gathering.islandStarts.size() ? gathering.islandStarts[i + 1]
                    : static_cast<int32_t>(gathering.bodies.size());
                m_Islands.push_back(IslandRange{gathering.islandStarts[i], end, false});
            }
        // The same order gives each body the index it showed while the batch was gathered.
        for (Body* body : gathering.bodies)
            m_Island.Add(body);
        for (Contact* contact : gathering.contacts)
            m_Island.Add(contact);
        for (Joint* joint : gathering.joints)
            m_Island.Add(joint);
        m_Island.CaptureIndices();
        if (m_Reports && !m_Records.resize_uninitialized(gathering.contacts.size()))
        {
            m_Reports = false;
            ErrorString("Out of memory for the post-solve records of a 2D physics island batch: its contacts are not reported this step.");
        }

        m_BodyRanges.Split(m_Island.GetBodyCount(), options.m_IslandSolverBodiesPerJob);
        m_ContactRanges.Split(m_Island.GetContactCount(), options.m_IslandSolverContactsPerJob);
        m_IslandRanges.Split(static_cast<int64_t>(m_Islands.size()), options.m_IslandSolverBodiesPerJob);
    }

    // The chain, in order; a step with nothing to do passes on the handle it was given.
    void Start(JobScheduleBatch& schedule)
    {
        JobGroupHandle last;
        last = Ranged(schedule, last, m_BodyRanges, &IntegrateVelocitiesJob);
        last = Ranged(schedule, last, m_ContactRanges, &InitializeContactsJob);
        last = Ranged(schedule, last, m_ContactRanges, &InitializeVelocityConstraintsJob);
        if (m_SolverData.step.warmStarting && m_Island.GetContactCount() > 0)
            last = Single(schedule, last, &WarmStartJob);
        // Every step of the chain costs a hand-over between threads; one with nothing to walk is left out
        // (the many batches of lone bodies have neither joints nor contacts).
        if (m_Island.GetJointCount() > 0)
            last = Single(schedule, last, &InitializeJointsJob);
        if (m_Island.GetJointCount() > 0 || m_Island.GetContactCount() > 0)
            last = Single(schedule, last, &SolveVelocitiesJob);
        last = Ranged(schedule, last, m_ContactRanges, &StoreImpulsesJob);
        if (m_Island.GetBodyCount() > 0)
            last = Single(schedule, last, &IntegratePositionsJob);
        // Also without contacts: joints are corrected here.
        last = Single(schedule, last, &SolvePositionsJob);
        last = Ranged(schedule, last, m_BodyRanges, &WritePosesJob);
        if (m_Reports)
            last = Ranged(schedule, last, m_ContactRanges, &RecordPostSolveJob);
        if (m_AllowSleep)
            last = Ranged(schedule, last, m_IslandRanges, &SleepJob);
        m_Done = last;
    }

    // Waits for the chain, then puts the islands that rested to sleep and tells the listener.
    void Finish(ContactListener* listener)
    {
        SyncJobGroup(m_Done);
        for (const IslandRange& island : m_Islands)
            if (island.asleep)
                m_Island.PutToSleep(island.first, island.end);
        if (listener != nullptr)
            for (PostSolveRecord& record : m_Records)
                listener->PostSolve(record.contact, &record.impulse);
    }

private:
    struct Ranges
    {
        BlockRange ranges[kMaxBatchJobCount];
        int32_t jobCount = 0;

        void Split(int64_t itemCount, int32_t itemsPerJob)
        {
            jobCount = itemCount > 0 ? SplitIntoBlockRanges(ranges, itemCount, std::max(itemsPerJob, 1)) : 0;
        }
        int32_t First(uint32_t job) const { return static_cast<int32_t>(ranges[job].startIndex); }
        int32_t End(uint32_t job) const { return static_cast<int32_t>(ranges[job].startIndex + ranges[job].rangeSize); }
    };

    JobGroupHandle Single(JobScheduleBatch& schedule, JobGroupHandle after, JobFunction job)
    {
        JobGroupHandle handle;
        schedule.ScheduleJobDepends(handle, job, this, after);
        return handle;
    }
    JobGroupHandle Ranged(JobScheduleBatch& schedule, JobGroupHandle after, const Ranges& ranges, JobForEachFunction job)
    {
        if (ranges.jobCount == 0)
            return after;
        JobGroupHandle handle;
        schedule.ScheduleJobForEach(handle, job, this, ranges.jobCount, nullptr, after);
        return handle;
    }

    static DiscreteIslandBatch& Of(void* data) { return *static_cast<DiscreteIslandBatch*>(data); }

    static void IntegrateVelocitiesJob(void* data, uint32_t job)
    {
        DiscreteIslandBatch& batch = Of(data);
        batch.m_Island.IntegrateVelocities(batch.m_BodyRanges.First(job), batch.m_BodyRanges.End(job),
            batch.m_SolverData.step.dt, batch.m_Gravity);
    }
    static void InitializeContactsJob(void* data, uint32_t job)
    {
        DiscreteIslandBatch& batch = Of(data);
        batch.m_ContactSolver.InitializeConstraints(batch.m_ContactRanges.First(job), batch.m_ContactRanges.End(job));
    }
    static void InitializeVelocityConstraintsJob(void* data, uint32_t job)
    {
        DiscreteIslandBatch& batch = Of(data);
        batch.m_ContactSolver.InitializeVelocityConstraints(batch.m_ContactRanges.First(job), batch.m_ContactRanges.End(job));
    }
    static void WarmStartJob(void* data) { Of(data).m_ContactSolver.WarmStart(); }
    static void InitializeJointsJob(void* data)
    {
        DiscreteIslandBatch& batch = Of(data);
        batch.m_Island.InitializeJointVelocityConstraints(batch.m_SolverData);
    }
    static void SolveVelocitiesJob(void* data)
    {
        DiscreteIslandBatch& batch = Of(data);
        batch.m_Island.SolveVelocities(batch.m_SolverData, batch.m_ContactSolver);
    }
    static void StoreImpulsesJob(void* data, uint32_t job)
    {
        DiscreteIslandBatch& batch = Of(data);
        batch.m_ContactSolver.StoreImpulses(batch.m_ContactRanges.First(job), batch.m_ContactRanges.End(job));
    }
    static void IntegratePositionsJob(void* data)
    {
        DiscreteIslandBatch& batch = Of(data);
        batch.m_Island.IntegratePositions(batch.m_SolverData.step.dt);
    }
    static void SolvePositionsJob(void* data)
    {
        DiscreteIslandBatch& batch = Of(data);
        batch.m_PositionSolved = batch.m_Island.SolvePositions(batch.m_SolverData, batch.m_ContactSolver);
    }
    static void WritePosesJob(void* data, uint32_t job)
    {
        DiscreteIslandBatch& batch = Of(data);
        batch.m_Island.WritePoses(batch.m_BodyRanges.First(job), batch.m_BodyRanges.End(job));
    }
    static void RecordPostSolveJob(void* data, uint32_t job)
    {
        DiscreteIslandBatch& batch = Of(data);
        batch.m_Island.RecordPostSolve(batch.m_ContactSolver, batch.m_ContactRanges.First(job),
            batch.m_ContactRanges.End(job), batch.m_Records.data());
    }
    // Each island of the range rests on its own, as in the sequential solve.
    static void SleepJob(void* data, uint32_t job)
    {
        DiscreteIslandBatch& batch = Of(data);
        for (int32_t i = batch.m_IslandRanges.First(job); i < batch.m_IslandRanges.End(job); ++i)
        {
            IslandRange& island = batch.m_Islands[i];
            island.asleep = batch.m_Island.UpdateSleep(batch.m_SolverData.step.dt, island.first, island.end) &&
                batch.m_PositionSolved;
        }
    }

    struct IslandRange
    {
        int32_t first;
        int32_t end;
        bool asleep;
    };

    // The batch's own scratch stack: the island and then the contact solver take their arrays from it
    // and give them back in the reverse order.
    StackAllocator& m_Allocator;
    Island m_Island;
    b2SolverData m_SolverData;
    ContactSolver m_ContactSolver;
    b2Vec2 m_Gravity;
    bool m_AllowSleep;
    bool m_Reports;
    bool m_PositionSolved = false;
    Ranges m_BodyRanges;
    Ranges m_ContactRanges;
    Ranges m_IslandRanges;
    dynamic_array<IslandRange> m_Islands{kMemTempJobAlloc};
    dynamic_array<PostSolveRecord> m_Records{kMemTempJobAlloc};
    JobGroupHandle m_Done;
};
}

void World::SolveDiscreteInBatches(const b2TimeStep& step)
{
    ContactListener* listener = m_ContactManager.GetContactListener();
    dynamic_array<DiscreteIslandBatch*> batches(kMemTempJobAlloc);
    JobScheduleBatch schedule;
    BatchGathering gathering;
    const auto startBatch = [&] {
        if (m_BatchAllocators.size() <= batches.size())
            m_BatchAllocators.push_back(std::make_unique<StackAllocator>());
        DiscreteIslandBatch* batch = ORVAN_NEW(DiscreteIslandBatch, kMemTempJobAlloc, gathering,
            *m_BatchAllocators[batches.size()], step, m_Gravity, m_AllowSleep, listener, m_JobOptions);
        if (batch == nullptr)
        {
            // Its bodies give up their indices as a started batch's would, so later batches still list the ground.
            for (Body* body : gathering.bodies)
                body->SetIslandIndex(-1);
            ErrorString("Out of memory for an island batch of the 2D physics step: its bodies keep their motion this step.");
        }
        gathering.Clear();
        if (batch == nullptr)
            return;
        batches.push_back(batch);
        batch->Start(schedule);
        schedule.KickJobs();
        ++m_DiscreteIslandBatchCount;
    };

    Body** stack = static_cast<Body**>(m_StackAllocator.Allocate(static_cast<size_t>(m_BodyCount) * sizeof(Body*)));
    for (Body* seed : m_MovingBodies)
    {
        if ((seed->m_Flags & Body::kIslandFlag) != 0 || !seed->IsAwake() || !seed->IsActive())
            continue;
        // Only once there is something to solve: a world asleep takes no memory here.
        if (gathering.islandStarts.capacity() == 0)
        {
            gathering.Reserve(m_BodyCount, m_ContactManager.GetContactCount(), m_JointCount, m_MovingBodies.size());
            // A batch holds at least one island, and an island at least one moving body: the list of batches
            // is never grown while the walk hands out work.
            batches.reserve(m_MovingBodies.size());
        }
        gathering.islandStarts.push_back(static_cast<int32_t>(gathering.bodies.size()));
        WalkIsland(seed, stack, gathering);
        // A later island, of this batch or the next, may reach the same static bodies again: also those this
        // island reached but an earlier one of the batch listed. Only this walk flagged any, so only the
        // statics it reached are visited (not the whole batch for every island of lone bodies).
        for (Body* body : gathering.reachedStatics)
            body->m_Flags &= ~Body::kIslandFlag;
        gathering.reachedStatics.clear();
        if (gathering.Cost(m_JobOptions) >= m_JobOptions.m_IslandSolverCostThreshold)
            startBatch();
    }
    if (!gathering.bodies.empty())
        startBatch();
    m_StackAllocator.Free(stack);

    for (DiscreteIslandBatch* batch : batches)
    {
        batch->Finish(listener);
        ORVAN_DELETE(batch, kMemTempJobAlloc);
    }
}
}
