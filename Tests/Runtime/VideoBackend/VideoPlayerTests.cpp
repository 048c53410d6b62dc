// The VideoPlayer component in a scene: enabling it opens its clip (a range of a resource file)
// and plays on awake into its texture, with the first audio track in a scene AudioSource; its
// controls reach the playback; disabling it lets the playback go; its fields survive a write and
// a read.
#include <gtest/gtest.h>

#include <cmath>

#include "Host/Foundation/RunLoop.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/VideoTextureList.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/VideoBackend/VideoPlayback.h"
#include "Runtime/VideoBackend/VideoPlayer.h"
#include "Tests/Modules/Audio/Public/AudioSceneFixture.h"
#include "Tests/Runtime/VideoBackend/VideoBackendFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace orvan::test
{
using Video::VideoPlayer;

namespace
{
constexpr uint64_t kPrefix = 1000;

// Puts a VideoPlayer into the audio module's test scene, with the sample movie stored inside a
// larger file. The movie helpers are repeated here because the base class is the audio scene
// fixture and not VideoFileFixture.
class VideoPlayerTest : public soundlayer::AudioSceneTest
{
protected:
    void SetUp() override
    {
        soundlayer::AudioSceneTest::SetUp();
        host::avfoundation::SetMoviePlaybackDeterministic(true);
        const std::vector<uint8_t>& movie = SampleMovie();
        // Filler on both sides makes the offset and the size matter: a player that ignored either
        // would read bytes that are not the movie's.
        std::string contents(kPrefix, 'P');
        contents.append(movie.begin(), movie.end());
        contents.append(333, 'T');
        path = temp.WriteFile("clip.resource", contents).string();
        movieSize = movie.size();
        texture = CreateObject<Texture2D>();
    }

    void AfterObjectsDeleted() override
    {
        // SetUp created the texture, so the fixture deletes it. One more frame then runs the
        // queued callbacks before deterministic mode ends.
        DeleteObject(texture);
        Frame();
        host::avfoundation::SetMoviePlaybackDeterministic(false);
    }

    static void Frame(double seconds = 0)
    {
        host::darwin::Clock& clock = host::darwin::HostClock();
        // AdvanceTo takes an absolute uptime, so the step is added to the current one; with 0
        // seconds a frame runs only callbacks and texture updates.
        clock.AdvanceTo(clock.Uptime() + seconds);
        host::foundation::RunLoop::Main().RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime());
        WalkUpdateVideoTextures();
    }

    // A player over the clip's range, not yet active.
    VideoPlayer& MakePlayer(GameObject*& object)
    {
        object = &MakeObject();
        VideoPlayer& player = Add<VideoPlayer>(*object);
        StreamedResource resource;
        resource.m_Source = path.c_str();
        resource.m_Offset = kPrefix;
        resource.m_Size = movieSize;
        player.SetResource(resource);
        // The player gets its texture by instance ID and not by pointer, as it does its audio
        // source.
        player.SetTargetTexture(texture->GetInstanceID());
        return player;
    }

    bool WaitReady(VideoPlayer& player)
    {
        for (int i = 0; i < 20 && player.ReadyCount() == 0; ++i)
            Frame();
        // Exactly one, not at least one: a ready event reported twice fails the test, as does none
        // within twenty frames.
        return player.ReadyCount() == 1;
    }

    int FrameShown() const
    {
        const TexturePixelStore* data = texture->GetTexData();
        // -1 means that no clip frame has arrived, which keeps an untouched texture apart from one
        // showing frame 0.
        if (data == nullptr || texture->GetDataWidth() != 64)
            return -1;
        return testing_video::FrameNumberFromBlue(data->pixels[(16 * 64 + 32) * 4]);
    }

    TempFolder temp;
    std::string path;
    uint64_t movieSize = 0;
    Texture2D* texture = nullptr;
};

// Records the events a player reports; may deactivate the player's object at its end.
struct Heard
{
    // Static because the listener is a plain function with no user pointer. The list outlives a
    // test, so a test that uses it must clear it first.
    static inline std::vector<std::string> events;
    static inline bool deactivateOnEnd = false;
    static void Listen(VideoPlayer& player, Video::VideoPlayerEvent event, const core::string& message)
    {
        // Indexed by the event's numeric value, so this order must match the enum. A message is
        // added after a space.
        const char* names[] = {"ready", "seek completed", "end", "error"};
        events.push_back(std::string(names[static_cast<int>(event)]) + (message.empty() ? "" : " " + std::string(message.c_str())));
        // Deactivating the object releases the playback while its own event is still being
        // delivered, the hardest moment for it to go away.
        if (event == Video::VideoPlayerEvent::kReachedEnd && deactivateOnEnd)
            player.GetGameObjectPtr()->Deactivate(kNormalDeactivate);
    }
};
}


