/*
 * Builds the boot data of the particles stage: a camera and rows of small particle systems, each
 * showing one module, emission setting or renderer setting. The helpers are layered:
 * AddParticleSystem makes the bare object, AddBurstSystem and AddModuleSystem narrow it, and the
 * row functions override position, curves and colours, so the last write wins. A helper that fails
 * returns null and its caller skips that system, leaving the rest of the scene to be built.
 * MakeParticlesData passes the scene filler as a callback to MakeBootData and owns the scripting
 * state it needs. Order matters in one place above all: the renderer row makes the sheet material
 * that the mesh row then uses.
 */
#include "Tools/SampleData/ParticlesData.h"

#include <cstring>
#include <optional>

#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Mechanics/ParticleApiLogger.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/ParticleCollisionRow.h"
#include "Tools/SampleData/ParticleMeshRow.h"
#include "Tools/SampleData/ParticleNoiseRow.h"
#include "Tools/SampleData/ParticleScriptRow.h"
#include "Tools/SampleData/ParticleShapeRow.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// Lays out one system over a range of local IDs: the object at localID, the system at +2 and the
// renderer at its own offset; callers here also use +3 for scripts and +5 for 2D bodies, so base
// IDs need gaps. Null means that the object or the system could not be made. A missing renderer
// still returns the system, which is why callers test for one before changing its settings.
ParticleSystem* AddParticleSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x)
{
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    ParticleSystem* system = gameObject != nullptr ? file.Create<ParticleSystem>(localID + 2) : nullptr;
    if (system == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
    // Reset precedes every setting a caller makes, so whatever the callers leave alone, such as
    // the emission rate or looping, is what Reset put there.
    system->Reset();
    // These rows show other modules: new particles start at the emitter along its z axis.
    system->modules->shape.enabled = false;
    gameObject->AppendComponentNoAwake(*system);
    // The renderer draws with the sample sprite material; slot 1 (trails) stays empty.
    if (auto* renderer = file.Create<ParticleSystemRenderer>(localID + kParticleRendererLocalIDOffset))
    {
        renderer->Reset();
        FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(file));
        renderer->SetMaterialCount(2);
        gameObject->AppendComponentNoAwake(*renderer);
    }
    return system;
}

// A system that emits only in bursts: rate 0, speed 0, shape off, a fixed seed, one burst at 0 s.
ParticleSystem* AddBurstSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x, int count, float lifetime)
{
    ParticleSystem* system = AddParticleSystem(file, localID, name, x);
    if (system == nullptr)
        return nullptr;
    // A default height only: PlaceOnBurstRow and AddModuleSystem both move the object again
    // afterwards.
    system->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, 3.0f, 0.0f));
    // The stored seed counts only with the automatic one off. Every system built on this helper
    // shares it, so differences between them come from their settings.
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = kBurstParticlesSeed;
    ParticleSystemModules& modules = *system->modules;
    modules.shape.enabled = false;
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, lifetime);
    ParticleSystemEmissionData& emission = modules.emission.emissionData;
    // The rate is cleared so that nothing but the burst emits.
    MinMaxCurveReset(emission.rateOverTime, kMinMaxStateConstant, 0.0f);
    emission.burstCount = 1;
    // The count is a curve, hence the conversion to float; a constant state gives the same number
    // at each firing.
    MinMaxCurveReset(emission.bursts[0].countCurve, kMinMaxStateConstant, static_cast<float>(count));
    return system;
}

// A system of the burst row: small, at its place on the row.
ParticleSystem* PlaceOnBurstRow(ParticleSystem* system, int slot)
{
    // Null passes straight through, so the call can wrap AddBurstSystem and its caller needs a
    // single test. The slot must be a valid index of kBurstRowX; 0 to 3 are used here.
    if (system == nullptr)
        return nullptr;
    system->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kBurstRowX[slot], kBurstRowHeight, 0.0f));
    MinMaxCurveReset(system->modules->initial.startSize, kMinMaxStateConstant, kBurstRowSize);
    return system;
}

