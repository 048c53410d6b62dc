#include "Runtime/XR/VRDeviceDescriptorRegistry.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/XRDevice.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/Profiler/PluginInterfaceRegistry.h"

namespace
{
VRDeviceDescriptorRegistry* s_Registry = nullptr;

bool SameIdIgnoringCase(const core::string& a, const core::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t index = 0; index < a.size(); ++index)
    {
        char x = a[index];
        char y = b[index];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

void RegisterFromPlugin(const void* descriptor)
{
    if (descriptor == nullptr || s_Registry == nullptr)
        return;
    static const dynamic_array<core::string> kNone(kMemVR);
    const BuildSettings* build = GetBuildSettingsPtr();
    s_Registry->RegisterDeviceDescriptor(descriptor, build != nullptr ? build->GetEnabledVRDevices() : kNone);
}

int32_t IsActiveDeviceRendering()
{
    IXRDevice* device = GetXRDevice();
    return device != nullptr && device->IsVRActive() ? 1 : 0;
}

void NotifyActiveDevice(void* data)
{
    if (IXRDevice* device = GetXRDevice())
        device->OnPluginNotification(data);
}

IOrvanVRDevice s_Interface = {&RegisterFromPlugin, &IsActiveDeviceRendering, &NotifyActiveDevice};
}

core::string VRDescriptorId(const void* descriptor)
{
    const char* text = static_cast<const char*>(descriptor);
    return core::string(text, strnlen(text, kVRDeviceDescriptorSize));
}

VRDeviceDescriptorRegistry::VRDeviceDescriptorRegistry() : m_Descriptors(stl_allocator<VRDeviceDescriptor>(kMemVR)) {}

void VRDeviceDescriptorRegistry::RegisterDeviceDescriptor(const void* descriptor,
    const dynamic_array<core::string>& enabledDevices)
{
    if (descriptor == nullptr)
        return;
    const core::string id = VRDescriptorId(descriptor);
    bool enabled = false;
    for (const core::string& name : enabledDevices)
        enabled = enabled || SameIdIgnoringCase(id, name);
    if (!enabled)
        return;
    for (auto stored = m_Descriptors.begin(); stored != m_Descriptors.end(); ++stored)
        if (SameIdIgnoringCase(VRDescriptorId(stored->bytes), id))
        {
            m_Descriptors.erase(stored);
            break;
        }
    VRDeviceDescriptor copy;
    std::memcpy(copy.bytes, descriptor, kVRDeviceDescriptorSize);
    m_Descriptors.push_back(copy);
}

VRDeviceDescriptorRegistry* GetVRDeviceDescriptorRegistry()
{
    return s_Registry;
}

void CreateVRDeviceDescriptorRegistry()
{
    if (s_Registry == nullptr)
        s_Registry = ORVAN_NEW(VRDeviceDescriptorRegistry, kMemVR);
}

void DestroyVRDeviceDescriptorRegistry()
{
    ORVAN_DELETE(s_Registry, kMemVR);
    s_Registry = nullptr;
}

void RegisterVRDevicePluginInterface()
{
    GetPluginInterfaces()->InterfaceRegisterByHalves(kVRDevicePluginInterfaceFirst, kVRDevicePluginInterfaceSecond,
        reinterpret_cast<IOrvanInterface*>(&s_Interface));
}
