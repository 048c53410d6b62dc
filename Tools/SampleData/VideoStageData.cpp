#include "Tools/SampleData/VideoStageData.h"

#include <optional>
#include <string>
#include <vector>

#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/VideoBackend/VideoPlayer.h"
#include "Tests/Support/Video/MovieWriter.h"
#include "Game/Stages/VideoStageScript.h"
#include "Tools/SampleData/CameraScripts.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelAudioObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"
#include "Tools/SampleData/SampleSpriteRenderData.h"

namespace orvan::sample
{
using Video::VideoPlayer;

namespace
{
// The frames' texture, black until the first frame comes, and the sprite over all of it: 32 texels a unit.
bool AddVideoScreen(SampleFileBuilder& scene, uint64_t movieSize)
{
    Texture2D* texture = scene.Create<Texture2D>(kVideoFrameTextureLocalID);
    Sprite* sprite = scene.Create<Sprite>(kVideoSpriteLocalID);
    if (texture == nullptr || sprite == nullptr || !texture->InitTexture(kVideoWidth, kVideoHeight, kTexFormatBGRA32, 0, 1))
        return false;
    texture->SetName("VideoFrame");
    texture->GetSettingsForWriting().m_FilterMode = 0;
    if (TexturePixelStore* store = texture->GetTexData())
        std::fill(store->pixels.begin(), store->pixels.end(), uint8_t{0});
    sprite->SetName("VideoSprite");
    sprite->m_Rect = Rectf(0, 0, float(kVideoWidth), float(kVideoHeight));
    sprite->m_PixelsToUnits = 32.0f;
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    FillSpriteRenderDataOverTexture(sprite->GetRenderData(), scene.InstanceIDOf(kVideoFrameTextureLocalID), kVideoWidth, kVideoHeight, 32.0f);

    GameObject* screen = MakeLevelObject(scene, kVideoScreenGameObjectLocalID, "VideoScreen", 0, nullptr);
    SpriteRenderer* renderer = scene.Create<SpriteRenderer>(kVideoScreenRendererLocalID);
    VideoPlayer* player = scene.Create<VideoPlayer>(kVideoPlayerLocalID);
    if (screen == nullptr || renderer == nullptr || player == nullptr)
        return false;
    // Nearer the camera than the checker, so it is drawn over it.
    screen->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -1.0f));
    renderer->Reset();
    FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(scene));
    renderer->SetSprite(scene.InstanceIDOf(kVideoSpriteLocalID));
    renderer->SetSize(Vector2f(2.0f, 1.0f));
    screen->AppendComponentNoAwake(*renderer);

    player->Reset();
    StreamedResource resource;
    resource.m_Source = kVideoResourceFileName;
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
    source->SetPlayOnAwake(false);
    MakeSourceFully3D(*source);
    holder->AppendComponentNoAwake(*source);
    return true;
}
}

DataFiles MakeVideoStageData(SampleDataSession& session)
{
    testing_video::MovieSpec spec;
    spec.width = kVideoWidth;
    spec.height = kVideoHeight;
    spec.framesPerSecond = kVideoFramesPerSecond;
    spec.frameCount = kVideoFrameCount;
    spec.audioTrackCount = 1;
    spec.audioChannels = 1;
    spec.toneHz = 440.0;
    std::string error;
    const std::vector<uint8_t> movie = testing_video::WriteMovie(spec, error);
    if (movie.empty())
    {
        ErrorString(("The video stage's movie could not be encoded: " + error).c_str());
        return {};
    }
    // Made once the global managers' file is written, whose own stored scripting manager would take its place.
    std::optional<LevelScripting> scripting;
    DataFiles files = MakeCameraSpriteData(session, [&movie, &scripting](SampleFileBuilder& scene) {
        if (!AddVideoSound(scene) || !AddVideoScreen(scene, movie.size()))
            return false;
        return AddMainCameraScripts(scripting, scene, "video", kVideoScriptAssetLocalID, [&scene](GameObject&, LevelScripts& scripts) {
            auto* screen = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kVideoScreenGameObjectLocalID)));
            return screen != nullptr && scripts.Add(*screen, kVideoScriptLocalID, Game::VideoStageScript::StaticClass()) != nullptr;
        });
    });
    if (files.empty())
        return files;
    std::vector<uint8_t> resource(kVideoResourceOffset, uint8_t{0});
    resource.insert(resource.end(), movie.begin(), movie.end());
    files[kVideoResourceFileName] = std::move(resource);
    return files;
}
}
