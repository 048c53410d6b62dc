/*
 * Keeps a system's sub-emitter entries in order and drives the emission of birth sub-emitters.
 * Entries are sorted by type and then by emitter, which puts duplicates side by side, so comparing
 * neighbours is enough to drop them. For births, the function takes the group from the running
 * update context, walks the parents in blocks of four, and triggers the child for each parent
 * whose emission window is open. What is left of a fractional particle can be kept in the buffer
 * from one frame to the next.
 */
#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"

namespace sub_module_detail
{
// With 8-byte pointers this is room for 249 entries; the 250th moves the list to the allocator.
constexpr size_t kStackEntryBytes = 1992;

bool SortsBefore(const SubEmitterData& a, const SubEmitterData& b)
{
    return a.type != b.type ? a.type < b.type : a.emitter < b.emitter;
}

// Properties and probability are not compared, so two entries that differ only in those count as
// one.
bool SameEntry(const SubEmitterData& a, const SubEmitterData& b)
{
    return a.type == b.type && a.emitter == b.emitter;
}

// A live particle system on an active game object; lookup only, so it may run on any thread.
ParticleSystem* UsableSubEmitter(int32_t instanceID)
{
    Object* object = instanceID != 0 ? FindLiveObject(instanceID) : nullptr;
    // The type test must come before the cast, since static_cast checks nothing at run time.
    if (object == nullptr || !object->Is<ParticleSystem>())
        return nullptr;
    auto* system = static_cast<ParticleSystem*>(object);
    const GameObject* gameObject = system->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() ? system : nullptr;
}

// Entry pointers on the stack up to 1992 bytes, else from the temporary allocator.
class EntryScratch
{
public:
    // If the allocation fails, Data returns null, which the caller has to test.
    explicit EntryScratch(size_t n)
    {
        if (n * sizeof(const SubEmitterData*) <= kStackEntryBytes)
            m_Data = m_Stack;
        else
            m_Data = m_Heap = static_cast<const SubEmitterData**>(ORVAN_MALLOC(kMemTempAlloc, n * sizeof(const SubEmitterData*)));
    }
    ~EntryScratch()
    {
        if (m_Heap != nullptr)
            ORVAN_FREE(kMemTempAlloc, m_Heap);
    }
    // A copy would free the same heap block twice, or point into another object's stack array.
    EntryScratch(const EntryScratch&) = delete;
    EntryScratch& operator=(const EntryScratch&) = delete;
    const SubEmitterData** Data() { return m_Data; }

private:
    const SubEmitterData* m_Stack[kStackEntryBytes / sizeof(const SubEmitterData*)];
    const SubEmitterData** m_Heap = nullptr;
    const SubEmitterData** m_Data = nullptr;
};

// Whether any parent of [first, end) is inside its window of emission, for a delay shared by all:
// one tight pass, so ranges of parents that have not started cost about a scan.
bool AnyParentStarted(const ParticleBuffer& buffer, size_t first, size_t end, float delay)
{
    const float* age = buffer.lifePercent.data();
    const float* inverseLifetime = buffer.startLifetimeReciprocal.data();
    size_t started = 0;
    for (size_t p = first; p < end; ++p)
    {
        // Age is in percent, and progress is the share of the parent's life since the delay ran
        // out. Lifetime 5, age 40 and delay 1 give 0.4 - 0.2 = 0.2, inside the window; a delay of
        // 3 gives -0.2, not started yet.
        const float progress = age[p] * 0.01f - delay * inverseLifetime[p];
        started += static_cast<size_t>((progress >= 0.0f) & (progress < 1.0f));
    }
    return started != 0;
}

// The parent's own fixed draw in [0, 1] for the offset.
float ParentSeedRandom(uint32_t seed, uint32_t offset)
{
    // Seeded afresh on each call, so a parent gets the same delay every frame; a draw that changed
    // would move its window while it emits. The low 23 bits divided by their maximum include both
    // 0 and 1.
    RandomGenerator random;
    random.Seed(seed + offset);
    return static_cast<float>(random.Next() & 0x7FFFFFu) * (1.0f / 8388607.0f);
}
}

SubModule::SubModule(MemLabelId label)
    : subEmitters(label)
    , emitterLists{dynamic_array<SubEmitterData>(label), dynamic_array<SubEmitterData>(label), dynamic_array<SubEmitterData>(label),
          dynamic_array<SubEmitterData>(label), dynamic_array<SubEmitterData>(label)}
{
    Reset();
}

void SubModule::Reset()
{
    enabled = false;
    subEmitters.clear();
    for (dynamic_array<SubEmitterData>& list : emitterLists)
        list.clear();
}

