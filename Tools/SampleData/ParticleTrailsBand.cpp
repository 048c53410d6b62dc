/*
 * Adds the top band's three systems, "Comet", "Ribbon" and "Tagged", and the materials they draw
 * with. AddParticleTrailsBand makes both materials first and passes their instance IDs to the
 * functions that add the systems; each of those starts from AddTrailsBandSystem and changes just
 * what its case needs. The custom data shader lives in another file: AddParticleTrailsAssets puts
 * it in the global assets, and the material here finds it by file name and local ID, so both sides
 * must keep using the same ID. A zero ID or a null system means failure.
 */
#include "Tools/SampleData/ParticleTrailsBand.h"

#include <cstring>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/ParticleCustomDataShader.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// Added to a system's base local ID, where the game object itself sits and the particle system is
// at +2: "Comet" has 1000, 1002 and 1004. Base IDs must stay far enough apart for these not to
// meet.
constexpr int64_t kTrailsBandRendererOffset = 4;
// Also the lifetime of the "Tagged" particle, which therefore expires just as the next cycle's
// burst replaces it.
constexpr float kTrailsBandDuration = 3.0f;

// A looping system with a fixed seed at (x, y), shape off, emitting along its z turned by the
// given Euler angles; its renderer draws billboards with the sample sprite material.
ParticleSystem* AddTrailsBandSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y, const Vector3f& euler,
    int32_t seed)
{
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    // A missing game object skips the creation, so one null test covers both failures.
    ParticleSystem* system = gameObject != nullptr ? file.Create<ParticleSystem>(localID + 2) : nullptr;
    if (system == nullptr)
        return nullptr;
    Transform* transform = gameObject->GetTransformPtr<Transform>();
    transform->SetLocalPosition(Vector3f(x, y, 0.0f));
    transform->SetLocalRotation(EulerToQuaternion(euler, RotationOrder::ZXY));
    // Reset comes before the state and module writes below, which are changes to what it leaves;
    // after them it could undo them.
    system->Reset();
    gameObject->AppendComponentNoAwake(*system);
    // A renderer that cannot be made does not fail the system, so callers look the component up
    // again and test it before setting a material.
    if (auto* renderer = file.Create<ParticleSystemRenderer>(localID + kTrailsBandRendererOffset))
    {
        renderer->Reset();
        FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(file));
        // Slot 0 draws the particles and slot 1 their trails; the second slot must exist before a
        // caller puts the trail material there.
        renderer->SetMaterialCount(2);
        gameObject->AppendComponentNoAwake(*renderer);
    }
    // With the automatic seed off the stored seed is the one used, so each run emits the same way.
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = seed;
    system->readOnlyState->lengthInSec = kTrailsBandDuration;
    system->modules->shape.enabled = false;
    return system;
}

// One particle at the start of every cycle.
void EmitOneAtEachCycle(ParticleSystem& system)
{
    ParticleSystemEmissionData& emission = system.modules->emission.emissionData;
    // With no rate over time the burst is the only source of particles. Its time is not written
    // here and stays as Reset left it.
    MinMaxCurveReset(emission.rateOverTime, kMinMaxStateConstant, 0.0f);
    emission.burstCount = 1;
    MinMaxCurveReset(emission.bursts[0].countCurve, kMinMaxStateConstant, 1.0f);
}

// A white 2 x 2 texture under a sprite-shader material tinted green: the band's trail material.
int32_t MakeTrailMaterial(SampleFileBuilder& file)
{
    Texture2D* texture = file.Create<Texture2D>(kTrailTextureLocalID);
    Material* material = file.Create<Material>(kTrailMaterialLocalID);
    if (texture == nullptr || material == nullptr)
        return 0;
    texture->SetName("TrailWhite");
    // Four texels of four bytes make the 16 bytes that are checked below before they are filled.
    // The pixel store is asked for only once InitTexture has succeeded.
    TexturePixelStore* store = texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1) ? texture->GetTexData() : nullptr;
    if (store == nullptr || store->pixels.size() < 16)
        return 0;
    std::memset(store->pixels.data(), 255, 16);
    material->SetName("TrailMaterial");
    // The shader belongs to the global assets file, so it is looked up by path and local ID;
    // InstanceIDOf serves for objects of the file being built, such as the texture below.
    material->SetShaderInstanceID(file.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kSpriteShaderLocalID));
    OrvanPropertySheet& saved = material->GetSavedProperties();
    FastPropertyName mainTex, color;
    InitFastPropertyName(mainTex, "_MainTex");
    InitFastPropertyName(color, "_Color");
    OrvanTexEnv white;
    white.m_Texture = file.InstanceIDOf(kTrailTextureLocalID);
    saved.m_TexEnvs[mainTex] = white;
    saved.m_Colors[color] = kTrailMaterialColor;
    return file.InstanceIDOf(kTrailMaterialLocalID);
}

// A material drawing with the custom data shader of the global assets.
int32_t MakeCustomDataMaterial(SampleFileBuilder& file)
{
    Material* material = file.Create<Material>(kCustomDataMaterialLocalID);
    if (material == nullptr)
        return 0;
    material->SetName("CustomDataMaterial");
    material->SetShaderInstanceID(file.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kCustomDataShaderLocalID));
    return file.InstanceIDOf(kCustomDataMaterialLocalID);
}

