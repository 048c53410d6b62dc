// The launcher's options, and orvan-player running the smoke app end to end on real Mesa.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "Host/Player/Launcher.h"
#include "Tests/Support/TempFolder.h"

using namespace host::player;

namespace
{
std::vector<std::string> gEntryArguments;

int RecordingEntry(int argc, char** argv)
{
    gEntryArguments.assign(argv, argv + argc);
    return 7;
}

int Launch(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    gEntryArguments.clear();
    return RunLauncher(int(arguments.size()), argv.data(), RecordingEntry);
}

struct PlayerRun
{
    int status = -1;
    std::string errors;
};

// Runs the real player; arguments must not contain single quotes.
PlayerRun RunPlayer(const std::vector<std::string>& arguments, const std::filesystem::path& errorFile)
{
    std::string command = "'" ORVAN_PLAYER_PATH "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " 2>'" + errorFile.string() + "' >/dev/null";
    PlayerRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream file(errorFile);
    std::stringstream text;
    text << file.rdbuf();
    run.errors = text.str();
    return run;
}
}

TEST(HostPlayerOptions, HostOptionsAreTakenOutAndTheRestPassesThrough)
{
    auto parsed = ParseHostOptions({"orvan-player", "-batchmode", "--host-frames", "3", "--host-capture=out",
                                    "-logFile", "x", "--host-capture-frames", "every:2", "--host-device=ci-small",
                                    "--host-gpu", "gles2", "--host-clock", "real", "--hostile"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.remaining,
              (std::vector<std::string>{"orvan-player", "-batchmode", "-logFile", "x", "--hostile"}));
    EXPECT_EQ(parsed.options.frames, 3u);
    EXPECT_EQ(parsed.options.captureFolder, std::filesystem::path("out"));
    EXPECT_EQ(parsed.options.captureFrames.GetKind(), host::framesink::CaptureSelection::Kind::Every);
    EXPECT_EQ(parsed.options.device, "ci-small");
    EXPECT_EQ(parsed.options.gpu, host::gles::HostGpu::Gles2);
    EXPECT_EQ(parsed.options.clock, host::darwin::ClockMode::Real);
}

TEST(HostPlayerOptions, BadOptionsAreRefusedWithAClearMessage)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"p", "--host-nonsense", "1"}, "unknown option --host-nonsense"},
        {{"p", "--host-frames"}, "option --host-frames needs a value"},
        {{"p", "--host-frames", "0"}, "bad value \"0\" for --host-frames: expected a positive number of frames"},
        {{"p", "--host-frames=3x"}, "bad value \"3x\" for --host-frames: expected a positive number of frames"},
        {{"p", "--host-frames", "-1"}, "bad value \"-1\" for --host-frames: expected a positive number of frames"},
        {{"p", "--host-device", "ipad"}, "bad value \"ipad\" for --host-device: expected iphone8 or ci-small"},
        {{"p", "--host-gpu=vulkan"}, "bad value \"vulkan\" for --host-gpu: expected auto, gles3, gles2, metal or none"},
        {{"p", "--host-clock", "fast"}, "bad value \"fast\" for --host-clock: expected virtual or real"},
        {{"p", "--host-capture="}, "bad value \"\" for --host-capture: expected a folder"},
        {{"p", "--host-capture-frames", "some"},
         "bad value for --host-capture-frames: expected last, all, every:K or a list of frame numbers such as "
         "1,10,100, got \"some\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHostOptions(c.arguments).error, c.error) << c.arguments[1];
}

TEST(HostPlayerLauncher, CallsTheEntryWithTheRemainingArgumentsOrRefusesWithStatus2)
{
    EXPECT_EQ(Launch({"orvan-player", "-batchmode", "--host-frames", "5", "--host-device=ci-small", "-x"}), 7);
    EXPECT_EQ(gEntryArguments, (std::vector<std::string>{"orvan-player", "-batchmode", "-x"}));
    const auto environment = LaunchedApplicationEnvironment();
    EXPECT_EQ(environment.frameLimit, 5u);
    EXPECT_EQ(environment.profile.name, "ci-small");

    orvan::test::TempFolder folder;
    std::ofstream(folder / "file") << "x";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Launch({"orvan-player", "--host-capture", (folder / "file" / "frames").string()}), 2);
    EXPECT_EQ(Launch({"orvan-player", "--host-frames", "many"}), 2);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gEntryArguments.empty()) << "the app must not start";
    EXPECT_EQ(errors, "orvan-player: can't use capture folder " + (folder / "file" / "frames").string() +
                          ": Not a directory\n"
                          "orvan-player: bad value \"many\" for --host-frames: expected a positive number of frames\n");
}

TEST(HostPlayerRun, TheSmokeAppWritesEveryCapturedFrameInItsColour)
{
    orvan::test::TempFolder folder;
    const auto frames = folder / "frames";
    PlayerRun run = RunPlayer({"--host-frames", "3", "--host-capture", frames.string(), "--host-capture-frames", "all",
                               "--host-device", "ci-small"},
                              folder / "errors.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(frames))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"frame-000001.png", "frame-000002.png", "frame-000003.png"}));
    for (const std::string& name : names)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (frames / name).c_str())) << name;
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << name;
        EXPECT_EQ(image.width, 320u);
        EXPECT_EQ(image.height, 568u);
        size_t wrong = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            wrong += pixels[i] != 51 || pixels[i + 1] != 102 || pixels[i + 2] != 153 || pixels[i + 3] != 255;
        EXPECT_EQ(wrong, 0u) << name;
    }
}

TEST(HostPlayerRun, BadInputEndsThePlayerWithStatus2BeforeAnythingStarts)
{
    orvan::test::TempFolder folder;
    std::ofstream(folder / "file") << "x";
    std::ofstream(folder / "script.jsonl") << "# taps\n{\"frame\":1,\"type\":\"poke\"}\n";
    struct Case
    {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--host-frames", "3", "--host-wat"}, "orvan-player: unknown option --host-wat\n"},
        {{"--host-frames", "three"},
         "orvan-player: bad value \"three\" for --host-frames: expected a positive number of frames\n"},
        {{"--host-frames", "1", "--host-capture", (folder / "file").string()},
         "orvan-player: can't use capture folder " + (folder / "file").string() + ": Not a directory\n"},
        {{"--host-frames", "1", "--host-input", (folder / "script.jsonl").string()},
         "orvan-player: " + (folder / "script.jsonl").string() + ":2: unknown event type \"poke\"\n"},
        {{"--host-frames", "1", "--host-input", (folder / "none.jsonl").string()},
         "orvan-player: can't read input script " + (folder / "none.jsonl").string() + "\n"},
    };
    for (const Case& c : cases)
    {
        PlayerRun run = RunPlayer(c.arguments, folder / "errors.txt");
        EXPECT_EQ(run.status, 2) << c.arguments.back();
        EXPECT_EQ(run.errors, c.error);
    }
}

TEST(HostPlayerRun, AScriptedTerminateEndsTheRunEarlyAndCleanly)
{
    orvan::test::TempFolder folder;
    std::ofstream(folder / "quit.jsonl") << "{\"frame\":3,\"type\":\"app\",\"event\":\"terminate\"}\n";
    const auto frames = folder / "frames";
    PlayerRun run = RunPlayer({"--host-frames", "20", "--host-capture", frames.string(), "--host-capture-frames", "all",
                               "--host-device", "ci-small", "--host-input", (folder / "quit.jsonl").string()},
                              folder / "errors.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(frames))
        ++files;
    EXPECT_EQ(files, 2u) << "the app ends before frame 3, long before the limit of 20";
}
