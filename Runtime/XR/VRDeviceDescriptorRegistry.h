#pragma once
// The device descriptors a native VR device plug-in registers at start-up, kept when their id is
// among the build's enabled VR devices, and the three-function plug-in interface it calls.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"

constexpr size_t kVRDeviceDescriptorSize = 848;

// A descriptor begins with its id as NUL-terminated text; the rest is the plug-in's own.
struct alignas(16) VRDeviceDescriptor
{
    uint8_t bytes[kVRDeviceDescriptorSize];
};

class VRDeviceDescriptorRegistry
{
public:
    VRDeviceDescriptorRegistry();

    // Ignored unless the id equals one of the enabled names, letter case aside; a stored
    // descriptor of the same id is removed first, so the new one goes to the end.
    void RegisterDeviceDescriptor(const void* descriptor, const dynamic_array<core::string>& enabledDevices);

    size_t GetCount() const { return m_Descriptors.size(); }
    const VRDeviceDescriptor& GetDescriptor(size_t index) const { return m_Descriptors[index]; }

private:
    std::vector<VRDeviceDescriptor, stl_allocator<VRDeviceDescriptor>> m_Descriptors;
};

// The id text of a descriptor, cut at the record's end when it has no terminator.
core::string VRDescriptorId(const void* descriptor);

// The interface a VR device plug-in finds in the plug-in interface registry.
struct IOrvanVRDevice
{
    void (*RegisterDeviceDescriptor)(const void* descriptor);
    // Forwarded to the active XR device; 0 when there is none.
    int32_t (*IsActiveDeviceRendering)();
    void (*NotifyActiveDevice)(void* data);
};

constexpr uint64_t kVRDevicePluginInterfaceFirst = 0x3C1FEEFF22F14E65ull;
constexpr uint64_t kVRDevicePluginInterfaceSecond = 0x80CCBA4F19682DF3ull;

VRDeviceDescriptorRegistry* GetVRDeviceDescriptorRegistry();
void CreateVRDeviceDescriptorRegistry();
void DestroyVRDeviceDescriptorRegistry();
// Registers the interface with the plug-in interface registry.
void RegisterVRDevicePluginInterface();
