#include "Host/Player/HostOptions.h"

#include <charconv>
#include <functional>
#include <map>

#include "Host/UIKit/DeviceProfile.h"

namespace host::player
{
namespace
{
using Setter = std::function<std::string(HostOptions&, const std::string&)>;

std::string BadValue(const std::string& option, const std::string& value, const std::string& expected)
{
    return "bad value \"" + value + "\" for " + option + ": expected " + expected;
}

const std::map<std::string, Setter>& Setters()
{
    static const std::map<std::string, Setter> setters = {
        {"--host-frames",
         [](HostOptions& o, const std::string& v) -> std::string {
             uint64_t frames = 0;
             auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), frames);
             if (ec != std::errc() || end != v.data() + v.size() || frames == 0)
                 return BadValue("--host-frames", v, "a positive number of frames");
             o.frames = frames;
             return {};
         }},
        {"--host-capture",
         [](HostOptions& o, const std::string& v) -> std::string {
             if (v.empty())
                 return BadValue("--host-capture", v, "a folder");
             o.captureFolder = v;
             return {};
         }},
        {"--host-capture-frames",
         [](HostOptions& o, const std::string& v) -> std::string {
             std::string error;
             auto selection = framesink::CaptureSelection::Parse(v, &error);
             if (!selection)
                 return "bad value for --host-capture-frames: " + error;
             o.captureFrames = *selection;
             return {};
         }},
        {"--host-device",
         [](HostOptions& o, const std::string& v) -> std::string {
             if (!uikit::FindDeviceProfile(v))
                 return BadValue("--host-device", v, "iphone8 or ci-small");
             o.device = v;
             return {};
         }},
        {"--host-gpu",
         [](HostOptions& o, const std::string& v) -> std::string {
             static const std::map<std::string, gles::HostGpu> values = {
                 {"auto", gles::HostGpu::Auto},   {"gles3", gles::HostGpu::Gles3}, {"gles2", gles::HostGpu::Gles2},
                 {"metal", gles::HostGpu::Metal}, {"none", gles::HostGpu::None}};
             auto it = values.find(v);
             if (it == values.end())
                 return BadValue("--host-gpu", v, "auto, gles3, gles2, metal or none");
             o.gpu = it->second;
             return {};
         }},
        {"--host-clock",
         [](HostOptions& o, const std::string& v) -> std::string {
             if (v != "virtual" && v != "real")
                 return BadValue("--host-clock", v, "virtual or real");
             o.clock = v == "real" ? darwin::ClockMode::Real : darwin::ClockMode::Virtual;
             return {};
         }},
        {"--host-input",
         [](HostOptions& o, const std::string& v) -> std::string {
             if (v.empty())
                 return BadValue("--host-input", v, "a file");
             o.input = v;
             return {};
         }},
    };
    return setters;
}
}

ParsedCommandLine ParseHostOptions(const std::vector<std::string>& arguments)
{
    ParsedCommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (i == 0 || !argument.starts_with("--host-"))
        {
            result.remaining.push_back(argument);
            continue;
        }
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        auto setter = Setters().find(name);
        if (setter == Setters().end())
        {
            result.error = "unknown option " + name;
            return result;
        }
        std::string value;
        if (equals != std::string::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
        {
            result.error = "option " + name + " needs a value";
            return result;
        }
        result.error = setter->second(result.options, value);
        if (!result.error.empty())
            return result;
    }
    return result;
}
}
