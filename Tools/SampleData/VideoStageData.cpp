/*
 * Builds the video stage's files by extending the camera-sprite scene. MakeVideoStageData encodes
 * the movie first, then gives MakeCameraSpriteData a callback that adds the sound objects, the
 * screen with its player, and the scripts to the scene under construction. The parts refer to each
 * other by local ID, turned into instance IDs by the scene, rather than by pointers passed between
 * the functions. The player stores only a file name, an offset and a size; the movie's bytes are
 * added to the returned files afterwards and must match those three values.
 */
#include "Tools/SampleData/VideoStageData.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshFilter.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/VideoBackend/VideoPlayer.h"
#include "Tests/Support/Video/MovieWriter.h"
#include "Game/Stages/VideoStageScript.h"
#include "Tools/SampleData/CameraScripts.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelAudioObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleQuadMesh.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleShaders.h"

namespace orvan::sample
{
using Video::VideoPlayer;

namespace
{
// FillScreenMesh writes each of these channels for every vertex, so a channel added here needs its
// data written there too.
constexpr uint32_t kScreenChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Two units wide and one high around the object's origin, white, the whole texture over it.
void FillScreenMesh(Mesh& mesh)
{
    SharedMeshData& data = mesh.GetWritableMeshData();
    // The iterators below point into the storage laid out here, so the resize has to come before
    // them.
    data.vertexData.Resize(4, kScreenChannels, 0, GetMeshStreamsLayout(data.vertexData, kScreenChannels, false), DefaultVertexChannelsLayout());
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    StrideIterator<float> uv = data.vertexData.MakeStrideIterator<float>(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    const StridedChannel c = data.vertexData.GetChannel(kShaderChannelColor, kVertexFormatColor, 1);
    // Corners and texels share one order, starting at the bottom left: vertex 2 at (1, 0.5) gets
    // texel (1, 1). The 2 to 1 shape is that of the 64 x 32 clip, so the picture is not stretched.
    const float corners[4][3] = {{-1.0f, -0.5f, 0}, {1.0f, -0.5f, 0}, {1.0f, 0.5f, 0}, {-1.0f, 0.5f, 0}};
    const float texels[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (int v = 0; v < 4; ++v)
    {
        // The sizes are three floats (12 bytes), two floats (8) and four color bytes, each stepped
        // by its own channel's stride.
        std::memcpy(&p[size_t(v)], corners[v], 12);
        std::memcpy(&uv[size_t(v)], texels[v], 8);
        std::memcpy(c.pointer + v * c.stride, white, 4);
    }
    FinishTwoTriangleQuad(mesh);
}

// The frames' render texture (the clip's size, no depth, no mips) and a quad showing it through the sprite shader,
// in front of the checker.
bool AddVideoScreen(SampleFileBuilder& scene, uint64_t movieSize)
{
    RenderTexture* target = scene.Create<RenderTexture>(kVideoFrameTextureLocalID);
    Mesh* mesh = scene.Create<Mesh>(kVideoQuadMeshLocalID);
    Material* material = scene.Create<Material>(kVideoMaterialLocalID);
    if (target == nullptr || mesh == nullptr || material == nullptr)
        return false;
    target->SetName("VideoFrame");
    RenderTextureDesc desc;
    desc.width = kVideoWidth;
    desc.height = kVideoHeight;
    desc.colorFormat = kRTFormatARGB32;
    desc.depthFormat = 0;
    desc.flags = 0;
    target->SetRenderTextureDesc(desc);
    target->SetFilterMode(0);
    target->SetWrapMode(1);
    mesh->SetName("VideoQuad");
    FillScreenMesh(*mesh);
    material->SetName("VideoScreen");
    // The shader belongs to another file, so it is named by that file's path and a local ID
    // instead of being created in this scene.
    material->SetShaderInstanceID(scene.Session().Manager().GetInstanceIDFromPathAndFileID("globalgamemanagers.assets", kSpriteShaderLocalID));
    OrvanPropertySheet& saved = material->GetSavedProperties();
    FastPropertyName mainTex, color;
    InitFastPropertyName(mainTex, "_MainTex");
    InitFastPropertyName(color, "_Color");
    OrvanTexEnv frame;
    // The player below is given this same texture as its target, which is how decoded frames reach
    // the quad.
    frame.m_Texture = scene.InstanceIDOf(kVideoFrameTextureLocalID);
    saved.m_TexEnvs[mainTex] = frame;
    saved.m_Colors[color] = ColorRGBAf(1, 1, 1, 1);

    GameObject* screen = MakeLevelObject(scene, kVideoScreenGameObjectLocalID, "VideoScreen", 0, nullptr);
    MeshFilter* filter = scene.Create<MeshFilter>(kVideoScreenFilterLocalID);
    MeshRenderer* renderer = scene.Create<MeshRenderer>(kVideoScreenRendererLocalID);
    VideoPlayer* player = scene.Create<VideoPlayer>(kVideoPlayerLocalID);
    if (screen == nullptr || filter == nullptr || renderer == nullptr || player == nullptr)
        return false;
    // Nearer the camera than the checker, so it is drawn over it.
    screen->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -1.0f));
    filter->SetSharedMesh(scene.InstanceIDOf(kVideoQuadMeshLocalID));
    screen->AppendComponentNoAwake(*filter);
    renderer->Reset();
    FillSampleSpriteRendererFields(*renderer, scene.InstanceIDOf(kVideoMaterialLocalID));
    screen->AppendComponentNoAwake(*renderer);

    // Reset comes before the setters, so that it cannot undo what they store.
    player->Reset();
    StreamedResource resource;
    resource.m_Source = kVideoResourceFileName;
    // The range has to agree with the file MakeVideoStageData assembles: the movie starts at byte
    // 4096 and ends at 4096 + movieSize.
    resource.m_Offset = kVideoResourceOffset;
    resource.m_Size = movieSize;
    player->SetResource(resource);
    player->SetTargetTexture(scene.InstanceIDOf(kVideoFrameTextureLocalID));
    player->SetTargetAudioSource(scene.InstanceIDOf(kVideoSoundSourceLocalID));
    player->SetPlayOnAwake(true);
    player->SetLooping(true);
    screen->AppendComponentNoAwake(*player);
    return true;
}

// The listener on the camera and the source one unit right of it, fully 3D from distance 1.
bool AddVideoSound(SampleFileBuilder& scene)
{
    // The camera comes from the camera-sprite scene, so it is looked up by its ID. The cast gives
    // null when the object found is not a GameObject, and the test below turns that into a
    // failure.
    auto* camera = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kMainCameraGameObjectLocalID)));
    AudioListener* listener = scene.Create<AudioListener>(kVideoListenerLocalID);
    GameObject* holder = MakeLevelObject(scene, kVideoSoundGameObjectLocalID, "VideoSound", 0, camera);
    AudioSource* source = scene.Create<AudioSource>(kVideoSoundSourceLocalID);
    if (camera == nullptr || listener == nullptr || holder == nullptr || source == nullptr)
        return false;
    listener->Reset();
    camera->AppendComponentNoAwake(*listener);
    holder->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    source->Reset();
    // Playback starts with the VideoPlayer, which plays on awake and has this source as its
    // target, so the source does not start by itself.
    source->SetPlayOnAwake(false);
    MakeSourceFully3D(*source);
    holder->AppendComponentNoAwake(*source);
    return true;
}
}

