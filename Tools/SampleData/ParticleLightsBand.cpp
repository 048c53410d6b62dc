/*
 * Builds a band of particles that light a panel and particles that spawn others when they die. The
 * panel's shader and material go into the global assets file, and the scene part later looks the
 * material up there by path and local ID, so the assets have to be added first. Within the scene,
 * objects that others refer to are made before their users: the template light before the system
 * that copies it, and the burst system before the one whose deaths trigger it. Two helpers place
 * the objects and give the systems their common settings.
 */
#include "Tools/SampleData/ParticleLightsBand.h"

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/ParticleLitShader.h"
#include "Tools/SampleData/ParticlesData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// Turns the emitter's z (the direction of emission with the shape off) onto the screen's y.
const Quaternionf kEmitUp = EulerToQuaternion(Vector3f(-1.57079632679f, 0.0f, 0.0f), RotationOrder::ZXY);

// Returns null when the object could not be made, which callers have to check.
GameObject* AddBandObject(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y, float z = 0.0f)
{
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    if (gameObject != nullptr)
        gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, z));
    return gameObject;
}

// A looping world-space system at (x, y), emitting up the screen, drawn with the sample sprite
// material in the given colour.
ParticleSystem* AddBandSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y, int32_t seed, const float (&rgb)[3])
{
    GameObject* gameObject = AddBandObject(file, localID, name, x, y);
    ParticleSystem* system = gameObject != nullptr ? file.Create<ParticleSystem>(localID + 2) : nullptr;
    if (system == nullptr)
        return nullptr;
    // Reset comes ahead of the settings below, which would otherwise be lost to its defaults.
    system->Reset();
    gameObject->AppendComponentNoAwake(*system);
    if (auto* renderer = file.Create<ParticleSystemRenderer>(localID + kParticleRendererLocalIDOffset))
    {
        renderer->Reset();
        FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(file));
        renderer->SetMaterialCount(2);
        gameObject->AppendComponentNoAwake(*renderer);
    }
    // A turn of -90 degrees about x takes (0, 0, 1) to (0, 1, 0), so a positive start speed moves
    // particles up the screen.
    gameObject->GetTransformPtr<Transform>()->SetLocalRotation(kEmitUp);
    ParticleSystemReadOnlyState& settings = *system->readOnlyState;
    // A fixed seed makes the random spread the same on every run.
    settings.autoRandomSeed = false;
    settings.randomSeed = seed;
    settings.moveWithTransform = 1;
    ParticleSystemModules& modules = *system->modules;
    modules.shape.enabled = false;
    modules.initial.startColor.maxColor = ColorRGBAf(rgb[0], rgb[1], rgb[2], 1.0f);
    return system;
}

void AddLitPanel(SampleFileBuilder& file)
{
    GameObject* panel = AddBandObject(file, kLitPanelLocalID, "LitPanel", kLitPanelCentre[0], kLitPanelCentre[1], kLitPanelDepth);
    SpriteRenderer* renderer = file.Create<SpriteRenderer>(kLitPanelLocalID + 2);
    if (panel == nullptr || renderer == nullptr)
        return;
    // The sample sprite is one unit square.
    FillSampleSpriteRenderer(file, *panel, *renderer);
    // Runs after the general sprite setup to put the lit material in place of the sample one. The
    // material lives in another file, hence the lookup by path and local ID.
    FillSampleSpriteRendererFields(
        *renderer, file.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kLitPanelMaterialLocalID));
    // With a one-unit sprite the scale is the size: 2.6 by 2.3 about (-1.35, -3.75) covers x from
    // -2.65 to -0.05 and y from -4.9 to -2.6.
    panel->GetTransformPtr<Transform>()->SetLocalScale(Vector3f(kLitPanelSize[0], kLitPanelSize[1], 1.0f));
}

// Off, so it lights nothing itself: the particles' lights copy its settings.
int32_t AddLightTemplate(SampleFileBuilder& file)
{
    GameObject* gameObject = AddBandObject(file, kParticleLightTemplateLocalID, "ParticleLightTemplate", 0.0f, -3.75f, -1.0f);
    Light* light = file.Create<Light>(kParticleLightTemplateLocalID + 2);
    // Zero stands for no light, and AddGlow stores it in the lights module as it is.
    if (gameObject == nullptr || light == nullptr)
        return 0;
    light->SetType(kLightPoint);
    light->SetRange(5.0f);
    light->SetIntensity(2.0f);
    light->SetEnabledInternal(false);
    gameObject->AppendComponentNoAwake(*light);
    return light->GetInstanceID();
}

