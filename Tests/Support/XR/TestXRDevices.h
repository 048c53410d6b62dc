#pragma once
// XR devices built from a short feature list, with their state block and offsets, and a provider
// that owns such devices: enough to drive the XR listeners the way a real provider would.
//
//   orvan::test::TestXRDevice controller("Hand", 2, {{"stick", kXRFeatureAxis2D, {"Primary2DAxis"}}});
//   controller.SetVector2(0, 0.5f, -1.0f);
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/XR/XRInputDevice.h"
#include "Runtime/XR/XRInputSubsystem.h"
#include "Runtime/XR/XRInputSubsystemManager.h"

namespace orvan::test
{
struct TestXRFeature
{
    const char* name;
    int32_t type;
    std::vector<const char*> usages;
};

// Booleans take 4 bytes, axes 4 or 8; other types 4.
class TestXRDevice
{
public:
    TestXRDevice(const char* name, int32_t role, std::initializer_list<TestXRFeature> features, uint64_t id = 0)
    {
        record.deviceName = name;
        record.manufacturer = "Orvan Test";
        record.serialNumber = "SN-1";
        record.deviceRole = role;
        record.deviceId = id;
        uint32_t offset = 0;
        for (const TestXRFeature& feature : features)
        {
            XRInputFeature added;
            added.name = feature.name;
            added.featureType = feature.type;
            for (const char* usage : feature.usages)
                added.usageHints.push_back({usage, ComputeXRUsageId(usage)});
            record.inputFeatures.push_back(added);
            offsets.push_back(offset);
            offset += feature.type == kXRFeatureAxis2D ? 8u : 4u;
        }
        state.assign(offset, 0);
        Sync();
    }
    TestXRDevice(const TestXRDevice&) = delete;
    TestXRDevice& operator=(const TestXRDevice&) = delete;

    void SetBool(size_t feature, bool value) { state[offsets[feature]] = value ? 1 : 0; }
    void SetFloat(size_t feature, float value) { std::memcpy(&state[offsets[feature]], &value, 4); }
    void SetVector2(size_t feature, float x, float y)
    {
        std::memcpy(&state[offsets[feature]], &x, 4);
        std::memcpy(&state[offsets[feature] + 4], &y, 4);
    }
    // After changing offsets or state by hand.
    void Sync()
    {
        record.featureOffsets = offsets.empty() ? nullptr : offsets.data();
        record.featureOffsetCount = static_cast<uint32_t>(offsets.size());
        record.state = state.empty() ? nullptr : state.data();
        record.stateSize = static_cast<int32_t>(state.size());
    }

    XRInputDevice record;
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> state;
};

// Devices are found by their full id; commands are recorded and answered with `commandResult`.
class TestXRProvider : public IXRInputSubsystem
{
public:
    struct Command
    {
        uint32_t code;
        uint64_t deviceId;
        uint32_t size;
    };

    void Update(bool late) override { updates.push_back(late); }
    bool DeviceCommand(uint32_t code, uint64_t deviceId, void*, uint32_t size) override
    {
        commands.push_back({code, deviceId, size});
        return commandResult;
    }
    XRInputDevice* GetDevice(uint64_t deviceId) override { return FindDevice(deviceId); }
    XRInputDevice* FindDevice(uint64_t deviceId) override
    {
        for (TestXRDevice* device : devices)
            if (device->record.deviceId == deviceId)
                return &device->record;
        return nullptr;
    }

    std::vector<TestXRDevice*> devices;
    std::vector<bool> updates;
    std::vector<Command> commands;
    bool commandResult = true;
};

// A manager with one test provider at index 0; devices added here get ids 0:n and connect.
struct TestXRRig
{
    TestXRRig() { manager.AddProvider(&provider); }

    TestXRDevice& Add(const char* name, int32_t role, std::initializer_list<TestXRFeature> features)
    {
        owned.push_back(std::make_unique<TestXRDevice>(name, role, features, static_cast<uint64_t>(owned.size() + 1)));
        provider.devices.push_back(owned.back().get());
        return *owned.back();
    }
    void Connect(TestXRDevice& device) { manager.ConnectDevice(&device.record); }
    void Disconnect(TestXRDevice& device) { manager.DisconnectDevice(&device.record); }

    XRInputSubsystemManager manager;
    TestXRProvider provider;
    std::vector<std::unique_ptr<TestXRDevice>> owned;
};
}
