/*
 * Builds four particle systems that draw meshes, along with the assets they share, into a sample
 * file. The assets come first: a white texture with its material, then a cube and a quad mesh, and
 * if one of them fails the row stops before it adds a system. One helper gives each system the
 * same still, single-burst setup, and the caller then changes only what sets that system apart.
 * Objects refer to each other by the instance IDs the file gives for fixed local IDs, so an asset
 * must exist before a system names it.
 */
#include "Tools/SampleData/ParticleMeshRow.h"

#include <cstring>

#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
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

namespace orvan::sample
{
namespace
{
constexpr uint32_t kMeshRowCubeChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
// No normal channel here: MakeParticleQuad passes null for the normals, and FillMeshRowMesh copies
// normals only where the mask gave the vertex data such a channel. Adding the normal bit without
// an array would read through null.
constexpr uint32_t kMeshRowQuadChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Faces of four vertices each: position, normal, colour, UV; two triangles per face.
void FillMeshRowMesh(Mesh& mesh, uint32_t channels, const float (*corners)[3], const float (*normals)[3], uint32_t faces, const uint8_t colour[4])
{
    // The vertex data must be sized with the channel mask before any channel is fetched, because
    // the four pointers below point into that storage.
    SharedMeshData& data = mesh.GetWritableMeshData();
    const uint32_t vertices = 4 * faces;
    data.vertexData.Resize(vertices, channels, 0, GetMeshStreamsLayout(data.vertexData, channels, false), DefaultVertexChannelsLayout());
    const StridedChannel p = data.vertexData.GetChannel(kShaderChannelVertex, kVertexFormatFloat, 3);
    const StridedChannel n = data.vertexData.GetChannel(kShaderChannelNormal, kVertexFormatFloat, 3);
    const StridedChannel c = data.vertexData.GetChannel(kShaderChannelColor, kVertexFormatColor, 4);
    const StridedChannel t = data.vertexData.GetChannel(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    const float uvs[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    std::vector<uint16_t> indices;
    for (uint32_t v = 0; v < vertices; ++v)
    {
        // Each copy is one whole attribute: 12 bytes for three floats, 4 for the colour bytes, 8
        // for two floats. The stride, not the attribute's size, steps to the next vertex, so the
        // channels may share a stream.
        std::memcpy(p.pointer + v * p.stride, corners[v], 12);
        // One normal serves a whole face: v / 4 is the face, so vertices 4 to 7 all take
        // normals[1].
        if (n.pointer != nullptr)
            std::memcpy(n.pointer + v * n.stride, normals[v / 4], 12);
        std::memcpy(c.pointer + v * c.stride, colour, 4);
        std::memcpy(t.pointer + v * t.stride, uvs[v % 4], 8);
    }
    // Both triangles share the diagonal from corner 0 to corner 2. Face 1 gives 4, 5, 6 and 4, 6,
    // 7; the cube ends with 36 indices and the quad with 6.
    for (uint32_t f = 0; f < faces; ++f)
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(4 * f + k));
    // The buffer is sized in bytes, two for each 16-bit index, so the cube needs 72. Its new
    // contents are undefined until the copy fills them all.
    data.m_IndexBuffer.resize_uninitialized(indices.size() * 2);
    std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    SubMesh subMesh;
    subMesh.indexCount = uint32_t(indices.size());
    subMesh.vertexCount = vertices;
    subMesh.topology = kMeshTopologyTriangles;
    data.m_SubMeshes.push_back(subMesh);
    // Needs the positions, the indices and the sub-mesh in place, so it comes after all of them.
    mesh.RecalculateBounds();
    mesh.m_IsReadable = true;
}

// The unit cube: each face's corners counter-clockwise seen from outside, UV (0, 0) first.
bool MakeParticleCube(SampleFileBuilder& file)
{
    Mesh* mesh = file.Create<Mesh>(kParticleCubeMeshLocalID);
    if (mesh == nullptr)
        return false;
    mesh->SetName("ParticleCube");
    float corners[24][3];
    float normals[6][3];
    // For each face, the axis it is perpendicular to, then the axes its UV's u and v run along (0
    // is x, 1 is y, 2 is z). Rows come in pairs because two opposite faces use the same axes.
    const int axes[6][3] = {{2, 0, 1}, {2, 0, 1}, {0, 2, 1}, {0, 2, 1}, {1, 0, 2}, {1, 0, 2}};
    for (int f = 0; f < 6; ++f)
    {
        // Even faces lie on the negative side of their axis and odd ones on the positive side.
        const float side = (f % 2 == 0) ? -0.5f : 0.5f;
        const int a = axes[f][0], u = axes[f][1], w = axes[f][2];
        normals[f][0] = normals[f][1] = normals[f][2] = 0.0f;
        // Doubling the half-unit side gives a unit normal: face 3 has side 0.5 on axis 0, so its
        // normal is (1, 0, 0).
        normals[f][a] = side * 2.0f;
        const float square[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (int k = 0; k < 4; ++k)
        {
            float* corner = corners[4 * f + k];
            // All three coordinates are set, as a, u and w are always different axes. Face 3,
            // corner 0: x is 0.5, z is -0.5 * -1 = 0.5 and y is -0.5.
            corner[a] = side;
            corner[u] = square[k][0] * (side < 0.0f ? 1.0f : -1.0f);
            corner[w] = square[k][1];
        }
    }
    const uint8_t colour[4] = {kParticleCubeColor, kParticleCubeColor, kParticleCubeColor, 255};
    FillMeshRowMesh(*mesh, kMeshRowCubeChannels, corners, normals, 6, colour);
    return true;
}

// A unit square in the xy plane, centred on the origin like the cube so both scale alike with the
// particle size. Its vertex colour is what tells it from the cube in "Mixed", where both use one
// material.
bool MakeParticleQuad(SampleFileBuilder& file)
{
    Mesh* mesh = file.Create<Mesh>(kParticleQuadMeshLocalID);
    if (mesh == nullptr)
        return false;
    mesh->SetName("ParticleQuad");
    const float corners[4][3] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    const uint8_t green[4] = {0, 255, 0, 255};
    FillMeshRowMesh(*mesh, kMeshRowQuadChannels, corners, nullptr, 1, green);
    return true;
}

// A 2 x 2 white texture and a sprite-shader material drawing it.
int32_t MakeMeshRowMaterial(SampleFileBuilder& file)
{
    Texture2D* texture = file.Create<Texture2D>(kParticleWhiteTextureLocalID);
    Material* material = file.Create<Material>(kParticleWhiteMaterialLocalID);
    // Zero stands for failure here, and AddParticleMeshRow tests for it before it makes the
    // meshes.
    if (texture == nullptr || material == nullptr)
        return 0;
    texture->SetName("ParticleWhite");
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    settings.m_FilterMode = 0;
    // The pixel store is asked for only once the texture has been initialised. Four RGBA texels of
    // four bytes need 16 bytes, and the size test keeps the memset below inside the store.
    TexturePixelStore* store = texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1) ? texture->GetTexData() : nullptr;
    if (store == nullptr || store->pixels.size() < 16)
        return 0;
    // Every byte 255 is opaque white, so the texture leaves the product of vertex and particle
    // colour unchanged.
    std::memset(store->pixels.data(), 255, 16);
    material->SetName("ParticleWhiteMaterial");
    // The shader lives in another file, so its instance ID comes from that file's path and local
    // ID; InstanceIDOf serves the objects made in this one.
    material->SetShaderInstanceID(file.Session().Manager().GetInstanceIDFromPathAndFileID("globalgamemanagers.assets", kSpriteShaderLocalID));
    OrvanPropertySheet& saved = material->GetSavedProperties();
    FastPropertyName mainTex, color;
    InitFastPropertyName(mainTex, "_MainTex");
    InitFastPropertyName(color, "_Color");
    OrvanTexEnv white;
    white.m_Texture = file.InstanceIDOf(kParticleWhiteTextureLocalID);
    saved.m_TexEnvs[mainTex] = white;
    saved.m_Colors[color] = ColorRGBAf(1, 1, 1, 1);
    return file.InstanceIDOf(kParticleWhiteMaterialLocalID);
}

// One burst at 0 s of `count` particles, drawn as meshes with `material`.
ParticleSystem* AddMeshRowSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y, int count, int32_t material)
{
    // The object takes localID, the system localID + 2 and the renderer a fixed offset, so these
    // IDs must stay free in each system's block. Each step runs only if the one before it worked,
    // which lets one test of the renderer cover all three.
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    ParticleSystem* system = gameObject != nullptr ? file.Create<ParticleSystem>(localID + 2) : nullptr;
    auto* renderer = system != nullptr ? file.Create<ParticleSystemRenderer>(localID + kParticleRendererLocalIDOffset) : nullptr;
    if (renderer == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, kMeshRowDepth));
    // Reset comes before any setting, here and for the renderer, since it would put defaults back
    // over them.
    system->Reset();
    gameObject->AppendComponentNoAwake(*system);
    renderer->Reset();
    FillSampleSpriteRendererFields(*renderer, material);
    renderer->SetMaterialCount(2);
    renderer->SetRenderMode(kRenderMesh);
    // Slot 0 is the cube for all four systems; "Mixed" adds a second mesh afterwards.
    renderer->SetMeshReference(0, file.InstanceIDOf(kParticleCubeMeshLocalID));
    gameObject->AppendComponentNoAwake(*renderer);
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = kBurstParticlesSeed;
    // Without looping the burst fires once. The system's one second is shorter than the particles'
    // lifetime, but they live on after it ends.
    system->readOnlyState->looping = false;
    system->readOnlyState->lengthInSec = 1.0f;
    ParticleSystemModules& modules = *system->modules;
    // With no shape, particles start at the emitter itself and move along its z axis.
    modules.shape.enabled = false;
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, kMeshParticlesLifetime);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, kMeshParticlesSize);
    MinMaxCurveReset(modules.initial.startRotation, kMinMaxStateConstant, 0.0f);
    modules.initial.randomizeRotationDirection = 0.0f;
    ParticleSystemEmissionData& emission = modules.emission.emissionData;
    // A zero rate leaves the burst as the only source, so the system makes exactly `count`
    // particles.
    MinMaxCurveReset(emission.rateOverTime, kMinMaxStateConstant, 0.0f);
    emission.burstCount = 1;
    MinMaxCurveReset(emission.bursts[0].countCurve, kMinMaxStateConstant, float(count));
    return system;
}
}

