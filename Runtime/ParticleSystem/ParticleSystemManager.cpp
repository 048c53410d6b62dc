#include "Runtime/ParticleSystem/ParticleSystemManager.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
ParticleSystemManager* gManager = nullptr;
}

ParticleSystemManager::ParticleSystemManager()
    : activeSystems(kMemManager)
    , pendingJobFences(kMemParticles)
{
    activeSystems.reserve(32);
    // From the process-wide generator's state, without advancing it: that generator starts from
    // the system's entropy, or from the platform's random bytes, so a player whose platform fixes
    // them replays the automatic seeds as well.
    const RandomGenerator& global = GetGlobalRandom();
    seedGenerator.Seed(global.x ^ global.y ^ global.z ^ global.w);
}

void ParticleSystemManager::AddToActiveList(ParticleSystem& system)
{
    if (system.activeIndex >= 0)
        return;
    system.activeIndex = static_cast<int32_t>(activeSystems.size());
    activeSystems.push_back(&system);
}

void ParticleSystemManager::RemoveFromActiveList(ParticleSystem& system)
{
    const int32_t index = system.activeIndex;
    if (index < 0)
        return;
    system.activeIndex = -1;
    ParticleSystem* last = activeSystems.back();
    activeSystems.pop_back();
    if (last != &system)
    {
        activeSystems[index] = last;
        last->activeIndex = index;
    }
}

uint32_t ParticleSystemManager::NextAutoSeed()
{
    seedGenerator.Next();
    return seedGenerator.w;
}

ParticleSystemManager* GetParticleSystemManagerPtr()
{
    return gManager;
}

void CreateParticleSystemManager()
{
    if (gManager == nullptr)
        gManager = ORVAN_NEW(ParticleSystemManager, kMemManager);
}

void DestroyParticleSystemManager()
{
    ORVAN_DELETE(gManager, kMemManager);
    gManager = nullptr;
}
