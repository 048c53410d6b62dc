#include "Host/Player/Launcher.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>

#include "Host/AVFoundation/MoviePlayer.h"
#include "Host/CoreMotion/MotionManager.h"
#include "Host/Darwin/Entropy.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Sandbox.h"
#include "Host/FrameSink/FrameSink.h"
#include "Host/FrameSink/PngWriter.h"
#include "Host/GameController/Controller.h"
#include "Host/GameKit/GameKitFile.h"
#include "Host/OpenGLES/ProcWrappers.h"
#include "Host/Input/InputRecorder.h"
#include "Host/Input/InputScript.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/MetalFramework.h"
#include "Host/Network/CannedFile.h"
#include "Host/Network/UrlConnection.h"
#include "Host/UIKit/AlertController.h"
#include "Host/UIKit/DeviceProfile.h"
#include "Host/UIKit/ScriptedAppEvents.h"
#include "Host/UIKit/ScriptedTouches.h"
#include "Host/Window/HostWindow.h"
#include "Host/XR/ScriptedXR.h"

namespace host::player
{
namespace
{
HostOptions gOptions;

// The Metal layer's command log, once every committed command buffer has run; without a Metal
// device the file is empty. False (with a message) when it cannot be written.
bool WriteMetalLog(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    if (std::shared_ptr<metal::Device> device = metal::SystemDefaultDevice())
    {
        device->WaitUntilIdle();
        lines = device->CommandLog();
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        file << line << '\n';
    file.flush();
    if (file)
        return true;
    foundation::Log("Cannot write the Metal command log to %s", path.string().c_str());
    return false;
}

// JSON text of bytes that may not be UTF-8: controls, quotes, backslashes and bytes above 0x7E escaped.
std::string JsonQuoted(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += static_cast<char>(c);
        }
        else if (c < 0x20 || c > 0x7E)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            out += escaped;
        }
        else
        {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool WriteNetworkRecord(const std::filesystem::path& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const network::CannedServer::Received& received : network::CannedServer::Shared().ReceivedRequests())
    {
        const std::string url = received.request.url ? received.request.url->absoluteString : std::string();
        file << "{\"method\":" << JsonQuoted(received.request.method) << ",\"url\":" << JsonQuoted(url)
             << ",\"body\":" << JsonQuoted(std::string(received.body.begin(), received.body.end())) << "}\n";
    }
    file.flush();
    if (file)
        return true;
    foundation::Log("Cannot write the network record to %s", path.string().c_str());
    return false;
}

int Refuse(const std::string& message)
{
    std::fprintf(stderr, "orvan-player: %s\n", message.c_str());
    return 2;
}

// Makes the folder when missing; the reason when it can't be written to.
std::string PrepareCaptureFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return "can't use capture folder " + folder.string() + ": " + error.message();
    if (!std::filesystem::is_directory(folder, error))
        return "can't use capture folder " + folder.string() + ": not a folder";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "can't use capture folder " + folder.string() + ": not writable";
    return {};
}

// Makes the home folder when missing; the reason when it can't be used.
std::string PrepareHomeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error))
        return "can't use home folder " + folder.string() + ": not a folder";
    if (error)
        return "can't use home folder " + folder.string() + ": " + error.message();
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "can't use home folder " + folder.string() + ": not writable";
    return {};
}

// The WAV file is made when the mix starts, long after start-up: its folder must be there and
// writable now, or the run would go on without the sound it was asked to keep.
std::string CheckAudioFile(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string prefix = "can't write audio file " + file.string() + ": ";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return prefix + "no folder " + folder.string();
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return prefix + "folder " + folder.string() + " is not writable";
    if (std::filesystem::is_directory(file, error))
        return prefix + "it is a folder";
    return {};
}

std::string CheckReadableFile(const std::filesystem::path& file, const char* what)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || access(file.c_str(), R_OK) != 0)
        return std::string("can't read ") + what + " " + file.string();
    return {};
}