void AddComet(SampleFileBuilder& file, int32_t trailMaterial)
{
    ParticleSystem* comet = AddTrailsBandSystem(file, kCometParticlesLocalID, "Comet", kCometStartX, kCometY, Vector3f(0.0f, 1.57079632679f, 0.0f), 41);
    if (comet == nullptr)
        return;
    ParticleSystemModules& m = *comet->modules;
    EmitOneAtEachCycle(*comet);
    MinMaxCurveReset(m.initial.startSpeed, kMinMaxStateConstant, kCometSpeed);
    MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, kCometLifetime);
    MinMaxCurveReset(m.initial.startSize, kMinMaxStateConstant, kCometSize);
    TrailModule& trail = m.trail;
    trail.enabled = true;
    trail.mode = kTrailParticles;
    MinMaxCurveReset(trail.lifetime, kMinMaxStateConstant, kCometTrailLifetime);
    // A new trail point needs 0.05 units of travel, so the 2.8 unit trail holds some 56 segments
    // at most.
    trail.minVertexDistance = 0.05f;
    if (auto* renderer = comet->GetGameObject().QueryComponent<ParticleSystemRenderer>())
        renderer->SetMaterialID(trailMaterial, 1);
}

// The turn of minus a quarter about x points the emitter's z up. A ribbon joins separate
// particles, so this system keeps a steady rate instead of one burst: at 5 a second and 1.1 s of
// life, five or six are alive at once, spanning about 1.1 units.
void AddRibbon(SampleFileBuilder& file, int32_t trailMaterial)
{
    ParticleSystem* ribbon = AddTrailsBandSystem(file, kRibbonParticlesLocalID, "Ribbon", kRibbonX, kRibbonStartY, Vector3f(-1.57079632679f, 0.0f, 0.0f), 42);
    if (ribbon == nullptr)
        return;
    ParticleSystemModules& m = *ribbon->modules;
    MinMaxCurveReset(m.emission.emissionData.rateOverTime, kMinMaxStateConstant, kRibbonRate);
    MinMaxCurveReset(m.initial.startSpeed, kMinMaxStateConstant, kRibbonSpeed);
    MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, kRibbonLifetime);
    MinMaxCurveReset(m.initial.startSize, kMinMaxStateConstant, kRibbonSize);
    TrailModule& trail = m.trail;
    trail.enabled = true;
    trail.mode = kTrailRibbon;
    if (auto* renderer = ribbon->GetGameObject().QueryComponent<ParticleSystemRenderer>())
        renderer->SetMaterialID(trailMaterial, 1);
}

void AddTagged(SampleFileBuilder& file, int32_t customDataMaterial)
{
    ParticleSystem* tagged = AddTrailsBandSystem(file, kTaggedParticlesLocalID, "Tagged", kTaggedX, kTaggedY, Vector3f(0.0f, 0.0f, 0.0f), 43);
    if (tagged == nullptr)
        return;
    ParticleSystemModules& m = *tagged->modules;
    EmitOneAtEachCycle(*tagged);
    MinMaxCurveReset(m.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, kTrailsBandDuration);
    MinMaxCurveReset(m.initial.startSize, kMinMaxStateConstant, kTaggedSize);
    CustomDataModule& custom = m.customData;
    custom.enabled = true;
    custom.mode[0] = kCustomDataColor;
    // The reset selects the single-colour state, and the colour is written after it so that it is
    // the value that stays.
    MinMaxGradientReset(custom.color[0], kMinMaxGradientColor);
    custom.color[0].maxColor = kTaggedCustomColor;
    auto* renderer = tagged->GetGameObject().QueryComponent<ParticleSystemRenderer>();
    if (renderer == nullptr)
        return;
    // Slot 0 this time: the particle itself, not a trail, is drawn with the custom data shader.
    renderer->SetMaterialID(customDataMaterial, 0);
    ParticleRenderSettings& settings = renderer->Settings();
    settings.m_UseCustomVertexStreams = 1;
    // The list is closed by its end mark, so entries left in the array beyond the four copied
    // bytes do not count. The custom stream has to be listed, or the colour set above would not
    // reach the shader.
    const uint8_t streams[] = {kStreamPosition, kStreamColor, kStreamCustomA4, kStreamEnd};
    std::memcpy(settings.m_VertexStreams, streams, sizeof(streams));
}
}

bool AddParticleTrailsAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    if (assets.Create<Shader>(kCustomDataShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kCustomDataShaderLocalID, ParticleCustomDataShaderBytes());
    // Loaded with the global assets, so the player parses it at start.
    preload.GetAssets().push_back(assets.InstanceIDOf(kCustomDataShaderLocalID));
    return !assets.Failed();
}

void AddParticleTrailsBand(SampleFileBuilder& file)
{
    const int32_t trailMaterial = MakeTrailMaterial(file);
    const int32_t customDataMaterial = MakeCustomDataMaterial(file);
    // Both materials are checked before any system is added, so a failure leaves the band without
    // systems instead of with some drawn wrongly. The caller gets no result, just the logged
    // error.
    if (trailMaterial == 0 || customDataMaterial == 0)
    {
        ErrorString("The particle-kernels stage's trail and custom data materials could not be made.");
        return;
    }
    AddComet(file, trailMaterial);
    AddRibbon(file, trailMaterial);
    AddTagged(file, customDataMaterial);
}
}
