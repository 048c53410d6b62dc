// The launcher's options, and the launcher running the host's smoke app end to end on real Mesa.
#include <gtest/gtest.h>

#include <cstdio>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Host/Darwin/Entropy.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Sandbox.h"
#include "Host/GameKit/GameKit.h"
#include "Host/Network/UrlConnection.h"
#include "Host/Darwin/Frameworks.h"
#include "Host/Metal/MetalFramework.h"
#include "Host/OpenGLES/ProcWrappers.h"
#include "Host/Player/Launcher.h"
#include "Tests/Support/TempFolder.h"

using namespace host::player;

namespace
{
// What the entry was given by the last Launch. An entry has the plain signature of main, so it
// reports through a global.
std::vector<std::string> gEntryArguments;

// Returns 7, which is neither success nor the launcher's refusal status of 2. A 7 from Launch
// therefore shows that the entry ran and that its status came back unchanged.
int RecordingEntry(int argc, char** argv)
{
    gEntryArguments.assign(argv, argv + argc);
    return 7;
}

// Runs the launcher inside the test process, with RecordingEntry in place of an app. What the
// launcher configures stays in force after the return, until another launch or a test changes it.
int Launch(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    // The pointers lead into the strings of this by-value copy, so the vector must not grow or
    // shrink until the launcher has returned.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // main's argv ends with a null pointer that argc doesn't count, which is why the count below
    // comes from arguments and not from argv.
    argv.push_back(nullptr);
    // Cleared first, so an empty list afterwards means that the entry was not called.
    gEntryArguments.clear();
    return RunLauncher(int(arguments.size()), argv.data(), RecordingEntry);
}

bool gMetalPresentAtEntry = false;

// Looks for Metal from inside the entry, because what counts is what an app sees once it has been
// started.
int MetalProbeEntry(int, char**)
{
    // Both the framework's bundle and a default device have to be there; one without the other
    // counts as absent.
    gMetalPresentAtEntry = host::darwin::HostFrameworks().BundleAtPath(host::metal::kMetalFrameworkPath) != nullptr &&
                           host::metal::SystemDefaultDevice() != nullptr;
    return 0;
}

// Works like Launch, but hands back what MetalProbeEntry saw. The flag is reset first, so a launch
// that is refused before its entry runs gives false and not the previous answer.
bool MetalPresentWhenLaunchedWith(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    gMetalPresentAtEntry = false;
    RunLauncher(int(arguments.size()), argv.data(), MetalProbeEntry);
    return gMetalPresentAtEntry;
}

// How a player process ended. A status of -1 means that it didn't exit by itself, for instance
// because a signal killed it; errors holds its whole stderr.
struct PlayerRun
{
    int status = -1;
    std::string errors;
};

// Runs the real player; arguments must not contain single quotes.
PlayerRun RunPlayer(const std::vector<std::string>& arguments, const std::filesystem::path& errorFile)
{
    // The path is a string literal from the build and joins its neighbours at compile time. Single
    // quotes keep the shell from splitting or expanding the path and the arguments.
    std::string command = "'" ORVAN_PLAYER_PATH "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    // Only stderr is kept. The redirection empties the file at the start of a run, so one error
    // file can serve many runs without old text showing up.
    command += " 2>'" + errorFile.string() + "' >/dev/null";
    PlayerRun run;
    const int raw = std::system(command.c_str());
    // system() returns a wait status and not the exit code. On Linux an exit code of 2 arrives as
    // 512, so it has to be unpacked before it is compared.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream file(errorFile);
    std::stringstream text;
    text << file.rdbuf();
    run.errors = text.str();
    return run;
}
}

