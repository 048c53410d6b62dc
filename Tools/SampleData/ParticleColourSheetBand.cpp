/*
 * Adds a band of particle systems that test colour by speed and texture-sheet animation. All of
 * them start from AddColourSheetSystem, which emits by burst alone with a fixed seed;
 * AddSheetParticle narrows that to one still particle and returns its UVModule, a pointer into the
 * system, for AddParticleColourSheetBand to finish. The sheets are generated with a colour for
 * each tile, so a frame shows which tile was drawn. The sheet materials must exist before the
 * particles that use them, while the speed tint stands apart and is made even if a sheet fails.
 */
#include "Tools/SampleData/ParticleColourSheetBand.h"

#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/ParticlesData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// A system at (x, y) whose one burst at the start of each loop emits count particles along the
// emitter's z; shape off, a fixed seed, the sample sprite material unless another is given.
ParticleSystem* AddColourSheetSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y, int count, float lifetime,
    int32_t material)
{
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    ParticleSystem* system = gameObject != nullptr ? file.Create<ParticleSystem>(localID + 2) : nullptr;
    if (system == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
    // Reset comes before any setting, as it would put defaults back over the values written below.
    system->Reset();
    gameObject->AppendComponentNoAwake(*system);
    // A renderer that cannot be made is not treated as a failure: the system is still returned,
    // without one.
    if (auto* renderer = file.Create<ParticleSystemRenderer>(localID + kParticleRendererLocalIDOffset))
    {
        renderer->Reset();
        // Material 0 stands for the sample sprite material here, so a caller whose own material
        // failed must not pass that 0 on.
        FillSampleSpriteRendererFields(*renderer, material != 0 ? material : SampleSpriteMaterialInstanceID(file));
        renderer->SetMaterialCount(2);
        gameObject->AppendComponentNoAwake(*renderer);
    }
    system->readOnlyState->autoRandomSeed = false;
    // Seeding from the local ID gives the same particles on every run, yet a different sequence
    // for each system.
    system->readOnlyState->randomSeed = int32_t(localID);
    ParticleSystemModules& modules = *system->modules;
    modules.shape.enabled = false;
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, lifetime);
    ParticleSystemEmissionData& emission = modules.emission.emissionData;
    // The rate is zero so that the burst is the only source, which makes the number of particles
    // exactly count in each loop.
    MinMaxCurveReset(emission.rateOverTime, kMinMaxStateConstant, 0.0f);
    emission.burstCount = 1;
    MinMaxCurveReset(emission.bursts[0].countCurve, kMinMaxStateConstant, float(count));
    return system;
}

// A tiles x tiles sheet of numbered tiles (point-sampled) and a sprite-shader material drawing
// it; 0 when either cannot be made.
int32_t MakeNumberedSheetMaterial(SampleFileBuilder& file, int64_t textureID, int64_t materialID, int tiles, const char* name)
{
    Texture2D* texture = file.Create<Texture2D>(textureID);
    Material* material = file.Create<Material>(materialID);
    if (texture == nullptr || material == nullptr)
        return 0;
    texture->SetName(name);
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    // Point sampling keeps neighbouring tiles and the borders from blending, so every drawn texel
    // has one of the exact colours written below.
    settings.m_FilterMode = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    const int side = tiles * kNumberedTileTexels;
    TexturePixelStore* store = texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1) ? texture->GetTexData() : nullptr;
    // The loop writes four bytes for each of side * side texels, so a smaller store is refused
    // before anything is written.
    if (store == nullptr || store->pixels.size() < size_t(side * side * 4))
        return 0;
    // With 4 tiles a side, the texel at x = 0, y = 0 is in tile (4 - 1 - 0) * 4 + 0 = 12, the
    // bottom left one, and the topmost rows begin with tile 0.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            // Pixel rows run from the bottom; tile rows from the top.
            const int tile = (tiles - 1 - y / kNumberedTileTexels) * tiles + x / kNumberedTileTexels;
            const int tx = x % kNumberedTileTexels, ty = y % kNumberedTileTexels;
            // A dark frame one texel wide marks where each tile ends, so a tile cut at the wrong
            // place shows.
            const bool border = tx == 0 || ty == 0 || tx == kNumberedTileTexels - 1 || ty == kNumberedTileTexels - 1;
            uint8_t* texel = store->pixels.data() + size_t(y * side + x) * 4;
            // Red rises and green falls by 10 a tile: tile 6 is (65, 195, 60), so (red - 5) / 10
            // gives the tile back. Tile 24, the last of a 5 x 5 sheet, has 245 and 15; from tile
            // 26 on the values would leave the byte's range and wrap, so a sheet can have at most
            // 5 tiles a side.
            texel[0] = border ? 20 : uint8_t(10 * tile + 5);
            texel[1] = border ? 20 : uint8_t(255 - 10 * tile);
            texel[2] = border ? 20 : 60;
            texel[3] = 255;
        }
    material->SetName(name);
    // The shader is in the shared assets file, so its ID is looked up by path, unlike the
    // texture's, which is in this file.
    material->SetShaderInstanceID(file.Session().Manager().GetInstanceIDFromPathAndFileID("globalgamemanagers.assets", kSpriteShaderLocalID));
    OrvanPropertySheet& saved = material->GetSavedProperties();
    FastPropertyName mainTex, color;
    InitFastPropertyName(mainTex, "_MainTex");
    InitFastPropertyName(color, "_Color");
    OrvanTexEnv sheet;
    sheet.m_Texture = file.InstanceIDOf(textureID);
    saved.m_TexEnvs[mainTex] = sheet;
    // White leaves the tile colours as they were written.
    saved.m_Colors[color] = ColorRGBAf(1, 1, 1, 1);
    return file.InstanceIDOf(materialID);
}