// The lists are derived from subEmitters and do not follow it by themselves, so a change to the
// entries shows up in them only after this call.
void SubModuleRefreshLists(SubModule& module)
{
    using namespace sub_module_detail;
    for (dynamic_array<SubEmitterData>& list : module.emitterLists)
        list.clear();
    // Sorting a copy leaves the configured order of the entries alone.
    dynamic_array<SubEmitterData> sorted(kMemTempAlloc);
    sorted.assign(module.subEmitters.begin(), module.subEmitters.end());
    // Stability decides which duplicate survives: the one configured first, with its properties
    // and probability.
    std::stable_sort(sorted.begin(), sorted.end(), SortsBefore);
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        const SubEmitterData& entry = sorted[i];
        if (entry.emitter == 0 || (i > 0 && SameEntry(entry, sorted[i - 1])))
            continue;
        // A type outside the range goes to the first or last list instead of indexing past the
        // array.
        module.emitterLists[std::clamp(entry.type, 0, kSubEmitterTypeCount - 1)].push_back(entry);
    }
}

// The output is grouped by type, and counts gives the length of each group: with counts 2 and 1,
// systems 0 and 1 belong to the first type and system 2 to the second. The arrays need room for as
// many items as there are entries; properties and probabilities may be null.
size_t SubModuleGetSubEmitters(const SubModule& module, ParticleSystem** systems, int32_t* properties, float* probabilities,
    int32_t (&counts)[kSubEmitterTypeCount])
{
    using namespace sub_module_detail;
    // Cleared before the early returns, so the caller can read the counts even when nothing is
    // written.
    for (int32_t& count : counts)
        count = 0;
    if (!module.enabled || module.subEmitters.empty())
        return 0;
    EntryScratch scratch(module.subEmitters.size());
    const SubEmitterData** entries = scratch.Data();
    if (entries == nullptr)
        return 0;
    size_t collected = 0;
    // Collects pointers into the module's own array, so the entries must not change until the
    // function returns.
    for (const SubEmitterData& entry : module.subEmitters)
        if (UsableSubEmitter(entry.emitter) != nullptr)
            entries[collected++] = &entry;
    std::sort(entries, entries + collected, [](const SubEmitterData* a, const SubEmitterData* b) { return SortsBefore(*a, *b); });
    size_t written = 0;
    for (size_t i = 0; i < collected; ++i)
    {
        const SubEmitterData& entry = *entries[i];
        if (i > 0 && SameEntry(entry, *entries[i - 1]))
            continue;
        systems[written] = UsableSubEmitter(entry.emitter);
        if (properties != nullptr)
            properties[written] = static_cast<int32_t>(entry.properties);
        if (probabilities != nullptr)
            probabilities[written] = entry.emitProbability;
        ++counts[std::clamp(entry.type, 0, kSubEmitterTypeCount - 1)];
        ++written;
    }
    return written;
}

// An upper bound, not an exact count: only a lone entry is checked for use, while longer lists
// also count empty, inactive and duplicate entries. It suffices for sizing the arrays of
// SubModuleGetSubEmitters.
size_t SubModuleCountSubEmitters(const SubModule& module)
{
    const size_t n = module.subEmitters.size();
    if (n == 1 && sub_module_detail::UsableSubEmitter(module.subEmitters[0].emitter) == nullptr)
        return 0;
    return n;
}

