/*
 * Keeps per-renderer data in step with transform changes. Each registered renderer type owns one
 * system in the transform change dispatch, and that system's bit marks pending work in a
 * transform's change mask. Whole-type updates create job data, let the dispatch gather changed
 * transforms into the type's job, then finish; the single-renderer path runs the same stages by
 * hand on one transform. A type has to be registered before its renderers are added, because
 * adding one of an unregistered type does nothing.
 */
#include "Runtime/Graphics/RendererUpdateManager.h"

#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformChangeKinds.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace
{
// Indexed by renderer type, so the order has to follow the type values. Entry 0 doubles as the
// name for out-of-range types.
constexpr const char* kRendererTypeNames[kRendererTypeCount] = {
    "Unknown", "MeshRenderer", "SkinnedMeshRenderer", "SpriteRenderer", "TilemapRenderer", "TrailRenderer", "LineRenderer",
    "ParticleSystemRenderer", "BillboardRenderer", "VFXRenderer", "SpriteMask", "SpriteShapeRenderer", "IntermediateRenderer",
    "QuadTreeBatchedNodeRenderer",
};
}

const char* GetRendererUpdateSystemName(int32_t type)
{
    return type >= 0 && type < kRendererTypeCount ? kRendererTypeNames[type] : kRendererTypeNames[0];
}

// Reaches RunBatch through an untyped pointer. It lives on the updating method's stack, so nothing
// may keep it after that method returns.
struct RendererUpdateManager::Batch
{
    const TypeEntry* entry;
    RendererUpdateRecord* data;
};

RendererUpdateManager::RendererUpdateManager(TransformChangeDispatch& dispatch)
    : m_Dispatch(dispatch)
{
}

RendererUpdateManager::~RendererUpdateManager()
{
    for (TypeEntry& entry : m_Entries)
        if (entry.registered)
            m_Dispatch.UnregisterSystem(entry.system);
}

const RendererUpdateManager::TypeEntry* RendererUpdateManager::EntryOf(int32_t type) const
{
    if (type < 0 || type >= kRendererTypeCount || !m_Entries[type].registered)
        return nullptr;
    return &m_Entries[type];
}

int32_t RendererUpdateManager::GetSystem(int32_t type) const
{
    const TypeEntry* entry = EntryOf(type);
    return entry != nullptr ? entry->system : -1;
}

// A repeated registration is ignored and the first callbacks stay. If the dispatch gives out no
// system, the entry remains unregistered and a later call can try again.
void RendererUpdateManager::RegisterRendererType(int32_t type, uint64_t extraMask, const RendererUpdateCallbacks& callbacks)
{
    if (type < 0 || type >= kRendererTypeCount || m_Entries[type].registered)
        return;
    TypeEntry& entry = m_Entries[type];
    entry.system = m_Dispatch.RegisterSystem(GetRendererUpdateSystemName(type), kRendererChangeKinds);
    if (entry.system < 0)
        return;
    entry.callbacks = callbacks;
    // With system 5 and an extra mask of 0x3 the interest is 0x23: the type's own bit plus the
    // foreign bits it also reacts to.
    entry.interest = extraMask | (1ull << entry.system);
    entry.registered = true;
    // Refreshed after each registration because MarkRendererDirty relies on this cached mask to
    // include the new system.
    m_RendererUpdateSystems = m_Dispatch.GetSystemsForKinds(1u << kTransformChangeRendererUpdate);
}

void RendererUpdateManager::Stamp(RendererUpdateRecord* data, const TypeEntry& entry) const
{
    if (data == nullptr)
        return;
    data->frame = int32_t(m_Frame);
    data->systemBit = 1ull << entry.system;
}

void RendererUpdateManager::RunBatch(void* batch, uint32_t rangeIndex, const TransformAccess* transforms, const uint64_t* changedBits,
                                     uint32_t count)
{
    const Batch& b = *static_cast<const Batch*>(batch);
    if (b.entry->callbacks.job != nullptr)
        b.entry->callbacks.job(b.data, rangeIndex, transforms, changedBits, count);
}

// Runs in three passes over the types: all job data exists before the first gather, and all
// gathers are issued before the first finish.
void RendererUpdateManager::UpdateAll(void* argument)
{
    Batch batches[kRendererTypeCount] = {};
    for (int32_t type = 0; type < kRendererTypeCount; ++type)
    {
        const TypeEntry& entry = m_Entries[type];
        if (!entry.registered)
            continue;
        batches[type].entry = &entry;
        batches[type].data = entry.callbacks.createJobData != nullptr ? entry.callbacks.createJobData(argument, true) : nullptr;
        Stamp(batches[type].data, entry);
    }
    for (int32_t type = 0; type < kRendererTypeCount; ++type)
        if (m_Entries[type].registered)
            m_Dispatch.GatherChanges(m_Entries[type].interest, &RunBatch, &batches[type], nullptr);
    for (int32_t type = 0; type < kRendererTypeCount; ++type)
        if (m_Entries[type].registered && m_Entries[type].callbacks.finish != nullptr)
            m_Entries[type].callbacks.finish(batches[type].data, true);
}

