// The managed VideoPlayer over its internal calls, on an engine player outside a scene (so no clip opens): what
// its members set and refuse, and which handlers each event the engine raises reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/VideoModule/VideoPlayer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/VideoBackend/VideoPlayer.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace managed = Managed::OrvanEngine;
using ManagedPlayer = managed::Video::VideoPlayer;

using VideoPlayerBindingTest = WrappedObjectBindingTest;

TEST_F(VideoPlayerBindingTest, ScriptsSetTheStoredSettingsAndTargetsAndBadValuesAreRefused)
{
    Video::VideoPlayer* native = nullptr;
    // Make hands back the managed wrapper and sets native to the engine object behind it, so each
    // setting can be written on one side and read on the other.
    zorbel::Ref<ManagedPlayer> player = Make<Video::VideoPlayer, ManagedPlayer>(native);
    EXPECT_TRUE(player->get_playOnAwake());
    EXPECT_FALSE(player->get_isLooping());
    EXPECT_EQ(player->get_playbackSpeed(), 1.0f);
    player->set_url(Managed::System::String::FromUtf8("clips/intro.mp4"));
    player->set_playOnAwake(false);
    player->set_isLooping(true);
    player->set_playbackSpeed(2.5f);
    // The settings are read from the native player, which shows that the managed setters store
    // them there and not only in the wrapper.
    EXPECT_EQ(native->GetUrl(), "clips/intro.mp4");
    EXPECT_EQ(player->get_url()->ToUtf8(), "clips/intro.mp4");
    EXPECT_FALSE(native->GetPlayOnAwake());
    EXPECT_TRUE(native->GetLooping());
    EXPECT_EQ(native->GetPlaybackSpeed(), 2.5f);
    player->set_url(nullptr);
    EXPECT_EQ(native->GetUrl(), "");
    {
        orvan::test::LogCapture log;
        // NaN is refused with a single log entry, and the 2.5 set earlier stays. The inner scope
        // ends the capture before the target checks begin.
        player->set_playbackSpeed(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(player->get_playbackSpeed(), 2.5f);
        EXPECT_EQ(log.Count(), 1u);
    }

    // The targets: a 2D texture, a render texture and an audio source are taken; another kind of texture is refused.
    Texture2D* texture = nullptr;
    zorbel::Ref<managed::Texture2D> textureWrapper = Make<Texture2D, managed::Texture2D>(texture);
    player->set_targetTexture(textureWrapper);
    // The player stores its target as an instance ID, while the managed getter turns the ID back
    // into an object. Comparing the wrapper objects shows that the original wrapper returns and
    // not a second one.
    EXPECT_EQ(native->GetTargetTexture(), texture->GetInstanceID());
    EXPECT_EQ(player->get_targetTexture().Object(), textureWrapper.Object());
    RenderTexture* renderTexture = nullptr;
    zorbel::Ref<managed::RenderTexture> renderWrapper = Make<RenderTexture, managed::RenderTexture>(renderTexture);
    // A second accepted target replaces the first without clearing it in between.
    player->set_targetTexture(renderWrapper);
    EXPECT_EQ(native->GetTargetTexture(), renderTexture->GetInstanceID());
    EXPECT_EQ(player->get_targetTexture().Object(), renderWrapper.Object());
    Cubemap* cubemap = nullptr;
    zorbel::Ref<managed::Cubemap> cubemapWrapper = Make<Cubemap, managed::Cubemap>(cubemap);
    {
        orvan::test::LogCapture log;
        player->set_targetTexture(cubemapWrapper);
        EXPECT_TRUE(log.HasMessage("VideoPlayer: the target texture must be a Texture2D or a RenderTexture; it is unchanged."));
        // The refused cubemap leaves the render texture from the previous step in place, so a bad
        // assignment does not clear a good target.
        EXPECT_EQ(native->GetTargetTexture(), renderTexture->GetInstanceID());
    }
    // Null is a valid value here, unlike a cubemap: it clears the target, stored as ID 0, and the
    // getter then returns null.
    player->set_targetTexture(nullptr);
    EXPECT_EQ(native->GetTargetTexture(), 0);
    EXPECT_TRUE(zorbel::IsNull(player->get_targetTexture()));
    AudioSource* source = nullptr;
    zorbel::Ref<managed::AudioSource> sourceWrapper = Make<AudioSource, managed::AudioSource>(source);
    player->set_targetAudioSource(sourceWrapper);
    EXPECT_EQ(native->GetTargetAudioSource(), source->GetInstanceID());
    EXPECT_EQ(player->get_targetAudioSource().Object(), sourceWrapper.Object());

    // Outside a scene nothing plays: the controls do nothing, and the time cannot be set.
    player->Play();
    EXPECT_FALSE(player->get_isPlaying());
    EXPECT_FALSE(player->get_isPrepared());
    // The capture starts after Play, so the message checked below can only come from setting the
    // time.
    orvan::test::LogCapture log;
    player->set_time(1.0);
    EXPECT_TRUE(log.HasMessage("VideoPlayer: the time can only be set on a prepared clip, to a finite number of seconds."));
    EXPECT_EQ(player->get_time(), 0.0);
}

TEST_F(VideoPlayerBindingTest, EachEventTheEngineRaisesReachesItsOwnHandlersUntilTheyAreRemoved)
{
    Video::VideoPlayer* native = nullptr;
    zorbel::Ref<ManagedPlayer> player = Make<Video::VideoPlayer, ManagedPlayer>(native);
    std::vector<std::string> heard;
    // Makes a handler that records its name when it runs and adds a note if the event arrives with
    // a different player. The name and player are captured by value, while the shared record is
    // captured by reference and must outlive the handlers' calls.
    auto handler = [&](const char* name) {
        return ManagedPlayer::EventHandler::FromLambda([&heard, name, player](zorbel::Ref<ManagedPlayer> source) {
            heard.push_back(std::string(name) + (source.Object() == player.Object() ? "" : " (another player)"));
        });
    };
    zorbel::Ref<ManagedPlayer::EventHandler> ready = handler("ready"), seek = handler("seek"), end = handler("end");
    // The error event has its own handler type because it also carries a message. The text is
    // recorded so the test can see that it arrives unchanged.
    zorbel::Ref<ManagedPlayer::ErrorEventHandler> error = ManagedPlayer::ErrorEventHandler::FromLambda(
        [&heard](zorbel::Ref<ManagedPlayer>, zorbel::Ref<Managed::System::String> message) { heard.push_back("error " + message->ToUtf8()); });
    player->add_ready(ready);
    player->add_seekCompleted(seek);
    player->add_reachedEnd(end);
    player->add_error(error);
    const zorbel::Ref<Managed::System::String> message = Managed::System::String::FromUtf8("Player failed to load");
    // Kinds 0 to 3 select ready, seek completed, reached end and error in that order. Kind 7
    // matches no event and must be ignored, so five calls leave four entries.
    for (int32_t kind : {0, 1, 2, 3, 7})
        ManagedPlayer::InvokeEvent_Internal(player, kind, message);
    EXPECT_EQ(heard, (std::vector<std::string>{"ready", "seek", "end", "error Player failed to load"}));
    heard.clear();
    // Removal is given the same handler objects that were added. The two events left alone must
    // keep their handlers.
    player->remove_ready(ready);
    player->remove_error(error);
    // Raising ready and error with no handler left must do nothing, so only kinds 1 and 2 leave
    // entries.
    for (int32_t kind : {0, 1, 2, 3})
        ManagedPlayer::InvokeEvent_Internal(player, kind, message);
    EXPECT_EQ(heard, (std::vector<std::string>{"seek", "end"}));
}
}
