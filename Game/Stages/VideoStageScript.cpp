/*
 * Subscribes to a video player's events, logs each as it arrives, and drives one seek and one
 * speed change at fixed frames. Awake finds the player and attaches four handlers, Update issues
 * the two commands, and OnDestroy detaches the handlers. The player reference is shared by all
 * three, and a null one turns the later two into no-ops.
 */
#include "Game/Stages/VideoStageScript.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

using Managed::OrvanEngine::Video::VideoPlayer;

namespace {
// The message is passed on as a plain object reference, so the string is wrapped in one first.
void WriteVideoStageLine(const std::string& text) {
    Managed::OrvanEngine::Debug::Log(zorbel::Ref<Managed::System::Object>(Managed::System::String::FromUtf8(VideoStageScript::Prefix + text)));
}
}  // namespace

void VideoStageScript::Awake() {
    player = GetComponent<VideoPlayer>();
    if (zorbel::IsNull(player)) {
        WriteVideoStageLine("no VideoPlayer on this object");
        return;
    }
    // The handlers are kept in fields because OnDestroy has to pass the same delegates to the
    // remove calls. None of them captures this script.
    readyHandler = VideoPlayer::EventHandler::FromLambda([](zorbel::Ref<VideoPlayer>) { WriteVideoStageLine("ready"); });
    seekHandler = VideoPlayer::EventHandler::FromLambda([](zorbel::Ref<VideoPlayer> source) {
        char text[64];
        // The time comes from the player that raised the event, so the line shows where the seek
        // really landed.
        std::snprintf(text, sizeof text, "seek completed at %.2f s", source->get_time());
        WriteVideoStageLine(text);
    });
    endHandler = VideoPlayer::EventHandler::FromLambda([](zorbel::Ref<VideoPlayer>) { WriteVideoStageLine("end"); });
    errorHandler = VideoPlayer::ErrorEventHandler::FromLambda(
        [](zorbel::Ref<VideoPlayer>, zorbel::Ref<Managed::System::String> message) { WriteVideoStageLine("error " + message->ToUtf8()); });
    // Attached in Awake, before this script's first Update can seek.
    player->add_ready(readyHandler);
    player->add_seekCompleted(seekHandler);
    player->add_reachedEnd(endHandler);
    player->add_error(errorHandler);
}

void VideoStageScript::Update() {
    if (zorbel::IsNull(player)) return;
    const int32_t frame = Managed::OrvanEngine::Time::get_frameCount();
    // An exact match with the frame count issues each command once; the speed change follows the
    // seek by six frames.
    if (frame == SeekFrame) player->set_time(SeekSeconds);
    if (frame == SpeedFrame) player->set_playbackSpeed(FastSpeed);
}

void VideoStageScript::OnDestroy() {
    if (zorbel::IsNull(player)) return;
    // Each removal mirrors an add in Awake, so the player no longer calls these handlers after the
    // script is gone.
    player->remove_ready(readyHandler);
    player->remove_seekCompleted(seekHandler);
    player->remove_reachedEnd(endHandler);
    player->remove_error(errorHandler);
}

// The player and the four handlers are all listed as fields, beside the three engine callbacks.
ZORBEL_CLASS_BEGIN(VideoStageScript, "", "VideoStageScript", GameImage)
    ZORBEL_FIELD(player, zorbel::kPrivate)
    ZORBEL_FIELD(readyHandler, zorbel::kPrivate)
    ZORBEL_FIELD(seekHandler, zorbel::kPrivate)
    ZORBEL_FIELD(endHandler, zorbel::kPrivate)
    ZORBEL_FIELD(errorHandler, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterVideoStageScript(zorbel::ImageBuilder& b) { b.Add<VideoStageScript>(); }

}  // namespace Game
