/*
 * Adds a distant textured quad and two quality-switching scripts to the camera-sprite scene, and
 * returns its files together with the resource file that holds the texture's pixels. The work
 * hangs on two callbacks given to MakeCameraSpriteData: one edits the quality levels in the global
 * managers and records their indices, the other builds the quad and the scripts from those
 * indices. The managers' callback therefore has to run before the scene's. The indices and the
 * resource bytes are locals of MakeStreamingStageData that the callbacks share by reference. A
 * failed step in the scene's callback makes it return false.
 */
#include "Tools/SampleData/StreamingStageData.h"

#include <cstring>
#include <optional>
#include <utility>

#include "Game/Stages/FrameQualitySwitch.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshFilter.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraScripts.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleQuadMesh.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// These IDs share one file with the camera-sprite scene's own objects, so a new one must not meet
// any ID in use there. The quad takes offsets 2 to 4 from 50 for its components and mesh, and the
// two switches take 62 and 63.
constexpr int64_t kStreamedTextureLocalID = 40;
constexpr int64_t kStreamedMaterialLocalID = 41;
constexpr int64_t kStreamedQuadLocalID = 50;
constexpr int64_t kQualitySwitchAssetLocalID = 60;
constexpr int64_t kQualitySwitchLocalID = 62;
constexpr float kQuadHalfSize = 0.25f;
constexpr float kQuadCentreY = 0.6f;

struct StreamingLevels
{
    // Indices into the quality settings' list of levels. A value of -1 means not filled in, which
    // the scene's callback takes as a reason to stop.
    int32_t plain = -1;
    int32_t streaming = -1;
};

// The starting level stays without streaming; the level below it becomes the same with streaming within the small
// budget. The scene's renderers have their bounds by the time the script switches streaming on.
StreamingLevels FillStreamingQuality(SampleFileBuilder& managers)
{
    // The manager's local ID is its index plus one.
    auto* quality = dynamic_cast<QualitySettings*>(InstanceIdToObject(managers.InstanceIDOf(kQualitySettingsIndex + 1)));
    // An index below 1 leaves no lower level to overwrite. The current setting is tested too, as
    // it is copied through its pointer below.
    if (quality == nullptr || quality->GetCurrentIndex() < 1 || quality->GetCurrentSetting() == nullptr)
    {
        ErrorString("The streaming stage needs two quality levels in the global managers.");
        return {};
    }
    const int32_t plain = quality->GetCurrentIndex();
    // A copy of the whole setting, so that the two levels differ only in name and in the two
    // streaming fields, and a switch between them changes nothing else.
    QualitySetting streaming = *quality->GetCurrentSetting();
    streaming.streamingMipmapsActive = true;
    streaming.streamingMipmapsMemoryBudget = kStreamingBudgetMegabytes;
    QualitySetting& below = quality->GetQualitySettingsForWriting()[size_t(plain - 1)];
    // The lower level's name is saved into the copy before the assignment overwrites that level.
    // With a current index of 2, level 1 is replaced under its old name and the result is {2, 1}.
    streaming.name = below.name;
    below = streaming;
    return {plain, plain - 1};
}

// A gradient with every level of its chain in `resource`; the stored texture keeps its sizes but no pixels.
bool FillStreamedTexture(Texture2D& texture, std::vector<uint8_t>& resource)
{
    texture.SetName("StreamedGradient");
    GLTextureSettings& settings = texture.GetSettingsForWriting();
    settings.m_FilterMode = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    const int32_t size = kStreamingTextureSize;
    // The level count is checked because the byte size further down is computed from the constant,
    // not from the texture. A 64 x 64 chain has the sizes 64, 32, 16, 8, 4, 2 and 1, which makes
    // 7.
    if (!texture.InitTexture(size, size, kTexFormatRGBA32, Texture2D::kMipChain) || texture.GetMipCount() != kStreamingTextureLevels)
        return false;
    TexturePixelStore* store = texture.GetTexData();
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            uint8_t* texel = store->pixels.data() + 4 * (y * size + x);
            // The factors keep each channel within a byte at this size: x = 63 gives 252, and x =
            // y = 63 gives 255 - 252 = 3 for blue. A larger texture would wrap around.
            texel[0] = uint8_t(4 * x);
            texel[1] = uint8_t(4 * y);
            texel[2] = uint8_t(255 - 2 * (x + y));
            texel[3] = 255;
        }
    // The smaller levels are made from the first one in the same buffer, so the gradient has to be
    // complete by now.
    BuildMipChainInPlace(store->pixels.data(), size, size, 1, kTexFormatRGBA32);
    serialize::StreamingInfo& stream = texture.GetStreamDataForWriting();
    // The offset is taken before the pixels are appended, so it marks where this texture starts;
    // in an empty resource it is 0.
    stream.offset = static_cast<uint32_t>(resource.size());
    // The seven levels hold 5461 texels of 4 bytes, 21844 bytes in all, about twice the streaming
    // budget of 0.01 megabytes.
    stream.size = static_cast<uint32_t>(ComputeMipChainByteSize(size, size, kTexFormatRGBA32, kStreamingTextureLevels));
    stream.path = kStreamingResourceName;
    resource.insert(resource.end(), store->pixels.begin(), store->pixels.begin() + stream.size);
    // Cleared only after the copy into the resource. From here on the offset, size and path are
    // the texture's only link to its pixels.
    store->pixels.clear();
    texture.SetStoredReadable(false);
    texture.SetStreamingMipmaps(true);
    return true;
}