void AddParticleMeshRow(SampleFileBuilder& file, int32_t sheetMaterial)
{
    const int32_t white = MakeMeshRowMaterial(file);
    // Evaluation stops at the first failure, and nothing made before it is removed: if the quad
    // fails, the texture, material and cube stay in the file.
    if (white == 0 || !MakeParticleCube(file) || !MakeParticleQuad(file))
    {
        ErrorString("The particles stage's mesh row could not be made.");
        return;
    }
    // The same value as the cube's vertex colour, and the two multiply: 128 / 255 squared is about
    // 0.252, which is 64 of 255.
    const ColorRGBAf grey(float(kParticleCubeColor) / 255.0f, float(kParticleCubeColor) / 255.0f, float(kParticleCubeColor) / 255.0f, 1.0f);
    if (ParticleSystem* cubes = AddMeshRowSystem(file, kCubeParticlesLocalID, "Cubes", kCubeParticlesX, kMeshRowHeight, 1, white))
    {
        // A quarter of pi: the curve holds radians. It replaces the zero rotation set by
        // AddMeshRowSystem.
        MinMaxCurveReset(cubes->modules->initial.startRotation, kMinMaxStateConstant, 0.78539816f);
        cubes->modules->initial.startColor.maxColor = grey;
    }
    if (ParticleSystem* wide = AddMeshRowSystem(file, kWideParticlesLocalID, "Wide", kWideParticlesX, kMeshRowHeight, 1, white))
    {
        // The scale shows in the drawn cube because the renderer is aligned to the emitter's own
        // axes: a size of 0.6 becomes 1.2 by 0.6.
        wide->GetGameObject().GetTransformPtr<Transform>()->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
        wide->modules->initial.startColor.maxColor = grey;
        if (auto* renderer = wide->GetGameObject().QueryComponent<ParticleSystemRenderer>())
            renderer->Settings().m_RenderAlignment = kAlignLocal;
    }
    if (ParticleSystem* mixed = AddMeshRowSystem(file, kMixedParticlesLocalID, "Mixed", kMixedParticlesX, kMeshRowHeight, kMixedParticlesCount, white))
    {
        // The emitter's z is the screen's x, so the particles spread along the row.
        mixed->GetGameObject().GetTransformPtr<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 1.57079632679f, 0.0f), RotationOrder::ZXY));
        MinMaxCurve& speed = mixed->modules->initial.startSpeed;
        // The reset stores the top speed, and the lower bound is written after it so that it is
        // not overwritten. After one second the particles lie 0 to 0.7 from the emitter, so
        // between x -0.1 and 0.6.
        MinMaxCurveReset(speed, kMinMaxStateTwoConstants, kMixedParticlesTopSpeed);
        speed.minScalar = 0.0f;
        if (auto* renderer = mixed->GetGameObject().QueryComponent<ParticleSystemRenderer>())
            renderer->SetMeshReference(1, file.InstanceIDOf(kParticleQuadMeshLocalID));
    }
    if (ParticleSystem* sheet = AddMeshRowSystem(file, kSheetCubeParticlesLocalID, "SheetCube", kSheetCubeParticlesX, kSheetCubeRowHeight, 1, sheetMaterial))
    {
        UVModule& uv = sheet->modules->uv;
        uv.enabled = true;
        // Four tiles over a lifetime of 5 s give each 1.25 s, so at one second the first tile
        // still shows.
        uv.tilesX = uv.tilesY = 2;
    }
}
}
