/*
 * Adds the render probe to the level: an object with a mesh filter and renderer, a child with a
 * particle system and, last, the script that works with them. The mesh half is required, and its
 * failure is logged and ends the function; without the particle half the probe is still added.
 */
#include "Tools/SampleData/LevelRenderProbe.h"

#include "Game/Stages/RenderProbe.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshFilter.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
void AddLevelRenderProbe(SampleFileBuilder& file, LevelScripts& scripts)
{
    const int64_t id = kLevelRenderProbeLocalID;
    GameObject* probe = MakeLevelObject(file, id, "RenderProbe", kUntagged, nullptr);
    // Each creation depends on the one before, so a renderer that is not null proves the object
    // and the filter too.
    MeshFilter* filter = probe != nullptr ? file.Create<MeshFilter>(id + 2) : nullptr;
    MeshRenderer* renderer = filter != nullptr ? file.Create<MeshRenderer>(id + 3) : nullptr;
    if (renderer == nullptr)
    {
        ErrorString("The level's render probe could not be made.");
        return;
    }
    probe->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kLevelRenderProbeX, kLevelRenderProbeY, 0.0f));
    probe->AppendComponentNoAwake(*filter);
    renderer->Reset();
    probe->AppendComponentNoAwake(*renderer);

    GameObject* holder = MakeLevelObject(file, kLevelRenderProbeParticlesLocalID, "RenderProbeParticles", kUntagged, probe);
    ParticleSystem* particles = holder != nullptr ? file.Create<ParticleSystem>(kLevelRenderProbeParticlesLocalID + 2) : nullptr;
    if (particles != nullptr)
    {
        // Reset puts the defaults in, so it comes before the fields set below, which it would
        // otherwise overwrite.
        particles->Reset();
        particles->readOnlyState->playOnAwake = false;
        // A fixed seed makes the particles come out the same from run to run.
        particles->readOnlyState->autoRandomSeed = false;
        // With its own emission off, the system shows nothing but what the script emits.
        particles->modules->emission.enabled = false;
        particles->modules->shape.enabled = false;
        holder->AppendComponentNoAwake(*particles);
        if (auto* drawn = file.Create<ParticleSystemRenderer>(kLevelRenderProbeParticlesLocalID + 3))
        {
            drawn->Reset();
            // After Reset for the same reason as above: the fill replaces defaults.
            FillSampleSpriteRendererFields(*drawn, SampleSpriteMaterialInstanceID(file));
            drawn->SetMaterialCount(2);
            holder->AppendComponentNoAwake(*drawn);
        }
    }
    // After its child, so the script finds the particle system when it starts.
    scripts.Add(*probe, id + 4, Game::RenderProbe::StaticClass());
}
}