// Four white corners with texture coordinates, as two triangles.
void FillTexturedQuad(Mesh& mesh)
{
    constexpr uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    SharedMeshData& data = mesh.GetWritableMeshData();
    // The buffer is sized for four vertices and the chosen channels first, since the iterators
    // below point into its storage.
    data.vertexData.Resize(4, channels, 0, GetMeshStreamsLayout(data.vertexData, channels, false), DefaultVertexChannelsLayout());
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    StrideIterator<float> uv = data.vertexData.MakeStrideIterator<float>(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    const StridedChannel c = data.vertexData.GetChannel(kShaderChannelColor, kVertexFormatColor, 1);
    const float h = kQuadHalfSize;
    const float corners[4][3] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (int v = 0; v < 4; ++v)
    {
        // The channels are strided, so each vertex is written through its own address: 12 bytes
        // are three position floats and 8 bytes are two texture coordinates.
        std::memcpy(&p[size_t(v)], corners[v], 12);
        std::memcpy(&uv[size_t(v)], uvs[v], 8);
        std::memcpy(c.pointer + v * c.stride, white, 4);
    }
    FinishTwoTriangleQuad(mesh);
    mesh.m_IsReadable = false;
}

// Creates every object first and fills them only when all exist. The texture is filled last in the
// condition, so a missing object leaves the resource untouched.
bool AddStreamedQuad(SampleFileBuilder& scene, std::vector<uint8_t>& resource)
{
    Texture2D* texture = scene.Create<Texture2D>(kStreamedTextureLocalID);
    Material* material = scene.Create<Material>(kStreamedMaterialLocalID);
    GameObject* gameObject = MakeLevelObject(scene, kStreamedQuadLocalID, "StreamedQuad", kUntagged, nullptr);
    MeshFilter* filter = scene.Create<MeshFilter>(kStreamedQuadLocalID + 2);
    MeshRenderer* renderer = scene.Create<MeshRenderer>(kStreamedQuadLocalID + 3);
    Mesh* mesh = scene.Create<Mesh>(kStreamedQuadLocalID + 4);
    if (texture == nullptr || material == nullptr || gameObject == nullptr || filter == nullptr || renderer == nullptr || mesh == nullptr ||
        !FillStreamedTexture(*texture, resource))
        return false;
    material->SetName("StreamedGradientMaterial");
    // The shader lives in the global assets file, so its instance ID is looked up by file name and
    // local ID. The texture and material are in this scene, and the scene's builder gives their
    // IDs.
    material->SetShaderInstanceID(scene.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kSpriteShaderLocalID));
    FastPropertyName mainTex, color;
    InitFastPropertyName(mainTex, "_MainTex");
    InitFastPropertyName(color, "_Color");
    OrvanTexEnv env;
    env.m_Texture = scene.InstanceIDOf(kStreamedTextureLocalID);
    material->GetSavedProperties().m_TexEnvs[mainTex] = env;
    material->GetSavedProperties().m_Colors[color] = ColorRGBAf(1, 1, 1, 1);
    // The distance counts from the camera, so z is 200 - 10 = 190, which is 200 units in front of
    // a camera at z = -10.
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, kQuadCentreY, kStreamingQuadDistance - 10.0f));
    mesh->SetName("StreamedQuad");
    FillTexturedQuad(*mesh);
    filter->SetSharedMesh(scene.InstanceIDOf(kStreamedQuadLocalID + 4));
    gameObject->AppendComponentNoAwake(*filter);
    renderer->Reset();
    FillSampleSpriteRendererFields(*renderer, scene.InstanceIDOf(kStreamedMaterialLocalID));
    gameObject->AppendComponentNoAwake(*renderer);
    return true;
}
}

DataFiles MakeStreamingStageData(SampleDataSession& session)
{
    std::vector<uint8_t> resource;
    // Made once the global managers' file is written, whose own stored scripting manager would take its place.
    std::optional<LevelScripting> scripting;
    StreamingLevels levels;
    DataFiles files = MakeCameraSpriteData(session, [&](SampleFileBuilder& scene) {
        // Stops when the managers' callback left the indices at -1, as the scripts below would
        // otherwise store a level that does not exist.
        if (levels.streaming < 0 || !AddStreamedQuad(scene, resource))
            return false;
        return AddMainCameraScripts(scripting, scene, kStreamingStageName, kQualitySwitchAssetLocalID, [&levels](GameObject& camera, LevelScripts& scripts) {
            // With the levels {2, 1}, frame 3 switches to level 1 and frame 9 returns to level 2.
            const std::pair<int32_t, int32_t> switches[2] = {{kStreamingOnFrame, levels.streaming}, {kStreamingOffFrame, levels.plain}};
            for (int i = 0; i < 2; ++i)
            {
                // Add returns an untyped reference. The cast gives null both for a failed add and
                // for another type, so one test covers both.
                auto* sw = dynamic_cast<Game::FrameQualitySwitch*>(static_cast<Managed::System::Object*>(
                    scripts.Add(camera, kQualitySwitchLocalID + i, Game::FrameQualitySwitch::StaticClass())));
                if (sw == nullptr)
                    return false;
                sw->switchFrame = switches[i].first;
                sw->level = switches[i].second;
            }
            return true;
        });
    }, false, [&levels](BootDataVariation& variation) {
        variation.fillManagers = [&levels](SampleFileBuilder& managers) { levels = FillStreamingQuality(managers); };
    });
    if (files.empty())
        return {};
    // Moved only now, because the scene's callback fills the buffer during the call above. The key
    // is the same name the texture stored as its stream path, which is how the two find each
    // other.
    files[kStreamingResourceName] = std::move(resource);
    return files;
}
}