// Covers both spellings, "--name value" and "--name=value". --hostile merely begins like a host
// option and has to stay, and -logFile keeps the value behind it. The program name stays first and
// the order of the rest is unchanged.
TEST(HostPlayerOptions, HostOptionsAreTakenOutAndTheRestPassesThrough)
{
    auto parsed = ParseHostOptions({"orvan-player", "-batchmode", "--host-frames", "3", "--host-capture=out",
                                    "-logFile", "x", "--host-capture-frames", "every:2", "--host-device=ci-small",
                                    "--host-gpu", "gles2", "--host-clock", "real", "--hostile"});
    // A parse error would make the fields below meaningless, so the test stops here.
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

// Gives each field checked in the first half a value other than its default, so an option wired to
// the wrong field can't go unnoticed. The second half then checks defaults.
TEST(HostPlayerOptions, EveryHostOptionReachesItsField)
{
    // The seed is the largest unsigned 64-bit number, which would not survive a detour through a
    // signed integer or a double.
    auto parsed = ParseHostOptions({"p", "--host-seed", "18446744073709551615", "--host-bundle=b", "--host-home", "h",
                                    "--host-pace", "realtime", "--host-net", "canned:responses.json",
                                    "--host-gamekit", "gc.json", "--host-alert", "wait:2.5", "--host-assert=fatal",
                                    "--host-gl-extensions", "ios-like", "--host-gl-check-thread", "-x",
                                    "--host-record-input", "rec.jsonl", "--host-net-idle-timeout", "5",
                                    "--host-ads", "ready-after:60", "--host-social=never", "--host-net-record", "net.jsonl",
                                    "--host-device-file", "tall.plist"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.remaining, (std::vector<std::string>{"p", "-x"})) << "a switch takes no value";
    const HostOptions& o = parsed.options;
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.bundle, std::filesystem::path("b"));
    EXPECT_EQ(o.home, std::filesystem::path("h"));
    EXPECT_EQ(o.pace, host::foundation::Pacing::Realtime);
    EXPECT_EQ(o.network, (NetworkOption{NetworkOption::Mode::Canned, "responses.json"}));
    EXPECT_EQ(o.gamekit, std::filesystem::path("gc.json"));
    EXPECT_EQ(o.alertWait, 2.5);
    EXPECT_EQ(o.assertions, host::foundation::AssertionMode::Fatal);
    EXPECT_EQ(o.glExtensions, host::gles::ExtensionSet::IosLike);
    EXPECT_TRUE(o.glCheckThread);
    EXPECT_EQ(o.recordInput, std::filesystem::path("rec.jsonl"));
    EXPECT_EQ(o.netIdleTimeout, 5u);
    EXPECT_EQ(o.netRecord, std::filesystem::path("net.jsonl"));
    // The first value is the never flag and the second the frame, so ready-after:60 gives false
    // and 60.
    EXPECT_EQ(o.ads, (AdsOption{false, 60}));
    EXPECT_FALSE(o.socialService);
    EXPECT_EQ(o.deviceFile, std::filesystem::path("tall.plist"));

    // Network and alert are named here, so those two lines check the words live and auto; the
    // other fields show what an absent option leaves behind. An alert on auto has no waiting time
    // at all, which differs from a wait of 0 seconds.
    const HostOptions defaults = ParseHostOptions({"p", "--host-net=live", "--host-alert", "auto"}).options;
    EXPECT_EQ(defaults.network.mode, NetworkOption::Mode::Live);
    EXPECT_EQ(defaults.alertWait, std::nullopt);
    EXPECT_EQ(defaults.seed, std::nullopt);
    EXPECT_EQ(defaults.pace, host::foundation::Pacing::Fixed);
    EXPECT_EQ(defaults.glExtensions, host::gles::ExtensionSet::Mesa);
    EXPECT_FALSE(defaults.glCheckThread);
    EXPECT_EQ(defaults.netIdleTimeout, 60u);
    EXPECT_TRUE(defaults.ads.never);
    EXPECT_TRUE(defaults.socialService);
}

// A window plays on the real clock at the display's pace through the sound device unless told
// otherwise; one that records keeps the virtual clock, so what it records replays frame for frame.
TEST(HostPlayerOptions, AWindowedRunDefaultsToTheDisplaysPaceAndTheSoundDevice)
{
    // The arguments of one run and the settings expected from them. waveFile tells whether a file
    // was named, and a scale of 0.0 stands for no scale given.
    struct Case
    {
        std::vector<std::string> arguments;
        host::foundation::Pacing pace;
        host::darwin::ClockMode clock;
        bool audioDevice;
        bool waveFile;
        double scale;
    };
    using host::darwin::ClockMode;
    using host::foundation::Pacing;
    // An explicit option beats the window's default wherever it stands: --host-pace fixed comes
    // before --host-window and still holds. The clock turns real by default only for a realtime
    // window that records nothing, so the fixed-pace window stays on the virtual clock. Naming a
    // wave file replaces the sound device, and when --host-audio is given twice the last one
    // counts.
    const Case cases[] = {
        {{"p"}, Pacing::Fixed, ClockMode::Virtual, false, false, 0.0},
        {{"p", "--host-window"}, Pacing::Realtime, ClockMode::Real, true, false, 0.0},
        {{"p", "--host-window", "--host-record-input", "r.jsonl"}, Pacing::Realtime, ClockMode::Virtual, true, false, 0.0},
        {{"p", "--host-pace", "fixed", "--host-window", "--host-audio", "nosound", "--host-window-scale", "0.5"},
         Pacing::Fixed, ClockMode::Virtual, false, false, 0.5},
        {{"p", "--host-window", "--host-clock", "real", "--host-audio=wave:mix.wav"}, Pacing::Realtime, ClockMode::Real,
         false, true, 0.0},
        {{"p", "--host-audio", "device"}, Pacing::Fixed, ClockMode::Virtual, true, false, 0.0},
        {{"p", "--host-audio", "device", "--host-audio", "nosound"}, Pacing::Fixed, ClockMode::Virtual, false, false, 0.0},
    };
    for (const Case& c : cases)
    {
        const ParsedCommandLine parsed = ParseHostOptions(c.arguments);
        ASSERT_EQ(parsed.error, "") << c.arguments.size();
        const HostOptions& o = parsed.options;
        // Names the case in failure messages by its first and last option, since the checks below
        // don't say which row they belong to.
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] + " ... " + c.arguments.back() : "no options");
        // The expected value comes from the arguments themselves, so the table needs no column for
        // it.
        EXPECT_EQ(o.window, std::find(c.arguments.begin(), c.arguments.end(), "--host-window") != c.arguments.end());
        EXPECT_EQ(o.pace, c.pace);
        EXPECT_EQ(o.clock, c.clock);
        EXPECT_EQ(o.audioDevice, c.audioDevice);
        EXPECT_EQ(o.audioWaveFile.has_value(), c.waveFile);
        EXPECT_EQ(o.windowScale, c.scale);
    }
}

