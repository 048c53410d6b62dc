/*
 * Gathers the constraints that can run, gives each an order key and evaluates them in groups from
 * the highest key down. The key comes from three passes whose order matters: rank on the
 * GameObject, then constraints further down the hierarchy, then constraints that read the result.
 * Each group is built into records, evaluated by jobs and written to the transforms before the
 * next group is built, so later groups read finished values. The manager puts its callback into
 * the player loop when constructed and takes it out when destroyed.
 */
#include "Runtime/Animation/Constraints/ConstraintManager.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/Animation/Constraints/ConstraintJob.h"
#include "Runtime/Animation/Constraints/ConstraintRecordBuilders.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace constraint_manager_detail
{
// The object's own size, whatever its fields come to.
RuntimeStatic<ConstraintManager> s_ConstraintManager(kMemAnimation, "", "", kRuntimeInitOrderDefault, 16);

// Looks the manager up without creating it, so a tick outside the manager's life does nothing.
void UpdateConstraintManager()
{
    if (ConstraintManager* manager = s_ConstraintManager.GetIfCreated())
        manager->Update();
}

// One gathered constraint. A higher key runs earlier, and keys only have meaning within one
// update.
struct OrderEntry
{
    int32_t key;
    ConstraintComponent* constraint;
};

// The sorted entries that share one key.
struct Group
{
    int32_t key;
    // Index into the sorted entries; the group spans [first, first + count).
    size_t first;
    size_t count;
};

template<typename T>
using TempSet = std::unordered_set<T, std::hash<T>, std::equal_to<T>, stl_allocator<T>>;
template<typename K, typename V>
using TempMap = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, stl_allocator<std::pair<const K, V>>>;

// Finds constraints for the ordering passes. It keeps a reference to the type identities, so it
// must not outlive their owner.
class Gatherer
{
public:
    explicit Gatherer(const ConstraintTypes& types) : m_Types(types) {}

    ConstraintComponent* Evaluable(Object& object) const
    {
        // The type test must precede the cast, which checks nothing itself. A constraint that is
        // inactive or has no sources yields null, so it neither runs nor counts in the ordering.
        if (!object.IsDerivedFrom(m_Types.component))
            return nullptr;
        // Types registered as constraints are implemented over the constraint component's interface.
        auto* constraint = static_cast<ConstraintComponent*>(&object);
        return constraint->IsActive() && !constraint->GetSources().empty() ? constraint : nullptr;
    }

    // The evaluable constraints of a GameObject that is active in the hierarchy.
    template<typename Visit>
    void ForEachOn(const GameObject& gameObject, Visit visit) const
    {
        if (!gameObject.IsActiveInHierarchy())
            return;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            if (ConstraintComponent* constraint = Evaluable(gameObject.GetComponentAt(i)))
                visit(*constraint);
    }

    // Constraints on the subtree below the transform (its own GameObject included), descending whether or not a
    // GameObject is active.
    int32_t CountInSubtreeNotOn(Transform& top, const GameObject& own) const
    {
        // Depth-first with an explicit stack, so a deep hierarchy does not deepen the call stack.
        // The GameObject passed as own is skipped because its constraints are already ranked among
        // themselves.
        int32_t count = 0;
        dynamic_array<Transform*> stack(kMemTempAlloc);
        stack.push_back(&top);
        while (!stack.empty())
        {
            Transform* t = stack.back();
            stack.pop_back();
            if (GameObject* gameObject = t->GetGameObjectPtr(); gameObject != nullptr && gameObject != &own)
                ForEachOn(*gameObject, [&](ConstraintComponent&) { ++count; });
            for (Transform* child : t->GetChildren())
                stack.push_back(child);
        }
        return count;
    }

    // Every constraint the given one reads from: on its sources' GameObjects and their ancestors, and
    // recursively what those read.
    void CollectDependencies(ConstraintComponent& start, TempSet<ConstraintComponent*>& found) const
    {
        // A constraint is queued only on its first insertion into found, so constraints that read
        // one another in a circle still come to an end. The start is not inserted up front and can
        // turn up in its own result.
        dynamic_array<ConstraintComponent*> pending(kMemTempAlloc);
        pending.push_back(&start);
        while (!pending.empty())
        {
            ConstraintComponent* constraint = pending.back();
            pending.pop_back();
            for (const ConstraintSource& source : constraint->GetSources())
            {
                Transform* t = dynamic_object_cast<Transform>(InstanceIdToObject(source.transformInstanceID));
                // Ancestors matter because a constraint that moves a parent also moves the source
                // in world space.
                for (; t != nullptr; t = t->GetParent())
                    if (GameObject* gameObject = t->GetGameObjectPtr())
                        ForEachOn(*gameObject, [&](ConstraintComponent& dependency) {
                            if (found.insert(&dependency).second)
                                pending.push_back(&dependency);
                        });
            }
        }
    }

private:
    const ConstraintTypes& m_Types;
};

// Nothing but the six classes builds a record.
bool BuildRecord(const ConstraintTypes& types, ConstraintComponent& constraint, ConstraintJobRecord& record)
{
    // The comma keeps both the build and the flag under each if. A constraint of no known type
    // leaves the record untouched and answers false, and Update then drops it.
    bool built = false;
    if (constraint.IsDerivedFrom(types.position))
        BuildPositionConstraintRecord(record, static_cast<const PositionConstraint&>(constraint)), built = true;
    if (constraint.IsDerivedFrom(types.rotation))
        BuildRotationConstraintRecord(record, static_cast<const RotationConstraint&>(constraint)), built = true;
    if (constraint.IsDerivedFrom(types.scale))
        BuildScaleConstraintRecord(record, static_cast<const ScaleConstraint&>(constraint)), built = true;
    if (constraint.IsDerivedFrom(types.aim))
        BuildAimConstraintRecord(record, static_cast<const AimConstraint&>(constraint)), built = true;
    if (constraint.IsDerivedFrom(types.parent))
        BuildParentConstraintRecord(record, static_cast<const ParentConstraint&>(constraint)), built = true;
    if (constraint.IsDerivedFrom(types.lookAt))
        BuildLookAtConstraintRecord(record, static_cast<const LookAtConstraint&>(constraint)), built = true;
    return built;
}

// Adapts the scheduler's untyped callback; userData must point to the ConstraintJobData being
// evaluated.
void RunConstraintJob(void* userData, uint32_t index)
{
    ConstraintJob(static_cast<ConstraintJobData*>(userData), index);
}

// Call only once the jobs are synced: results[i] and changeMasks[i] are their output for
// records[i].
void WriteBack(const ConstraintJobData& data)
{
    for (size_t i = 0; i < data.records.size(); ++i)
    {
        const TransformAccess access = data.records[i].constrained;
        if (access.hierarchy == nullptr)
            continue;
        TransformHierarchy& h = *access.hierarchy;
        const int32_t mask = data.changeMasks[i];
        const ConstraintResult& result = data.results[i];
        bool changed = false;
        // Mask 5 (binary 101) writes position and scale and leaves rotation alone. The compound
        // assignment calls the setter even when changed is already true, which a short-circuiting
        // || would not.
        if (mask & 1)
            changed |= SetLocalPositionWithKinds(h, access.index, Vector3f(result.position.x, result.position.y, result.position.z), 0);
        if (mask & 2)
            changed |= SetLocalRotationWithKinds(h, access.index, result.rotation, 0);
        if (mask & 4)
            changed |= SetLocalScaleWithKinds(h, access.index, Vector3f(result.scale.x, result.scale.y, result.scale.z), 0);
        if (changed)
            if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
                dispatch->QueueHierarchy(h);
    }
}
}

