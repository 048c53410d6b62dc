/*
 * Reads the --host- options of a command line into HostOptions, and lists them with their help.
 * One table maps each name to a setter; ParseHostOptions looks the name up, finds its value and
 * runs the setter, which returns an error text or an empty string for success. Parsing stops at
 * the first error, and arguments that are not host options are passed on in order. The names given
 * are remembered, so that ApplyWindowDefaults, run after the loop, changes only what the user left
 * open. HostOptionsHelp walks the same table, so a new option is listed even before it has a help
 * text.
 */
#include "Host/Player/HostOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "Host/UIKit/DeviceProfile.h"

namespace host::player
{
namespace
{
using Setter = std::function<std::string(HostOptions&, const std::string&)>;

// With takesValue false the parser refuses a value and calls `set` with an empty string.
struct Option
{
    bool takesValue = true;
    Setter set;
};

// For "--host-clock", "fast" and "virtual or real" this gives: bad value "fast" for --host-clock:
// expected virtual or real.
std::string BadValue(const std::string& option, const std::string& value, const std::string& expected)
{
    return "bad value \"" + value + "\" for " + option + ": expected " + expected;
}

// Accepts decimal digits only. from_chars skips no spaces and takes no sign here, so " 5", "+5"
// and "-1" fail; "12x" fails because the end is not reached, and 18446744073709551616 because it
// overflows. Leading zeros are fine: "007" is 7.
std::optional<uint64_t> WholeNumber(const std::string& text)
{
    uint64_t number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return number;
}

// A setter that takes one of a few words.
template <typename T>
Setter Choice(const char* option, std::vector<std::pair<std::string, T>> words, T HostOptions::*field)
{
    // Captures by copy because the setter lives in the static table, long after `words` is gone.
    // `option` is copied only as a pointer and must be a literal or live as long.
    return [=](HostOptions& o, const std::string& v) -> std::string {
        std::string expected;
        for (size_t i = 0; i < words.size(); ++i)
        {
            if (words[i].first == v)
            {
                o.*field = words[i].second;
                return {};
            }
            // Builds the list of words for the error while searching, so it is complete only when
            // nothing matched. Three words a, b, c give "a, b or c"; two give "fixed or realtime".
            expected += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i].first;
        }
        return BadValue(option, v, expected);
    };
}

Setter PathSetter(const char* option, const char* what, std::optional<std::filesystem::path> HostOptions::*field)
{
    // Refuses only an empty path. Whether the file or folder exists is not looked at here, so a
    // wrong path is not a parse error.
    return [=](HostOptions& o, const std::string& v) -> std::string {
        if (v.empty())
            return BadValue(option, v, what);
        o.*field = v;
        return {};
    };
}

const std::map<std::string, Option>& Options()
{
    // A setter overwrites its field, so an option given twice takes the last value. The map is
    // sorted by name, which also sets the order of the help. A setter must return an empty string
    // on success, or the parser stops.
    static const std::map<std::string, Option> options = {
        {"--host-frames",
         {true, [](HostOptions& o, const std::string& v) -> std::string {
             uint64_t frames = 0;
             auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), frames);
             // Zero is refused along with empty, signed, overflowing and partly numeric text, so a
             // stored count is at least 1.
             if (ec != std::errc() || end != v.data() + v.size() || frames == 0)
                 return BadValue("--host-frames", v, "a positive number of frames");
             o.frames = frames;
             return {};
         }}},
        {"--host-capture",
         {true, [](HostOptions& o, const std::string& v) -> std::string {
             if (v.empty())
                 return BadValue("--host-capture", v, "a folder");
             o.captureFolder = v;
             return {};
         }}},
        {"--host-capture-frames",
         {true, [](HostOptions& o, const std::string& v) -> std::string {
             std::string error;
             // Parse explains what is wrong with the selection, so its text is used in place of a
             // fixed list of accepted forms.
             auto selection = framesink::CaptureSelection::Parse(v, &error);
             if (!selection)
                 return "bad value for --host-capture-frames: " + error;
             o.captureFrames = *selection;
             return {};
         }}},
        {"--host-device",
         {true, [](HostOptions& o, const std::string& v) -> std::string {
             // The lookup only checks the name; the name itself is stored, not the profile.
             if (!uikit::FindDeviceProfile(v))
                 return BadValue("--host-device", v, "iphone8, ci-small or ipad-pro");
             o.device = v;
             return {};
         }}},
        {"--host-device-file", {true, PathSetter("--host-device-file", "a file", &HostOptions::deviceFile)}},
        {"--host-gpu",
         {true, [](HostOptions& o, const std::string& v) -> std::string {
             static const std::map<std::string, gles::HostGpu> values = {
                 {"auto", gles::HostGpu::Auto},   {"gles3", gles::HostGpu::Gles3}, {"gles2", gles::HostGpu::Gles2},
                 {"metal", gles::HostGpu::Metal}, {"none", gles::HostGpu::None}};
             auto it = values.find(v);
             if (it == values.end())
                 return BadValue("--host-gpu", v, "auto, gles3, gles2, metal or none");
             o.gpu = it->second;
             return {};
         }}},
        {"--host-clock",
         {true, [](HostOptions& o, const std::string& v) -> std::string {
             if (v != "virtual" && v != "real")
                 return BadValue("--host-clock", v, "virtual or real");
             o.clock = v == "real" ? darwin::ClockMode::Real : darwin::ClockMode::Virtual;
             return {};
         }}},
        {"--host-input",
         {true, [](HostOptions& o, const std::string& v) -> std::string {
             if (v.empty())
                 return BadValue("--host-input", v, "a file");
             o.input = v;
             return {};
         }}},
        {"--host-record-input", {true, PathSetter("--host-record-input", "a file", &HostOptions::recordInput)}},
        {"--host-seed",
         {true,
          [](HostOptions& o, const std::string& v) -> std::string {
              auto seed = WholeNumber(v);
              if (!seed)
                  return BadValue("--host-seed", v, "a whole number from 0 to 18446744073709551615");
              o.seed = *seed;
              return {};
          }}},
        {"--host-bundle", {true, PathSetter("--host-bundle", "a folder", &HostOptions::bundle)}},
        {"--host-home", {true, PathSetter("--host-home", "a folder", &HostOptions::home)}},
        {"--host-pace",
         {true, Choice<foundation::Pacing>("--host-pace",
                                           {{"fixed", foundation::Pacing::Fixed}, {"realtime", foundation::Pacing::Realtime}},
                                           &HostOptions::pace)}},
        {"--host-net",
         {true,
          [](HostOptions& o, const std::string& v) -> std::string {
              // The prefix "canned:" has 7 characters, so a longer value has a file name:
              // "canned:a.json" stores "a.json", while "canned:" alone is an error. The whole
              // struct is replaced, so a later "live" or "offline" also drops an earlier file.
              if (v == "offline" || v == "live")
                  o.network = {v == "live" ? NetworkOption::Mode::Live : NetworkOption::Mode::Offline, {}};
              else if (v.starts_with("canned:") && v.size() > 7)
                  o.network = {NetworkOption::Mode::Canned, v.substr(7)};
              else
                  return BadValue("--host-net", v, "offline, canned:FILE or live");
              return {};
          }}},
        {"--host-net-idle-timeout",
         {true,
          [](HostOptions& o, const std::string& v) -> std::string {
              const std::optional<uint64_t> seconds = WholeNumber(v);
              // The upper bound of 86400 is one day in seconds and keeps the cast to 32 bits
              // lossless. Zero is refused, so a stored timeout is at least one second.
              if (!seconds || *seconds == 0 || *seconds > 86400)
                  return BadValue("--host-net-idle-timeout", v, "a whole number of seconds from 1 to 86400");
              o.netIdleTimeout = static_cast<uint32_t>(*seconds);
              return {};
          }}},
        {"--host-net-record", {true, PathSetter("--host-net-record", "a file", &HostOptions::netRecord)}},
        {"--host-gamekit", {true, PathSetter("--host-gamekit", "a file", &HostOptions::gamekit)}},
        {"--host-xr", {true, PathSetter("--host-xr", "a file", &HostOptions::xr)}},
        {"--host-metal-log", {true, PathSetter("--host-metal-log", "a file", &HostOptions::metalLog)}},
        {"--host-audio",
         {true,
          [](HostOptions& o, const std::string& v) -> std::string {
              // Both fields are set anew first, so the last option wins as a whole: "wave:a.wav"
              // followed by "device" leaves no file behind. With "nosound" both stay off.
              o.audioWaveFile.reset();
              o.audioDevice = v == "device";
              if (v.starts_with("wave:") && v.size() > 5)
                  o.audioWaveFile = std::filesystem::path(v.substr(5));
              else if (v != "nosound" && v != "device")
                  return BadValue("--host-audio", v, "nosound, device or wave:FILE");
              return {};
          }}},
        {"--host-alert",
         {true,
          [](HostOptions& o, const std::string& v) -> std::string {
              if (v == "auto")
              {
                  o.alertWait.reset();
                  return {};
              }
              double seconds = -1.0;
              // Skips the 5 characters of "wait:" before the prefix has been checked; the min
              // keeps the pointer inside shorter values such as "no". The test below then requires
              // the prefix and a number that fills the rest, so "wait:1.5" gives 1.5 and "wait:"
              // fails.
              const char* start = v.data() + std::min<size_t>(5, v.size());
              auto [end, ec] = std::from_chars(start, v.data() + v.size(), seconds);
              // from_chars also reads "inf" and "nan", which is why the number must be finite as
              // well as not negative.
              if (!v.starts_with("wait:") || ec != std::errc() || end != v.data() + v.size() ||
                  !std::isfinite(seconds) || seconds < 0.0)
                  return BadValue("--host-alert", v, "auto or wait:SECONDS");
              o.alertWait = seconds;
              return {};
          }}},
        {"--host-ads",
         {true,
          [](HostOptions& o, const std::string& v) -> std::string {
              if (v == "never")
              {
                  o.ads = AdsOption{};
                  return {};
              }
              // "ready-after:" has 12 characters, so "ready-after:120" gives frame 120; frame 0 is
              // accepted too. The prefix is tested first because substr throws when the text is
              // shorter than its start position.
              const std::optional<uint64_t> frame =
                  v.starts_with("ready-after:") ? WholeNumber(v.substr(12)) : std::nullopt;
              if (!frame)
                  return BadValue("--host-ads", v, "ready-after:FRAME or never");
              o.ads = AdsOption{false, *frame};
              return {};
          }}},
        {"--host-social",
         {true, Choice<bool>("--host-social", {{"ready", true}, {"never", false}}, &HostOptions::socialService)}},
        {"--host-assert",
         {true, Choice<foundation::AssertionMode>(
                    "--host-assert",
                    {{"report", foundation::AssertionMode::Report}, {"fatal", foundation::AssertionMode::Fatal}},
                    &HostOptions::assertions)}},
        {"--host-gl-extensions",
         {true, Choice<gles::ExtensionSet>("--host-gl-extensions",
                                           {{"mesa", gles::ExtensionSet::Mesa}, {"ios-like", gles::ExtensionSet::IosLike}},
                                           &HostOptions::glExtensions)}},
        {"--host-gl-check-thread", {false, [](HostOptions& o, const std::string&) -> std::string {
                                        o.glCheckThread = true;
                                        return {};
                                    }}},
        {"--host-window", {false, [](HostOptions& o, const std::string&) -> std::string {
                               o.window = true;
                               return {};
                           }}},
        {"--host-window-scale",
         {true,
          [](HostOptions& o, const std::string& v) -> std::string {
              double scale = 0.0;
              auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), scale);
              // Written as a negated range so that "nan", which from_chars accepts, fails: each
              // comparison with it is false. Infinity fails the upper bound.
              if (ec != std::errc() || end != v.data() + v.size() || !(scale >= 0.05 && scale <= 8.0))
                  return BadValue("--host-window-scale", v, "a number from 0.05 to 8");
              o.windowScale = scale;
              return {};
          }}},
    };
    return options;
}
}

