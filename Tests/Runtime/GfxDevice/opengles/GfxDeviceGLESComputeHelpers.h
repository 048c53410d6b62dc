#pragma once
// Compute buffers made and bound through the GLES device the way the compute-shader layer does it,
// shared by the recording-GL and the Mesa compute tests.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// A filled compute buffer with a fresh ID; `owned` keeps it for release.
inline ComputeBufferID MakeGlesComputeBuffer(GfxDeviceGLES& device, uint64_t size, uint32_t target, std::vector<GfxBuffer*>& owned)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    desc.bufferID = device.AllocateComputeBufferID();
    GfxBuffer* buffer = device.AllocateGpuBuffer(desc);
    device.FillNewGpuBuffer(buffer, nullptr, 0);
    owned.push_back(buffer);
    return desc.bufferID;
}

// One output buffer bound for the next dispatch, with its counter binding (-1 for none).
inline void BindGlesComputeOutput(GfxDeviceGLES& device, ComputeBufferID id, int32_t binding, int32_t counterBinding)
{
    const int32_t resolved[2] = {counterBinding, -1};
    const int64_t packed = PackComputeResolved(resolved);
    const TextureID noTexture = 0;
    const int32_t noDimension = 0;
    const uint8_t noMip = 0;
    ComputeResourceBindings bindings;
    bindings.outputCount = 1;
    bindings.outputBuffers = &id;
    bindings.outputTextures = &noTexture;
    bindings.outputTextureDimensions = &noDimension;
    bindings.outputTextureMips = &noMip;
    bindings.outputBindPoints = &binding;
    bindings.outputResolved = &packed;
    device.BindComputeResources(bindings);
}
