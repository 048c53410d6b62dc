/*
 * Creates a particle system and its renderer in the sample file, attaches both to a game object
 * and gives the system constant start values.
 */
#include "Tools/SampleData/SampleParticleEmitters.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
ParticleSystem* AddStillWorldParticles(SampleFileBuilder& file, GameObject& gameObject, int64_t systemLocalID, int64_t rendererLocalID,
    int32_t seed, float size, float lifetime)
{
    ParticleSystem* system = file.Create<ParticleSystem>(systemLocalID);
    if (system == nullptr)
        return nullptr;
    // Comes before the settings below, so that they are the ones that last.
    system->Reset();
    gameObject.AppendComponentNoAwake(*system);
    // A renderer that cannot be made is skipped and the system is still returned, so a non-null
    // result does not prove there is one.
    if (auto* renderer = file.Create<ParticleSystemRenderer>(rendererLocalID))
    {
        renderer->Reset();
        FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(file));
        // Has to follow the shared fill, which sets the count to 1 and assigns slot 0. Slot 1 gets
        // no material here.
        renderer->SetMaterialCount(2);
        gameObject.AppendComponentNoAwake(*renderer);
    }
    // Switched off so that the given seed is used.
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = seed;
    // World space: the particles stay where physics put them.
    system->readOnlyState->moveWithTransform = 1;
    ParticleSystemModules& modules = *system->modules;
    modules.shape.enabled = false;
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, size);
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, lifetime);
    return system;
}
}
