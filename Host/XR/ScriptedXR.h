#pragma once
// XR devices played from a script, as a VR device plug-in would report them: they connect,
// change their feature values and disconnect at given frames. The script is JSON Lines, one
// event per line, blank lines and lines starting with "#" skipped:
//
//   {"frame":1,"connect":{"id":1,"name":"Visor","role":1,"features":[{"name":"head","type":"rotation","usages":["DeviceRotation"]}]}}
//   {"frame":3,"values":{"id":1,"tracked":true}}
//   {"frame":9,"disconnect":1}
//
// Feature types: "bool" (1 byte), "axis1d" (one float), "axis2d" (two), "axis3d" (three) and
// "rotation" (four). A device's state block holds its features' values in feature order.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace host::xr
{
enum class FeatureType : int32_t
{
    Bool = 1,
    Axis1D = 3,
    Axis2D = 4,
    Axis3D = 5,
    Rotation = 6,
};

struct FeatureDescription
{
    std::string name;
    FeatureType type = FeatureType::Bool;
    std::vector<std::string> usages;
};

struct DeviceDescription
{
    uint32_t id = 0;
    std::string name;
    std::string manufacturer;
    std::string serial;
    int32_t role = 0;
    std::vector<FeatureDescription> features;
};

struct FeatureValue
{
    std::string feature;
    std::vector<float> numbers;   // one byte of 0 or 1 for a bool
};

struct ScriptEvent
{
    enum class Kind
    {
        Connect,
        Values,
        Disconnect,
    };
    uint64_t frame = 0;
    Kind kind = Kind::Connect;
    DeviceDescription device;                 // connect
    uint32_t id = 0;                   // values, disconnect
    std::vector<FeatureValue> values;  // values
    int line = 0;
};

// The events in file order, or the reason ("NAME:LINE: why") the script is bad. Values must name
// a device an earlier line connected (and none disconnected since) and its features, with as many
// numbers as the type has.
struct Script
{
    std::vector<ScriptEvent> events;
    std::string error;
};

Script ParseXRScript(const std::string& text, const std::string& name);
Script LoadXRScript(const std::filesystem::path& path);

size_t FeatureSize(FeatureType type);

// Plays a script frame by frame. Device records never move while they exist.
class ScriptedXR
{
public:
    struct Device
    {
        DeviceDescription description;
        std::vector<uint32_t> offsets;
        std::vector<uint8_t> state;
    };
    struct Changes
    {
        std::vector<const Device*> connected;
        // Handed over, so they live until the caller has told everyone they are gone.
        std::vector<std::unique_ptr<Device>> disconnected;
    };

    void Load(Script script);
    void Reset();
    bool Active() const { return m_Active; }

    // Advances one frame (the first call is frame 1) and applies that frame's events and any
    // earlier ones not yet applied.
    Changes Step();
    const Device* Find(uint32_t id) const;
    uint64_t Frame() const { return m_Frame; }

private:
    Device* FindMutable(uint32_t id);

    std::vector<ScriptEvent> m_Events;
    size_t m_Next = 0;
    uint64_t m_Frame = 0;
    bool m_Active = false;
    std::vector<std::unique_ptr<Device>> m_Devices;
};

// The process's scripted XR devices (the "--host-xr" option); inactive without a script.
ScriptedXR& HostXR();
}
