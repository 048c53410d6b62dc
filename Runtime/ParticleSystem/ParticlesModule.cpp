/*
 * Owns the single particle module from creation to destruction, and passes its request to complete
 * all jobs on to the particle system manager, doing nothing while there is no manager.
 */
#include "Runtime/ParticleSystem/ParticlesModule.h"

#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

namespace
{
ParticlesModule* gParticlesModule = nullptr;
}

void ParticlesModule::CompleteAllJobs()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr)
        return;
    SyncListedParticleJobs(*manager);
}

void CreateParticlesModule()
{
    if (gParticlesModule != nullptr)
        return;
    gParticlesModule = ORVAN_NEW(ParticlesModule, kMemParticles);
    SetParticleSystemInterface(gParticlesModule);
}

void DestroyParticlesModule()
{
    if (gParticlesModule == nullptr)
        return;
    // Unpublishes before the delete so that nobody can fetch a freed module; an interface that
    // other code has put there since is left alone.
    if (GetParticleSystemInterface() == gParticlesModule)
        SetParticleSystemInterface(nullptr);
    ORVAN_DELETE(gParticlesModule, kMemParticles);
    gParticlesModule = nullptr;
}