std::vector<HostOptionHelp> HostOptionsHelp()
{
    // Each entry holds the value's form, empty for a plain switch, and then the description. Keys
    // must match the names in Options(); an entry under another name would never be shown.
    static const std::map<std::string, std::pair<std::string, std::string>> help = {
        {"--host-ads", {"ready-after:FRAME|never", "the advertising stand-in: placements are ready from FRAME on once initialised, or never (default)"}},
        {"--host-alert", {"auto|wait:SECONDS", "when an alert's Ok is pressed: the next run-loop turn (auto) or after SECONDS"}},
        {"--host-audio", {"nosound|device|wave:FILE", "where the mix goes: nowhere (default), the sound device (default with a window), or a 32-bit float WAV file, paced by the clock"}},
        {"--host-assert", {"report|fatal", "a programming error is reported and the run goes on, or it ends the run"}},
        {"--host-bundle", {"FOLDER", "the app folder (the first argument may name it instead)"}},
        {"--host-capture", {"FOLDER", "writes presented frames as PNG files into FOLDER"}},
        {"--host-capture-frames", {"last|all|every:N|LIST", "which frames --host-capture writes (default last)"}},
        {"--host-clock", {"virtual|real", "game time steps exactly one frame per tick (virtual, default) or follows the wall clock"}},
        {"--host-device", {"iphone8|ci-small|ipad-pro", "the device profile: screen size, scale and GPU (ipad-pro takes a stylus)"}},
        {"--host-device-file", {"FILE", "an XML property list of profile fields (screenWidth, screenHeight, scale, ...) that replace the profile's"}},
        {"--host-frames", {"N", "ends the app after N frames"}},
        {"--host-gamekit", {"FILE", "the Game Center player and scores, from a JSON file (default: no Game Center)"}},
        {"--host-gl-check-thread", {"", "checks that every GL call comes from the thread that owns the context"}},
        {"--host-gl-extensions", {"mesa|ios-like", "the GL extensions the driver reports: all of Mesa's, or those of an iOS GPU"}},
        {"--host-gpu", {"auto|gles3|gles2|metal|none", "the graphics the device offers"}},
        {"--host-home", {"FOLDER", "the app's home folder (Documents, Library, tmp)"}},
        {"--host-input", {"FILE", "plays touches, keys, text and app events from a JSON-lines script"}},
        {"--host-metal-log", {"FILE", "writes the Metal layer's command log, one line per operation, to FILE at exit (and checks that the CPU never changes what the GPU has yet to read)"}},
        {"--host-net", {"offline|canned:FILE|live", "the network: every request fails (default), answers come from FILE, or requests go out"}},
        {"--host-net-record", {"FILE", "writes the requests the canned network received (method, URL, body) to FILE at exit, one JSON line each"}},
        {"--host-net-idle-timeout", {"SECONDS", "a transfer that moves no byte for SECONDS fails as timed out (default 60)"}},
        {"--host-pace", {"fixed|realtime", "frames run back to back (fixed, default) or at the display's pace"}},
        {"--host-record-input", {"FILE", "records the input events of the run as a script"}},
        {"--host-social", {"ready|never", "the social stand-in completes its initialisation (default) or never does"}},
        {"--host-seed", {"N", "fixes every entropy source (random bytes, UUIDs, time seeds)"}},
        {"--host-window", {"", "shows the frames in a desktop window that takes mouse, touch, keys and controller (see the README)"}},
        {"--host-window-scale", {"F", "window pixels per screen pixel (default: fit the desktop)"}},
        {"--host-xr", {"FILE", "XR devices that connect, change their feature values and disconnect, from a JSON-lines script (default: none)"}},
    };
    std::vector<HostOptionHelp> lines;
    for (const auto& [name, option] : Options())
    {
        const auto found = help.find(name);
        // An option without a help entry is still listed, with VALUE as its form if it takes one
        // and an empty description.
        if (found == help.end())
            lines.push_back({name, option.takesValue ? "VALUE" : "", ""});
        else
            lines.push_back({name, found->second.first, found->second.second});
    }
    return lines;
}