// Users see these texts word for word, so they are compared whole. A message names the option,
// mostly quotes the bad value and says what would have been accepted.
TEST(HostPlayerOptions, BadOptionsAreRefusedWithAClearMessage)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Many rows sit just outside a limit: 18446744073709551616 is one more than the largest seed,
    // and 86401 one more than the longest timeout. Trailing text as in 3x or 1s spoils a number,
    // and "--host-capture=" is an empty value, unlike a missing one. nan needs care because each
    // ordered comparison with it is false, so a test for "below 0.05 or above 8" would let it
    // through.
    const Case cases[] = {
        {{"p", "--host-nonsense", "1"}, "unknown option --host-nonsense"},
        {{"p", "--host-frames"}, "option --host-frames needs a value"},
        {{"p", "--host-frames", "0"}, "bad value \"0\" for --host-frames: expected a positive number of frames"},
        {{"p", "--host-frames=3x"}, "bad value \"3x\" for --host-frames: expected a positive number of frames"},
        {{"p", "--host-frames", "-1"}, "bad value \"-1\" for --host-frames: expected a positive number of frames"},
        {{"p", "--host-device", "ipad"}, "bad value \"ipad\" for --host-device: expected iphone8, ci-small or ipad-pro"},
        {{"p", "--host-gpu=vulkan"}, "bad value \"vulkan\" for --host-gpu: expected auto, gles3, gles2, metal or none"},
        {{"p", "--host-clock", "fast"}, "bad value \"fast\" for --host-clock: expected virtual or real"},
        {{"p", "--host-capture="}, "bad value \"\" for --host-capture: expected a folder"},
        {{"p", "--host-seed", "-1"},
         "bad value \"-1\" for --host-seed: expected a whole number from 0 to 18446744073709551615"},
        {{"p", "--host-seed", "18446744073709551616"},
         "bad value \"18446744073709551616\" for --host-seed: expected a whole number from 0 to 18446744073709551615"},
        {{"p", "--host-seed="}, "bad value \"\" for --host-seed: expected a whole number from 0 to 18446744073709551615"},
        {{"p", "--host-bundle="}, "bad value \"\" for --host-bundle: expected a folder"},
        {{"p", "--host-home="}, "bad value \"\" for --host-home: expected a folder"},
        {{"p", "--host-pace", "slow"}, "bad value \"slow\" for --host-pace: expected fixed or realtime"},
        {{"p", "--host-net", "canned:"}, "bad value \"canned:\" for --host-net: expected offline, canned:FILE or live"},
        {{"p", "--host-net", "online"}, "bad value \"online\" for --host-net: expected offline, canned:FILE or live"},
        {{"p", "--host-gamekit="}, "bad value \"\" for --host-gamekit: expected a file"},
        {{"p", "--host-net-idle-timeout", "0"},
         "bad value \"0\" for --host-net-idle-timeout: expected a whole number of seconds from 1 to 86400"},
        {{"p", "--host-net-idle-timeout", "86401"},
         "bad value \"86401\" for --host-net-idle-timeout: expected a whole number of seconds from 1 to 86400"},
        {{"p", "--host-net-idle-timeout", "1.5"},
         "bad value \"1.5\" for --host-net-idle-timeout: expected a whole number of seconds from 1 to 86400"},
        {{"p", "--host-alert", "wait:"}, "bad value \"wait:\" for --host-alert: expected auto or wait:SECONDS"},
        {{"p", "--host-alert", "wait:-1"}, "bad value \"wait:-1\" for --host-alert: expected auto or wait:SECONDS"},
        {{"p", "--host-alert", "wait:inf"}, "bad value \"wait:inf\" for --host-alert: expected auto or wait:SECONDS"},
        {{"p", "--host-alert", "wait:1s"}, "bad value \"wait:1s\" for --host-alert: expected auto or wait:SECONDS"},
        {{"p", "--host-alert", "2"}, "bad value \"2\" for --host-alert: expected auto or wait:SECONDS"},
        {{"p", "--host-ads", "ready-after:"}, "bad value \"ready-after:\" for --host-ads: expected ready-after:FRAME or never"},
        {{"p", "--host-ads", "ready-after:-3"}, "bad value \"ready-after:-3\" for --host-ads: expected ready-after:FRAME or never"},
        {{"p", "--host-ads", "always"}, "bad value \"always\" for --host-ads: expected ready-after:FRAME or never"},
        {{"p", "--host-social", "on"}, "bad value \"on\" for --host-social: expected ready or never"},
        {{"p", "--host-assert", "ignore"}, "bad value \"ignore\" for --host-assert: expected report or fatal"},
        {{"p", "--host-gl-extensions", "ios"}, "bad value \"ios\" for --host-gl-extensions: expected mesa or ios-like"},
        {{"p", "--host-gl-check-thread=on"}, "option --host-gl-check-thread takes no value"},
        {{"p", "--host-record-input="}, "bad value \"\" for --host-record-input: expected a file"},
        {{"p", "--host-device-file="}, "bad value \"\" for --host-device-file: expected a file"},
        {{"p", "--host-window=yes"}, "option --host-window takes no value"},
        {{"p", "--host-window-scale", "0"}, "bad value \"0\" for --host-window-scale: expected a number from 0.05 to 8"},
        {{"p", "--host-window-scale", "9"}, "bad value \"9\" for --host-window-scale: expected a number from 0.05 to 8"},
        {{"p", "--host-window-scale", "nan"}, "bad value \"nan\" for --host-window-scale: expected a number from 0.05 to 8"},
        {{"p", "--host-audio", "speakers"}, "bad value \"speakers\" for --host-audio: expected nosound, device or wave:FILE"},
        {{"p", "--host-capture-frames", "some"},
         "bad value for --host-capture-frames: expected last, all, every:K or a list of frame numbers such as "
         "1,10,100, got \"some\""},
    };
    // Each row has its option right after the program name, so arguments[1] identifies it.
    for (const Case& c : cases)
        EXPECT_EQ(ParseHostOptions(c.arguments).error, c.error) << c.arguments[1];
}