ConstraintManager::ConstraintManager()
{
    GetPlayerLoopCallbacks().updates[kPlayerLoop_PreLateUpdate_ConstraintManagerUpdate] = &constraint_manager_detail::UpdateConstraintManager;
}

ConstraintManager::~ConstraintManager()
{
    PlayerLoopUpdateFunction& slot = GetPlayerLoopCallbacks().updates[kPlayerLoop_PreLateUpdate_ConstraintManagerUpdate];
    // Cleared only while it still holds this callback, so a function installed there since is
    // kept.
    if (slot == &constraint_manager_detail::UpdateConstraintManager)
        slot = nullptr;
}

void ConstraintManager::Update()
{
    using namespace constraint_manager_detail;
    ++m_UpdateCount;
    // Reset ahead of the early return, so an update without constraints reports zero for both.
    m_LastEvaluatedCount = 0;
    m_LastGroupCount = 0;
    IntegrateLateAddedBehaviours();

    const Gatherer gatherer(m_Types);
    // The callback captures nothing and receives one void pointer, so all it needs travels in this
    // struct.
    struct Gathering
    {
        const Gatherer* gatherer;
        dynamic_array<OrderEntry> entries{kMemTempAlloc};
    } gathering{&gatherer};
    WalkIntegratedBehaviours(
        [](Behaviour& behaviour, void* userData) {
            auto& g = *static_cast<Gathering*>(userData);
            if (ConstraintComponent* constraint = g.gatherer->Evaluable(behaviour))
                g.entries.push_back(OrderEntry{0, constraint});
        },
        &gathering);
    dynamic_array<OrderEntry>& entries = gathering.entries;
    if (entries.empty())
        return;

    // Later constraints of one GameObject run after earlier ones.
    {
        TempMap<const GameObject*, int32_t> counts{stl_allocator<std::pair<const GameObject* const, int32_t>>(kMemTempAlloc)};
        // Counting from the back gives the last constraint gathered on a GameObject 1 and the
        // first the highest key: three get 3, 2 and 1 and run in gathered order.
        for (size_t i = entries.size(); i-- > 0;)
            entries[i].key = ++counts[entries[i].constraint->GetGameObjectPtr()];
    }

    // A constraint runs before those below it in the hierarchy.
    dynamic_array<int32_t> recorded(kMemTempAlloc);
    recorded.resize(entries.size(), 0);
    // Holds indices into entries, which are valid only until the sort moves them.
    TempMap<ConstraintComponent*, size_t> entryOf{stl_allocator<std::pair<ConstraintComponent* const, size_t>>(kMemTempAlloc)};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        ConstraintComponent& constraint = *entries[i].constraint;
        entryOf.emplace(&constraint, i);
        GameObject* own = constraint.GetGameObjectPtr();
        // A single constraint on a parent, with one more on its child, gets 1 + 1 = 2 against the
        // child's 1 and runs first.
        if (own != nullptr)
            if (Transform* top = own->GetTransformPtr())
                entries[i].key += gatherer.CountInSubtreeNotOn(*top, *own);
        // Kept apart from the live keys, which the next pass raises as it goes; adding live keys
        // there would make the outcome depend on entry order.
        recorded[i] = entries[i].key;
    }

    // A constraint runs before those that read its results.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Each constraint read, directly or through others, gains the reader's recorded key. If A
        // reads B, B reads C and all start at 1, then A raises B and C, B raises C, and the keys
        // end as 1, 2 and 3, so C runs first.
        TempSet<ConstraintComponent*> dependencies{stl_allocator<ConstraintComponent*>(kMemTempAlloc)};
        gatherer.CollectDependencies(*entries[i].constraint, dependencies);
        for (ConstraintComponent* dependency : dependencies)
            if (auto it = entryOf.find(dependency); it != entryOf.end())
                entries[it->second].key += recorded[i];
    }

    // The order of equal keys is unspecified; they share a group and are evaluated from the same
    // transform state.
    std::sort(entries.begin(), entries.end(), [](const OrderEntry& a, const OrderEntry& b) { return a.key > b.key; });
    dynamic_array<Group> groups(kMemTempAlloc);
    for (const OrderEntry& entry : entries)
    {
        // Equal keys are adjacent after the sort: 5, 5, 2 gives a group of two at index 0 and a
        // group of one at index 2.
        if (groups.empty() || groups.back().key != entry.key)
            groups.push_back(Group{entry.key, static_cast<size_t>(&entry - entries.begin()), 0});
        ++groups.back().count;
    }

    // Each group sees the previous groups' results in the transforms.
    for (const Group& group : groups)
    {
        // The jobs hold the address of this local, so they must finish before the scope ends.
        ConstraintJobData data;
        data.records.reserve(group.count);
        for (size_t k = group.first; k < group.first + group.count; ++k)
        {
            ConstraintJobRecord record;
            if (BuildRecord(m_Types, *entries[k].constraint, record))
                data.records.push_back(std::move(record));
        }
        const int32_t jobs = PrepareConstraintJobData(data, GetJobQueueWorkerThreadCount());
        if (jobs > 0)
        {
            ScheduleJobForEach(m_JobFence, &RunConstraintJob, &data, jobs, nullptr, 1);
            // Results are complete only after this wait, and the write-back changes hierarchies
            // that the jobs read.
            if (!m_JobFence.IsNull())
                SyncJobGroup(m_JobFence);
        }
        WriteBack(data);
        // Counts built records, including those with no transform to write to.
        m_LastEvaluatedCount += static_cast<int32_t>(data.records.size());
        ++m_LastGroupCount;
    }
}

ConstraintManager* GetConstraintManagerIfCreated()
{
    return constraint_manager_detail::s_ConstraintManager.GetIfCreated();
}

void RegisterConstraintManager()
{
    // Created at start-up by the runtime initialisers; a player that starts later creates it here.
    constraint_manager_detail::s_ConstraintManager.Get();
}
