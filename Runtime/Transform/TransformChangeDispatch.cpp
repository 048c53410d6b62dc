/*
 * Tracks which systems have yet to see changes to which transforms, and hands those changes out in
 * parallel. Each system owns one bit of a 64-bit mask, used for its change kinds, its type
 * interest and the per-slot interested and changed masks of a hierarchy. Changed hierarchies are
 * queued in a list, and GatherChanges splits that list into ranges, runs a job per range that
 * reports and clears the requested bits, then compacts the list. The collecting and consuming
 * methods are built on that gather. A hierarchy's changedListIndex must match its list position
 * outside a gather.
 */
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace
{
int LowestClearBit(uint64_t bits)
{
    // The full mask is handled first because counting the trailing zeros of 0 is undefined. For
    // bits 1011 the inverted value has its lowest set bit at 2, so 2 is returned.
    return bits == ~0ull ? -1 : __builtin_ctzll(~bits);
}
}

void CollectTypeAndConcreteDescendants(const TypeDescriptor* type, dynamic_array<uint32_t>& typeIndices)
{
    if (type == nullptr)
        return;
    // The type itself always comes first, and the check in the loop keeps it from being added
    // twice. Without a registry it is the only entry.
    typeIndices.push_back(type->typeIndex);
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    dynamic_array<const TypeDescriptor*> derived(kMemTempAlloc);
    registry->FindAllDerivedTypes(type, derived, true);
    for (const TypeDescriptor* d : derived)
        if (d != type)
            typeIndices.push_back(d->typeIndex);
}

TransformChangeDispatch::TransformChangeDispatch()
    : m_ChangedHierarchies(kMemDynamicArray), m_TypeInterest(kMemHashMap)
{
}

TransformChangeDispatch::~TransformChangeDispatch() = default;

// Takes the lowest free bit, so indices are reused: with systems 0 and 2 registered, the next one
// gets 1. The kinds argument has one bit per change kind, and the system's bit is added to the
// mask of each kind named. Returns -1 when all bits are taken.
int TransformChangeDispatch::RegisterSystem(const char* name, uint32_t kinds)
{
    int index = LowestClearBit(m_RegisteredSystems);
    if (index < 0)
    {
        ErrorString(FormatString("Only up to %d systems are supported in TransformChangeDispatch", kMaxSystems).c_str());
        return -1;
    }
    uint64_t bit = 1ull << index;
    m_SystemNames[index] = name ? name : "";
    m_RegisteredSystems |= bit;
    for (uint32_t kind = 0; kind < kTransformChangeKindCount; ++kind)
        if (kinds & (1u << kind))
            m_KindSystems[kind] |= bit;
    return index;
}

int TransformChangeDispatch::RegisterSystemForType(const char* name, const TypeDescriptor* type, uint32_t kinds)
{
    int index = RegisterSystem(name, kinds);
    // On failure there is no bit to filter by; shifting by -1 would be undefined.
    if (index < 0)
        return index;
    uint64_t bit = 1ull << index;
    m_TypeFilteredSystems |= bit;
    AddTypeInterest(m_TypeInterest, type, bit);
    return index;
}

// Takes the index by reference and leaves it at -1, so a second call with the same variable does
// nothing. The bit can be handed out again, so it is removed from the kind, pending and type masks
// here.
void TransformChangeDispatch::UnregisterSystem(int& index)
{
    if (index < 0 || index >= kMaxSystems)
    {
        index = -1;
        return;
    }
    uint64_t bit = 1ull << index;
    m_SystemNames[index].clear();
    m_RegisteredSystems &= ~bit;
    m_PendingSystems &= ~bit;
    for (uint64_t& kind : m_KindSystems)
        kind &= ~bit;
    if (m_TypeFilteredSystems & bit)
    {
        // The buckets stay in the table with the bit removed, so HasTypeInterest can still be true
        // for a type whose interest is now 0.
        m_TypeInterest.ForEach([bit](auto& bucket) { bucket.value &= ~bit; });
        m_TypeFilteredSystems &= ~bit;
    }
    if (m_HasChangedSystem == bit)
        m_HasChangedSystem = 0;
    index = -1;
}

