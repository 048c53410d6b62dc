/*
 * Builds the data files of a scene that shows quads, a line and a trail through mesh, line and
 * trail renderers. MakeRenderersData hands MakeCameraSpriteData a callback that fills the scene
 * through AddQuad, AddLine, AddRenderersMaskObjects and AddTrail, each reporting failure as false.
 * Vertex bytes kept outside the scene gather in a separate DataFiles, which the callback shares by
 * reference and which is merged into the result at the end. The managed scripting must be up
 * before AddTrail runs and must outlive the writing of the scene.
 */
#include "Tools/SampleData/RenderersData.h"

#include <cstring>
#include <optional>

#include "Game/Stages/TrailMover.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/LineRendering/LineRenderer.h"
#include "Runtime/LineRendering/TrailRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshFilter.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/RenderersMaskObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// Selects how AddQuad stores a mesh: as a quad list with plain vertices, as triangles with the
// compression level set, or as triangles whose vertex bytes live in the resource file.
enum class QuadStorage
{
    kPlain,
    kCompressed,
    kStreamed,
};

constexpr int64_t kTrailScriptAssetLocalID = 51;

constexpr uint32_t kQuadChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);

// Four corners around the object's origin in one colour; the plain quad keeps its four indices
// as a quad list, the others are two triangles.
void FillQuadMesh(Mesh& mesh, const uint8_t colour[4], bool quadList)
{
    SharedMeshData& data = mesh.GetWritableMeshData();
    // The resize comes before the iterator and the channel are taken, because both point into the
    // block it lays out.
    data.vertexData.Resize(4, kQuadChannels, 0, GetMeshStreamsLayout(data.vertexData, kQuadChannels, false), DefaultVertexChannelsLayout());
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    const StridedChannel c = data.vertexData.GetChannel(kShaderChannelColor, kVertexFormatColor, 1);
    const float h = kQuadSize * 0.5f;
    // Counter-clockwise from the lower left, with x to the right and y up. Both index lists below
    // keep this winding, and the two triangles share the diagonal from corner 0 to corner 2.
    const float corners[4][3] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    for (int v = 0; v < 4; ++v)
    {
        // Three floats of position, then four bytes of colour. Each channel is stepped by its own
        // stride, so the loop does not depend on how the two are interleaved.
        std::memcpy(&p[size_t(v)], corners[v], 12);
        std::memcpy(c.pointer + v * c.stride, colour, 4);
    }
    const uint16_t quad[4] = {0, 1, 2, 3};
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    const size_t bytes = quadList ? sizeof(quad) : sizeof(triangles);
    data.m_IndexBuffer.resize_uninitialized(bytes);
    std::memcpy(data.m_IndexBuffer.data(), quadList ? quad : triangles, bytes);
    SubMesh subMesh;
    // Indices are 16 bits wide: the quad list's 8 bytes give 4 indices, the triangles' 12 bytes
    // give 6.
    subMesh.indexCount = uint32_t(bytes / 2);
    subMesh.vertexCount = 4;
    subMesh.topology = quadList ? kMeshTopologyQuads : kMeshTopologyTriangles;
    data.m_SubMeshes.push_back(subMesh);
    // Needs the vertices in memory, so it has to happen before AddQuad releases a streamed quad's
    // block.
    mesh.RecalculateBounds();
}