// Every check that needs the file system, before anything starts; the first problem found.
std::string CheckFiles(const HostOptions& options)
{
    if (options.captureFolder)
        if (std::string error = PrepareCaptureFolder(*options.captureFolder); !error.empty())
            return error;
    std::error_code ignored;
    if (options.bundle && !std::filesystem::is_directory(*options.bundle, ignored))
        return "can't use bundle folder " + options.bundle->string() + ": not a folder";
    if (options.network.mode == NetworkOption::Mode::Canned)
    {
        if (std::string error = CheckReadableFile(options.network.cannedFile, "canned network responses");
            !error.empty())
            return error;
        // Read now, so a bad file stops the run before anything starts.
        network::CannedServer::Shared().Reset();
        if (std::string error = network::LoadCannedExchanges(options.network.cannedFile, network::CannedServer::Shared());
            !error.empty())
            return "can't use canned network responses " + error;
    }
    // Read now too; without the option no XR device ever connects.
    xr::HostXR().Reset();
    if (options.xr)
    {
        xr::Script script = xr::LoadXRScript(*options.xr);
        if (!script.error.empty())
            return script.error;
        xr::HostXR().Load(std::move(script));
    }
    // Read now too; without the option the run has no Game Center at all.
    gamekit::ResetFakeGameKit();
    if (options.gamekit)
    {
        if (std::string error = CheckReadableFile(*options.gamekit, "Game Center file"); !error.empty())
            return error;
        if (std::string error = gamekit::LoadGameKitFile(*options.gamekit, gamekit::FakeGameKit()); !error.empty())
            return "can't use Game Center file " + error;
    }
    else
        gamekit::FakeGameKit().frameworkPresent = false;
    if (options.home)
        if (std::string error = PrepareHomeFolder(*options.home); !error.empty())
            return error;
    if (options.audioWaveFile)
        if (std::string error = CheckAudioFile(*options.audioWaveFile); !error.empty())
            return error;
    return {};
}

std::optional<uikit::LifecycleEvent> LifecycleEventNamed(const std::string& name)
{
    static const std::map<std::string, uikit::LifecycleEvent> events = {
        {"resign-active", uikit::LifecycleEvent::ResignActive},
        {"become-active", uikit::LifecycleEvent::BecomeActive},
        {"enter-background", uikit::LifecycleEvent::EnterBackground},
        {"enter-foreground", uikit::LifecycleEvent::EnterForeground},
        {"memory-warning", uikit::LifecycleEvent::MemoryWarning},
        {"terminate", uikit::LifecycleEvent::Terminate},
    };
    auto it = events.find(name);
    return it == events.end() ? std::nullopt : std::optional(it->second);
}

// The named device profile with the fields of --host-device-file over it (a file it refuses leaves it as named, with
// a line saying why); nothing for an unknown name.
std::optional<uikit::DeviceProfile> LaunchedDeviceProfile(const HostOptions& options)
{
    const uikit::DeviceProfile* profile = uikit::FindDeviceProfile(options.device);
    if (!profile)
        return std::nullopt;
    return options.deviceFile ? uikit::ApplyDeviceProfileFile(*options.deviceFile, *profile) : *profile;
}

// The desktop window for the device's screen, sized for the profile's pixels.
std::shared_ptr<window::HostWindow> OpenHostWindow(const HostOptions& options, std::string* error)
{
    const std::optional<uikit::DeviceProfile> profile = LaunchedDeviceProfile(options);
    window::WindowSettings settings;
    settings.imageWidth = profile ? int32_t(std::lround(profile->screenWidth * profile->scale)) : 0;
    settings.imageHeight = profile ? int32_t(std::lround(profile->screenHeight * profile->scale)) : 0;
    settings.scale = options.windowScale;
    settings.title = "Orvan";
    return window::HostWindow::Open(settings, error);
}

// Queues the script's events on the main run loop; lifecycle events go to the application, and
// every arriving event to the recorder when there is one.
void StartInput(std::vector<input::InputEvent> events, input::InputRecorder* recorder)
{
    input::ScriptedInput& feed = input::HostInput();
    if (recorder)
        feed.SetObserver([recorder](const input::InputEvent& event) { recorder->Record(event); });
    feed.SetHandler(input::EventType::App, [](const input::InputEvent& event) {
        auto lifecycle = LifecycleEventNamed(event.text);
        if (uikit::Application* app = uikit::Application::Shared(); app && lifecycle)
            app->Send(*lifecycle);
    });
    uikit::InstallScriptedTouches(feed);
    uikit::InstallScriptedAppEvents(feed);
    coremotion::InstallScriptedMotion(feed);
    gamecontroller::InstallScriptedControllers(feed);
    feed.Add(std::move(events));
    feed.Attach(foundation::RunLoop::Main());
}
}

