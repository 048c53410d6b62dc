#pragma once
// The Metal framework as the platform offers it: present only when the host enables it (the
// player's "--host-gpu metal"), found by path, with the system default device behind the
// "MTLCreateSystemDefaultDevice" symbol and the heap-descriptor class behind its name.
#include <memory>
#include <string>
#include <vector>

#include "Host/Metal/Device.h"

namespace host::metal
{
inline constexpr const char* kMetalFrameworkPath = "/System/Library/Frameworks/Metal.framework";
inline constexpr const char* kCreateSystemDefaultDeviceSymbol = "MTLCreateSystemDefaultDevice";
inline constexpr const char* kHeapDescriptorClassName = "MTLHeapDescriptor";
// The Metal layer's class lives in QuartzCore, which is present with it.
inline constexpr const char* kQuartzCoreFrameworkPath = "/System/Library/Frameworks/QuartzCore.framework";
inline constexpr const char* kMetalLayerClassName = "CAMetalLayer";

// What the heap-descriptor class answers about its properties, and the methods added to it.
struct HeapDescriptorClass
{
    bool hasStorageModeProperty = true;
    bool hasSizeProperty = true;
    // "name encoding" of each method added at run time.
    std::vector<std::string> addedMethods;

    bool RespondsTo(const std::string& selector) const;
    void AddMethod(const std::string& selector, const std::string& typeEncoding);
};

// A descriptor class of the framework, found by name; callers make descriptors from it.
struct DescriptorClass
{
    const char* name;
};

// The descriptor classes the framework offers (a profile may leave some out).
const std::vector<DescriptorClass>& DescriptorClasses();

// Makes the framework present with a new system default device of `profile`, or absent; QuartzCore
// (with the Metal layer's class) comes and goes with it.
void EnableMetal(bool enabled, DeviceProfile profile = {});
// Whether the system default device runs committed work inline (see Device::SetInlineExecution).
void SetMetalInlineExecution(bool inlineExecution);
// Whether the system default device logs command-buffer completions.
void SetMetalLogCompletions(bool log);
// Whether the system default device checks CPU writes after encode (see Device::SetCheckCpuWritesAfterEncode).
void SetMetalCheckCpuWrites(bool check);
// Null while the framework is absent.
std::shared_ptr<Device> SystemDefaultDevice();
HeapDescriptorClass& SharedHeapDescriptorClass();
}
