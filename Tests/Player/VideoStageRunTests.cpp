// Stage video in the real player: the VideoPlayer plays the stage's own movie (a byte range of a resource file) on
// awake into a render texture shown on a quad, looping, so each captured frame shows the clip frame its time puts there (the
// blue level codes the frame number); its script seeks to 1.5 s and doubles the speed at fixed frames and logs the
// player's events; its sound comes through the AudioSource right of the listener, so the wave holds the 440 Hz
// tone louder on the right, on past the seek; two runs capture the same frames, the same wave and the same lines.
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
#include "Game/Stages/VideoStageScript.h"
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

// The stage script's lines, in order, without their time stamps.
std::vector<std::string> ScriptLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find(Game::VideoStageScript::Prefix); at != std::string::npos)
            lines.push_back(line.substr(at));
    return lines;
}

// Seconds on the run's clock of the first log line holding `text`, counted from the first stamped line; -1 if none.
double ClockSecondsOfLine(const std::string& output, const std::string& text)
{
    const std::regex stamp(R"(^\d{4}-\d\d-\d\d (\d\d):(\d\d):(\d\d)\.(\d{3}) )");
    std::istringstream in(output);
    double start = -1;
    for (std::string line; std::getline(in, line);)
    {
        std::smatch m;
        if (!std::regex_search(line, m, stamp))
            continue;
        const double at = std::stoi(m[1]) * 3600.0 + std::stoi(m[2]) * 60.0 + std::stoi(m[3]) + std::stoi(m[4]) / 1000.0;
        if (start < 0)
            start = at;
        if (line.find(text) != std::string::npos)
            return at - start;
    }
    return -1;
}

// RMS of one channel over [from, to) seconds of the stereo wave.
double ChannelRms(const std::vector<float>& samples, int channel, double from, double to)
{
    const size_t first = size_t(from * 48000), last = std::min(samples.size() / 2, size_t(to * 48000));
    double sum = 0;
    for (size_t i = first; i < last; ++i)
        sum += double(samples[2 * i + channel]) * samples[2 * i + channel];
    return last > first ? std::sqrt(sum / double(last - first)) : 0.0;
}