void AddGlow(SampleFileBuilder& file, int32_t templateLight)
{
    ParticleSystem* glow = AddBandSystem(file, kGlowParticlesLocalID, "Glow", kGlowOrigin[0], kGlowOrigin[1], 41, kGlowColor);
    if (glow == nullptr)
        return;
    ParticleSystemModules& modules = *glow->modules;
    // At 0.45 units a second for 4 s a particle climbs 1.8 units, from y = -4.6 to -2.8, which
    // ends just below the panel's top edge at -2.6.
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.45f);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, 0.25f);
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, 4.0f);
    // Three a second living 4 s gives about 12 particles at once.
    MinMaxCurveReset(modules.emission.emissionData.rateOverTime, kMinMaxStateConstant, 3.0f);
    // Sideways spread: a random start position would need the shape; a random speed along x does it.
    modules.velocity.enabled = true;
    // The reset sets the upper bound and the next line the lower one, giving a speed between -0.3
    // and 0.3. Over 4 s that is at most 1.2 units to either side, x from -2.55 to -0.15, still in
    // front of the panel.
    MinMaxCurveReset(modules.velocity.x, kMinMaxStateTwoConstants, 0.3f);
    modules.velocity.x.minScalar = -0.3f;
    // y and z add no speed, but are put in the same two-constant state as x so that the three axes
    // share one mode.
    MinMaxCurveReset(modules.velocity.y, kMinMaxStateTwoConstants, 0.0f);
    MinMaxCurveReset(modules.velocity.z, kMinMaxStateTwoConstants, 0.0f);
    // In world space x is the screen's x, whatever the emitter's own rotation.
    modules.velocity.inWorldSpace = true;
    LightsModule& lights = modules.lights;
    lights.enabled = true;
    lights.light = templateLight;
    // Half of about 12 particles would ask for 6 lights, so the limit of 4 on the next line does
    // take effect.
    lights.ratio = 0.5f;
    lights.maxLights = 4;
}

void AddShellWithBurst(SampleFileBuilder& file)
{
    const float green[3] = {0.1f, 1.0f, 0.2f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    // Made before the shell, which needs its instance ID. At x = 50 the emitter itself is far
    // outside the view, so what it emits at its own position is not seen.
    ParticleSystem* burst = AddBandSystem(file, kShellBurstParticlesLocalID, "ShellBurst", 50.0f, 0.0f, 43, green);
    if (burst != nullptr)
    {
        ParticleSystemModules& modules = *burst->modules;
        // With no start speed, the particles stay where the shell died.
        MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
        MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, 0.35f);
        MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, 0.6f);
        ParticleSystemEmissionData& data = modules.emission.emissionData;
        // No steady emission: the particles come from the single burst of 6, and burstCount has to
        // be 1 for bursts[0] to count.
        MinMaxCurveReset(data.rateOverTime, kMinMaxStateConstant, 0.0f);
        data.burstCount = 1;
        MinMaxCurveReset(data.bursts[0].countCurve, kMinMaxStateConstant, 6.0f);
    }
    ParticleSystem* shell = AddBandSystem(file, kShellParticlesLocalID, "Shell", kShellOrigin[0], kShellOrigin[1], 42, white);
    if (shell == nullptr)
        return;
    ParticleSystemModules& modules = *shell->modules;
    // Speed 2 for 0.8 s carries a shell 1.6 units, from y = -4.8 to about -3.2, so the burst
    // appears inside the band.
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, kShellSpeed);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, 0.15f);
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, kShellLifetime);
    MinMaxCurveReset(modules.emission.emissionData.rateOverTime, kMinMaxStateConstant, 2.0f);
    // Without the burst system the shells still fly, just with no sub-emitter.
    if (burst != nullptr)
    {
        modules.sub.enabled = true;
        modules.sub.subEmitters.push_back(SubEmitterData{burst->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    }
}
}

bool AddParticleLightsBandAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    Shader* shader = assets.Create<Shader>(kLitPanelShaderLocalID);
    Material* material = assets.Create<Material>(kLitPanelMaterialLocalID);
    if (shader == nullptr || material == nullptr)
        return false;
    // The shader's content is supplied as ready bytes under its local ID; the object made above
    // gives the material something to refer to.
    assets.SetWrittenData(kLitPanelShaderLocalID, ParticleLitShaderBytes());
    material->SetName("ParticleLitPanel");
    material->SetShaderInstanceID(assets.InstanceIDOf(kLitPanelShaderLocalID));
    FastPropertyName color;
    InitFastPropertyName(color, "_Color");
    // The name has to match the property and the uniform in the lit shader; this value replaces
    // the property's default of white.
    material->GetSavedProperties().m_Colors[color] = ColorRGBAf(kLitPanelColor[0], kLitPanelColor[1], kLitPanelColor[2], 1.0f);
    // Loaded, and the shader parsed, at start.
    for (int64_t localID : {kLitPanelShaderLocalID, kLitPanelMaterialLocalID})
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    return true;
}

void AddParticleLightsBand(SampleFileBuilder& file)
{
    AddLitPanel(file);
    // The template light is made while the argument is evaluated, so its ID exists before the glow
    // system is built.
    AddGlow(file, AddLightTemplate(file));
    AddShellWithBurst(file);
}
}
