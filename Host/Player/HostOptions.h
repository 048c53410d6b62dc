#pragma once
// The launcher's own "--host-" options, taken out of the command line before the app sees it.
// Both "--host-frames 3" and "--host-frames=3" are accepted; switches ("--host-gl-check-thread")
// take no value.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Host/Darwin/Clock.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/FrameSink/CaptureSelection.h"
#include "Host/OpenGLES/Egl.h"
#include "Host/OpenGLES/ExtensionFilter.h"

namespace host::player
{
// What the platform's network does: fail every request as when offline, answer from a file of
// canned responses, or reach the network.
struct NetworkOption
{
    enum class Mode
    {
        Offline,
        Canned,
        Live,
    };
    Mode mode = Mode::Offline;
    std::filesystem::path cannedFile;
    bool operator==(const NetworkOption&) const = default;
};

// How the advertising stand-in answers: ready from a frame on, or never.
struct AdsOption
{
    bool never = true;
    uint64_t readyAfterFrame = 0;
    bool operator==(const AdsOption&) const = default;
};

struct HostOptions
{
    std::optional<uint64_t> frames;
    std::optional<std::filesystem::path> captureFolder;
    framesink::CaptureSelection captureFrames = framesink::CaptureSelection::LastFrame();
    std::string device = "iphone8";
    std::optional<std::filesystem::path> deviceFile;   // profile fields that replace the named profile's
    gles::HostGpu gpu = gles::HostGpu::Auto;
    darwin::ClockMode clock = darwin::ClockMode::Virtual;
    std::optional<std::filesystem::path> input;    // a scripted-input file
    std::optional<std::filesystem::path> recordInput;
    std::optional<uint64_t> seed;
    std::optional<std::filesystem::path> bundle;
    std::optional<std::filesystem::path> home;
    foundation::Pacing pace = foundation::Pacing::Fixed;
    NetworkOption network;
    // Where the requests the canned network received (method, URL, body) go at exit, one JSON line each.
    std::optional<std::filesystem::path> netRecord;
    uint32_t netIdleTimeout = 60;                    // seconds without a byte moving before a transfer times out
    std::optional<std::filesystem::path> gamekit;    // absent: no Game Center
    std::optional<std::filesystem::path> xr;         // scripted XR devices; absent: none
    std::optional<double> alertWait;                 // seconds before an alert's "Ok"; absent: the next turn
    foundation::AssertionMode assertions = foundation::AssertionMode::Report;
    gles::ExtensionSet glExtensions = gles::ExtensionSet::Mesa;
    bool glCheckThread = false;
    std::optional<std::filesystem::path> metalLog;    // where the Metal layer's command log goes at exit
    std::optional<std::filesystem::path> audioWaveFile;    // absent: the silent output
    bool audioDevice = false;                              // the desktop's sound device
    // A desktop window shows the frames and takes the input. Unless given, a windowed run plays
    // on the real clock at the display's pace through the sound device; one that records its
    // input keeps the virtual clock (at the display's pace), so its script replays frame for frame,
    // and so does one given a pace.
    bool window = false;
    double windowScale = 0.0;    // window pixels per screen pixel; 0: fit the desktop
    AdsOption ads;                // default: no advertisement is ever ready
    bool socialService = true;    // the social stand-in completes its initialisation
};

struct ParsedCommandLine
{
    HostOptions options;
    std::vector<std::string> remaining;    // every other argument, in order, the program name first
    std::string error;                     // empty when the command line is good
};

ParsedCommandLine ParseHostOptions(const std::vector<std::string>& arguments);

// Every option the parser knows, in name order, with its form ("--host-frames N") and one line
// on what it does.
struct HostOptionHelp
{
    std::string name;
    std::string form;
    std::string text;
};
std::vector<HostOptionHelp> HostOptionsHelp();
}