TEST(VideoStageRun, TheMoviePlaysIntoARenderTextureOnAQuadSeeksSpeedsUpLoopsAndIsHeardOnTheRightTheSameTwice)
{
    namespace s = orvan::sample;
    using Script = Game::VideoStageScript;
    static_assert(Script::SeekFrame % kCaptureStep == 0 && Script::SpeedFrame % kCaptureStep == 0);
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder.Path() / "video";
    ASSERT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {"video", app.string()}, folder.Path() / "data.log"), 0)
        << ReadWholeFile(folder.Path() / "data.log");
    std::vector<std::string> frames[2];
    std::string waves[2];
    std::vector<std::string> scriptLines[2];
    double readyAt = -1;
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
        const std::regex unwanted(R"(Assertion failure|\b[Ee]rror\b|ERROR|VideoPlayer( has no| could not|: )|Invalid AudioSource)");
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(std::regex_search(line, unwanted)) << line;
        // Ready once, the seek completed near 1.5 s, then an end at each pass over the clip's end.
        scriptLines[run] = ScriptLines(output);
        if (run == 0)
            readyAt = ClockSecondsOfLine(output, std::string(Script::Prefix) + "ready");
        ASSERT_GE(scriptLines[run].size(), 3u) << output;
        EXPECT_EQ(scriptLines[run][0], std::string(Script::Prefix) + "ready");
        EXPECT_EQ(scriptLines[run][1].rfind(std::string(Script::Prefix) + "seek completed at 1.5", 0), 0u) << scriptLines[run][1];
        for (size_t i = 2; i < scriptLines[run].size(); ++i)
            EXPECT_EQ(scriptLines[run][i], std::string(Script::Prefix) + "end");

        // The first clip frame shows within the first few display frames (the capture before the one showing clip
        // frame 1); from then on each capture (three
        // display frames, a tenth of a second at speed 1) shows the next clip frame, until the seek lands on
        // clip frame 15 (or the one after, as the seek completes a frame later); after the speed is doubled each
        // capture shows the clip frame two on, past the loop at 2 s.
        std::vector<int> shown;
        int first = -1;
        for (int frame = kCaptureStep; frame <= kRunFrames; frame += kCaptureStep)
        {
            frames[run].push_back(ReadWholeFile(capture / FrameName(frame)));
            shown.push_back(ClipFrameShown(capture / FrameName(frame)));
            // Clip frame 0 stays for one capture; the screen is black (read as 0 too) until the first frame.
            if (first < 0 && shown.back() == 1)
                first = frame - kCaptureStep;
        }
        ASSERT_GT(first, 0);
        EXPECT_LE(first, 3 * kCaptureStep);
        std::string trace;
        for (int clip : shown)
            trace += std::to_string(clip) + " ";
        SCOPED_TRACE(trace);
        auto at = [&](int frame) { return shown[size_t(frame / kCaptureStep - 1)]; };
        for (int frame = first; frame < Script::SeekFrame; frame += kCaptureStep)
            EXPECT_EQ(at(frame), (frame - first) * s::kVideoFramesPerSecond / 30) << frame;
        const int landed = at(Script::SeekFrame + kCaptureStep);
        EXPECT_TRUE(landed == 15 || landed == 16) << landed;
        for (int frame = Script::SeekFrame + 2 * kCaptureStep; frame <= Script::SpeedFrame; frame += kCaptureStep)
            EXPECT_EQ(at(frame), (at(frame - kCaptureStep) + 1) % s::kVideoFrameCount) << frame;
        for (int frame = Script::SpeedFrame + 2 * kCaptureStep; frame <= kRunFrames; frame += kCaptureStep)
            EXPECT_EQ(at(frame), (at(frame - kCaptureStep) + 2) % s::kVideoFrameCount) << frame;
        waves[run] = ReadWholeFile(wave);
    }
    // The tone, from the source one unit right of the listener: louder on the right, at 440 Hz (zero crossings),
    // and still there after the seek (display frame 30 is one second in).
    const std::vector<float> samples = WaveSamples(waves[0]);
    ASSERT_GT(samples.size(), 48000u * 2);
    int crossings = 0;
    const size_t from = 48000 / 2, to = std::min<size_t>(samples.size() / 2, 48000 * 3 / 2);
    for (size_t i = from; i < to; ++i)
        if ((samples[2 * i + 1] >= 0) != (samples[2 * i - 1] >= 0))
            ++crossings;
    const double seconds = double(to - from) / 48000.0;
    EXPECT_GT(ChannelRms(samples, 1, 0.5, 1.5), 0.05);
    EXPECT_GT(ChannelRms(samples, 1, 0.5, 1.5), std::sqrt(2.0) * ChannelRms(samples, 0, 0.5, 1.5));
    EXPECT_NEAR(crossings / seconds / 2.0, 440.0, 15.0);
    EXPECT_GT(ChannelRms(samples, 1, 1.1, 1.4), 0.05);
    // The tone starts with the clip: within one mix block (the kit's 1024 frames) of the ready line, which the
    // playback starts with (the wave starts with the run's clock).
    ASSERT_GE(readyAt, 0.0);
    size_t onset = 0;
    while (onset < samples.size() / 2 && std::fabs(samples[2 * onset + 1]) < 0.01f)
        ++onset;
    EXPECT_NEAR(double(onset) / 48000.0, readyAt, 1024.0 / 48000.0);
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(waves[0], waves[1]);
    EXPECT_EQ(scriptLines[0], scriptLines[1]);
}

// The codec libraries (and the hundred-odd libraries they bring in) are opened by the first movie a run reads, not
// at every start: the loader's own trace names them in a run that plays the stage's movie and in no other.
TEST(VideoStageRun, FfmpegIsLoadedOnlyByARunThatReadsAMovie)
{
    orvan::test::TempFolder folder;
    const struct
    {
        const char* stage;
        bool readsAMovie;
    } cases[] = {{"video", true}, {"camera-sprite", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stage);
        const std::filesystem::path app = folder.Path() / c.stage;
        const std::filesystem::path log = folder.Path() / (std::string(c.stage) + ".log");
        ASSERT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {c.stage, app.string()}, log), 0) << ReadWholeFile(log);
        ASSERT_EQ(RunWithLog("/usr/bin/env", {"LD_DEBUG=libs", ORVAN_PLAYER_PATH, app.string(), "--headless", "--host-frames", "5"}, log), 0)
            << ReadWholeFile(log);
        const std::string output = ReadWholeFile(log);
        ASSERT_NE(output.find("calling init:"), std::string::npos) << "no loader trace";
        EXPECT_EQ(output.find("libavcodec.so") != std::string::npos, c.readsAMovie);
        EXPECT_EQ(output.find("libavformat.so") != std::string::npos, c.readsAMovie);
    }
}
}