// Four variations on one burst: fired once, repeated, delayed and switched off. The slot given to
// PlaceOnBurstRow settles the final place, so it must agree with the x passed to AddBurstSystem.
void AddBurstSystems(SampleFileBuilder& file)
{
    if (ParticleSystem* burst = PlaceOnBurstRow(AddBurstSystem(file, kBurstParticlesLocalID, "Burst", kBurstRowX[0], 30, kBurstParticlesLifetime), 0))
    {
        burst->readOnlyState->looping = false;
        burst->readOnlyState->lengthInSec = 1.0f;
    }
    if (ParticleSystem* cycles = PlaceOnBurstRow(AddBurstSystem(file, kCycleParticlesLocalID, "Cycles", kBurstRowX[1], 1, kCycleParticlesLifetime), 1))
    {
        // Not looping, so the three firings are the only ones.
        cycles->readOnlyState->looping = false;
        // Three cycles 1 s apart fire at 0, 1 and 2 s, which all fall within a 3 s run. A shorter
        // run would cut off the last ones.
        cycles->readOnlyState->lengthInSec = 3.0f;
        ParticleSystemEmissionBurst& burst = cycles->modules->emission.emissionData.bursts[0];
        burst.cycleCount = 3;
        burst.repeatInterval = 1.0f;
    }
    if (ParticleSystem* delayed = PlaceOnBurstRow(AddBurstSystem(file, kDelayedParticlesLocalID, "Delayed", kBurstRowX[2], 30, 5.0f), 2))
    {
        delayed->readOnlyState->looping = false;
        delayed->readOnlyState->lengthInSec = 1.0f;
        // The delay holds back the whole system, its burst included, so the 30 particles appear
        // that much later than those of "Burst".
        MinMaxCurveReset(delayed->readOnlyState->startDelay, kMinMaxStateConstant, kDelayedParticlesDelay);
    }
    // The burst of 30 stays configured, so the disabled emission module is the one reason that
    // nothing appears.
    if (ParticleSystem* off = PlaceOnBurstRow(AddBurstSystem(file, kOffParticlesLocalID, "Off", kBurstRowX[3], 30, 5.0f), 3))
        off->modules->emission.enabled = false;
}

// A system moved only by its velocity module: shape off, start speed 0, rate 10, a fixed seed.
ParticleSystem* AddVelocitySystem(SampleFileBuilder& file, int64_t localID, const char* name, const float (&place)[2], int32_t seed,
    float lifetime, const ColorRGBAf& color)
{
    // The rate is not set here: the value left by Reset stands unless the caller replaces it, as
    // the swirl does.
    ParticleSystem* system = AddParticleSystem(file, localID, name, place[0]);
    if (system == nullptr)
        return nullptr;
    // The row's own depth replaces the z of 0 that AddParticleSystem gave.
    system->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(place[0], place[1], kVelocityRowDepth));
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = seed;
    ParticleSystemModules& modules = *system->modules;
    modules.shape.enabled = false;
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, lifetime);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, kVelocityParticleSize);
    // Only the colour value is written; the gradient keeps the state that Reset chose.
    modules.initial.startColor.maxColor = color;
    modules.velocity.enabled = true;
    return system;
}

// The swirl turns and spreads its particles about a centre, while the riser drives them along an
// axis with a curve. Start speed is 0 in both, so the velocity module alone moves them.
void AddVelocitySystems(SampleFileBuilder& file)
{
    if (ParticleSystem* swirl = AddVelocitySystem(file, kSwirlParticlesLocalID, "SwirlParticles", kSwirlParticlesPlace, kSwirlParticlesSeed,
            kSwirlParticlesLifetime, kSwirlParticlesColor))
    {
        MinMaxCurveReset(swirl->modules->emission.emissionData.rateOverTime, kMinMaxStateConstant, kSwirlParticlesRate);
        VelocityModule& velocity = swirl->modules->velocity;
        MinMaxCurveReset(velocity.orbitalZ, kMinMaxStateConstant, kSwirlParticlesAngularSpeed);
        MinMaxCurveReset(velocity.radial, kMinMaxStateConstant, kSwirlParticlesRadialSpeed);
        // The orbit's centre is shifted along x because particles are born at the emitter itself:
        // about a centre on that very point they would have no radius to turn on.
        MinMaxCurveReset(velocity.orbitalOffsetX, kMinMaxStateConstant, kSwirlParticlesCentreOffset);
    }
    if (ParticleSystem* riser = AddVelocitySystem(file, kRiserParticlesLocalID, "RiserParticles", kRiserParticlesPlace, kRiserParticlesSeed,
            kRiserParticlesLifetime, kRiserParticlesColor))
    {
        VelocityModule& velocity = riser->modules->velocity;
        // All three axes share the Curve state; x and z ramp to 0.
        MinMaxCurveReset(velocity.x, kMinMaxStateCurve, 0.0f);
        // The value is the scale of the curve, so y runs up to the top speed while a scale of 0
        // silences x and z.
        MinMaxCurveReset(velocity.y, kMinMaxStateCurve, kRiserParticlesTopSpeed);
        MinMaxCurveReset(velocity.z, kMinMaxStateCurve, 0.0f);
        // The reset takes the upper of the two constants; the lower one has no argument and is
        // written after it. The factor applied to a particle's speed lies between the two.
        MinMaxCurveReset(velocity.speedModifier, kMinMaxStateTwoConstants, kRiserParticlesFastest);
        velocity.speedModifier.minScalar = kRiserParticlesSlowest;
    }
}