// Turning interest off also drops a change not yet delivered to that system. The combined interest
// mask is only ever added to here, because other slots may still hold the bit; it can therefore
// name systems that no slot wants any more.
void TransformChangeDispatch::SetSystemInterested(TransformHierarchy& h, uint32_t index, int system, bool on) const
{
    RefreshCachedKindMasks(h);
    if (system < 0 || system >= kMaxSystems)
        return;
    uint64_t bit = 1ull << system;
    if (on)
    {
        h.systemInterested[index] |= bit;
        h.combinedSystemInterest |= bit;
    }
    else
    {
        h.systemChanged[index] &= ~bit;
        h.systemInterested[index] &= ~bit;
    }
}

bool TransformChangeDispatch::IsSystemInterested(const TransformHierarchy& h, uint32_t index, int system) const
{
    return system >= 0 && system < kMaxSystems && (h.systemInterested[index] >> system) & 1u;
}

uint64_t TransformChangeDispatch::GetSystemsForKinds(uint32_t kinds) const
{
    uint64_t systems = 0;
    for (uint32_t kind = 0; kind < kTransformChangeKindCount; ++kind)
        if (kinds & (1u << kind))
            systems |= m_KindSystems[kind];
    return systems;
}

uint64_t TransformChangeDispatch::GetTypeInterest(uint32_t typeIndex) const
{
    auto* bucket = m_TypeInterest.Find(typeIndex);
    // A type that was never recorded reads as no interest; HasTypeInterest tells that case apart
    // from a recorded mask of 0.
    return bucket ? bucket->value : 0;
}

bool TransformChangeDispatch::HasTypeInterest(uint32_t typeIndex) const
{
    return m_TypeInterest.Find(typeIndex) != nullptr;
}

// Call this after the changed bits are set, since both steps read the combined mask. A hierarchy
// already in the list is not added again. One whose only change is for the has-changed system is
// not listed at all, although its bit still counts as pending.
void TransformChangeDispatch::QueueHierarchy(TransformHierarchy& h)
{
    m_PendingSystems |= h.combinedSystemChanged;
    if (h.changedListIndex == -1 && (h.combinedSystemChanged & ~m_HasChangedSystem) != 0)
    {
        h.changedListIndex = static_cast<int32_t>(m_ChangedHierarchies.size());
        m_ChangedHierarchies.push_back(&h);
    }
}

// Removes in constant time by moving the last hierarchy into the gap: taking B out of A, B, C, D
// leaves A, D, C. The stored position is believed only if the list really holds this hierarchy
// there.
void TransformChangeDispatch::RemoveHierarchy(TransformHierarchy& h)
{
    int32_t position = h.changedListIndex;
    if (position < 0 || static_cast<size_t>(position) >= m_ChangedHierarchies.size() || m_ChangedHierarchies[position] != &h)
    {
        h.changedListIndex = -1;
        return;
    }
    TransformHierarchy* last = m_ChangedHierarchies.back();
    m_ChangedHierarchies[position] = last;
    last->changedListIndex = position;
    m_ChangedHierarchies.pop_back();
    // Set last because the hierarchy may itself be the last entry, in which case the lines above
    // have just given it a valid position.
    h.changedListIndex = -1;
}

// Shared by all the range jobs, which only read its fields. The list it points to is written, but
// each job touches only its own stretch, so no lock is needed.
struct TransformChangeDispatch::GatherRecord
{
    uint64_t systems;
    TransformHierarchy** list;
    const GatherRange* ranges;
    uint32_t rangeCount;
    void* userData;
    GatherCallback callback;
    CompletionCallback completion;
    uint64_t hasChangedSystem;
};

struct TransformChangeDispatch::GatherRange
{
    const GatherRecord* record;
    uint32_t rangeIndex;
    uint32_t start;
    uint32_t count;
    // Written by the job: how many hierarchies it kept, packed at the front of its stretch.
    uint32_t survivors;
};

