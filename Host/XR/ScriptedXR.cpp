/*
 * Reads an XR script, one JSON object a line, and plays it back frame by frame as devices with
 * feature values. ParseXRScript checks each line by itself through the Read functions and then
 * against the devices that earlier lines leave connected, so an error shows up with its line
 * number before playing starts. Load takes the parsed events, and each Step moves one frame on and
 * applies the events that have come due to m_Devices. A device's values lie in one packed byte
 * buffer, found through offsets that follow the order of its features.
 */
#include "Host/XR/ScriptedXR.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "Host/Input/ExactJsonParse.h"

namespace host::xr
{
namespace
{
using Value = rapidjson::Value;

const std::pair<const char*, FeatureType> kTypes[] = {
    {"bool", FeatureType::Bool},     {"axis1d", FeatureType::Axis1D},     {"axis2d", FeatureType::Axis2D},
    {"axis3d", FeatureType::Axis3D}, {"rotation", FeatureType::Rotation},
};

// An absent key gives null, while a JSON null gives a value that then fails the caller's type
// test. The argument must already be known to be an object, as FindMember needs one.
const Value* Member(const Value& object, const char* key)
{
    auto found = object.FindMember(key);
    return found != object.MemberEnd() ? &found->value : nullptr;
}

// Like the other Read functions, returns the error text, empty on success. A null pointer, meaning
// an absent key, gets the same message as a negative number, a fraction or one past 32 bits.
std::string ReadId(const Value* value, uint32_t& id)
{
    if (value == nullptr || !value->IsUint() || value->GetUint() == 0)
        return "\"id\" must be a whole number from 1";
    id = value->GetUint();
    return {};
}

std::string ReadText(const Value& object, const char* key, std::string& text, bool required)
{
    const Value* value = Member(object, key);
    if (value == nullptr)
        return required ? std::string("missing \"") + key + "\"" : std::string();
    if (!value->IsString())
        return std::string("\"") + key + "\" must be a string";
    text = value->GetString();
    return {};
}

std::string ReadFeature(const Value& object, FeatureDescription& feature)
{
    if (!object.IsObject())
        return "a feature must be an object";
    if (std::string error = ReadText(object, "name", feature.name, true); !error.empty())
        return error;
    std::string type;
    if (std::string error = ReadText(object, "type", type, true); !error.empty())
        return error;
    auto known = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& t) { return type == t.first; });
    if (known == std::end(kTypes))
        return "unknown feature type \"" + type + "\" (bool, axis1d, axis2d, axis3d or rotation)";
    feature.type = known->second;
    if (const Value* usages = Member(object, "usages"))
    {
        if (!usages->IsArray())
            return "\"usages\" must be an array of strings";
        for (const Value& usage : usages->GetArray())
        {
            if (!usage.IsString())
                return "\"usages\" must be an array of strings";
            feature.usages.emplace_back(usage.GetString());
        }
    }
    return {};
}

std::string ReadDevice(const Value& object, DeviceDescription& device)
{
    if (!object.IsObject())
        return "\"connect\" must be an object";
    if (std::string error = ReadId(Member(object, "id"), device.id); !error.empty())
        return error;
    if (std::string error = ReadText(object, "name", device.name, true); !error.empty())
        return error;
    if (std::string error = ReadText(object, "manufacturer", device.manufacturer, false); !error.empty())
        return error;
    if (std::string error = ReadText(object, "serial", device.serial, false); !error.empty())
        return error;
    if (const Value* role = Member(object, "role"))
    {
        if (!role->IsInt() || role->GetInt() < 0 || role->GetInt() > 6)
            return "\"role\" must be a whole number from 0 to 6";
        device.role = role->GetInt();
    }
    if (const Value* features = Member(object, "features"))
    {
        if (!features->IsArray())
            return "\"features\" must be an array";
        for (const Value& entry : features->GetArray())
        {
            FeatureDescription feature;
            if (std::string error = ReadFeature(entry, feature); !error.empty())
                return error;
            device.features.push_back(std::move(feature));
        }
    }
    return {};
}

// Values come in as plain floats whatever the feature's type, which this line alone does not tell;
// CheckValues compares the counts later. For example {"id": 1, "trigger": 0.5, "stick": [0, 1]}
// gives trigger {0.5} and stick {0, 1}.
std::string ReadValues(const Value& object, ScriptEvent& event)
{
    if (!object.IsObject())
        return "\"values\" must be an object";
    if (std::string error = ReadId(Member(object, "id"), event.id); !error.empty())
        return error;
    for (const auto& member : object.GetObject())
    {
        const std::string name = member.name.GetString();
        if (name == "id")
            continue;
        FeatureValue value;
        value.feature = name;
        if (member.value.IsBool())
            value.numbers.push_back(member.value.GetBool() ? 1.0f : 0.0f);
        else if (member.value.IsNumber())
            value.numbers.push_back(static_cast<float>(member.value.GetDouble()));
        else if (member.value.IsArray() && !member.value.Empty() && member.value.Size() <= 4)
        {
            for (const Value& number : member.value.GetArray())
            {
                if (!number.IsNumber())
                    return "the value of \"" + name + "\" must be numbers";
                value.numbers.push_back(static_cast<float>(number.GetDouble()));
            }
        }
        else
            return "the value of \"" + name + "\" must be true, false, a number or 1 to 4 numbers";
        event.values.push_back(std::move(value));
    }
    return {};
}