// One particle at 0 s in a row of its own; the modules under test do the rest.
ParticleSystem* AddModuleSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x, float lifetime)
{
    // The single particle comes from a burst with a count of 1, at speed 0 and with the shared
    // fixed seed.
    ParticleSystem* system = AddBurstSystem(file, localID, name, x, 1, lifetime);
    if (system == nullptr)
        return nullptr;
    system->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, kModuleRowHeight, 0.0f));
    // Without looping the burst fires once. The 1 s is the length of emission, not of the
    // particle's life, so a particle with a longer lifetime goes on after it.
    system->readOnlyState->looping = false;
    system->readOnlyState->lengthInSec = 1.0f;
    return system;
}

// Each system switches on or sets one thing that acts on its lone particle: colour over life, size
// over life, gravity, and size by speed. They stand 2 units apart, from x -3 to 3.
void AddModuleSystems(SampleFileBuilder& file)
{
    if (ParticleSystem* fade = AddModuleSystem(file, kFadeParticlesLocalID, "Fade", -3.0f, kFadeParticlesLifetime))
    {
        ColorModule& color = fade->modules->color;
        color.enabled = true;
        const GradientColorKey keys[] = {{ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.0f}, {ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f}};
        // The gradient object may not exist yet, so it is fetched through the call that creates it
        // on demand. The count must match the key array.
        MinMaxGradientGetOrCreateMaxGradient(color.gradient)->SetColorKeys(keys, 2);
    }
    if (ParticleSystem* grow = AddModuleSystem(file, kGrowParticlesLocalID, "Grow", -1.0f, kGrowParticlesLifetime))
    {
        MinMaxCurveReset(grow->modules->initial.startSize, kMinMaxStateConstant, kGrowParticlesStartSize);
        // The size curve itself is not written, so the one from Reset scales the start size above.
        grow->modules->size.enabled = true;
    }
    // The start speed is 0, so gravity at its full strength is all that moves this particle.
    if (ParticleSystem* falling = AddModuleSystem(file, kFallingParticlesLocalID, "Falling", 1.0f, kFallingParticlesLifetime))
        MinMaxCurveReset(falling->modules->initial.gravityModifier, kMinMaxStateConstant, 1.0f);
    if (ParticleSystem* sized = AddModuleSystem(file, kSizedParticlesLocalID, "Sized", 3.0f, kSizedParticlesLifetime))
    {
        // The emitter's z is the camera's view axis, so the particle keeps its place on the screen.
        MinMaxCurveReset(sized->modules->initial.startSpeed, kMinMaxStateConstant, kSizedParticlesSpeed);
        sized->modules->sizeBySpeed.enabled = true;
        // The range maps speed onto the size curve, with 0 at its start and the top speed at its
        // end. The constant start speed therefore picks one point of the curve.
        sized->modules->sizeBySpeed.range = Vector2f(0.0f, kSizedParticlesTopSpeed);
    }
}

