#pragma once
// The launcher's own "--host-" options, taken out of the command line before the app sees it.
// Both "--host-frames 3" and "--host-frames=3" are accepted.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Host/Darwin/Clock.h"
#include "Host/FrameSink/CaptureSelection.h"
#include "Host/OpenGLES/Egl.h"

namespace host::player
{
struct HostOptions
{
    std::optional<uint64_t> frames;
    std::optional<std::filesystem::path> captureFolder;
    framesink::CaptureSelection captureFrames = framesink::CaptureSelection::LastFrame();
    std::string device = "iphone8";
    gles::HostGpu gpu = gles::HostGpu::Auto;
    darwin::ClockMode clock = darwin::ClockMode::Virtual;
    std::optional<std::filesystem::path> input;    // a scripted-input file
};

struct ParsedCommandLine
{
    HostOptions options;
    std::vector<std::string> remaining;    // every other argument, in order, the program name first
    std::string error;                     // empty when the command line is good
};

ParsedCommandLine ParseHostOptions(const std::vector<std::string>& arguments);
}