// The launcher has two outcomes: it takes out its own options and returns the entry's status, or
// it prints a message and returns 2 without calling the entry.
TEST(HostPlayerLauncher, CallsTheEntryWithTheRemainingArgumentsOrRefusesWithStatus2)
{
    EXPECT_EQ(Launch({"orvan-player", "-batchmode", "--host-frames", "5", "--host-device=ci-small", "-x"}), 7);
    EXPECT_EQ(gEntryArguments, (std::vector<std::string>{"orvan-player", "-batchmode", "-x"}));
    // The launcher's settings outlive the run and can still be read after the entry has returned.
    const auto environment = LaunchedApplicationEnvironment();
    EXPECT_EQ(environment.frameLimit, 5u);
    EXPECT_EQ(environment.profile.name, "ci-small");

    orvan::test::TempFolder folder;
    // A plain file in the place of a parent folder makes creating the capture folder fail with
    // "Not a directory", whatever the user's rights are. Removing permissions would not stop a run
    // as root.
    std::ofstream(folder / "file") << "x";
    // Both refusals are captured together, so the expected text below lists them in the order of
    // the launches.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Launch({"orvan-player", "--host-capture", (folder / "file" / "frames").string()}), 2);
    EXPECT_EQ(Launch({"orvan-player", "--host-frames", "many"}), 2);
    const std::string errors = testing::internal::GetCapturedStderr();
    // Launch clears the list before each run, so this speaks for the second refusal; the first is
    // covered by its status of 2 instead of 7.
    EXPECT_TRUE(gEntryArguments.empty()) << "the app must not start";
    EXPECT_EQ(errors, "orvan-player: can't use capture folder " + (folder / "file" / "frames").string() +
                          ": Not a directory\n"
                          "orvan-player: bad value \"many\" for --host-frames: expected a positive number of frames\n");
}