// Walks one stretch of the list, reports changed slots in batches and packs the hierarchies that
// still have changes to the front. Callbacks run on whichever thread runs the range, so user data
// shared between ranges needs its own synchronisation.
void TransformChangeDispatch::RunGatherRange(void* data)
{
    GatherRange& range = *static_cast<GatherRange*>(data);
    const GatherRecord& record = *range.record;
    const uint64_t m = record.systems;
    TransformAccess batch[kGatherBatchSize];
    uint64_t masks[kGatherBatchSize];
    uint32_t batchCount = 0;
    uint32_t survivors = 0;
    for (uint32_t k = 0; k < range.count; ++k)
    {
        TransformHierarchy* h = record.list[range.start + k];
        // The has-changed bit is left out so that it alone does not keep a hierarchy in the list.
        uint64_t live = h->combinedSystemChanged & ~record.hasChangedSystem;
        if (live & m)
        {
            for (int32_t i = 0; i != -1; i = h->nextIndices[i])
            {
                uint64_t bits = h->systemChanged[i] & m;
                if (bits == 0)
                    continue;
                // Only the gathered bits are cleared. With changed bits 0110 and m 0010, the
                // callback gets 0010 and 0100 stays for its own system.
                h->systemChanged[i] &= ~m;
                batch[batchCount] = TransformAccess{h, static_cast<uint32_t>(i)};
                masks[batchCount] = bits;
                // A full batch is delivered in the middle of the walk. Batches are not split by
                // hierarchy, so one batch can hold transforms of several.
                if (++batchCount == kGatherBatchSize)
                {
                    record.callback(record.userData, range.rangeIndex, batch, masks, batchCount);
                    batchCount = 0;
                }
            }
            live &= ~m;
            h->combinedSystemChanged = live;
        }
        if (live != 0)
        {
            // Packing in place is possible because survivors is never greater than k, so an entry
            // is overwritten only after it was read.
            record.list[range.start + survivors++] = h;
            // A temporary mark: the hierarchy is still listed, but its final position is known
            // only after the compaction in GatherChanges.
            h->changedListIndex = -2;
        }
        else
        {
            h->changedListIndex = -1;
        }
    }
    // Delivers the last, partly filled batch; a callback therefore never receives a count of 0.
    if (batchCount != 0)
        record.callback(record.userData, range.rangeIndex, batch, masks, batchCount);
    range.survivors = survivors;
}