std::string ReadEvent(const std::string& line, ScriptEvent& event)
{
    rapidjson::Document document;
    const rapidjson::ParseResult parsed = input::ParseJsonExactly(document, line.data(), line.size());
    if (parsed.IsError())
        return std::string("bad JSON at column ") + std::to_string(parsed.Offset() + 1) + ": " +
               rapidjson::GetParseError_En(parsed.Code());
    if (!document.IsObject())
        return "an event must be a JSON object";
    const Value* frame = Member(document, "frame");
    if (frame == nullptr || !frame->IsUint64())
        return "\"frame\" must be a whole number";
    event.frame = frame->GetUint64();
    int kinds = 0;
    for (const auto& member : std::as_const(document).GetObject())
    {
        const std::string key = member.name.GetString();
        if (key == "frame")
            continue;
        ++kinds;
        if (key == "connect")
        {
            event.kind = ScriptEvent::Kind::Connect;
            if (std::string error = ReadDevice(member.value, event.device); !error.empty())
                return error;
        }
        else if (key == "values")
        {
            event.kind = ScriptEvent::Kind::Values;
            if (std::string error = ReadValues(member.value, event); !error.empty())
                return error;
        }
        else if (key == "disconnect")
        {
            event.kind = ScriptEvent::Kind::Disconnect;
            if (std::string error = ReadId(&member.value, event.id); !error.empty())
                return "\"disconnect\" takes the device id: " + error;
        }
        else
            return "unknown key \"" + key + "\"";
    }
    // Repeated keys count too, so a line with two "values" members is turned down like one with
    // none, and the fields filled in the event belong to a single key.
    if (kinds != 1)
        return "give one of \"connect\", \"values\" or \"disconnect\"";
    return {};
}

// Whether the values fit the device as the connect line that made it describes it.
std::string CheckValues(const ScriptEvent& event, const std::vector<DeviceDescription>& live)
{
    auto device = std::find_if(live.begin(), live.end(),
        [&](const DeviceDescription& described) { return described.id == event.id; });
    if (device == live.end())
        return "device " + std::to_string(event.id) + " is not connected by an earlier line";
    for (const FeatureValue& value : event.values)
    {
        auto feature = std::find_if(device->features.begin(), device->features.end(),
            [&](const FeatureDescription& described) { return described.name == value.feature; });
        if (feature == device->features.end())
            return "device " + std::to_string(event.id) + " has no feature \"" + value.feature + "\"";
        // Bool is stored in 1 byte, and 1 / 4 would give 0 wanted numbers, so its count is set
        // apart. The others follow from the size: Axis3D is 12 bytes, 3 numbers.
        const size_t wanted = feature->type == FeatureType::Bool ? 1 : FeatureSize(feature->type) / sizeof(float);
        if (value.numbers.size() != wanted)
            return "\"" + value.feature + "\" takes " + std::to_string(wanted) + (wanted == 1 ? " value" : " numbers");
    }
    return {};
}

// Lays the features out one after the other with no padding: bool, axis2d and rotation get offsets
// 0, 1 and 9 and a state of 25 bytes. The state starts as zeros, which stand until a values event
// overwrites them.
std::unique_ptr<ScriptedXR::Device> MakeDevice(const DeviceDescription& described)
{
    auto device = std::make_unique<ScriptedXR::Device>(ScriptedXR::Device{described, {}, {}});
    uint32_t offset = 0;
    for (const FeatureDescription& feature : described.features)
    {
        device->offsets.push_back(offset);
        offset += static_cast<uint32_t>(FeatureSize(feature.type));
    }
    device->state.assign(offset, 0);
    return device;
}
}

// Bytes a feature takes in a device's state. The offsets, the counts in CheckValues and the copy
// in Step all rest on these sizes.
size_t FeatureSize(FeatureType type)
{
    switch (type)
    {
    case FeatureType::Bool: return 1;
    case FeatureType::Axis1D: return 4;
    case FeatureType::Axis2D: return 8;
    case FeatureType::Axis3D: return 12;
    case FeatureType::Rotation: return 16;
    }
    return 0;
}

