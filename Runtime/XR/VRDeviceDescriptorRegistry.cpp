/*
 * Keeps the descriptors that VR plug-ins hand over and exposes the function table through which
 * they do so. The table's functions carry no object pointer, so they reach the registry through
 * one file-level pointer and the active device through the XR device interface. The registry has
 * to be created before a plug-in registers a descriptor, because one that arrives while the
 * pointer is null is dropped.
 */
#include "Runtime/XR/VRDeviceDescriptorRegistry.h"

#include <cstring>

#include "Runtime/Core/StringCompare.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/XRDevice.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/Profiler/PluginInterfaceRegistry.h"

namespace
{
VRDeviceDescriptorRegistry* s_Registry = nullptr;

// ASCII letters fold; ids are plain text without inner terminators.
bool SameIdIgnoringCase(const core::string& a, const core::string& b)
{
    return a.size() == b.size() && StrICmp(a.c_str(), b.c_str()) == 0;
}

void RegisterFromPlugin(const void* descriptor)
{
    if (descriptor == nullptr || s_Registry == nullptr)
        return;
    // Without build settings the enabled list is empty, so no id matches and the descriptor is
    // dropped.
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
    // The bounded length stops the read at the record's end when the id fills all 848 bytes.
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
    // Removing the earlier entry on each registration keeps at most one descriptor per id. The
    // loop must stop after the erase, which invalidates the iterator.
    for (auto stored = m_Descriptors.begin(); stored != m_Descriptors.end(); ++stored)
        if (SameIdIgnoringCase(VRDescriptorId(stored->bytes), id))
        {
            m_Descriptors.erase(stored);
            break;
        }
    VRDeviceDescriptor copy;
    // The whole record is copied, so the caller must supply 848 readable bytes, however short the
    // id is.
    std::memcpy(copy.bytes, descriptor, kVRDeviceDescriptorSize);
    m_Descriptors.push_back(copy);
}

VRDeviceDescriptorRegistry* GetVRDeviceDescriptorRegistry()
{
    return s_Registry;
}

void CreateVRDeviceDescriptorRegistry()
{
    // A repeated call keeps the existing registry and its descriptors.
    if (s_Registry == nullptr)
        s_Registry = ORVAN_NEW(VRDeviceDescriptorRegistry, kMemVR);
}

void DestroyVRDeviceDescriptorRegistry()
{
    ORVAN_DELETE(s_Registry, kMemVR);
    // With the pointer null again, late registrations are ignored and a new registry can be
    // created.
    s_Registry = nullptr;
}

void RegisterVRDevicePluginInterface()
{
    // The table has static storage, so the registered address stays valid after this call.
    GetPluginInterfaces()->InterfaceRegisterByHalves(kVRDevicePluginInterfaceFirst, kVRDevicePluginInterfaceSecond,
        reinterpret_cast<IOrvanInterface*>(&s_Interface));
}
