#include "Host/Metal/MetalFramework.h"

#include <algorithm>
#include <mutex>

#include "Host/Darwin/Frameworks.h"
#include "Host/Metal/MetalLayer.h"
#include "Host/QuartzCore/Layer.h"

namespace host::metal
{
namespace
{
std::mutex gMutex;
std::shared_ptr<Device> gDefaultDevice;

std::shared_ptr<quartzcore::Layer> MakeMetalLayer()
{
    return std::make_shared<MetalLayer>();
}
const quartzcore::LayerClass kMetalLayerClass{&MakeMetalLayer};

// The symbol's body: the device the caller receives as an opaque pointer.
void* CreateSystemDefaultDevice()
{
    return SystemDefaultDevice().get();
}
}

const std::vector<DescriptorClass>& DescriptorClasses()
{
    static const std::vector<DescriptorClass> classes{
        {"MTLDepthStencilDescriptor"}, {"MTLStencilDescriptor"}, {"MTLRenderPipelineDescriptor"},
        {"MTLComputePipelineDescriptor"}, {"MTLRenderPipelineColorAttachmentDescriptor"},
        {"MTLRenderPassDescriptor"}, {"MTLRenderPassAttachmentDescriptor"},
        {"MTLRenderPassColorAttachmentDescriptor"}, {"MTLRenderPassDepthAttachmentDescriptor"},
        {"MTLRenderPassStencilAttachmentDescriptor"}, {"MTLSamplerDescriptor"}, {"MTLVertexDescriptor"},
        {"MTLVertexAttributeDescriptor"}, {"MTLVertexBufferLayoutDescriptor"}, {"MTLTextureDescriptor"},
        {"MTLCompileOptions"}, {"MTLStageInputOutputDescriptor"}, {"MTLBufferLayoutDescriptor"},
        {"MTLAttributeDescriptor"},
    };
    return classes;
}

bool HeapDescriptorClass::RespondsTo(const std::string& selector) const
{
    if (selector == "setStorageMode:" && hasStorageModeProperty)
        return true;
    if (selector == "setSize:" && hasSizeProperty)
        return true;
    return std::ranges::any_of(addedMethods, [&](const std::string& method) { return method.rfind(selector + " ", 0) == 0; });
}

void HeapDescriptorClass::AddMethod(const std::string& selector, const std::string& typeEncoding)
{
    if (!RespondsTo(selector))
        addedMethods.push_back(selector + " " + typeEncoding);
}

HeapDescriptorClass& SharedHeapDescriptorClass()
{
    static HeapDescriptorClass heapDescriptor;
    return heapDescriptor;
}

void EnableMetal(bool enabled, DeviceProfile profile)
{
    const std::vector<std::string> missing = profile.missingClasses;
    {
        std::lock_guard lock(gMutex);
        gDefaultDevice = enabled ? Device::Create(std::move(profile)) : nullptr;
    }
    if (!enabled)
    {
        darwin::HostFrameworks().Disable(kMetalFrameworkPath);
        darwin::HostFrameworks().Disable(kQuartzCoreFrameworkPath);
        return;
    }
    darwin::FrameworkTable quartzCore;
    quartzCore.classes[kMetalLayerClassName] = &kMetalLayerClass;
    darwin::HostFrameworks().Enable(kQuartzCoreFrameworkPath, std::move(quartzCore));
    darwin::FrameworkTable table;
    table.symbols[kCreateSystemDefaultDeviceSymbol] = reinterpret_cast<void*>(&CreateSystemDefaultDevice);
    for (const DescriptorClass& descriptorClass : DescriptorClasses())
        if (std::ranges::find(missing, descriptorClass.name) == missing.end())
            table.classes[descriptorClass.name] = &descriptorClass;
    if (std::ranges::find(missing, kHeapDescriptorClassName) == missing.end())
        table.classes[kHeapDescriptorClassName] = &SharedHeapDescriptorClass();
    darwin::HostFrameworks().Enable(kMetalFrameworkPath, std::move(table));
}

void SetMetalInlineExecution(bool inlineExecution)
{
    if (std::shared_ptr<Device> device = SystemDefaultDevice())
        device->SetInlineExecution(inlineExecution);
}

void SetMetalLogCompletions(bool log)
{
    if (std::shared_ptr<Device> device = SystemDefaultDevice())
        device->SetLogCompletions(log);
}

void SetMetalCheckCpuWrites(bool check)
{
    if (std::shared_ptr<Device> device = SystemDefaultDevice())
        device->SetCheckCpuWritesAfterEncode(check);
}

std::shared_ptr<Device> SystemDefaultDevice()
{
    std::lock_guard lock(gMutex);
    return gDefaultDevice;
}
}