// Delivers and clears all pending changes of the given systems. The callback may run in several
// jobs at once, while completion runs once on the calling thread after the list is in order again.
void TransformChangeDispatch::GatherChanges(uint64_t systems, GatherCallback callback, void* userData, CompletionCallback completion)
{
    const uint32_t total = static_cast<uint32_t>(m_ChangedHierarchies.size());
    if ((m_PendingSystems & systems) == 0 || total == 0)
    {
        // With nothing to gather the callback is not called, but completion still is.
        if (completion)
            completion(userData);
        return;
    }

    // At least one hierarchy per range, at most 2 * workers + 2 ranges and never more than 16.
    BlockRange blockRanges[kMaxBatchJobCount];
    const uint32_t rangeCount = static_cast<uint32_t>(std::max(SplitIntoBlockRanges(blockRanges, total, 1), 1));

    // One block for the job record and the ranges; another for the fences and the batch's jobs.
    size_t recordBytes = sizeof(GatherRecord) + rangeCount * sizeof(GatherRange);
    void* block = ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, recordBytes, alignof(GatherRange));
    if (block == nullptr)
        return;
    GatherRecord* record = static_cast<GatherRecord*>(block);
    // The ranges start right behind the record in the same block, so the single free at the end
    // releases both.
    GatherRange* ranges = reinterpret_cast<GatherRange*>(record + 1);
    *record = GatherRecord{systems, m_ChangedHierarchies.data(), ranges, rangeCount, userData, callback, completion, m_HasChangedSystem};

    const size_t scratchBytes = total * sizeof(TransformJobFence) + rangeCount * sizeof(TransformRangeJob);
    alignas(16) unsigned char stackScratch[2000];
    // Small gathers use the stack buffer and larger ones the heap; the pointer comparison further
    // down decides whether there is anything to free.
    void* scratch = scratchBytes < sizeof(stackScratch) ? stackScratch : ORVAN_MALLOC(kMemTempAlloc, scratchBytes);
    TransformJobFence* fences = static_cast<TransformJobFence*>(scratch);
    TransformRangeJob* jobs = reinterpret_cast<TransformRangeJob*>(fences + total);

    uint32_t start = 0;
    size_t fenceCount = 0;
    for (uint32_t r = 0; r < rangeCount; ++r)
    {
        // A single range takes the whole list, whatever the split reported.
        uint32_t count = rangeCount == 1 ? total : static_cast<uint32_t>(blockRanges[r].rangeSize);
        ranges[r] = GatherRange{record, r, start, count, 0};
        size_t firstFence = fenceCount;
        for (uint32_t k = start; k < start + count; ++k)
        {
            TransformHierarchy* h = m_ChangedHierarchies[k];
            // Skips null fences and repeats of the one just before: A, A, B, A becomes A, B, A.
            // The first fence of a range is always kept, even if it equals the last one of the
            // previous range, because each job needs its own dependencies.
            if (!h->fence.IsNull() && (fenceCount == firstFence || !(fences[fenceCount - 1] == h->fence)))
                fences[fenceCount++] = h->fence;
            // The fence has moved into the job's dependencies, so the hierarchy no longer needs to
            // hold it.
            h->fence = TransformJobFence();
        }
        jobs[r] = TransformRangeJob{&RunGatherRange, &ranges[r], fences + firstFence, fenceCount - firstFence};
        start += count;
    }
    m_PendingSystems &= ~systems;
    // The compaction below reads each range's survivor count, and the jobs use memory that is
    // freed further down, so all of them must have finished when this returns.
    RunTransformRangeJobs(jobs, rangeCount);

    // Close the gaps: fill each range's gap with survivors from the end of the last later range
    // that still has some. The list's order is not kept.
    TransformHierarchy** list = m_ChangedHierarchies.data();
    uint32_t size = 0;
    int32_t lastRange = static_cast<int32_t>(rangeCount) - 1;
    // Example with two ranges of 4: the first keeps A, B and the second E, F, G. Range 0 has two
    // gaps and takes G, then F, from the end of range 1. Range 1 is left with E at position 4,
    // finds no later donor and stops with size 5, giving A, B, G, F, E.
    for (uint32_t r = 0; r < rangeCount; ++r)
    {
        uint32_t position = ranges[r].start + ranges[r].survivors;
        uint32_t end = r + 1 < rangeCount ? ranges[r + 1].start : total;
        bool exhausted = false;
        while (position < end)
        {
            while (lastRange > static_cast<int32_t>(r) && ranges[lastRange].survivors == 0)
                --lastRange;
            if (lastRange <= static_cast<int32_t>(r))
            {
                exhausted = true;
                break;
            }
            GatherRange& donor = ranges[lastRange];
            list[position++] = list[donor.start + --donor.survivors];
        }
        size = position;
        if (exhausted)
            break;
    }
    m_ChangedHierarchies.resize_uninitialized(size);
    // Replaces the temporary -2 marks with real positions, which QueueHierarchy and
    // RemoveHierarchy rely on.
    for (uint32_t i = 0; i < size; ++i)
        list[i]->changedListIndex = static_cast<int32_t>(i);

    if (scratch != stackScratch)
        ORVAN_FREE(kMemTempAlloc, scratch);
    if (completion)
        completion(userData);
    ORVAN_FREE(kMemTempJobAlloc, block);
}

namespace
{
struct TransformCollector
{
    TransformAccess* transforms;
    uint64_t* masks;
    size_t capacity;
    std::atomic<size_t> count{0};

