#pragma once
// The sub-emitter module: other particle systems that emit when a particle of this one is born
// (continuously while it lives), collides, dies, is reported by a trigger, or on demand. Each entry
// says what the children inherit and how likely an event emits.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/SubEmitterData.h"

class ParticleBuffer;
class ParticleSystem;
class ParticleUpdateContext;

// The birth start-delay draw of a parent particle.
inline constexpr uint32_t kBirthSubEmitterDelayOffset = 0x34BFA39Au;

class SubModule : public ParticleSystemModule
{
public:
    explicit SubModule(MemLabelId label);
    // Off, the list emptied.
    void Reset() override;

    static const char* GetTypeString() { return "SubModule"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    // The stored list.
    dynamic_array<SubEmitterData> subEmitters;
    // The list by event type, each sorted by emitter with repeats of a type and emitter dropped;
    // rebuilt from the stored list whenever it is read (SubModuleRefreshLists), not stored.
    dynamic_array<SubEmitterData> emitterLists[kSubEmitterTypeCount];
};

// Rebuilds emitterLists from subEmitters.
void SubModuleRefreshLists(SubModule& module);

// The usable sub-emitters (live systems on active game objects), sorted by type then emitter
// instance ID, repeats of a type and emitter dropped: systems and, when given, properties and
// probabilities are written in that order, counts per type; returns how many were written.
// Nothing for a disabled module. The outputs hold at least SubModuleCountSubEmitters entries.
size_t SubModuleGetSubEmitters(const SubModule& module, ParticleSystem** systems, int32_t* properties, float* probabilities,
    int32_t (&counts)[kSubEmitterTypeCount]);
// The number of stored entries, except that a single entry without a live emitter counts 0.
size_t SubModuleCountSubEmitters(const SubModule& module);

// The birth sub-emitters of parents [first, end) for one step: each parent emits while the
// sub-emitter has started (after its start delay) and has not outlived its duration.
void SubModuleEmitBirthSubEmitters(const SubModule& module, ParticleSystem& system, ParticleBuffer& buffer, size_t first, size_t end,
    float deltaTime);
