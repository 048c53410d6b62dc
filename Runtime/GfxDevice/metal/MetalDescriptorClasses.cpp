/*
 * Looks up the Metal descriptor classes by name once and keeps them in a table for later calls.
 * ResolveMetalDescriptorClasses fills the table and has to run first; until then
 * GetMetalDescriptorClass returns null.
 */
#include "Runtime/GfxDevice/metal/MetalDescriptorClasses.h"

#include <atomic>

#include "Host/Darwin/Frameworks.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace
{
// A name's position is the index its class is stored under, so the order must follow
// MetalDescriptorClass.
constexpr const char* kClassNames[kMetalDescriptorClassCount] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLComputePipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
    "MTLCompileOptions",
    "MTLStageInputOutputDescriptor",
    "MTLHeapDescriptor",
    "MTLBufferLayoutDescriptor",
    "MTLAttributeDescriptor",
};

std::atomic<const void*> gClasses[kMetalDescriptorClassCount];
}

bool ResolveMetalDescriptorClasses(const host::darwin::Framework* bundle)
{
    bool complete = true;
    for (int i = 0; i < kMetalDescriptorClassCount; ++i)
    {
        const void* found = bundle != nullptr ? bundle->ClassNamed(kClassNames[i]) : nullptr;
        // A missing class is stored as null and the loop goes on, so the others stay usable; just
        // the first miss is logged. The release store pairs with the acquire load in
        // GetMetalDescriptorClass.
        gClasses[i].store(found, std::memory_order_release);
        if (found == nullptr && complete)
        {
            printf_console("Metal: the framework has no class %s\n", kClassNames[i]);
            complete = false;
        }
    }
    return complete;
}

const void* GetMetalDescriptorClass(MetalDescriptorClass which)
{
    if (which < 0 || which >= kMetalDescriptorClassCount)
        return nullptr;
    return gClasses[which].load(std::memory_order_acquire);
}