// One spot, two one-particle bursts 0.5 s apart, the start colour red then blue; the sort mode
// decides which shows on top.
void AddTwinSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x, uint16_t sortMode)
{
    // The 1 s length set by AddModuleSystem matters here: both the second burst's time and the
    // start colour are read against it.
    ParticleSystem* twin = AddModuleSystem(file, localID, name, x, kTwinParticlesLifetime);
    if (twin == nullptr)
        return;
    twin->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, kRendererRowHeight, kRendererRowDepth));
    ParticleSystemEmissionData& emission = twin->modules->emission.emissionData;
    // The first burst is already filled in by AddBurstSystem. The count has to rise to 2, or the
    // second entry would be ignored.
    emission.burstCount = 2;
    MinMaxCurveReset(emission.bursts[1].countCurve, kMinMaxStateConstant, 1.0f);
    emission.bursts[1].time = kTwinSecondBurstTime;
    MinMaxCurveReset(twin->modules->initial.startSize, kMinMaxStateConstant, kTwinParticlesSize);
    MinMaxGradient& color = twin->modules->initial.startColor;
    // The state is switched to a gradient before the gradient is fetched and given its keys.
    MinMaxGradientReset(color, kMinMaxGradientGradient);
    // A start colour gradient is read at the system's position in its run. The first burst, at 0
    // of 1 s, reads 0 and is red; the second, at 0.5 s, reads 0.5 and is blue. The paired keys
    // keep each end flat, so the blend is confined to 0.4 to 0.5. With a 2 s run the second burst
    // would read 0.25 and come out red as well.
    const GradientColorKey keys[] = {{ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.0f}, {ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.4f},
        {ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 0.5f}, {ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f}};
    MinMaxGradientGetOrCreateMaxGradient(color)->SetColorKeys(keys, 4);
    if (auto* renderer = twin->GetGameObject().QueryComponent<ParticleSystemRenderer>())
        renderer->Settings().m_SortMode = sortMode;
}

// A 2 x 2 sheet of four colours (point-sampled, row 0 at the bottom) and a sprite-shader
// material drawing it; 0 when either cannot be made.
int32_t MakeSheetMaterial(SampleFileBuilder& file)
{
    Texture2D* texture = file.Create<Texture2D>(kSheetTextureLocalID);
    Material* material = file.Create<Material>(kSheetMaterialLocalID);
    if (texture == nullptr || material == nullptr)
        return 0;
    texture->SetName("ParticleSheet");
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    // Each tile of the sheet is a single texel, so any filtering between neighbours would mix the
    // four colours.
    settings.m_FilterMode = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    TexturePixelStore* store = texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1) ? texture->GetTexData() : nullptr;
    // The store must hold all the texels before they are copied. A null store, from a failed
    // InitTexture or GetTexData, ends here too.
    if (store == nullptr || store->pixels.size() < sizeof(kSheetTexels))
        return 0;
    std::memcpy(store->pixels.data(), kSheetTexels, sizeof(kSheetTexels));
    material->SetName("ParticleSheetMaterial");
    // The shader is in another file and is found by that file's name and the shader's local ID;
    // the texture belongs to this file, so InstanceIDOf is enough for it.
    material->SetShaderInstanceID(file.Session().Manager().GetInstanceIDFromPathAndFileID("globalgamemanagers.assets", kSpriteShaderLocalID));
    OrvanPropertySheet& saved = material->GetSavedProperties();
    FastPropertyName mainTex, color;
    InitFastPropertyName(mainTex, "_MainTex");
    InitFastPropertyName(color, "_Color");
    OrvanTexEnv sheet;
    sheet.m_Texture = file.InstanceIDOf(kSheetTextureLocalID);
    saved.m_TexEnvs[mainTex] = sheet;
    // A white tint leaves the sheet's colours as they are.
    saved.m_Colors[color] = ColorRGBAf(1, 1, 1, 1);
    return file.InstanceIDOf(kSheetMaterialLocalID);
}

// One particle after a start delay, animated through the 2 x 2 sheet at 10 frames a second.
void AddSheetSystem(SampleFileBuilder& file)
{
    const int32_t material = MakeSheetMaterial(file);
    // The system is attempted only with a usable material, so the one null test below reports
    // either failure.
    ParticleSystem* sheet = material != 0 ? AddModuleSystem(file, kSheetParticlesLocalID, "Sheet", kSheetParticlesX, kTwinParticlesLifetime) : nullptr;
    if (sheet == nullptr)
    {
        ErrorString("The particles stage's texture-sheet system could not be made.");
        return;
    }
    sheet->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kSheetParticlesX, kSheetRowHeight, kRendererRowDepth));
    MinMaxCurveReset(sheet->readOnlyState->startDelay, kMinMaxStateConstant, kSheetParticlesDelay);
    MinMaxCurveReset(sheet->modules->initial.startSize, kMinMaxStateConstant, kTwinParticlesSize);
    UVModule& uv = sheet->modules->uv;
    uv.enabled = true;
    uv.timeMode = kAnimationTimeFPS;
    uv.fps = kSheetParticlesFPS;
    // This must match the layout of the sheet texture. At 10 frames a second the four tiles take
    // 0.4 s to pass.
    uv.tilesX = uv.tilesY = 2;
    // Slot 0 replaces the sprite material that AddParticleSystem gave, so the particle shows the
    // sheet.
    if (auto* renderer = sheet->GetGameObject().QueryComponent<ParticleSystemRenderer>())
        renderer->SetMaterialID(material, 0);
}

