#include "Runtime/ParticleSystem/ParticleUpdateContext.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/Shape/ShapeSystemEmission.h"

namespace update_context_detail
{
constexpr size_t kStackScratchBytes = 2000;

// n elements on the stack when they take fewer than 2000 bytes, else from the temporary
// allocator; freed when the scope is left, however it is left.
template<class T>
class GatherScratch
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit GatherScratch(size_t n)
    {
        if (n * sizeof(T) < kStackScratchBytes)
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
        {
            m_Heap = static_cast<T*>(ORVAN_MALLOC(kMemTempAlloc, n * sizeof(T)));
            m_Data = m_Heap;
        }
    }
    ~GatherScratch()
    {
        if (m_Heap != nullptr)
            ORVAN_FREE(kMemTempAlloc, m_Heap);
    }
    GatherScratch(const GatherScratch&) = delete;
    GatherScratch& operator=(const GatherScratch&) = delete;

    T* Data() { return m_Data; }

private:
    alignas(16) unsigned char m_Stack[kStackScratchBytes];
    T* m_Heap = nullptr;
    T* m_Data = nullptr;
};

// The usable sub-emitters in group order, the parent itself left out; counts per group.
size_t FillSubEmitterScratch(const SubModule& sub, const ParticleSystem& parent, ParticleSystem** systems, int32_t* properties,
    float* probabilities, uint64_t (&counts)[kSubEmitterTypeCount])
{
    int32_t listed[kSubEmitterTypeCount] = {};
    const size_t n = SubModuleGetSubEmitters(sub, systems, properties, probabilities, listed);
    size_t kept = 0;
    size_t j = 0;
    for (int group = 0; group < kSubEmitterTypeCount; ++group)
    {
        counts[group] = 0;
        for (int32_t k = 0; k < listed[group] && j < n; ++k, ++j)
        {
            if (systems[j] == &parent)
                continue;
            systems[kept] = systems[j];
            properties[kept] = properties[j];
            probabilities[kept] = probabilities[j];
            ++kept;
            ++counts[group];
        }
    }
    return kept;
}

// What a system needs before a parent emits into it: its channels, its flag, and the mesh or
// sprite data and texture copy its shape emits from (its own update has released them by now).
void PrepareSubEmitterSystem(ParticleSystem& child, const ParticleUpdateContext& context)
{
    EnsureParticleChannels(child);
    ParticleSystemState& state = *child.state;
    state.isSubEmitterOfActive = true;
    // As the frame's marking does: a sub-emitter emits only what its feeders give it, and
    // particles that arrive that way cannot be rebuilt from their ages.
    state.emissionStopped = true;
    state.proceduralInvalid = true;
    ShapePrepareForUpdate(child, &context);
}
}

ParticleUpdateContext::ParticleUpdateContext(ParticleSystem* system_, const ParticleSystemReadOnlyState* readOnlyState_,
    ParticleSystemRuntimeState* runtimeState_, float deltaTime_)
    : system(system_)
    , readOnlyState(readOnlyState_)
    , runtimeState(runtimeState_)
    , deltaTime(deltaTime_)
    , gatheredForces(kMemTempJobAlloc)
{
}

ParticleUpdateContext::~ParticleUpdateContext()
{
    // The sub-emitters' shape data was taken for this call alone; taking it again is a no-op, so
    // a system listed twice is released once.
    for (uint64_t j = 0; j < subEmitterCount; ++j)
        if (subEmitters[j].system != nullptr)
            ShapeReleaseAfterUpdate(*subEmitters[j].system);
    if (subEmitters != nullptr)
        ORVAN_FREE(kMemTempJobAlloc, subEmitters);
    subEmitters = nullptr;
    if (collisionPlanes != nullptr)
        ORVAN_FREE(kMemTempJobAlloc, collisionPlanes);
    collisionPlanes = nullptr;
    ReleaseExternalForces(*this);
}

void GatherSubEmitters(ParticleUpdateContext& context, ParticleSystem& system)
{
    using namespace update_context_detail;
    if (context.subEmitters != nullptr)
        ORVAN_FREE(kMemTempJobAlloc, context.subEmitters);
    context.subEmitters = nullptr;
    context.subEmitterCount = 0;
    for (int group = 0; group < kSubEmitterTypeCount; ++group)
    {
        context.groupStarts[group] = nullptr;
        context.groupCounts[group] = 0;
    }
    const SubModule& sub = system.modules->sub;
    const size_t configured = SubModuleCountSubEmitters(sub);
    if (configured == 0)
        return;
    GatherScratch<ParticleSystem*> systems(configured);
    GatherScratch<int32_t> properties(configured);
    GatherScratch<float> probabilities(configured);
    const size_t n = FillSubEmitterScratch(sub, system, systems.Data(), properties.Data(), probabilities.Data(), context.groupCounts);
    if (n == 0)
        return;
    context.subEmitters = static_cast<SubEmitterEntry*>(ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, n * sizeof(SubEmitterEntry), 16));
    if (context.subEmitters == nullptr)
    {
        for (uint64_t& count : context.groupCounts)
            count = 0;
        return;
    }
    context.subEmitterCount = n;
    SubEmitterEntry* start = context.subEmitters;
    for (int group = 0; group < kSubEmitterTypeCount; ++group)
    {
        context.groupStarts[group] = start;
        start += context.groupCounts[group];
    }
    for (size_t j = 0; j < n; ++j)
    {
        new (&context.subEmitters[j]) SubEmitterEntry{properties.Data()[j], probabilities.Data()[j], systems.Data()[j], nullptr};
        PrepareSubEmitterSystem(*systems.Data()[j], context);
    }
    const uint64_t births = context.groupCounts[kSubEmitterBirth];
    ParticleBuffer& buffer = *system.particles;
    const int carries = static_cast<int>(std::min<uint64_t>(births, ParticleBuffer::kMaxBirthEmitCarry));
    if (buffer.birthEmitCarryCount < carries)
        buffer.SetBirthEmitCarryCount(carries);
}

void PrepareExternalForces(ParticleUpdateContext& context, const ParticleSystem& system)
{
    ReleaseExternalForces(context);
    const ExternalForcesModule& module = system.modules->externalForces;
    if (module.enabled)
        module.GatherForces(context);
}

void ReleaseExternalForces(ParticleUpdateContext& context)
{
    ExternalForcesModule::ReleaseForces(context);
}
