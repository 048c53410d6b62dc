#include "Runtime/XR/XRInputToISX.h"

#include <cstring>

#include "Runtime/Input/System/InputEvent.h"
#include "Runtime/Input/System/InputRegistry.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/XR/XRArrayHelpers.h"
#include "Runtime/XR/XRInputDevice.h"
#include "Runtime/XR/XRInputSubsystemManager.h"

namespace
{
constexpr const char* kXRInterfaceName = "XRInputV1";

void WriteText(JsonWriteTransfer& writer, const char* name, const core::string& value)
{
    JsonWriteStringField(writer, &value, name, 0);
}

void WriteFeature(JsonWriteTransfer& writer, const XRInputFeature& feature)
{
    writer.WriteField(nullptr, 0, [&](JsonValue&) {
        WriteText(writer, "name", feature.name);
        writer.WriteField("usageHints", 0, [&](JsonValue& hints) {
            hints.SetArray();
            for (const XRUsageHint& hint : feature.usageHints)
                writer.WriteField(nullptr, 0, [&](JsonValue&) {
                    WriteText(writer, "content", core::string(hint.content != nullptr ? hint.content : ""));
                    JsonWriteUInt32Field(writer, &hint.id, "id", 0);
                });
        });
        JsonWriteInt32Field(writer, &feature.featureType, "featureType", 0);
        JsonWriteUInt32Field(writer, &feature.customSize, "customSize", 0);
    });
}
}

core::string XRDeviceCapabilitiesJson(const XRInputDevice& device)
{
    JsonWriteTransfer writer(0);
    WriteText(writer, "deviceName", device.deviceName);
    WriteText(writer, "manufacturer", device.manufacturer);
    WriteText(writer, "serialNumber", device.serialNumber);
    JsonWriteInt32Field(writer, &device.deviceRole, "deviceRole", 0);
    JsonWriteUInt64Field(writer, &device.deviceId, "deviceId", 0);
    writer.WriteField("inputFeatures", 0, [&](JsonValue& features) {
        features.SetArray();
        for (const XRInputFeature& feature : device.inputFeatures)
            WriteFeature(writer, feature);
    });
    core::string json;
    JsonWriteTransferOutput(writer, json, 0);
    return json;
}

XRToISXDevice::XRToISXDevice(XRInputSubsystemManager& manager, XRInputDevice& device)
    : m_Manager(manager)
    , m_XRDeviceId(device.deviceId)
    , m_Device(&device)
    , m_Name(device.deviceName)
{
    const size_t stateSize = device.stateSize > 0 ? static_cast<size_t>(device.stateSize) : 0;
    m_StateEvent.resize(kInputStateEventHeaderSize + stateSize);
    InputEventHeader header{};
    header.type = kInputEventState;
    header.sizeInBytes = static_cast<uint16_t>(m_StateEvent.size());
    std::memcpy(m_StateEvent.data(), &header, sizeof(header));
    WriteInputEventU32(m_StateEvent.data(), kInputStateFormatOffset, kXRStateFormat);

    const core::string capabilities = XRDeviceCapabilitiesJson(device);
    const core::string description = DescribeInputDevice(kXRInterfaceName, "", device.deviceName.c_str(),
        device.manufacturer.c_str(), device.serialNumber.c_str(), "", capabilities.c_str());
    m_RegisteredId = RegisterInputDevice(description, this);
    const uint16_t registered = static_cast<uint16_t>(m_RegisteredId);
    std::memcpy(m_StateEvent.data() + offsetof(InputEventHeader, deviceId), &registered, sizeof(registered));
}

XRToISXDevice::~XRToISXDevice()
{
    UnregisterInputDevice(m_RegisteredId, -1.0);
}

bool XRToISXDevice::Matches(const XRInputDevice& device) const
{
    return m_XRDeviceId == device.deviceId && m_Name == device.deviceName;
}

int64_t XRToISXDevice::OnDeviceCommand(uint32_t command, void* buffer, int32_t bufferSize)
{
    const uint32_t size = bufferSize > 0 ? static_cast<uint32_t>(bufferSize) : 0;
    return m_Manager.DeviceCommand(command, m_XRDeviceId, buffer, size) ? kCommandHandled : kCommandNotSupported;
}

void XRToISXDevice::SendStateIfChanged()
{
    const size_t statePart = m_StateEvent.size() - kInputStateEventHeaderSize;
    if (m_Device->stateSize < 0 || static_cast<size_t>(m_Device->stateSize) != statePart)
        return;
    uint8_t* sent = m_StateEvent.data() + kInputStateEventHeaderSize;
    if (statePart == 0 || m_Device->state == nullptr)
        return;
    // The first state always goes out: there is no earlier one to compare with.
    if (m_HasSent && std::memcmp(sent, m_Device->state, statePart) == 0)
        return;
    m_HasSent = true;
    const double time = GetInputEventTime();
    std::memcpy(m_StateEvent.data() + offsetof(InputEventHeader, time), &time, sizeof(time));
    std::memcpy(sent, m_Device->state, statePart);
    QueueInputEvent(m_StateEvent.data());
}

XRInputToISX::XRInputToISX(XRInputSubsystemManager& manager) : IXRInputSubsystemListener(manager)
{
    BindConnectedDevices();
}

XRInputToISX::~XRInputToISX()
{
    for (XRToISXDevice* device : m_Devices)
        ORVAN_DELETE(device, kMemVR);
    m_Devices.clear_dealloc();
}

void XRInputToISX::OnDeviceConnected(XRInputDevice* device)
{
    if (device == nullptr)
        return;
    for (const XRToISXDevice* bridged : m_Devices)
        if (bridged->Matches(*device))
            return;
    if (XRToISXDevice* bridged = ORVAN_NEW(XRToISXDevice, kMemVR, Manager(), *device))
        m_Devices.push_back(bridged);
}

void XRInputToISX::OnDeviceDisconnected(XRInputDevice* device)
{
    if (device == nullptr)
        return;
    for (size_t index = 0; index < m_Devices.size(); ++index)
        if (m_Devices[index]->Matches(*device))
        {
            ORVAN_DELETE(m_Devices[index], kMemVR);
            EraseAt(m_Devices, index);
            return;
        }
}

void XRInputToISX::OnUpdate(bool)
{
    for (XRToISXDevice* device : m_Devices)
        device->SendStateIfChanged();
}
