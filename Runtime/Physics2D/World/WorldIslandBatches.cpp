// The discrete solve in jobs. The calling thread walks islands and gathers them into a batch until the
// batch's cost reaches the threshold; the batch's contacts and joints capture their bodies' indices and
// a job solves it while the walk goes on. The walk never touches a moving body, contact or joint of a
// started batch again (they carry the island flag), and a job never writes a static body, so a ground
// shared by several batches is only read while they run. Each island of a batch rests or sleeps on its
// own, as in the sequential solve: a fast body elsewhere in the batch does not keep a still pile awake.
// Putting to sleep and the listener's post-solve calls are left to the calling thread, once every batch
// is done, in the order the batches were started.
#include <memory>

#include "Runtime/Jobs/JobScheduleBatch.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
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

    void Add(Body* body)
    {
        if (body->GetType() == kStaticBody && body->GetIslandIndex() != -1)
            return;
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
    // Kept capacity: the next batch fills the same arrays.
    void Clear()
    {
        bodies.clear();
        contacts.clear();
        joints.clear();
        islandStarts.clear();
    }
};

// One started batch: its own scratch stack (the contact solver's arrays come from it), the islands as one
// solver system, and what the job leaves for the calling thread.
class DiscreteIslandBatch
{
public:
    DiscreteIslandBatch(const BatchGathering& gathering, StackAllocator& allocator, const b2TimeStep& step,
        const b2Vec2& gravity, bool allowSleep, ContactListener* listener)
        : m_Allocator(allocator)
        , m_Island(static_cast<int32_t>(gathering.bodies.size()), static_cast<int32_t>(gathering.contacts.size()),
              static_cast<int32_t>(gathering.joints.size()), m_Allocator, listener)
        , m_Step(step)
        , m_Gravity(gravity)
        , m_AllowSleep(allowSleep)
    {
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
    }

    void Start(JobScheduleBatch& schedule) { schedule.ScheduleJobDepends(m_Done, &Run, this, JobGroupHandle{}); }
    // Waits for the job, then puts the bodies to sleep when the batch rested and tells the listener.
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
    static void Run(void* data)
    {
        auto* batch = static_cast<DiscreteIslandBatch*>(data);
        const bool positionSolved = batch->m_Island.SolveRecorded(batch->m_Step, batch->m_Gravity, batch->m_Records);
        if (!batch->m_AllowSleep)
            return;
        for (IslandRange& island : batch->m_Islands)
            island.asleep = batch->m_Island.UpdateSleep(batch->m_Step.dt, island.first, island.end) && positionSolved;
    }

    struct IslandRange
    {
        int32_t first;
        int32_t end;
        bool asleep;
    };

    // The batch's own scratch stack: the island takes its arrays from it and gives them back as it goes.
    StackAllocator& m_Allocator;
    Island m_Island;
    b2TimeStep m_Step;
    b2Vec2 m_Gravity;
    bool m_AllowSleep;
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
            *m_BatchAllocators[batches.size()], step, m_Gravity, m_AllowSleep, listener);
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
        gathering.islandStarts.push_back(static_cast<int32_t>(gathering.bodies.size()));
        WalkIsland(seed, stack, gathering);
        // A later island, of this batch or the next, may reach the same static bodies again: also those this
        // island reached but an earlier one of the batch listed.
        for (Body* body : gathering.bodies)
            if (body->m_Type == kStaticBody)
                body->m_Flags &= ~Body::kIslandFlag;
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