// Launches several times in one process and reads the process-wide settings after each. A launch
// must set what its options name and also put back what they leave out, or one run's settings
// would leak into the next. The order of the launches is therefore part of the test.
TEST(HostPlayerLauncher, TheLaunchedSettingsBecomeTheProcessDefaults)
{
    orvan::test::TempFolder folder;
    // An ASSERT, because after a refused launch the checks below would read settings left by an
    // earlier test.
    ASSERT_EQ(Launch({"orvan-player", "--host-frames", "4", "--host-device", "ci-small", "--host-seed", "9",
                      "--host-bundle", folder.Path().string(), "--host-home", (folder / "home").string(),
                      "--host-pace", "realtime", "--host-assert", "fatal", "--host-gl-extensions", "ios-like",
                      "--host-gl-check-thread", "--host-net-idle-timeout", "3", "--host-net", "live"}),
              7);
    const auto environment = host::uikit::DefaultApplicationEnvironment();
    EXPECT_EQ(environment.frameLimit, 4u);
    EXPECT_EQ(environment.profile.name, "ci-small");
    EXPECT_TRUE(host::darwin::EntropySeeded());
    {
        // The capture opens after the launch and still gets the message about the missing
        // Info.plist, so the bundle is read on this first use and not during the launch. Calling
        // MainBundle earlier in the test would use the message up.
        host::foundation::LogCaptureScope capture;
        EXPECT_EQ(host::foundation::MainBundle()->BundlePath(), folder.Path());
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{"No Info.plist in bundle '" + folder.Path().string() +
                                                               "'; using host defaults"});
    }
    EXPECT_EQ(host::foundation::HomeFolder(), folder / "home");
    // The test itself doesn't create this folder, so its presence shows that the launcher did.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "home")) << "made before the app starts";
    EXPECT_EQ(host::foundation::RunLoop::Main().GetPacing(), host::foundation::Pacing::Realtime);
    EXPECT_EQ(host::foundation::GetAssertionMode(), host::foundation::AssertionMode::Fatal);
    EXPECT_EQ(host::gles::ConfiguredExtensionSet(), host::gles::ExtensionSet::IosLike);
    EXPECT_TRUE(host::gles::ThreadCheckEnabled());
    EXPECT_EQ(host::network::IdleTimeoutSeconds(), 3u);
    EXPECT_EQ(host::network::GetNetworkMode(), host::network::NetworkMode::Live);

    // A plain launch puts the defaults back.
    ASSERT_EQ(Launch({"orvan-player"}), 7);
    EXPECT_EQ(host::uikit::DefaultApplicationEnvironment().frameLimit, std::nullopt);
    // Without --host-seed the random source has to go back to unseeded, even though the previous
    // launch seeded it.
    EXPECT_FALSE(host::darwin::EntropySeeded());
    EXPECT_EQ(host::foundation::RunLoop::Main().GetPacing(), host::foundation::Pacing::Fixed);
    EXPECT_EQ(host::foundation::GetAssertionMode(), host::foundation::AssertionMode::Report);
    EXPECT_EQ(host::gles::ConfiguredExtensionSet(), host::gles::ExtensionSet::Mesa);
    EXPECT_FALSE(host::gles::ThreadCheckEnabled());
    EXPECT_EQ(host::network::IdleTimeoutSeconds(), 60u);
    // Offline is the default, so a plain launch also withdraws the live network of the launch
    // before it.
    EXPECT_EQ(host::network::GetNetworkMode(), host::network::NetworkMode::Offline);
    // Canned answers come from the file, read at launch.
    folder.WriteFile("net.json", R"({"https://a.example/": {"status": 204}})");
    ASSERT_EQ(Launch({"orvan-player", "--host-net", "canned:" + (folder / "net.json").string()}), 7);
    EXPECT_EQ(host::network::GetNetworkMode(), host::network::NetworkMode::Canned);
    // An ASSERT, because the next line follows the result.
    ASSERT_TRUE(host::network::CannedServer::Shared().Find("https://a.example/"));
    EXPECT_EQ(host::network::CannedServer::Shared().Find("https://a.example/")->statusCode, 204);
    // The canned answers live in a shared server, so they are dropped here and later tests don't
    // find this address.
    host::network::CannedServer::Shared().Reset();
    // The Game Center too; a run without the file has none.
    EXPECT_FALSE(host::gamekit::LoadGameKit());
    folder.WriteFile("gc.json", R"({"authenticated": true, "alias": "Ada"})");
    ASSERT_EQ(Launch({"orvan-player", "--host-gamekit", (folder / "gc.json").string()}), 7);
    // Loading depends on the launch: it failed before the file was given, works now and must fail
    // again after the plain launch below.
    EXPECT_TRUE(host::gamekit::LoadGameKit());
    EXPECT_TRUE(host::gamekit::FakeGameKit().authenticated);
    EXPECT_EQ(host::gamekit::FakeGameKit().alias, "Ada");
    ASSERT_EQ(Launch({"orvan-player"}), 7);
    EXPECT_FALSE(host::gamekit::LoadGameKit());
    // The fake's data has to go as well as the framework, or a later run could meet the player of
    // an earlier one.
    EXPECT_EQ(host::gamekit::FakeGameKit().alias, "");
    host::foundation::LogCaptureScope capture;
    // Neither path may still lead into this test's temporary folder, which belongs to the earlier
    // launch.
    EXPECT_NE(host::foundation::MainBundle()->BundlePath(), folder.Path());
    EXPECT_NE(host::foundation::HomeFolder(), folder / "home");
}