int RunLauncher(int argc, char** argv, EntryFunction entry)
{
    ParsedCommandLine parsed = ParseHostOptions(std::vector<std::string>(argv, argv + argc));
    if (!parsed.error.empty())
        return Refuse(parsed.error);
    const HostOptions& options = parsed.options;
    if (std::string error = CheckFiles(options); !error.empty())
        return Refuse(error);
    input::InputScript script;
    if (options.input)
    {
        script = input::LoadInputScript(*options.input);
        if (!script.error.empty())
            return Refuse(script.error);
    }
    std::shared_ptr<window::HostWindow> hostWindow;
    if (options.window)
    {
        std::string error;
        hostWindow = OpenHostWindow(options, &error);
        if (!hostWindow)
            return Refuse(error);
    }
    // Opened last: it makes the file, which a refused run should not leave behind.
    std::unique_ptr<input::InputRecorder> recorder;
    if (options.recordInput)
    {
        std::string error;
        recorder = input::InputRecorder::Open(*options.recordInput, &error);
        if (!recorder)
            return Refuse(error);
    }

    gOptions = options;
    gles::ConfigureHostGpu(options.gpu);
    // Only "--host-gpu metal" offers the Metal framework, so selection falls through to ES otherwise.
    metal::EnableMetal(options.gpu == gles::HostGpu::Metal);
    // On the virtual clock frames must come out the same every run, so the GPU runs in step.
    metal::SetMetalInlineExecution(options.clock == darwin::ClockMode::Virtual);
    // Movies too: their keys, items and callbacks then come on the main run loop's turns.
    avfoundation::SetMoviePlaybackDeterministic(options.clock == darwin::ClockMode::Virtual);
    metal::SetMetalLogCompletions(options.metalLog.has_value());
    // A logged run is a checking run: CPU writes to what the GPU has yet to read are errors too.
    metal::SetMetalCheckCpuWrites(options.metalLog.has_value());
    gles::ConfigureExtensionSet(options.glExtensions);
    gles::ConfigureThreadCheck(options.glCheckThread);
    darwin::HostClock().Reset(options.clock);
    foundation::RunLoop::Main().SetPacing(options.pace);
    if (options.seed)
        darwin::SeedEntropy(*options.seed);
    else
        darwin::UnseedEntropy();
    foundation::SetMainBundleFolder(options.bundle);
    foundation::SetHomeFolder(options.home);
    foundation::SetAssertionMode(options.assertions);
    uikit::SetAlertPressDelay(options.alertWait);
    network::SetIdleTimeoutSeconds(options.netIdleTimeout);
    switch (options.network.mode)
    {
    case NetworkOption::Mode::Offline: network::SetNetworkMode(network::NetworkMode::Offline); break;
    case NetworkOption::Mode::Live: network::SetNetworkMode(network::NetworkMode::Live); break;
    case NetworkOption::Mode::Canned: network::SetNetworkMode(network::NetworkMode::Canned); break;
    }
    // Controllers connect only by script, but the framework is there to be loaded.
    gamecontroller::EnableGameController(true);
    uikit::SetDefaultApplicationEnvironment(LaunchedApplicationEnvironment());
    std::shared_ptr<framesink::PngWriter> capture;
    if (options.captureFolder)
    {
        capture = std::make_shared<framesink::PngWriter>(*options.captureFolder, options.captureFrames, options.frames);
        framesink::HostFrameSink().AddConsumer(capture);
    }

    if (options.input || recorder || hostWindow)
        StartInput(std::move(script.events), recorder.get());
    if (hostWindow)
    {
        framesink::HostFrameSink().AddConsumer(hostWindow);
        hostWindow->Attach(foundation::RunLoop::Main(), input::HostInput());
        if (recorder && options.clock == darwin::ClockMode::Real)
            foundation::Log("Recording on the real clock: the script replays the input, not frame for frame");
    }

    std::vector<char*> arguments;
    for (std::string& argument : parsed.remaining)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    int status = entry(int(arguments.size() - 1), arguments.data());

    if (recorder)
    {
        input::HostInput().SetObserver(nullptr);
        if (recorder->Failed() && status == 0)
            status = 1;
        recorder.reset();
    }
    if (hostWindow)
    {
        hostWindow->Detach();
        framesink::HostFrameSink().RemoveConsumer(hostWindow.get());
        hostWindow.reset();
    }
    framesink::HostFrameSink().Finish();
    if (options.metalLog && !WriteMetalLog(*options.metalLog) && status == 0)
        status = 1;
    if (options.netRecord && !WriteNetworkRecord(*options.netRecord) && status == 0)
        status = 1;
    if (capture)
    {
        framesink::HostFrameSink().RemoveConsumer(capture.get());
        // Lost frames must not look like a good run.
        if (capture->FailedWrites() > 0 && status == 0)
            status = 1;
    }
    return status;
}

const HostOptions& LaunchedHostOptions()
{
    return gOptions;
}

uikit::ApplicationEnvironment LaunchedApplicationEnvironment()
{
    uikit::ApplicationEnvironment environment;
    if (std::optional<uikit::DeviceProfile> profile = LaunchedDeviceProfile(gOptions))
        environment.profile = *profile;
    environment.frameLimit = gOptions.frames;
    // Frames of the main screen as presented, so capture names and the limit count alike.
    environment.presentedFrames = [] { return framesink::HostFrameSink().PresentedFrames(0); };
    return environment;
}
}
