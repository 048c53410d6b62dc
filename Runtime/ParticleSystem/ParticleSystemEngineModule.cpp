/*
 * Connects the particle code to the engine: registration hands over the start and cleanup hooks,
 * and the start builds the shared registries and managers before it installs the frame entries
 * that use them. Each frame then begins the updates in PreLateUpdate and ends them in
 * PostLateUpdate. Cleanup first takes the callbacks out and only then destroys what they work on.
 */
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/ParticleSystemBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemEvents.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/ParticleSystemTransformInterest.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

namespace
{
// A freshly integrated scene's systems start at once, and the ones that ended stop, before its
// first frame.
void UpdateAfterSceneLoad(int, AwakeFromLoadQueue&, int)
{
    // Begin and end run back to back, so the updates started here are finished before the call
    // returns.
    ParticleSystemBeginUpdateAll();
    ParticleSystemEndUpdateAll();
}
}

void RegisterParticleSystemModule()
{
    SetEngineModuleHooks(kEngineModule_ParticleSystem, EngineModuleHooks{&ParticleSystemModuleInitialize, &ParticleSystemModuleCleanup});
    RegisterParticleSystemBindings();
}

void ParticleSystemModuleInitialize()
{
    RegisterRenamedField("ParticleSystem", "speed", "simulationSpeed");
    CreateForceFieldRegistry();
    CreateParticleSystemManager();
    CreateParticlesModule();
    RegisterParticlePropertyBinding();
    RegisterParticleTransformInterests();
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_PreLateUpdate_ParticleSystemBeginUpdateAll] = &ParticleSystemBeginUpdateAll;
    loop.updates[kPlayerLoop_PostLateUpdate_ParticleSystemEndUpdateAll] = &ParticleSystemEndUpdateAll;
    // The Contains test keeps a repeated start from registering the callback twice, which would
    // update all systems twice per loaded scene.
    auto& sceneLoaded = GetGlobalCallbacks().sceneLoadedAfterAwake;
    if (!sceneLoaded.Contains(&UpdateAfterSceneLoad))
        sceneLoaded.Register(&UpdateAfterSceneLoad);
}

void ParticleSystemModuleCleanup()
{
    // The frame entries go first; left in place, the player loop would call into a manager that is
    // destroyed below.
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_PreLateUpdate_ParticleSystemBeginUpdateAll] = nullptr;
    loop.updates[kPlayerLoop_PostLateUpdate_ParticleSystemEndUpdateAll] = nullptr;
    GetGlobalCallbacks().sceneLoadedAfterAwake.Unregister(&UpdateAfterSceneLoad);
    UnregisterParticleTransformInterests();
    UnregisterParticleLightsCullingHook();
    DestroyParticlesModule();
    DestroyParticleSystemManager();
    UnregisterParticlePropertyBinding();
    DestroyForceFieldRegistry();
}