// Takes five consecutive local IDs from localID: object, transform, filter, renderer and mesh. The
// index picks both the centre and the colour, so the quads stand apart in x and share one y.
bool AddQuad(SampleFileBuilder& scene, DataFiles& files, int64_t localID, const char* name, int index, QuadStorage storage)
{
    GameObject* gameObject = scene.Create<GameObject>(localID);
    Transform* transform = scene.Create<Transform>(localID + 1);
    MeshFilter* filter = scene.Create<MeshFilter>(localID + 2);
    MeshRenderer* renderer = scene.Create<MeshRenderer>(localID + 3);
    Mesh* mesh = scene.Create<Mesh>(localID + 4);
    if (scene.Failed() || gameObject == nullptr || transform == nullptr || filter == nullptr || renderer == nullptr || mesh == nullptr)
        return false;
    gameObject->SetName(name);
    gameObject->SetIsActiveInternal(true);
    transform->SetSerializedLocalValues(Vector3f(kQuadCentresX[index], kQuadCentreY, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->InsertTransformFirst(*transform);

    mesh->SetName(name);
    FillQuadMesh(*mesh, kQuadColours[index], storage == QuadStorage::kPlain);
    mesh->m_IsReadable = false;
    if (storage == QuadStorage::kCompressed)
        mesh->m_MeshCompression = 1;
    if (storage == QuadStorage::kStreamed)
    {
        // The bytes go to the resource file; the scene keeps the layout, the indices and the bounds.
        VertexData& vertices = mesh->GetWritableMeshData().vertexData;
        std::vector<uint8_t>& resource = files[kRenderersResourceName];
        mesh->streamPath = kRenderersResourceName;
        // The offset is read before the bytes are appended, so it marks where this mesh begins: 0
        // for the first one, and the total size of the earlier ones for a later one.
        mesh->streamOffset = uint32_t(resource.size());
        mesh->streamSize = uint32_t(vertices.GetDataSize());
        resource.insert(resource.end(), vertices.GetDataPtr(), vertices.GetDataPtr() + vertices.GetDataSize());
        // Only after the copy, which reads both the pointer and the size from this block.
        vertices.FreeBlock();
    }

    filter->SetSharedMesh(scene.InstanceIDOf(localID + 4));
    gameObject->AppendComponentNoAwake(*filter);
    // Reset goes before the shared renderer fields are filled in, so that it cannot undo them.
    renderer->Reset();
    FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(scene));
    gameObject->AppendComponentNoAwake(*renderer);
    return true;
}

// Takes three consecutive local IDs from localID: object, transform and line.
bool AddLine(SampleFileBuilder& scene, int64_t localID)
{
    GameObject* gameObject = scene.Create<GameObject>(localID);
    Transform* transform = scene.Create<Transform>(localID + 1);
    LineRenderer* line = scene.Create<LineRenderer>(localID + 2);
    if (scene.Failed() || gameObject == nullptr || transform == nullptr || line == nullptr)
        return false;
    gameObject->SetName("Line");
    gameObject->SetIsActiveInternal(true);
    transform->SetSerializedLocalValues(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->InsertTransformFirst(*transform);
    line->Reset();
    FillSampleSpriteRendererFields(*line, SampleSpriteMaterialInstanceID(scene));
    // Sets the count first, so that positions 0 to 2 exist when the loop writes them.
    line->SetPositionCount(3);
    for (int i = 0; i < 3; ++i)
        line->SetPosition(i, Vector3f(kLinePositions[i][0], kLinePositions[i][1], kLinePositions[i][2]));
    LineParameters& params = line->GetWritableParameters();
    params.widthMultiplier = kLineWidth;
    params.numCornerVertices = 2;
    // Red at the start of the line, blue at its end.
    const GradientColorKey colors[2] = {{ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.0f}, {ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f}};
    params.colorGradient.SetColorKeys(colors, 2);
    gameObject->AppendComponentNoAwake(*line);
    return true;
}

// In front of the checker; the script's asset comes below every component of the scene.
bool AddTrail(SampleFileBuilder& scene, int64_t localID)
{
    GameObject* gameObject = MakeLevelObject(scene, localID, "Trail", kUntagged, nullptr);
    TrailRenderer* trail = scene.Create<TrailRenderer>(localID + 2);
    if (gameObject == nullptr || trail == nullptr)
        return false;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kTrailStart[0], kTrailStart[1], -1.0f));
    trail->Reset();
    FillSampleSpriteRendererFields(*trail, SampleSpriteMaterialInstanceID(scene));
    // The same constant becomes the mover's stepX below, so the distance that earns a new trail
    // vertex equals one step. Change the two together.
    trail->SetMinVertexDistance(kTrailStepX);
    trail->GetWritableParameters().widthMultiplier = kTrailWidth;
    gameObject->AppendComponentNoAwake(*trail);
    LevelScripts scripts(scene, kTrailScriptAssetLocalID);
    ScriptingObjectRef instance = scripts.Add(*gameObject, localID + 3, Game::TrailMover::StaticClass());
    // A null instance and an object of another type both give a null mover, so one check covers
    // both.
    auto* mover = dynamic_cast<Game::TrailMover*>(static_cast<Managed::System::Object*>(instance));
    if (mover == nullptr)
        return false;
    mover->stepX = kTrailStepX;
    return true;
}
}

DataFiles MakeRenderersData(SampleDataSession& session)
{
    DataFiles resources;
    // The scene's script is stored with its fields, which only the managed runtime knows; it starts after the
    // global managers' file, whose own stored scripting manager would take its place, and lasts until the scene is
    // written.
    std::optional<LevelScripting> scripting;
    DataFiles files = MakeCameraSpriteData(session, [&resources, &scripting](SampleFileBuilder& scene) {
        scripting.emplace();
        if (!scripting->Ready())
        {
            ErrorString("The renderers stage's script needs the managed runtime, which did not start.");
            return false;
        }
        // The chain stops at the first failure, and its order is the order in which the objects
        // are created.
        return AddQuad(scene, resources, kPlainQuadLocalID, "PlainQuad", 0, QuadStorage::kPlain) &&
            AddQuad(scene, resources, kCompressedQuadLocalID, "CompressedQuad", 1, QuadStorage::kCompressed) &&
            AddQuad(scene, resources, kStreamedQuadLocalID, "StreamedQuad", 2, QuadStorage::kStreamed) && AddLine(scene, kLineLocalID) &&
            AddRenderersMaskObjects(scene) && AddTrail(scene, kTrailLocalID);
    }, false, [](BootDataVariation& variation) {
        variation.fillManagers = FillRenderersMaskManagers;
        variation.addAssets = AddRenderersMaskAssets;
    });
    // An empty result is passed on as it is, so the resource bytes are never returned without the
    // files that refer to them.
    if (!files.empty())
        files.insert(resources.begin(), resources.end());
    return files;
}
}