TEST_F(VideoPlayerTest, PlaysOnAwakeIntoItsTextureAndFollowsSeekSpeedAndLoop)
{
    GameObject* object = nullptr;
    VideoPlayer& player = MakePlayer(object);
    player.SetLooping(true);
    // Setting the clip and the texture opens nothing; the playback is created when the object is
    // activated.
    EXPECT_EQ(player.GetPlayback(), nullptr);
    object->Activate();
    ASSERT_NE(player.GetPlayback(), nullptr);
    ASSERT_TRUE(WaitReady(player));
    EXPECT_TRUE(player.IsPlaying());
    Frame();
    EXPECT_EQ(FrameShown(), 0);
    Frame(0.5);
    EXPECT_EQ(FrameShown(), 5);

    ASSERT_TRUE(player.Seek(1.5));
    // Two frames without moving the clock let the seek complete and its picture reach the texture,
    // so the clip is still at 1.5 seconds, frame 15.
    Frame();
    Frame();
    EXPECT_EQ(player.SeekCompletedCount(), 1u);
    EXPECT_EQ(FrameShown(), 15);

    player.SetPlaybackSpeed(2.0f);
    // At double speed 0.2 seconds move the clip by 0.4, from 1.5 to 1.9, which is frame 19.
    Frame(0.2);    // two clip frames a tenth of a second
    EXPECT_EQ(FrameShown(), 19);
    // Another 0.4 would bring the clip to 2.3 seconds. The two frames after it let the end be
    // reported and the clip start over.
    Frame(0.2);    // past the end: it loops
    Frame();
    Frame();
    EXPECT_GE(player.ReachedEndCount(), 1u);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_LT(player.GetTime(), 1.0);
    EXPECT_EQ(player.ErrorCount(), 0u);

    object->Deactivate(kNormalDeactivate);
    // Without a playback the controls fail quietly: Seek returns false and IsPlaying says no.
    EXPECT_EQ(player.GetPlayback(), nullptr);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.Seek(0.5));
}

// The listener hears each event after the frame's update, in order; one that ends the player while hearing it
// (as a script may) leaves nothing dangling: the frame's walk and the playback's release finish cleanly.
TEST_F(VideoPlayerTest, ItsEventsReachTheListenerAfterTheUpdateAndTheListenerMayEndThePlayer)
{
    Heard::events.clear();
    Heard::deactivateOnEnd = true;
    // Installed before activation so that the ready event is heard as well.
    VideoPlayer::SetEventListener(&Heard::Listen);
    GameObject* object = nullptr;
    VideoPlayer& player = MakePlayer(object);
    // With looping on, the clip would go on after its end, so a missing playback below can only
    // come from the listener's deactivation.
    player.SetLooping(true);
    object->Activate();
    ASSERT_TRUE(WaitReady(player));
    EXPECT_EQ(Heard::events, std::vector<std::string>{"ready"});
    // Starting at 1.8 seconds puts the end within a few steps of 0.1, well inside the ten that the
    // loop below allows.
    ASSERT_TRUE(player.Seek(1.8));
    Frame();
    Frame();
    EXPECT_EQ(Heard::events, (std::vector<std::string>{"ready", "seek completed"}));
    for (int i = 0; i < 10 && player.GetPlayback() != nullptr; ++i)
        Frame(0.1);
    // The end came, and the listener let the playback go from inside the frame's update.
    EXPECT_EQ(Heard::events, (std::vector<std::string>{"ready", "seek completed", "end"}));
    EXPECT_EQ(player.GetPlayback(), nullptr);
    EXPECT_EQ(VideoTextureEntryCount(), 0u);
    Frame(0.1);
    // A frame after the release brings no late event.
    EXPECT_EQ(Heard::events.size(), 3u);
    // The listener is shared by all players, so it is removed before other tests create theirs.
    VideoPlayer::SetEventListener(nullptr);
}