    static void Collect(void* userData, uint32_t, const TransformAccess* transforms, const uint64_t* changed, uint32_t count)
    {
        TransformCollector& self = *static_cast<TransformCollector*>(userData);
        // Reserves a stretch of the output before copying, so ranges running at the same time
        // never write to the same elements. Batches of 5 and then 3 get the offsets 0 and 5.
        size_t at = self.count.fetch_add(count);
        // The bound counts every transform of each changed hierarchy, so this never cuts.
        size_t fits = at >= self.capacity ? 0 : std::min<size_t>(count, self.capacity - at);
        std::memcpy(self.transforms + at, transforms, fits * sizeof(TransformAccess));
        if (self.masks)
            std::memcpy(self.masks + at, changed, fits * sizeof(uint64_t));
    }
};
}

// Gives an upper limit, not the exact number: a hierarchy of 100 transforms with 3 changed ones
// counts as 100. The output can then be sized once, before jobs write into it.
size_t TransformChangeDispatch::CountGatherBound(uint64_t systems)
{
    // Every transform of each hierarchy that may hold a gathered change.
    size_t bound = 0;
    if ((m_PendingSystems & systems) == 0)
        return 0;
    for (TransformHierarchy* h : m_ChangedHierarchies)
    {
        // The interest mask may name too many systems but rules hierarchies out cheaply, without
        // waiting for their jobs.
        if (!(h->combinedSystemInterest & systems))
            continue;
        // A running job may still be setting changed bits, so the combined mask is read only after
        // the fence.
        SyncTransformJobFence(h->fence);
        if (h->combinedSystemChanged & systems)
            bound += GetTransformCount(*h);
    }
    return bound;
}

// Fills two parallel arrays: masks[i] holds the gathered systems that had a change pending for
// transforms[i]. Both are sized to the bound, then cut to the number delivered. The order depends
// on how the jobs interleave.
size_t TransformChangeDispatch::GetChangedTransformsWithMasks(uint64_t systems, dynamic_array<TransformAccess>& transforms, dynamic_array<uint64_t>& masks)
{
    size_t bound = CountGatherBound(systems);
    transforms.resize_uninitialized(bound);
    masks.resize_uninitialized(bound);
    if (bound == 0)
        return 0;
    TransformCollector collector;
    collector.transforms = transforms.data();
    collector.masks = masks.data();
    collector.capacity = bound;
    GatherChanges(systems, &TransformCollector::Collect, &collector, nullptr);
    size_t count = std::min(collector.count.load(), bound);
    transforms.resize_uninitialized(count);
    masks.resize_uninitialized(count);
    return count;
}

size_t TransformChangeDispatch::GetChangedTransforms(int system, dynamic_array<TransformAccess>& transforms)
{
    if (system < 0 || system >= kMaxSystems)
    {
        // An invalid system empties the output, so no results of an earlier call remain in it.
        transforms.resize_uninitialized(0);
        return 0;
    }
    const uint64_t m = 1ull << system;
    size_t bound = CountGatherBound(m);
    transforms.resize_uninitialized(bound);
    if (bound == 0)
        return 0;
    TransformCollector collector;
    collector.transforms = transforms.data();
    collector.masks = nullptr;
    collector.capacity = bound;
    GatherChanges(m, &TransformCollector::Collect, &collector, nullptr);
    size_t count = std::min(collector.count.load(), bound);
    transforms.resize_uninitialized(count);
    return count;
}

// Tests and clears in one step: the changes found are consumed, so an immediate second call
// returns false unless something changed in between. Counting batches is enough because a batch is
// never empty.
bool TransformChangeDispatch::ConsumeAnyChanged(uint64_t systems)
{
    std::atomic<uint32_t> batches{0};
    GatherChanges(systems, [](void* userData, uint32_t, const TransformAccess*, const uint64_t*, uint32_t) {
        static_cast<std::atomic<uint32_t>*>(userData)->fetch_add(1);
    }, &batches, nullptr);
    return batches.load() != 0;
}
