#include "Platform/iOS/XR/HostXRProvider.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/XR/XRInputSubsystemManager.h"

namespace
{
std::unique_ptr<HostXRProvider> s_Provider;
}

HostXRProvider::HostXRProvider(host::xr::ScriptedXR& script, XRInputSubsystemManager& manager)
    : m_Script(script)
    , m_Manager(manager)
    , m_ProviderIndex(manager.AddProvider(this))
{
}

HostXRProvider::~HostXRProvider()
{
    while (!m_Records.empty())
    {
        m_Manager.DisconnectDevice(&m_Records.back()->device);
        m_Records.pop_back();
    }
    m_Manager.RemoveProvider(m_ProviderIndex, this);
}

void HostXRProvider::Connect(const host::xr::ScriptedXR::Device& source)
{
    auto record = std::make_unique<Record>();
    record->source = &source;
    XRInputDevice& device = record->device;
    device.deviceName = source.description.name.c_str();
    device.manufacturer = source.description.manufacturer.c_str();
    device.serialNumber = source.description.serial.c_str();
    device.deviceRole = source.description.role;
    device.deviceId = (uint64_t(m_ProviderIndex) << 32) | source.description.id;
    for (const host::xr::FeatureDescription& described : source.description.features)
    {
        XRInputFeature feature;
        feature.name = described.name.c_str();
        feature.featureType = static_cast<int32_t>(described.type);
        for (const std::string& usage : described.usages)
            feature.usageHints.push_back({usage.c_str(), ComputeXRUsageId(usage.c_str())});
        device.inputFeatures.push_back(feature);
    }
    device.featureOffsetCount = static_cast<uint32_t>(source.offsets.size());
    device.featureOffsets = source.offsets.empty() ? nullptr : source.offsets.data();
    // The host rewrites the block in place; the provider only points at it.
    device.state = source.state.empty() ? nullptr : const_cast<uint8_t*>(source.state.data());
    device.stateSize = static_cast<int32_t>(source.state.size());
    m_Records.push_back(std::move(record));
    m_Manager.ConnectDevice(&m_Records.back()->device);
}

void HostXRProvider::Update(bool late)
{
    if (late)
        return;
    host::xr::ScriptedXR::Changes changes = m_Script.Step();
    for (const std::unique_ptr<host::xr::ScriptedXR::Device>& gone : changes.disconnected)
        for (auto record = m_Records.begin(); record != m_Records.end(); ++record)
            if ((*record)->source == gone.get())
            {
                m_Manager.DisconnectDevice(&(*record)->device);
                m_Records.erase(record);
                break;
            }
    for (const host::xr::ScriptedXR::Device* source : changes.connected)
        Connect(*source);
}

bool HostXRProvider::DeviceCommand(uint32_t, uint64_t, void*, uint32_t)
{
    if (!m_CommandReported)
    {
        m_CommandReported = true;
        LogString("The scripted XR devices take no device commands.");
    }
    return false;
}

XRInputDevice* HostXRProvider::FindDevice(uint64_t deviceId)
{
    for (const std::unique_ptr<Record>& record : m_Records)
        if (record->device.deviceId == deviceId)
            return &record->device;
    return nullptr;
}

void StartHostXRProvider()
{
    if (s_Provider || !host::xr::HostXR().Active())
        return;
    s_Provider = std::make_unique<HostXRProvider>(host::xr::HostXR(), XRInputSubsystemManager::Get());
}

void StopHostXRProvider()
{
    s_Provider.reset();
}
