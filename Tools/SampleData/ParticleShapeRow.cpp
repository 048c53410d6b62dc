/*
 * Builds four still bursts, each spawning from a different shape: a circle, a box, a mesh and a
 * textured rectangle. A shared helper creates the object, system and renderer and turns the shape
 * module on, and the caller then picks the shape. The mesh and the texture are made just before
 * the system that uses them, and their instance ID, or zero on failure, decides whether that
 * system is added at all.
 */
#include "Tools/SampleData/ParticleShapeRow.h"

#include <cstring>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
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
#include "Tools/SampleData/SampleQuadMesh.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// One burst of count speed-0 particles of one colour at 0 s, not looping, drawn like the other rows.
ParticleSystem* AddShapeSystem(SampleFileBuilder& file, int64_t localID, const char* name, const float centre[2], int count,
    const ColorRGBAf& color, float size)
{
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    ParticleSystem* system = gameObject != nullptr ? file.Create<ParticleSystem>(localID + 2) : nullptr;
    if (system == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(centre[0], centre[1], kShapeRowDepth));
    // Everything set on the system below relies on this coming first, because it restores the
    // defaults.
    system->Reset();
    gameObject->AppendComponentNoAwake(*system);
    // A missing renderer does not fail the system: it is still returned and configured.
    if (auto* renderer = file.Create<ParticleSystemRenderer>(localID + kParticleRendererLocalIDOffset))
    {
        renderer->Reset();
        FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(file));
        renderer->SetMaterialCount(2);
        gameObject->AppendComponentNoAwake(*renderer);
    }
    ParticleSystemReadOnlyState& ro = *system->readOnlyState;
    ro.autoRandomSeed = false;
    ro.randomSeed = kShapeParticlesSeed;
    ro.looping = false;
    ro.lengthInSec = 1.0f;
    ParticleSystemModules& modules = *system->modules;
    // With no speed the particles stay where they were spawned, so their positions trace the shape
    // itself.
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, kShapeParticlesLifetime);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, size);
    modules.initial.startColor.maxColor = color;
    ParticleSystemEmissionData& emission = modules.emission.emissionData;
    // No steady emission: the single burst alone decides how many particles there are.
    MinMaxCurveReset(emission.rateOverTime, kMinMaxStateConstant, 0.0f);
    emission.burstCount = 1;
    MinMaxCurveReset(emission.bursts[0].countCurve, kMinMaxStateConstant, static_cast<float>(count));
    // The shape's type is left for the caller, which must set it along with the sizes that type
    // reads.
    modules.shape.enabled = true;
    return system;
}

// A readable quad of four corners (positions only) as two triangles.
int32_t MakeCornersMesh(SampleFileBuilder& file)
{
    Mesh* mesh = file.Create<Mesh>(kCornersMeshLocalID);
    if (mesh == nullptr)
        return 0;
    mesh->SetName("ShapeCorners");
    SharedMeshData& data = mesh->GetWritableMeshData();
    const uint32_t channels = 1u << kShaderChannelVertex;
    data.vertexData.Resize(4, channels, 0, GetMeshStreamsLayout(data.vertexData, channels, false), DefaultVertexChannelsLayout());
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    // Half the side, so the quad is centred on its origin and its corners lie evenly round the
    // emitter.
    const float h = kCornersQuadSize * 0.5f;
    const float corners[4][3] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    // Twelve bytes are one position of three floats; the iterator steps by the vertex stride.
    for (size_t v = 0; v < 4; ++v)
        std::memcpy(&p[v], corners[v], 12);
    // Completes the mesh from the four positions, so they must be written before it.
    FinishTwoTriangleQuad(*mesh);
    // The shape module reads vertex positions on the CPU, which needs a readable mesh.
    mesh->m_IsReadable = true;
    return file.InstanceIDOf(kCornersMeshLocalID);
}