namespace
{
// Needs the names as well as the values, because an explicit "--host-clock virtual" looks the same
// in `options` as the default. A window alone gives the real clock, realtime pace and the sound
// device. With "--host-pace fixed" the clock and pace stay as they are and only the sound changes;
// with an input recording the clock stays but the pace still becomes realtime.
void ApplyWindowDefaults(HostOptions& options, const std::set<std::string>& given)
{
    // Fixed pace and a frame-exact record both need the virtual clock.
    if (!given.contains("--host-clock") && !options.recordInput && !given.contains("--host-pace"))
        options.clock = darwin::ClockMode::Real;
    if (!given.contains("--host-pace"))
        options.pace = foundation::Pacing::Realtime;
    // An explicit "nosound" therefore keeps a windowed run silent.
    if (!given.contains("--host-audio"))
        options.audioDevice = true;
}
}

// Check `error` before using anything else in the result. When it is set, the options before the
// failing one have been applied, `remaining` ends where parsing stopped, and the window defaults
// have not been added.
ParsedCommandLine ParseHostOptions(const std::vector<std::string>& arguments)
{
    ParsedCommandLine result;
    std::set<std::string> given;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        // Argument 0 is the program's name by convention and is passed on whatever it looks like.
        if (i == 0 || !argument.starts_with("--host-"))
        {
            result.remaining.push_back(argument);
            continue;
        }
        const size_t equals = argument.find('=');
        // Without an equals sign `equals` is npos and the name is the whole argument. Only the
        // first sign splits, so "--host-home=/a=b" has the value "/a=b".
        const std::string name = argument.substr(0, equals);
        auto option = Options().find(name);
        if (option == Options().end())
        {
            result.error = "unknown option " + name;
            return result;
        }
        // A value follows the equals sign or is the next argument, which is consumed as it stands,
        // even if it begins with "--host-". "--host-home=" passes an empty value, which the setter
        // refuses.
        std::string value;
        if (!option->second.takesValue)
        {
            // Tests for the sign, not for text after it, so "--host-window=" is refused too.
            if (equals != std::string::npos)
            {
                result.error = "option " + name + " takes no value";
                return result;
            }
        }
        else if (equals != std::string::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
        {
            result.error = "option " + name + " needs a value";
            return result;
        }
        result.error = option->second.set(result.options, value);
        if (!result.error.empty())
            return result;
        given.insert(name);
    }
    // Done after the loop so that order does not matter: "--host-window --host-pace fixed" and the
    // reverse give the same result.
    if (result.options.window)
        ApplyWindowDefaults(result.options, given);
    return result;
}
}
