#pragma once
// The Metal descriptor classes, found by name in the Metal framework once, before anything else
// of the back end runs; descriptors are made from these references, so nothing links the classes.
#include <memory>

namespace host::darwin
{
class Framework;
}

enum MetalDescriptorClass
{
    kMetalDepthStencilDescriptor,
    kMetalStencilDescriptor,
    kMetalRenderPipelineDescriptor,
    kMetalComputePipelineDescriptor,
    kMetalRenderPipelineColorAttachmentDescriptor,
    kMetalRenderPassDescriptor,
    kMetalRenderPassAttachmentDescriptor,
    kMetalRenderPassColorAttachmentDescriptor,
    kMetalRenderPassDepthAttachmentDescriptor,
    kMetalRenderPassStencilAttachmentDescriptor,
    kMetalSamplerDescriptor,
    kMetalVertexDescriptor,
    kMetalVertexAttributeDescriptor,
    kMetalVertexBufferLayoutDescriptor,
    kMetalTextureDescriptor,
    kMetalCompileOptions,
    kMetalStageInputOutputDescriptor,
    kMetalHeapDescriptor,
    kMetalBufferLayoutDescriptor,
    kMetalAttributeDescriptor,
    kMetalDescriptorClassCount,
};

// Looks every class up in order; false (after logging the first missing name) when one is missing.
bool ResolveMetalDescriptorClasses(const host::darwin::Framework* bundle);
// Null before resolution or when the class was missing.
const void* GetMetalDescriptorClass(MetalDescriptorClass which);
