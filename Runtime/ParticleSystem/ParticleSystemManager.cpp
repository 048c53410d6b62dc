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
    seedGenerator.Seed(0);
    uint8_t entropy[16];
    GenerateRandomSeed128(entropy);
    uint32_t seed = 0;
    std::memcpy(&seed, entropy, sizeof(seed));
    seedGenerator.Seed(seed);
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