// Systems the renderer's settings decide the look of, nearer the camera than the others.
void AddRendererSystems(SampleFileBuilder& file)
{
    // The twins differ only in place and sort mode. The red particle is the older one, so it shows
    // on top with the oldest in front, and the blue one does with the youngest in front.
    AddTwinSystem(file, kOldestTwinLocalID, "OldestTwin", kOldestTwinX, kSortOldestInFront);
    AddTwinSystem(file, kYoungestTwinLocalID, "YoungestTwin", kYoungestTwinX, kSortYoungestInFront);
    if (ParticleSystem* huge = AddModuleSystem(file, kHugeParticlesLocalID, "Huge", 0.0f, kTwinParticlesLifetime))
    {
        huge->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, kHugeRowHeight, kRendererRowDepth));
        MinMaxCurveReset(huge->modules->initial.startSize, kMinMaxStateConstant, kHugeParticlesSize);
        huge->modules->initial.startColor.maxColor = kHugeParticlesColor;
    }
    // This one has a renderer, a size and a colour like its neighbours; the render mode alone
    // keeps it from being drawn.
    if (ParticleSystem* hidden = AddModuleSystem(file, kHiddenParticlesLocalID, "NoneMode", kHiddenParticlesX, kTwinParticlesLifetime))
    {
        hidden->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kHiddenParticlesX, kRendererRowHeight, kRendererRowDepth));
        MinMaxCurveReset(hidden->modules->initial.startSize, kMinMaxStateConstant, kTwinParticlesSize);
        hidden->modules->initial.startColor.maxColor = kHiddenParticlesColor;
        if (auto* renderer = hidden->GetGameObject().QueryComponent<ParticleSystemRenderer>())
            renderer->SetRenderMode(kRenderNone);
    }
    AddSheetSystem(file);
}

// A one-particle system in the motion row.
ParticleSystem* AddMotionSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x)
{
    ParticleSystem* system = AddModuleSystem(file, localID, name, x, kMotionParticlesLifetime);
    if (system != nullptr)
        system->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, kMotionRowHeight, 0.0f));
    return system;
}

// A world-space system at rate 10 riding a falling 2D body of its own.
ParticleSystem* AddCarriedSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x)
{
    ParticleSystem* system = AddParticleSystem(file, localID, name, x);
    // The body takes +5 in the system's ID range and is made only if the system was. If it fails,
    // null is returned although the system is already in the file.
    Rigidbody2D* body = system != nullptr ? file.Create<Rigidbody2D>(localID + 5) : nullptr;
    if (body == nullptr)
        return nullptr;
    system->GetGameObject().AppendComponentNoAwake(*body);
    system->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, kMotionRowHeight, 0.0f));
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = kCarriedParticlesSeed;
    // Particles are kept in world space, so those already emitted do not follow the falling
    // emitter unless a module makes them.
    system->readOnlyState->moveWithTransform = 1;
    ParticleSystemModules& modules = *system->modules;
    modules.shape.enabled = false;
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, kMotionParticlesLifetime);
    return system;
}

