#pragma once
// The process-wide list of particle systems that need frame updates, and the generator the
// automatic random seeds are drawn from.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Random.h"

class ParticleSystem;

class ParticleSystemManager
{
public:
    // The seed generator is seeded 0, then at once from the engine's entropy source, so automatic
    // seeds differ between runs unless the host fixes its entropy.
    ParticleSystemManager();

    // No effect when already listed.
    void AddToActiveList(ParticleSystem& system);
    // No effect when not listed; the last entry takes the freed place.
    void RemoveFromActiveList(ParticleSystem& system);
    // One step of the seed generator, its new w word.
    uint32_t NextAutoSeed();

    dynamic_array<ParticleSystem*> activeSystems;
    RandomGenerator seedGenerator;
    // Geometry jobs still reading particle buffers, and the CPU fence a threaded device asked for.
    dynamic_array<JobGroupHandle> pendingJobFences;
    uint32_t geometryCpuFence = 0;
    bool hasGeometryCpuFence = false;
};

// Null outside the particle module's lifetime.
ParticleSystemManager* GetParticleSystemManagerPtr();
void CreateParticleSystemManager();
void DestroyParticleSystemManager();