// Runs the real player in its own process and checks its output from the outside: the file names,
// the image size and the colour of each pixel.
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
    // A directory is listed in no fixed order. The numbers are padded to six digits, so sorting by
    // name also sorts by frame; unpadded, 10 would come before 2.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"frame-000001.png", "frame-000002.png", "frame-000003.png"}));
    for (const std::string& name : names)
    {
        png_image image{};
        // libpng's simplified reading interface needs the version filled in and the rest zeroed
        // before the first call.
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (frames / name).c_str())) << name;
        // Asks for four 8-bit channels however the file stores them. It has to be set between the
        // two read calls and before PNG_IMAGE_SIZE, which computes the buffer size from it: 320 *
        // 568 * 4 = 727040 bytes.
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << name;
        EXPECT_EQ(image.width, 320u);
        EXPECT_EQ(image.height, 568u);
        // Counts the pixels that differ and checks the sum once, so a wrong image gives one
        // failure and not up to 181760.
        size_t wrong = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            wrong += pixels[i] != 51 || pixels[i + 1] != 102 || pixels[i + 2] != 153 || pixels[i + 3] != 255;
        EXPECT_EQ(wrong, 0u) << name;
    }
}

// Each row is a complete command line that must be refused. The player has to exit with 2 and
// write exactly one message, so extra output on stderr, for example from a graphics start, would
// fail the test too.
TEST(HostPlayerRun, BadInputEndsThePlayerWithStatus2BeforeAnythingStarts)
{
    orvan::test::TempFolder folder;
    std::ofstream(folder / "file") << "x";
    std::ofstream(folder / "script.jsonl") << "# taps\n{\"frame\":1,\"type\":\"poke\"}\n";
    // A printf pattern for one touch event, filled in with a frame number and a phase name.
    const std::string touch = R"({"frame":%d,"type":"touch","touches":[{"id":1,"phase":"%s","x":1,"y":1}]})";
    auto touchLine = [&](int frame, const char* phase) {
        // A line with a short frame number and one of the phase names used here stays below 80
        // characters. snprintf would silently cut a longer one to fit.
        char line[128];
        std::snprintf(line, sizeof line, touch.c_str(), frame, phase);
        return std::string(line) + "\n";
    };
    std::ofstream(folder / "phase.jsonl") << touchLine(1, "began") << touchLine(2, "lifted");
    // Frame 3 after frame 9 breaks the rule that a script moves forward; the message names both
    // lines' frames.
    std::ofstream(folder / "past.jsonl") << touchLine(9, "began") << touchLine(3, "ended");
    // Valid JSON with a value of the wrong type, as in the next file: a status that is text and an
    // alias that is a number.
    std::ofstream(folder / "net.json") << "{\"https://a.example/\": {\"status\": \"ok\"}}";
    std::ofstream(folder / "gc.json") << "{\"alias\": 3}";
    struct Case
    {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Where a file or folder is at fault, the other options are valid and the frame limit is 1, so
    // a player that wrongly started would soon end and show a status other than 2. The row that
    // both records and reads a bad script also prepares the check after the loop.
    const Case cases[] = {
        {{"--host-frames", "3", "--host-wat"}, "orvan-player: unknown option --host-wat\n"},
        {{"--host-frames", "three"},
         "orvan-player: bad value \"three\" for --host-frames: expected a positive number of frames\n"},
        {{"--host-frames", "1", "--host-capture", (folder / "file").string()},
         "orvan-player: can't use capture folder " + (folder / "file").string() + ": Not a directory\n"},
        {{"--host-frames", "1", "--host-input", (folder / "script.jsonl").string()},
         "orvan-player: " + (folder / "script.jsonl").string() + ":2: unknown event type \"poke\"\n"},
        {{"--host-frames", "1", "--host-input", (folder / "phase.jsonl").string()},
         "orvan-player: " + (folder / "phase.jsonl").string() +
             ":2: \"phase\" must be one of began, moved, stationary, ended, cancelled, not \"lifted\"\n"},
        {{"--host-frames", "1", "--host-input", (folder / "past.jsonl").string()},
         "orvan-player: " + (folder / "past.jsonl").string() +
             ":2: frame 3 is in the past: line 1 is at frame 9 (frames never go back)\n"},
        {{"--host-frames", "1", "--host-input", (folder / "none.jsonl").string()},
         "orvan-player: can't read input script " + (folder / "none.jsonl").string() + "\n"},
        {{"--host-frames", "1", "--host-bundle", (folder / "file").string()},
         "orvan-player: can't use bundle folder " + (folder / "file").string() + ": not a folder\n"},
        {{"--host-frames", "1", "--host-home", (folder / "file" / "home").string()},
         "orvan-player: can't use home folder " + (folder / "file" / "home").string() + ": Not a directory\n"},
        {{"--host-frames", "1", "--host-net", "canned:" + folder.Path().string()},
         "orvan-player: can't read canned network responses " + folder.Path().string() + "\n"},
        {{"--host-frames", "1", "--host-net", "canned:" + (folder / "net.json").string()},
         "orvan-player: can't use canned network responses " + (folder / "net.json").string() +
             ": \"https://a.example/\" \"status\" is not a whole number\n"},
        {{"--host-frames", "1", "--host-gamekit", (folder / "none.json").string()},
         "orvan-player: can't read Game Center file " + (folder / "none.json").string() + "\n"},
        {{"--host-frames", "1", "--host-gamekit", (folder / "gc.json").string()},
         "orvan-player: can't use Game Center file " + (folder / "gc.json").string() + ": the file \"alias\" is not a text\n"},
        {{"--host-frames", "1", "--host-record-input", (folder / "file" / "rec.jsonl").string()},
         "orvan-player: can't record input to " + (folder / "file" / "rec.jsonl").string() + ": Not a directory\n"},
        {{"--host-frames", "1", "--host-record-input", (folder / "rec.jsonl").string(), "--host-input",
          (folder / "script.jsonl").string()},
         "orvan-player: " + (folder / "script.jsonl").string() + ":2: unknown event type \"poke\"\n"},
        {{"--host-frames", "1", "--host-audio", "wave:" + (folder / "none" / "mix.wav").string()},
         "orvan-player: can't write audio file " + (folder / "none" / "mix.wav").string() + ": no folder " +
             (folder / "none").string() + "\n"},
        {{"--host-frames", "1", "--host-audio", "wave:" + (folder / "file" / "mix.wav").string()},
         "orvan-player: can't write audio file " + (folder / "file" / "mix.wav").string() + ": no folder " +
             (folder / "file").string() + "\n"},
        {{"--host-frames", "1", "--host-audio", "wave:" + folder.Path().string()},
         "orvan-player: can't write audio file " + folder.Path().string() + ": it is a folder\n"},
    };
    for (const Case& c : cases)
    {
        PlayerRun run = RunPlayer(c.arguments, folder / "errors.txt");
        // The last argument names the failing row, because it is the bad value in nearly all of
        // them.
        EXPECT_EQ(run.status, 2) << c.arguments.back();
        EXPECT_EQ(run.errors, c.error);
    }
    // The recording path itself was usable and the script was at fault, so a refused script must
    // leave no recording behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "rec.jsonl")) << "a refused run records nothing";
}

// Plays a script while recording it, then plays the recording and records again. The first
// recording may tidy the text, but the second must equal it byte for byte.
TEST(HostPlayerRun, ARecordedRunWritesTheScriptThatReplaysIt)
{
    orvan::test::TempFolder folder;
    // The leading comment is no event, so it doesn't reach the recording. The whole numbers -1 and
    // 0 come back as -1.0 and 0.0.
    std::ofstream(folder / "in.jsonl") << "# a tilt, a tap and a pause\n"
                                          "{\"frame\":2,\"type\":\"accel\",\"x\":0.5,\"y\":-1,\"z\":0}\n"
                                          "{\"t\":0.05,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"began\",\"nx\":0.5,\"ny\":0.5}]}\n"
                                          "{\"frame\":4,\"type\":\"app\",\"event\":\"resign-active\"}\n";
    const std::vector<std::string> common = {"--host-frames", "6", "--host-device", "ci-small"};
    // Works on a copy of the common options, so both runs get the same frame limit and device and
    // differ only in their files.
    auto run = [&](const std::string& input, const std::string& record) {
        std::vector<std::string> arguments = common;
        arguments.insert(arguments.end(), {"--host-input", (folder / input).string(), "--host-record-input",
                                           (folder / record).string()});
        return RunPlayer(arguments, folder / "errors.txt");
    };
    // Must finish first, because its recording is the input of the second run.
    PlayerRun first = run("in.jsonl", "first.jsonl");
    ASSERT_EQ(first.status, 0) << first.errors;
    PlayerRun replay = run("first.jsonl", "second.jsonl");
    ASSERT_EQ(replay.status, 0) << replay.errors;

    auto read = [&](const char* name) {
        std::ifstream file(folder / name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    // The event given by time keeps its "t" and its relative position instead of being turned into
    // a frame number and pixels.
    EXPECT_EQ(read("first.jsonl"),
              "{\"frame\":2,\"type\":\"accel\",\"x\":0.5,\"y\":-1.0,\"z\":0.0}\n"
              "{\"t\":0.05,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"began\",\"nx\":0.5,\"ny\":0.5}]}\n"
              "{\"frame\":4,\"type\":\"app\",\"event\":\"resign-active\"}\n");
    EXPECT_EQ(read("second.jsonl"), read("first.jsonl"));
}

// /dev/full can be opened, but writing to it fails with "No space left on device". The launch is
// therefore accepted and the loss shows up later.
TEST(HostPlayerRun, LostRecordedInputMakesTheRunFail)
{
    orvan::test::TempFolder folder;
    std::ofstream(folder / "in.jsonl") << "{\"frame\":1,\"type\":\"app\",\"event\":\"memory-warning\"}\n";
    PlayerRun run = RunPlayer({"--host-frames", "2", "--host-device", "ci-small", "--host-input",
                               (folder / "in.jsonl").string(), "--host-record-input", "/dev/full"},
                              folder / "errors.txt");
    // 1 and not 2: the run did start, but it must not report success when its recording is
    // incomplete.
    EXPECT_EQ(run.status, 1);
    // Searched for and not compared whole, so other lines on stderr don't matter here.
    EXPECT_NE(run.errors.find("Recording input to '/dev/full' failed: No space left on device"), std::string::npos)
        << run.errors;
}

// An app that is told to terminate ends with status 0, like one that reaches its frame limit.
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
    // Only the number of entries matters, so the loop variable goes unused and is marked to keep
    // the compiler quiet.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(frames))
        ++files;
    EXPECT_EQ(files, 2u) << "the app ends before frame 3, long before the limit of 20";
}

TEST(HostPlayerOptions, OnlyTheMetalGpuOptionOffersTheMetalFramework)
{
    // The launch with Metal comes first, so the two after it also show that a later launch
    // withdraws the framework again.
    EXPECT_TRUE(MetalPresentWhenLaunchedWith({"p", "--host-gpu", "metal"}));
    EXPECT_FALSE(MetalPresentWhenLaunchedWith({"p"}));
    EXPECT_FALSE(MetalPresentWhenLaunchedWith({"p", "--host-gpu", "gles3"}));
}