void SubModuleEmitBirthSubEmitters(const SubModule& module, ParticleSystem& system, ParticleBuffer& buffer, size_t first, size_t end,
    float deltaTime)
{
    using namespace sub_module_detail;
    // The birth group the running call gathered; the entries' systems were resolved on the main
    // thread, so only their activity is read here.
    const ParticleUpdateContext* context = GetActiveUpdateContext(system);
    const SubEmitterGroup births = GetSubEmitterGroup(context, kSubEmitterBirth);
    end = std::min(end, buffer.GetParticleCount());
    if (!module.enabled || first >= end || births.count == 0)
        return;
    // Read once and combined below with each parent particle's seed.
    const uint32_t parentWord = system.state->emissionState.random.x;
    for (size_t i = 0; i < births.count; ++i)
    {
        const ParticleSystem* child = births.entries[i].system;
        const GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        // A system never serves as its own birth child here. Skipped entries still use up their
        // index, so i keeps matching the rows of birthEmitCarry.
        if (child == &system || childObject == nullptr || !childObject->IsActiveInHierarchy())
            continue;
        const ParticleSystemReadOnlyState& settings = *child->readOnlyState;
        // A child that does not loop stops once its own duration has passed; a looping one is
        // bounded only by the parent's life.
        const float maxTime = settings.looping ? FLT_MAX : settings.lengthInSec;
        const ParticleSystemEmissionData& emission = child->modules->emission.emissionData;
        const bool constantDelay = settings.startDelay.minMaxState == kMinMaxStateConstant;
        // Only the leading entries have a row of stored remainders, up to the smaller of the two
        // limits; the rest estimate theirs below.
        const bool carried = static_cast<int32_t>(i) < std::min<int32_t>(buffer.birthEmitCarryCount, ParticleBuffer::kMaxBirthEmitCarry);
        // With a shared delay one scan can rule out the whole range for this child before any
        // per-block work.
        if (constantDelay && !AnyParentStarted(buffer, first, end, settings.startDelay.scalar))
            continue;
        for (size_t block = first; block < end; block += 4)
        {
            float progress[4], time[4], delay[4];
            bool active[4];
            // A constant delay needs no per-parent draw.
            if (constantDelay)
                std::fill(delay, delay + 4, settings.startDelay.scalar);
            else
                for (int lane = 0; lane < 4; ++lane)
                {
                    const size_t p = block + static_cast<size_t>(lane);
                    delay[lane] = p < end ? MinMaxCurveEvaluate(settings.startDelay, 0.0f,
                                                ParentSeedRandom(buffer.randomSeed[p], kBirthSubEmitterDelayOffset))
                                          : 0.0f;
                }
            // The four lanes without branches; lanes past the end read the last parent and are
            // masked off.
            bool any = false;
            for (int lane = 0; lane < 4; ++lane)
            {
                const size_t p = block + static_cast<size_t>(lane);
                // With end 6, the block at 4 has lanes for parents 6 and 7; both read parent 5, so
                // no lane reads past the range.
                const size_t q = p < end ? p : end - 1;
                const float w = buffer.startLifetimeReciprocal[q];
                progress[lane] = buffer.lifePercent[q] * 0.01f - delay[lane] * w;
                active[lane] = (p < end) & (progress[lane] >= 0.0f) & (progress[lane] < 1.0f);
                any |= active[lane];
            }
            // Whole blocks of parents that have not started or have finished cost nothing more.
            if (!any)
                continue;
            any = false;
            for (int lane = 0; lane < 4; ++lane)
            {
                const size_t q = std::min(block + static_cast<size_t>(lane), end - 1);
                // Dividing by the reciprocal lifetime turns progress back into seconds: 0.2 at
                // lifetime 5 is 1 second since the delay ran out.
                time[lane] = progress[lane] / buffer.startLifetimeReciprocal[q];
                active[lane] = active[lane] & (time[lane] < maxTime);
                any |= active[lane];
            }
            if (!any)
                continue;
            for (int lane = 0; lane < 4; ++lane)
            {
                if (!active[lane])
                    continue;
                const size_t p = block + static_cast<size_t>(lane);
                const float w = buffer.startLifetimeReciprocal[p];
                // Steps the age back by one frame to find where the window starts. With lifetime
                // 5, age 40, delay 1 and a frame of 0.1, the age was 38, so progress goes from
                // 0.18 to 0.2 and time from 0.9 to 1. In the frame in which the delay runs out the
                // earlier values can be negative.
                const float previousProgress = (buffer.lifePercent[p] - deltaTime * 100.0f * w) * 0.01f - delay[lane] * w;
                const float previousTime = previousProgress / w;
                float remainder;
                if (carried)
                    remainder = buffer.birthEmitCarry[i][p];
                else
                {
                    const Vector3f v(buffer.velocity.x[p] + buffer.moduleVelocity.x[p], buffer.velocity.y[p] + buffer.moduleVelocity.y[p],
                        buffer.velocity.z[p] + buffer.moduleVelocity.z[p]);
                    // Without a stored remainder, takes the fraction of what the child would have
                    // emitted so far at the present speed: 1 second at 2.5 per second, with no
                    // distance rate, leaves 0.5.
                    const float amount = time[lane] * (emission.rateOverTime.scalar + Magnitude(v) * emission.rateOverDistance.scalar);
                    remainder = amount - std::floor(amount);
                }
                EmissionState state = SeedSubEmitterRandom(parentWord, buffer.randomSeed[p]);
                // Set after seeding, because the assignment above replaces the whole state.
                state.remainder = remainder;
                TriggerSubEmitter(*context, state, kSubEmitterBirth, i, p, previousTime, time[lane], previousProgress, progress[lane], 0.0f);
                // Saves the remainder for the next frame. The particle count is read again after
                // the trigger, so the write stays within the current particles.
                if (carried && p < buffer.GetParticleCount())
                    buffer.birthEmitCarry[i][p] = state.remainder;
            }
        }
    }
}