void RendererUpdateManager::UpdateRendererType(void* argument, int32_t type)
{
    const TypeEntry* entry = EntryOf(type);
    if (entry == nullptr)
        return;
    Batch batch{entry, entry->callbacks.createJobData != nullptr ? entry->callbacks.createJobData(argument, true) : nullptr};
    Stamp(batch.data, *entry);
    m_Dispatch.GatherChanges(entry->interest, &RunBatch, &batch, nullptr);
    if (entry->callbacks.finish != nullptr)
        entry->callbacks.finish(batch.data, true);
}

// False also covers the cases that can't be judged: an unregistered type, no hierarchy, or a
// transform the system isn't interested in.
bool RendererUpdateManager::IsRendererUpToDate(RendererUpdateTarget& renderer) const
{
    const TypeEntry* entry = EntryOf(renderer.GetRendererType());
    if (entry == nullptr)
        return false;
    const TransformAccess access = renderer.GetTransformAccess();
    if (access.hierarchy == nullptr || !m_Dispatch.IsSystemInterested(*access.hierarchy, access.index, entry->system))
        return false;
    return (access.hierarchy->systemChanged[access.index] & entry->interest) == 0;
}

void RendererUpdateManager::UpdateRenderer(RendererUpdateTarget& renderer, void* argument)
{
    if (IsRendererUpToDate(renderer))
        return;
    const TypeEntry* entry = EntryOf(renderer.GetRendererType());
    if (entry == nullptr || entry->callbacks.updateOne == nullptr)
        return;
    RendererUpdateRecord* data = entry->callbacks.updateOne(argument, renderer, false);
    // Cleared before the job and finish callbacks run, so for a renderer without a scene index
    // both see a null argument in the record.
    if (data != nullptr && !renderer.HasSceneIndex())
        data->argument = nullptr;
    Stamp(data, *entry);
    const TransformAccess access = renderer.GetTransformAccess();
    if (access.hierarchy != nullptr)
    {
        uint64_t& changed = access.hierarchy->systemChanged[access.index];
        // The own bit is set even if no change was recorded, so the job never gets an empty mask.
        // The mask must be taken before the bits are cleared: with system 5, interest 0x23 and
        // changed 0x06, the job sees 0x22 and 0x04 stays pending for other systems.
        const uint64_t mask = (1ull << entry->system) | (changed & entry->interest);
        changed &= ~entry->interest;
        if (entry->callbacks.job != nullptr)
            entry->callbacks.job(data, 0, &access, &mask, 1);
    }
    if (entry->callbacks.finish != nullptr)
        entry->callbacks.finish(data, false);
}

void RendererUpdateManager::MarkRendererDirty(RendererUpdateTarget& renderer)
{
    const TransformAccess access = renderer.GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    // Covers every renderer-update system interested in this transform, not just the one of this
    // renderer's type.
    const uint64_t systems = m_RendererUpdateSystems & access.hierarchy->systemInterested[access.index];
    MarkTransformChanged(*access.hierarchy, access.index, systems, systems);
    m_Dispatch.QueueHierarchy(*access.hierarchy);
}

void RendererUpdateManager::AddRenderer(RendererUpdateTarget& renderer)
{
    const TypeEntry* entry = EntryOf(renderer.GetRendererType());
    if (entry == nullptr)
        return;
    const TransformAccess access = renderer.GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    // Interest comes first, since MarkRendererDirty marks only interested systems; in the reverse
    // order the new renderer could miss its first update.
    m_Dispatch.SetSystemInterested(*access.hierarchy, access.index, entry->system, true);
    MarkRendererDirty(renderer);
}

// Withdraws interest only and leaves pending change bits alone. From then on IsRendererUpToDate
// answers false for this renderer.
void RendererUpdateManager::RemoveRenderer(RendererUpdateTarget& renderer)
{
    const TypeEntry* entry = EntryOf(renderer.GetRendererType());
    const TransformAccess access = renderer.GetTransformAccess();
    if (entry != nullptr && access.hierarchy != nullptr)
        m_Dispatch.SetSystemInterested(*access.hierarchy, access.index, entry->system, false);
}