void AddSpeedTint(SampleFileBuilder& file)
{
    // The 0.9 s lifetime is shorter than the 1 s loop, so one burst is gone before the next and
    // their particles never mix.
    ParticleSystem* tint = AddColourSheetSystem(file, kSpeedTintLocalID, "SpeedTint", kSpeedTintX, kSpeedTintY, kSpeedTintCount, 0.9f, 0);
    if (tint == nullptr)
        return;
    // The emitter's z turned onto the screen's x.
    tint->GetGameObject().GetTransformPtr<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 1.57079632679f, 0.0f), RotationOrder::ZXY));
    tint->readOnlyState->looping = true;
    tint->readOnlyState->lengthInSec = 1.0f;
    ParticleSystemModules& modules = *tint->modules;
    // Each particle draws a speed between the two constants. The reset takes the upper one, and
    // the lower is written after it so that the reset cannot replace it.
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateTwoConstants, kSpeedTintFastest);
    modules.initial.startSpeed.minScalar = kSpeedTintSlowest;
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, 0.12f);
    ColorBySpeedModule& bySpeed = modules.colorBySpeed;
    bySpeed.enabled = true;
    // Speed is mapped over 0 to the fastest, not from the slowest: a particle at half the top
    // speed takes the middle of the gradient, halfway from red to blue, and pure red would need a
    // speed of 0.
    bySpeed.range = Vector2f(0.0f, kSpeedTintFastest);
    const GradientColorKey keys[] = {{ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.0f}, {ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f}};
    MinMaxGradientGetOrCreateMaxGradient(bySpeed.gradient)->SetColorKeys(keys, 2);
}

// One still particle at 0 s that lives through the run, animated by its texture-sheet module.
UVModule* AddSheetParticle(SampleFileBuilder& file, int64_t localID, const char* name, float x, float lifetime, int32_t material, int tiles)
{
    // A material of 0 means the sheet failed. It is stopped here because AddColourSheetSystem
    // would draw the plain sample sprite instead.
    ParticleSystem* sheet = material != 0 ? AddColourSheetSystem(file, localID, name, x, kSheetBandY, 1, lifetime, material) : nullptr;
    if (sheet == nullptr)
        return nullptr;
    // Without a loop the burst of one happens once, so there is never a second particle on top of
    // the first.
    sheet->readOnlyState->looping = false;
    sheet->readOnlyState->lengthInSec = 1.0f;
    MinMaxCurveReset(sheet->modules->initial.startSize, kMinMaxStateConstant, kSheetParticleSize);
    UVModule& uv = sheet->modules->uv;
    uv.enabled = true;
    // Must equal the tile count the material's sheet was made with, or the frames would be cut
    // across tile borders.
    uv.tilesX = uv.tilesY = tiles;
    return &uv;
}
}

void AddParticleColourSheetBand(SampleFileBuilder& file)
{
    AddSpeedTint(file);
    // The last number is repeated in the AddSheetParticle calls below: 4 goes with sheet4 and 5
    // with sheet5.
    const int32_t sheet4 = MakeNumberedSheetMaterial(file, kNumberedSheet4TextureLocalID, kNumberedSheet4MaterialLocalID, 4, "NumberedSheet4");
    const int32_t sheet5 = MakeNumberedSheetMaterial(file, kNumberedSheet5TextureLocalID, kNumberedSheet5MaterialLocalID, 5, "NumberedSheet5");
    UVModule* lifetime = AddSheetParticle(file, kSheetLifetimeLocalID, "SheetLifetime", kSheetLifetimeX, kSheetLifetimeLife, sheet4, 4);
    UVModule* frameRate = AddSheetParticle(file, kSheetFrameRateLocalID, "SheetFrameRate", kSheetFrameRateX, 10.0f, sheet4, 4);
    UVModule* row = AddSheetParticle(file, kSheetRowLocalID, "SheetRow", kSheetRowX, 10.0f, sheet5, 5);
    // Both pointers used below must be non-null. One failure leaves the FPS and row settings of
    // all the sheets unset, though systems already made stay in the file.
    if (lifetime == nullptr || frameRate == nullptr || row == nullptr)
    {
        ErrorString("The particle-kernels stage's texture-sheet systems could not be made.");
        return;
    }
    // The lifetime sheet keeps the module's default ramp to 0.9999.
    frameRate->timeMode = kAnimationTimeFPS;
    // In FPS mode the frame follows the particle's age in seconds, so the 10 s lifetime does not
    // stretch the animation as it would in the lifetime sheet.
    frameRate->fps = kSheetFrameRateFPS;
    MinMaxCurveReset(frameRate->startFrame, kMinMaxStateConstant, kSheetFrameRateStart);
    row->timeMode = kAnimationTimeFPS;
    row->fps = kSheetRowFPS;
    row->animationType = kAnimationSingleRow;
    // A fixed row makes the expected tiles known: in the sheet's numbering, row r holds tiles 5r
    // to 5r + 4, so row 2 would be tiles 10 to 14.
    row->randomRow = false;
    row->rowIndex = kSheetRowIndex;
    MinMaxCurveReset(row->startFrame, kMinMaxStateConstant, kSheetRowStart);
}
}