// The 2 x 2 tint (point-sampled, readable), row 0 at the bottom.
int32_t MakeTintTexture(SampleFileBuilder& file)
{
    Texture2D* texture = file.Create<Texture2D>(kTintTextureLocalID);
    if (texture == nullptr)
        return 0;
    texture->SetName("ShapeTint");
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    settings.m_FilterMode = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    TexturePixelStore* store = texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1) ? texture->GetTexData() : nullptr;
    // The store must hold the whole table, or the copy below would run past its end.
    if (store == nullptr || store->pixels.size() < sizeof(kTintTexels))
        return 0;
    std::memcpy(store->pixels.data(), kTintTexels, sizeof(kTintTexels));
    return file.InstanceIDOf(kTintTextureLocalID);
}
}

void AddParticleShapeRow(SampleFileBuilder& file)
{
    if (ParticleSystem* ring = AddShapeSystem(file, kRingParticlesLocalID, "Ring", kRingCentre, 4, kRingColor, kShapeParticleSize))
    {
        ShapeModule& shape = ring->modules->shape;
        shape.type = kShapeCircle;
        shape.radius.value = kRingRadius;
        // Emission from the rim only. Together with the burst spread, the four particles stand 90
        // degrees apart, each at the full radius.
        shape.radiusThickness = 0.0f;
        shape.arc.mode = kMultiModeBurstSpread;
    }
    if (ParticleSystem* crate = AddShapeSystem(file, kCrateParticlesLocalID, "Crate", kCrateCentre, kCrateCount, kCrateColor, kCrateParticleSize))
    {
        // Replaces the fixed seed from AddShapeSystem, so the particles' places in the box change
        // from run to run; only the box's bounds and the count can be relied on.
        crate->readOnlyState->autoRandomSeed = true;
        ShapeModule& shape = crate->modules->shape;
        shape.type = kShapeBox;
        // The scale is the box's full size on each axis, so particles also spread one unit in
        // depth.
        shape.m_Scale = Vector3f(kCrateSize[0], kCrateSize[1], 1.0f);
    }
    const int32_t mesh = MakeCornersMesh(file);
    ParticleSystem* corners =
        mesh != 0 ? AddShapeSystem(file, kCornersParticlesLocalID, "Corners", kCornersCentre, 4, kCornersColor, kShapeParticleSize) : nullptr;
    if (corners != nullptr)
    {
        ShapeModule& shape = corners->modules->shape;
        shape.type = kShapeMesh;
        shape.m_Mesh = mesh;
        // Particles spawn on the vertices alone. The loop mode takes them in turn, so four
        // particles cover four corners once each, where a random choice could repeat one and miss
        // another.
        shape.placementMode = kPlacementVertex;
        shape.m_MeshSpawn.mode = kMultiModeLoop;
    }
    const int32_t texture = MakeTintTexture(file);
    // Start colour is white because the texture's colour multiplies it; any other would shift the
    // tint.
    ParticleSystem* tinted = texture != 0 ? AddShapeSystem(file, kTintedParticlesLocalID, "Tinted", kTintedCentre, kTintedCount,
                                                ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), kTintedParticleSize)
                                          : nullptr;
    if (tinted != nullptr)
    {
        ShapeModule& shape = tinted->modules->shape;
        shape.type = kShapeRectangle;
        // The rectangle is square, and the texture is stretched over it, so each of the 2 x 2
        // texels colours one quarter.
        shape.m_Scale = Vector3f(kTintedSize, kTintedSize, 1.0f);
        shape.m_Texture = texture;
        shape.m_TextureClipChannel = 3;
        // Texels below this value in the clip channel spawn nothing. As bytes, 127 is about 0.498
        // and is dropped, while 128 is about 0.502 and is kept.
        shape.m_TextureClipThreshold = 0.5f;
    }
    // A null pointer here means that either the asset or the system built on it failed; the
    // message covers both cases.
    if (corners == nullptr || tinted == nullptr)
        ErrorString("The particles stage's shaped-emission row could not be made.");
}
}
