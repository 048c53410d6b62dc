#pragma once
// The external forces module: wind zones and force fields outside the particle system act on its
// particles. Before an update it gathers them on the main thread into the update's context (force
// fields by layer mask, with the wind zones, or from its own list without them); in the update job
// it runs, per block, the wind and force-field kernels of every gathered entry whose reach touches
// the system's bounds; when the context goes, the references it took are given back.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Serialize/BitField.h"

class ParticleBuffer;
class ParticleSystemForceField;
class ParticleUpdateContext;

class ExternalForcesModule : public ParticleSystemModule
{
public:
    explicit ExternalForcesModule(MemLabelId label);
    // Off, multiplier 1, layer-mask mode over every layer, the list emptied (its storage kept).
    void Reset() override;

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    // "enabled", "multiplier", "influenceFilter", "influenceMask", "influenceList"; the filter is
    // brought into [0, 1] after every kind.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    // Main thread, before the update job: the gathering time and the entries acting on the system.
    void GatherForces(ParticleUpdateContext& context) const;
    // The update job, for the block [first, end) (first a multiple of four).
    void Update(const ParticleUpdateContext& context, ParticleBuffer& buffer, size_t first, size_t end, const float dt[4]) const;
    // Each force field's reference given back, the gathered array freed.
    static void ReleaseForces(ParticleUpdateContext& context);

    float multiplier = 1.0f;
    int32_t influenceFilter = 0; // 0 layer mask (and wind), 1 the list
    BitField influenceMask;
    dynamic_array<int32_t> influenceList; // instance IDs of force fields
};

// Wind strength at a time: main × (1 + magnitude × 0.333 × (cos φ + cos 0.375φ + cos 0.05φ)),
// φ = time × π × frequency.
float ComputeGatheredWindStrength(float mainStrength, float pulseMagnitude, float pulseFrequency, float time);
// How far a force field of that shape and matrix can reach: the end range (the box's corner, the
// cylinder's rim at its ends) times the matrix's largest axis scale.
float ComputeForceFieldReach(int32_t shape, float endRange, float length, const float matrix[16]);
