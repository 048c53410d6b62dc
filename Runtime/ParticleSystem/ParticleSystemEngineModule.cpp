#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"

#include "Runtime/ParticleSystem/ParticleSystemBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Player/EngineModuleRegistry.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

void RegisterParticleSystemModule()
{
    SetEngineModuleHooks(kEngineModule_ParticleSystem, EngineModuleHooks{&ParticleSystemModuleInitialize, &ParticleSystemModuleCleanup});
    RegisterParticleSystemBindings();
}

void ParticleSystemModuleInitialize()
{
    RegisterRenamedField("ParticleSystem", "speed", "simulationSpeed");
    CreateParticleSystemManager();
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_PreLateUpdate_ParticleSystemBeginUpdateAll] = &ParticleSystemBeginUpdateAll;
    loop.updates[kPlayerLoop_PostLateUpdate_ParticleSystemEndUpdateAll] = &ParticleSystemEndUpdateAll;
}

void ParticleSystemModuleCleanup()
{
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_PreLateUpdate_ParticleSystemBeginUpdateAll] = nullptr;
    loop.updates[kPlayerLoop_PostLateUpdate_ParticleSystemEndUpdateAll] = nullptr;
    DestroyParticleSystemManager();
}