TEST_F(VideoPlayerTest, WithoutPlayOnAwakeItWaitsForPlay)
{
    GameObject* object = nullptr;
    VideoPlayer& player = MakePlayer(object);
    player.SetPlayOnAwake(false);
    object->Activate();
    ASSERT_TRUE(WaitReady(player));
    // Half a second passes while the player is ready but not started, and its time must stay at 0.
    Frame(0.5);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_DOUBLE_EQ(player.GetTime(), 0.0);
    ASSERT_TRUE(player.Play());
    Frame(0.3);
    EXPECT_TRUE(player.IsPlaying());
    // Clip time counts from Play, so 0.3 seconds give frame 3; had the earlier wait counted, it
    // would be frame 8.
    EXPECT_EQ(FrameShown(), 3);
}

TEST_F(VideoPlayerTest, ItsFirstAudioTrackPlaysThroughTheSceneSource)
{
    GameObject& sourceObject = MakeObject();
    AudioSource& source = Add<AudioSource>(sourceObject);
    // The source is given no clip and does not start by itself, so the sound measured below has to
    // come from the video's track.
    source.SetPlayOnAwake(false);
    sourceObject.Activate();
    GameObject* object = nullptr;
    VideoPlayer& player = MakePlayer(object);
    player.SetTargetAudioSource(source.GetInstanceID());
    object->Activate();
    ASSERT_TRUE(WaitReady(player));
    // The player has attached one external channel to the source by the time it is ready.
    EXPECT_EQ(source.ExternalChannelCount(), 1u);
    host::darwin::Clock& clock = host::darwin::HostClock();
    // The clock is moved directly and not through Frame, so the test runs no main loop or texture
    // walk between this step and the mix.
    clock.AdvanceTo(clock.Uptime() + 0.5);
    std::vector<float> out;
    ASSERT_EQ(audiokit::testing::MixBlocks(m_System, 8, &out), audiokit::OK);
    EXPECT_GT(SecondHalfRms(out), 0.05);    // the sine is heard
}

TEST_F(VideoPlayerTest, AClipThatCannotBeOpenedIsReportedAndLeavesNoPlayback)
{
    struct Case
    {
        const char* url;
        const char* resource;
        const char* message;
    };
    // The first case has nothing to open and fails before any file is tried; the second names a
    // file that does not exist. Each has its own message.
    const Case cases[] = {
        {"", "", "VideoPlayer has no clip: neither a URL nor a resource range is set."},
        {"", "no such file.resource", "VideoPlayer could not open its clip \"no such file.resource\"."},
    };
    for (const Case& c : cases)
    {
        GameObject& object = MakeObject();
        VideoPlayer& player = Add<VideoPlayer>(object);
        player.SetUrl(c.url);
        StreamedResource resource;
        resource.m_Source = c.resource;
        player.SetResource(resource);
        // Created before activation, because that is when the player tries its clip and logs the
        // failure.
        LogCapture log;
        object.Activate();
        EXPECT_TRUE(log.HasMessage(c.message)) << c.message;
        EXPECT_EQ(player.GetPlayback(), nullptr);
        EXPECT_FALSE(player.Play());
    }
}

TEST_F(VideoPlayerTest, ItsFieldsSurviveAWriteAndARead)
{
    GameObject* object = nullptr;
    // The object is never activated, so no clip is opened and the URL is only stored. MakePlayer
    // has already set the resource and the texture, which are compared below.
    VideoPlayer& written = MakePlayer(object);
    written.SetUrl("http://127.0.0.1/clip.mp4");
    written.SetPlayOnAwake(false);
    written.SetLooping(true);
    written.SetPlaybackSpeed(0.5f);
    written.SetTargetAudioSource(0);
    MemoryWriteTransfer writer;
    written.TransferWrite(writer);
    VideoPlayer* read = CreateObject<VideoPlayer>();
    // A player created directly is reset first, so that it has default values before the read
    // replaces them.
    read->Reset();
    MemoryReadTransfer reader(writer.Bytes());
    // Reads the very bytes the first player wrote, so both directions must agree on the fields and
    // their order.
    read->TransferRead(reader);
    EXPECT_EQ(read->GetUrl(), "http://127.0.0.1/clip.mp4");
    EXPECT_EQ(read->GetResource(), written.GetResource());
    EXPECT_EQ(read->GetTargetTexture(), texture->GetInstanceID());
    EXPECT_FALSE(read->GetPlayOnAwake());
    EXPECT_TRUE(read->GetLooping());
    EXPECT_FLOAT_EQ(read->GetPlaybackSpeed(), 0.5f);
    // This player was never added to a scene object, so the test has to delete it itself.
    DeleteObject(read);
}
}
