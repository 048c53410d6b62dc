/*
 * Builds two looping particle streams that differ in how noise bends them. A shared helper makes
 * the object, system and renderer, turns the emitter along the row and switches the noise module
 * on, but leaves start speed and noise settings to the caller. If a stream cannot be made, the
 * other is still added.
 */
#include "Tools/SampleData/ParticleNoiseRow.h"

#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/ParticlesData.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// A prewarmed looping stream along the screen's x from (start x, y), with its noise module on.
ParticleSystem* AddNoiseStream(SampleFileBuilder& file, int64_t localID, const char* name, float y, int32_t seed, float rate, float lifetime,
    const ColorRGBAf& color)
{
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    ParticleSystem* system = gameObject != nullptr ? file.Create<ParticleSystem>(localID + 2) : nullptr;
    if (system == nullptr)
        return nullptr;
    Transform* transform = gameObject->GetTransformPtr<Transform>();
    transform->SetLocalPosition(Vector3f(kNoiseRowStartX, y, kNoiseRowDepth));
    // The emitter's z turned onto the screen's x.
    transform->SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 1.57079632679f, 0.0f), RotationOrder::ZXY));
    system->Reset();
    gameObject->AppendComponentNoAwake(*system);
    // The renderer is optional here: if it cannot be made, the system is still returned and set
    // up.
    if (auto* renderer = file.Create<ParticleSystemRenderer>(localID + kParticleRendererLocalIDOffset))
    {
        renderer->Reset();
        FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(file));
        renderer->SetMaterialCount(2);
        gameObject->AppendComponentNoAwake(*renderer);
    }
    // The fixed seed gives the same stream on every run only with automatic seeding off.
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = seed;
    // The stream starts as if it had already run through a cycle, so it is full from the first
    // frame. Prewarming works only for a looping system.
    system->readOnlyState->prewarm = true;
    ParticleSystemModules& modules = *system->modules;
    modules.shape.enabled = false;
    // Well above what is alive at once, 800 * 1.5 = 1,200 and 300 * 1 = 300, so the limit never
    // holds back emission. Raise it if rate times lifetime comes near it.
    modules.initial.maxNumParticles = 4000;
    modules.initial.startColor.maxColor = color;
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, kNoiseParticlesSize);
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, lifetime);
    MinMaxCurveReset(modules.emission.emissionData.rateOverTime, kMinMaxStateConstant, rate);
    modules.noise.enabled = true;
    return system;
}
}

void AddParticleNoiseRow(SampleFileBuilder& file)
{
    if (ParticleSystem* turbulent = AddNoiseStream(file, kTurbulentParticlesLocalID, "Turbulent", kTurbulentParticlesY, 31, kTurbulentParticlesRate,
            kTurbulentParticlesLifetime, kTurbulentParticlesColor))
    {
        ParticleSystemModules& modules = *turbulent->modules;
        // The reset writes the upper speed, so the lower one must follow it. Over 1.5 s a particle
        // covers 1.5 to 3 units before noise, reaching x -1.2 to 0.3.
        MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateTwoConstants, 2.0f);
        modules.initial.startSpeed.minScalar = 1.0f;
        NoiseModule& noise = modules.noise;
        noise.quality = 2;
        noise.octaves = 2;
        MinMaxCurveReset(noise.strength, kMinMaxStateConstant, 1.0f);
        noise.frequency = 0.5f;
    }
    if (ParticleSystem* ripple = AddNoiseStream(file, kRippleParticlesLocalID, "Ripple", kRippleParticlesY, 32, kRippleParticlesRate,
            kRippleParticlesLifetime, kRippleParticlesColor))
    {
        // One speed for all keeps the particles in step: at 1.5 for 1 s the stream runs from x
        // -2.7 to -1.2.
        MinMaxCurveReset(ripple->modules->initial.startSpeed, kMinMaxStateConstant, 1.5f);
        NoiseModule& noise = ripple->modules->noise;
        noise.quality = 0;
        MinMaxCurveReset(noise.strength, kMinMaxStateConstant, 1.0f);
        noise.frequency = 0.5f;
    }
}
}
