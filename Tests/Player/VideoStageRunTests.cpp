// Stage video in the real player: the VideoPlayer plays the stage's own movie (a byte range of a resource file) on
// awake into the sprite's texture, looping, so each captured frame shows the clip frame its time puts there (the
// blue level codes the frame number); its sound comes through the AudioSource right of the listener, so the wave
// holds the 440 Hz tone louder on the right; two runs capture the same frames and the same wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/Video/MovieWriter.h"
#include "Tools/SampleData/VideoStageData.h"

namespace video_stage_run
{
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;

// The clip frame the captured frame shows at its centre; -1 when the file cannot be read.
int ClipFrameShown(const std::filesystem::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return -1;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return -1;
    const uint8_t* centre = rgba.data() + (size_t(image.height / 2) * image.width + image.width / 2) * 4;
    return testing_video::FrameNumberFromBlue(centre[2]);
}

std::string FrameName(int frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%06d.png", frame);
    return name;
}

// The wave's stereo float samples after its 44-byte header.
std::vector<float> WaveSamples(const std::string& bytes)
{
    std::vector<float> samples(bytes.size() > 44 ? (bytes.size() - 44) / 4 : 0);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 4);
    return samples;
}

constexpr int kRunFrames = 90;
constexpr int kCaptureStep = 3;

TEST(VideoStageRun, TheMoviePlaysIntoTheSpriteAtItsTimesLoopsAndIsHeardOnTheRightTheSameTwice)
{
    namespace s = orvan::sample;
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder.Path() / "video";
    ASSERT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {"video", app.string()}, folder.Path() / "data.log"), 0)
        << ReadWholeFile(folder.Path() / "data.log");
    std::vector<std::string> frames[2];
    std::string waves[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const std::filesystem::path capture = folder.Path() / ("frames-" + std::to_string(run));
        const std::filesystem::path wave = folder.Path() / ("run-" + std::to_string(run) + ".wav");
        const std::filesystem::path log = folder.Path() / ("run-" + std::to_string(run) + ".log");
        ASSERT_EQ(RunWithLog(ORVAN_PLAYER_PATH, {app.string(), "--headless", "--host-seed", "1", "--host-frames", std::to_string(kRunFrames),
                      "--host-capture", capture.string(), "--host-capture-frames", "every:" + std::to_string(kCaptureStep),
                      "--host-audio", "wave:" + wave.string()}, log), 0)
            << ReadWholeFile(log);
        const std::string output = ReadWholeFile(log);
        std::istringstream lines(output);
        const std::regex unwanted(R"(Assertion failure|\b[Ee]rror\b|ERROR|VideoPlayer|Invalid AudioSource)");
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(std::regex_search(line, unwanted)) << line;
        // The first clip frame shows within the first few display frames; from then on display frame f shows clip
        // frame floor(10 t) of the time t = (f - first) / 30 since, on past the loop at 2 s.
        int first = -1;
        for (int frame = kCaptureStep; frame <= kRunFrames; frame += kCaptureStep)
        {
            SCOPED_TRACE(frame);
            frames[run].push_back(ReadWholeFile(capture / FrameName(frame)));
            const int shown = ClipFrameShown(capture / FrameName(frame));
            if (first < 0 && shown == 0)
                first = frame;
            if (first < 0)
                continue;
            const int expected = ((frame - first) * s::kVideoFramesPerSecond / 30) % s::kVideoFrameCount;
            EXPECT_EQ(shown, expected);
        }
        ASSERT_GT(first, 0);
        EXPECT_LE(first, 3 * kCaptureStep);
        waves[run] = ReadWholeFile(wave);
    }
    // The tone, from the source one unit right of the listener: louder on the right, at 440 Hz (zero crossings).
    const std::vector<float> samples = WaveSamples(waves[0]);
    ASSERT_GT(samples.size(), 48000u);
    double left = 0, right = 0;
    int crossings = 0;
    const size_t from = 48000 / 2, to = std::min<size_t>(samples.size() / 2, 48000 * 3 / 2);
    for (size_t i = from; i < to; ++i)
    {
        left += samples[2 * i] * samples[2 * i];
        right += samples[2 * i + 1] * samples[2 * i + 1];
        if ((samples[2 * i + 1] >= 0) != (samples[2 * i - 1] >= 0))
            ++crossings;
    }
    const double seconds = double(to - from) / 48000.0;
    EXPECT_GT(std::sqrt(right / double(to - from)), 0.05);
    EXPECT_GT(right, 2.0 * left);
    EXPECT_NEAR(crossings / seconds / 2.0, 440.0, 15.0);
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(waves[0], waves[1]);
}
}