// Stops at the first bad line and returns no events with the error set, so a script is taken whole
// or not at all. Text without event lines gives an empty script and no error.
Script ParseXRScript(const std::string& text, const std::string& name)
{
    Script script;
    std::istringstream lines(text);
    std::string line;
    uint64_t latestFrame = 0;
    // The devices connected at the line read, as playing the script will have them.
    std::vector<DeviceDescription> live;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // Blank and # lines are skipped but still counted, so number is the line in the text. The
        // \r keeps an empty line with a Windows line end blank.
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        ScriptEvent event;
        event.line = number;
        std::string error = ReadEvent(line, event);
        // Equal frames are allowed and keep their line order. Step relies on frames never falling,
        // as it stops at the first event that is not due.
        if (error.empty() && event.frame < latestFrame)
            error = "frame " + std::to_string(event.frame) + " is before frame " + std::to_string(latestFrame) +
                    " of an earlier line (frames never go back)";
        const auto liveDevice = std::find_if(live.begin(), live.end(), [&](const DeviceDescription& described) {
            return described.id == (event.kind == ScriptEvent::Kind::Connect ? event.device.id : event.id);
        });
        // Mirrors what Step does: connecting a live id again keeps the first description, and
        // disconnecting one that is not live changes nothing.
        if (error.empty() && event.kind == ScriptEvent::Kind::Values)
            error = CheckValues(event, live);
        else if (error.empty() && event.kind == ScriptEvent::Kind::Connect && liveDevice == live.end())
            live.push_back(event.device);
        else if (error.empty() && event.kind == ScriptEvent::Kind::Disconnect && liveDevice != live.end())
            live.erase(liveDevice);
        if (!error.empty())
        {
            script.events.clear();
            script.error = name + ":" + std::to_string(number) + ": " + error;
            return script;
        }
        latestFrame = event.frame;
        script.events.push_back(std::move(event));
    }
    return script;
}

Script LoadXRScript(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        Script script;
        script.error = "can't read XR script " + path.string();
        return script;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseXRScript(text.str(), path.string());
}

// Resets first, so no device, frame count or place from an earlier script carries over. m_Active
// is set even for a script without events.
void ScriptedXR::Load(Script script)
{
    Reset();
    m_Events = std::move(script.events);
    m_Active = true;
}

// Destroys the connected devices, so pointers to them from Find or an earlier Step dangle
// afterwards.
void ScriptedXR::Reset()
{
    m_Events.clear();
    m_Next = 0;
    m_Frame = 0;
    m_Active = false;
    m_Devices.clear();
}

ScriptedXR::Device* ScriptedXR::FindMutable(uint32_t id)
{
    for (const std::unique_ptr<Device>& device : m_Devices)
        if (device->description.id == id)
            return device.get();
    return nullptr;
}

const ScriptedXR::Device* ScriptedXR::Find(uint32_t id) const
{
    return const_cast<ScriptedXR*>(this)->FindMutable(id);
}

ScriptedXR::Changes ScriptedXR::Step()
{
    Changes changes;
    // Counted before the test, so the first Step plays frame 1. With events at frames 0, 1 and 3
    // it applies the first two, the second Step none and the third the last.
    ++m_Frame;
    for (; m_Next < m_Events.size() && m_Events[m_Next].frame <= m_Frame; ++m_Next)
    {
        const ScriptEvent& event = m_Events[m_Next];
        switch (event.kind)
        {
        case ScriptEvent::Kind::Connect:
            // A second connection of a live id is the same device: nothing changes.
            if (FindMutable(event.device.id) == nullptr)
            {
                m_Devices.emplace_back(MakeDevice(event.device));
                // Each device is a separate heap object, so this pointer stays good as m_Devices
                // grows. If the same Step disconnects the device, it lives on in
                // changes.disconnected.
                changes.connected.push_back(m_Devices.back().get());
            }
            break;
        case ScriptEvent::Kind::Values:
            if (Device* device = FindMutable(event.id))
                for (const FeatureValue& value : event.values)
                    for (size_t index = 0; index < device->description.features.size(); ++index)
                    {
                        const FeatureDescription& feature = device->description.features[index];
                        if (feature.name != value.feature)
                            continue;
                        uint8_t* bytes = device->state.data() + device->offsets[index];
                        // Any number but 0 counts as true, so 0.5 stores 1. The first number
                        // exists because ReadValues takes no empty array.
                        if (feature.type == FeatureType::Bool)
                            bytes[0] = value.numbers[0] != 0.0f ? 1 : 0;
                        else
                        {
                            // CheckValues measured the first feature of that name, but this loop
                            // writes each one that shares it, and another may differ in type. The
                            // smaller count keeps the copy within both sides: two numbers for an
                            // axis1d copy only one.
                            const size_t count = std::min(value.numbers.size(), FeatureSize(feature.type) / sizeof(float));
                            // A bool earlier in the layout can leave this feature at an odd
                            // offset, so the bytes are copied rather than written through a float
                            // pointer.
                            std::memcpy(bytes, value.numbers.data(), count * sizeof(float));
                        }
                    }
            break;
        case ScriptEvent::Kind::Disconnect:
            for (auto device = m_Devices.begin(); device != m_Devices.end(); ++device)
                if ((*device)->description.id == event.id)
                {
                    // Moved out before the erase, so the device is not destroyed here but handed
                    // to the caller with its last values.
                    changes.disconnected.push_back(std::move(*device));
                    m_Devices.erase(device);
                    // The erase makes the iterator invalid, so the loop must end before ++device.
                    // Ids are unique in m_Devices, so there is no second match to look for.
                    break;
                }
            break;
        }
    }
    return changes;
}

// One player for the whole process, made on the first call; the methods here take no lock, so
// callers must not overlap.
ScriptedXR& HostXR()
{
    static ScriptedXR xr;
    return xr;
}
}