// Each system isolates one way of moving or turning particles. Two pairs are meant to be read
// together: "Pushed" with "Turned" for the axes of a force, and "Carried" with "CarriedTwin" for
// inherited velocity.
void AddMotionSystems(SampleFileBuilder& file)
{
    if (ParticleSystem* pushed = AddMotionSystem(file, kPushedParticlesLocalID, "Pushed", kPushedParticlesX))
    {
        ForceModule& force = pushed->modules->force;
        force.enabled = true;
        // The force is taken along the world's x, whatever way the emitter is turned.
        force.inWorldSpace = true;
        MinMaxCurveReset(force.x, kMinMaxStateConstant, kMotionParticlesForce);
    }
    if (ParticleSystem* turned = AddMotionSystem(file, kTurnedParticlesLocalID, "Turned", kTurnedParticlesX))
    {
        // A quarter turn about z carries the emitter's x axis onto the world's y. The same force
        // constant as for "Pushed", taken in the emitter's own axes, then pushes the particle up
        // instead of sideways.
        turned->GetGameObject().GetTransformPtr<Transform>()->SetLocalRotation(
            EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.57079632679f), RotationOrder::ZXY));
        ForceModule& force = turned->modules->force;
        force.enabled = true;
        MinMaxCurveReset(force.x, kMinMaxStateConstant, kMotionParticlesForce);
    }
    if (ParticleSystem* capped = AddMotionSystem(file, kCappedParticlesLocalID, "Capped", kCappedParticlesX))
    {
        ParticleSystemModules& modules = *capped->modules;
        modules.force.enabled = true;
        MinMaxCurveReset(modules.force.x, kMinMaxStateConstant, kCappedParticlesForce);
        modules.clampVelocity.enabled = true;
        // A dampening of 1 removes all the speed above the limit, so the particle accelerates
        // under the force until it reaches the limit and then holds it.
        modules.clampVelocity.dampen = 1.0f;
        MinMaxCurveReset(modules.clampVelocity.magnitude, kMinMaxStateConstant, kCappedParticlesSpeed);
    }
    if (ParticleSystem* spun = AddMotionSystem(file, kSpunParticlesLocalID, "Spun", kSpunParticlesX))
    {
        ParticleSystemModules& modules = *spun->modules;
        // With a start angle of 0 and no random reversal of direction, the angle at any age is
        // just the rotation speed times that age.
        MinMaxCurveReset(modules.initial.startRotation, kMinMaxStateConstant, 0.0f);
        modules.initial.randomizeRotationDirection = 0.0f;
        modules.rotation.enabled = true;
        MinMaxCurveReset(modules.rotation.z, kMinMaxStateConstant, kSpunParticlesSpeed);
    }
    if (ParticleSystem* carried = AddCarriedSystem(file, kCarriedParticlesLocalID, "Carried", kCarriedParticlesX))
    {
        InheritVelocityModule& inherit = carried->modules->inheritVelocity;
        inherit.enabled = true;
        // The current mode keeps applying the emitter's velocity throughout a particle's life, and
        // a factor of 1 passes it on in full, so these particles fall along with the body.
        inherit.mode = kInheritVelocityCurrent;
        MinMaxCurveReset(inherit.m_Curve, kMinMaxStateConstant, 1.0f);
    }
    // The same system without the inherit module, for comparison: its particles stay where they
    // were emitted while the body falls away.
    AddCarriedSystem(file, kCarriedTwinParticlesLocalID, "CarriedTwin", kCarriedTwinParticlesX);
}

// A system that spends most of the run out of the view, rising through it on a 2D body.
void AddClimberSystem(SampleFileBuilder& file)
{
    ParticleSystem* system = AddParticleSystem(file, kClimberParticlesLocalID, "Climber", kClimberParticlesX);
    Rigidbody2D* body = system != nullptr ? file.Create<Rigidbody2D>(kClimberParticlesLocalID + 5) : nullptr;
    if (body == nullptr)
        return;
    // No starting velocity is given, so gravity is what moves the body, and it rises only while
    // this scale is negative.
    body->SetGravityScale(kClimberGravityScale);
    system->GetGameObject().AppendComponentNoAwake(*body);
    system->GetGameObject().GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kClimberParticlesX, kClimberStartHeight, 0.0f));
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = kClimberParticlesSeed;
    // Simulation stops while the system is out of view, and the time missed is made up when it
    // comes back into view.
    system->readOnlyState->cullingMode = kCullAndCatchUp;
    MinMaxCurveReset(system->modules->initial.startSpeed, kMinMaxStateConstant, 0.0f);
    if (auto* renderer = system->GetGameObject().QueryComponent<ParticleSystemRenderer>())
        renderer->SetRenderMode(kRenderNone);
}

