#pragma once
// A file system over a temporary folder, a small movie stored inside a larger file, and a media
// loader run on the deterministic host path: key loads, item preparation and every host callback
// happen on the test thread through the main run loop, so Pump() moves a clip step by step.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Host/AVFoundation/MoviePlayer.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/RunLoop.h"
#include "Runtime/VideoBackend/AVFoundationMediaLoader.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/Video/MovieWriter.h"

namespace orvan::test
{
inline const std::vector<uint8_t>& SampleMovie(int audioTracks = 1)
{
    static std::vector<uint8_t> movies[3];
    std::vector<uint8_t>& movie = movies[audioTracks];
    if (movie.empty())
    {
        std::string error;
        testing_video::MovieSpec spec;
        spec.audioTrackCount = audioTracks;
        movie = testing_video::WriteMovie(spec, error);
        EXPECT_TRUE(error.empty()) << error;
    }
    return movie;
}

// The root mean square of the second half of a mix's samples (the first half may still be filling).
inline double SecondHalfRms(const std::vector<float>& out)
{
    double energy = 0;
    for (size_t i = out.size() / 2; i < out.size(); ++i)
        energy += out[i] * out[i];
    return out.size() < 2 ? 0.0 : std::sqrt(energy / static_cast<double>(out.size() - out.size() / 2));
}

class VideoFileFixture : public ::testing::Test
{
protected:
    static constexpr uint64_t kPrefixSize = 1000;

    void SetUp() override { CreateFileSystem(&platform); }
    void TearDown() override { DestroyFileSystem(); }

    // Writes `prefix` filler bytes, the bytes, then some trailing filler; the path.
    std::string WriteRange(const std::string& name, const std::vector<uint8_t>& bytes, uint64_t prefix = kPrefixSize)
    {
        std::string contents(prefix, 'P');
        contents.append(bytes.begin(), bytes.end());
        contents.append(777, 'T');
        return temp.WriteFile(name, contents).string();
    }

    FakePlatformFileServices platform;
    TempFolder temp;
};

class MediaLoaderFixture : public VideoFileFixture
{
protected:
    void SetUp() override
    {
        VideoFileFixture::SetUp();
        host::avfoundation::SetMoviePlaybackDeterministic(true);
        priv.playback = &playback;
        loader = std::make_unique<AVFoundationMediaLoader>(&priv, false);
        SetCallbacks();
    }

    void TearDown() override
    {
        if (loader != nullptr)
        {
            loader->StopOutput();
            loader.reset();
        }
        RunMainQueue();
        host::avfoundation::SetMoviePlaybackDeterministic(false);
        VideoFileFixture::TearDown();
    }

    void SetCallbacks()
    {
        loader->SetReadyCallback([](void* t) { ++static_cast<MediaLoaderFixture*>(t)->readyCount; }, this);
        loader->SetReachedEndCallback([](void* t) { ++static_cast<MediaLoaderFixture*>(t)->endCount; }, this);
        loader->SetErrorCallback(
            [](void* t, const core::string& message) { static_cast<MediaLoaderFixture*>(t)->errors.push_back(message.c_str()); },
            this);
    }

    static void RunMainQueue()
    {
        host::foundation::RunLoop& loop = host::foundation::RunLoop::Main();
        loop.RunOnce(host::foundation::kDefaultRunLoopMode, host::darwin::HostClock().Uptime());
    }

    // One step: the host's queued callbacks, then the loader's update queue.
    void Pump()
    {
        RunMainQueue();
        loader->UpdateQueueFlush();
    }

    // Pumps until `done` holds (at most `steps` times).
    bool PumpUntil(const std::function<bool()>& done, int steps = 50)
    {
        for (int i = 0; i < steps; ++i)
        {
            if (done())
                return true;
            Pump();
        }
        return done();
    }

    bool OpenSampleRange(int audioTracks = 1)
    {
        const std::vector<uint8_t>& movie = SampleMovie(audioTracks);
        moviePath = WriteRange("clips.resource", movie);
        return loader->OpenWithFile(moviePath.c_str(), kPrefixSize, movie.size());
    }

    bool OpenAndWaitReady(int audioTracks = 1)
    {
        return OpenSampleRange(audioTracks) && PumpUntil([this] { return readyCount > 0; });
    }

    // Moves the host clock forward (players follow it), then pumps once.
    void Advance(double seconds)
    {
        host::darwin::Clock& clock = host::darwin::HostClock();
        clock.AdvanceTo(clock.Uptime() + seconds);
        Pump();
    }

    int BlueFrameAt(double seconds)
    {
        std::shared_ptr<host::corevideo::PixelBuffer> frame =
            loader->CopyPixelBufferForItemTime(MediaTime::MakeWithSeconds(seconds, 600));
        if (frame == nullptr)
            return -1;
        const uint8_t* centre = frame->BaseAddress() + 16 * frame->BytesPerRow() + 32 * 4;
        return testing_video::FrameNumberFromBlue(centre[0]);
    }

    PlayerPriv priv;
    AVFoundationVideoPlayback playback;
    std::unique_ptr<AVFoundationMediaLoader> loader;
    std::string moviePath;
    int readyCount = 0;
    int endCount = 0;
    std::vector<std::string> errors;
};
}