// Answers an empty set of files when the movie cannot be encoded or the scene cannot be built, so
// callers test for emptiness.
DataFiles MakeVideoStageData(SampleDataSession& session)
{
    testing_video::MovieSpec spec;
    spec.width = kVideoWidth;
    spec.height = kVideoHeight;
    spec.framesPerSecond = kVideoFramesPerSecond;
    // 20 frames at 10 a second give a clip of 2 seconds.
    spec.frameCount = kVideoFrameCount;
    spec.audioTrackCount = 1;
    spec.audioChannels = 1;
    spec.toneHz = 440.0;
    std::string error;
    const std::vector<uint8_t> movie = testing_video::WriteMovie(spec, error);
    // Checked before any scene work, because the scene stores the movie's size.
    if (movie.empty())
    {
        ErrorString(("The video stage's movie could not be encoded: " + error).c_str());
        return {};
    }
    // Made once the global managers' file is written, whose own stored scripting manager would take its place.
    std::optional<LevelScripting> scripting;
    // The callback borrows both locals by reference; they outlive this call. The sound is added
    // first, so the audio source exists by the time the player refers to it.
    DataFiles files = MakeCameraSpriteData(session, [&movie, &scripting](SampleFileBuilder& scene) {
        if (!AddVideoSound(scene) || !AddVideoScreen(scene, movie.size()))
            return false;
        // The script goes on the screen rather than on the object handed to the callback, so that
        // parameter stays unnamed and the screen is looked up.
        return AddMainCameraScripts(scripting, scene, "video", kVideoScriptAssetLocalID, [&scene](GameObject&, LevelScripts& scripts) {
            auto* screen = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kVideoScreenGameObjectLocalID)));
            return screen != nullptr && scripts.Add(*screen, kVideoScriptLocalID, Game::VideoStageScript::StaticClass()) != nullptr;
        });
    });
    // Leaving here keeps a failed build empty, instead of returning a lone resource file.
    if (files.empty())
        return files;
    // 4096 zero bytes come first, so the movie's byte 0 lands at index 4096, the offset stored in
    // the player.
    std::vector<uint8_t> resource(kVideoResourceOffset, uint8_t{0});
    resource.insert(resource.end(), movie.begin(), movie.end());
    files[kVideoResourceFileName] = std::move(resource);
    return files;
}
}