// Places the camera first, then the systems with settings of their own, then the rows. Without a
// camera object nothing else is added.
void FillParticlesScene(SampleFileBuilder& file)
{
    GameObject* camera = MakeLevelObject(file, kParticlesCameraLocalID, "Main Camera", kMainCameraTag, nullptr);
    if (camera == nullptr)
        return;
    camera->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
    if (Camera* view = file.Create<Camera>(kParticlesCameraLocalID + 2))
    {
        FillMainCamera(*view);
        // The size is half the height of the view, so the screen shows y from -5 to 5. From z -10
        // the camera looks along +z, and rows with a lower z lie nearer to it.
        view->SetOrthographicSize(5.0f);
        camera->AppendComponentNoAwake(*view);
    }
    // One script helper serves the whole scene: it is made before the first script is added and
    // handed on to the script row at the end.
    LevelScripts scripts(file);
    if (ParticleSystem* looping = AddParticleSystem(file, kLoopingParticlesLocalID, "LoopingParticles", -2.0f))
    {
        looping->readOnlyState->autoRandomSeed = false;
        looping->readOnlyState->randomSeed = kLoopingParticlesSeed;
    }
    if (ParticleSystem* oneShot = AddParticleSystem(file, kOneShotParticlesLocalID, "OneShotParticles", 2.0f))
    {
        oneShot->readOnlyState->looping = false;
        oneShot->readOnlyState->lengthInSec = 1.0f;
        // Asks for a notification when the system stops, which the logger attached below to the
        // same object can receive. Looping is off, so the system does come to its stop.
        oneShot->readOnlyState->stopAction = kNotifyOnStop;
        scripts.Add(oneShot->GetGameObject(), kOneShotParticlesLocalID + 3, Game::LevelEventLogger::StaticClass());
    }
    // Shape module off: particles leave the origin along the emitter's z, turned onto the screen's x.
    if (ParticleSystem* stream = AddParticleSystem(file, kStreamParticlesLocalID, "StreamParticles", 0.0f))
    {
        Transform* transform = stream->GetGameObject().GetTransformPtr<Transform>();
        transform->SetLocalPosition(Vector3f(kStreamParticlesOrigin[0], kStreamParticlesOrigin[1], 0.0f));
        transform->SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 1.57079632679f, 0.0f), RotationOrder::ZXY));
        stream->readOnlyState->autoRandomSeed = false;
        stream->readOnlyState->randomSeed = kLoopingParticlesSeed;
        InitialModule& initial = stream->modules->initial;
        MinMaxCurveReset(initial.startSpeed, kMinMaxStateConstant, kStreamParticlesSpeed);
        initial.startColor.maxColor = kStreamParticlesColor;
    }
    if (ParticleSystem* prewarmed = AddParticleSystem(file, kPrewarmedParticlesLocalID, "PrewarmedParticles", 0.0f))
    {
        // Prewarming starts a system as if it had already run a full cycle. That makes sense only
        // for one that loops, so looping is left as Reset set it.
        prewarmed->readOnlyState->prewarm = true;
        prewarmed->readOnlyState->autoRandomSeed = false;
        prewarmed->readOnlyState->randomSeed = kPrewarmedParticlesSeed;
        scripts.Add(prewarmed->GetGameObject(), kPrewarmedParticlesLocalID + 3, Game::ParticleApiLogger::StaticClass());
    }
    AddBurstSystems(file);
    AddVelocitySystems(file);
    AddModuleSystems(file);
    AddRendererSystems(file);
    // The sheet material is made inside AddRendererSystems, so this call has to follow it.
    AddParticleMeshRow(file, file.InstanceIDOf(kSheetMaterialLocalID));
    AddMotionSystems(file);
    AddParticleCollisionRow(file);
    AddParticleNoiseRow(file);
    AddParticleShapeRow(file);
    AddClimberSystem(file);
    AddParticleScriptRow(file, scripts);
}
}

DataFiles MakeParticlesData(SampleDataSession& session)
{
    BootDataVariation variation;
    variation.spriteShaders = true;
    variation.flatSpriteStage = true;
    // Declared outside the callback and captured by reference, so the scripting state outlives the
    // filling of the scene and lasts until MakeBootData returns.
    std::optional<LevelScripting> scripting;
    variation.fillFirstScene = [&scripting](SampleFileBuilder& file) {
        // Made after the global managers' file, whose own stored scripting manager would take its place.
        scripting.emplace();
        // If the managed runtime is not ready the scene is left without its content and the error
        // is logged; the boot data is still returned, so the caller sees no failure in the call
        // itself.
        if (scripting->Ready())
            FillParticlesScene(file);
        else
            ErrorString("The particles stage's logger needs the managed runtime, which did not start.");
    };
    return MakeBootData(session, variation);
}
}
