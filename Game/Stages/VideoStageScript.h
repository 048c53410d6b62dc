// The video stage's script, on the object with the VideoPlayer: logs the player's events ("VideoStage: ready",
// "VideoStage: seek completed at T", "VideoStage: end", "VideoStage: error ..."), seeks to SeekSeconds at display
// frame SeekFrame and sets the speed to FastSpeed at display frame SpeedFrame; the clip loops on.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/VideoModule/VideoPlayer.h"

namespace Game {

class VideoStageScript final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(VideoStageScript, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* Prefix = "VideoStage: ";
    static constexpr int32_t SeekFrame = 30;
    static constexpr double SeekSeconds = 1.5;
    static constexpr int32_t SpeedFrame = 36;
    static constexpr float FastSpeed = 2.0f;

    void Awake();
    void Update();
    void OnDestroy();

private:
    zorbel::Ref<Managed::OrvanEngine::Video::VideoPlayer> player;
    zorbel::Ref<Managed::OrvanEngine::Video::VideoPlayer::EventHandler> readyHandler;
    zorbel::Ref<Managed::OrvanEngine::Video::VideoPlayer::EventHandler> seekHandler;
    zorbel::Ref<Managed::OrvanEngine::Video::VideoPlayer::EventHandler> endHandler;
    zorbel::Ref<Managed::OrvanEngine::Video::VideoPlayer::ErrorEventHandler> errorHandler;
};

void RegisterVideoStageScript(zorbel::ImageBuilder& b);

}  // namespace Game
