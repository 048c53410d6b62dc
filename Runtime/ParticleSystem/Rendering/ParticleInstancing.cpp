/*
 * Answers whether a shader can draw particles with procedural instancing, works out the values
 * such draws read, and manages the buffer for their instance data. The first three functions keep
 * no state. The buffer functions work on a pointer held by the caller, and replacement goes
 * through the release function, so both ways of freeing a buffer share one wait.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleInstancing.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Shader.h"

bool ShaderSupportsProceduralInstancing(const Shader* shader)
{
    if (shader == nullptr)
        shader = GetErrorShader();
    const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    if (runtime == nullptr || runtime->activeSubShader < 0 || size_t(runtime->activeSubShader) >= runtime->subShaders.size())
        return false;
    const SubShader* sub = runtime->subShaders[size_t(runtime->activeSubShader)];
    if (sub == nullptr)
        return false;
    return std::any_of(sub->passes.begin(), sub->passes.end(), [](const Pass* pass) { return pass != nullptr && pass->hasProceduralInstancingVariant; });
}

Vector4f ParticleUVShiftData(bool sheetModuleEnabled, uint32_t parameterWord, bool meshHasUVs)
{
    if (!sheetModuleEnabled || (parameterWord & kParticleFlagSheet) == 0)
        return Vector4f(0.0f, 1.0f, 1.0f, 1.0f);
    // A tile count of 0 becomes 1, which keeps the divisions below finite. With 4 by 2 tiles, the
    // mask bit set and mesh UVs present, the result is (1, 4, 0.25, 0.5).
    const uint32_t tilesX = std::max<uint32_t>((parameterWord >> kParticleFlagTilesXShift) & 0x3ffu, 1u);
    const uint32_t tilesY = std::max<uint32_t>((parameterWord >> kParticleFlagTilesYShift) & 0x3ffu, 1u);
    const bool firstSet = ((parameterWord >> kParticleFlagUVMaskShift) & 1u) != 0;
    return Vector4f(firstSet && meshHasUVs ? 1.0f : 0.0f, float(tilesX), 1.0f / float(tilesX), 1.0f / float(tilesY));
}

void CountParticlesPerMesh(const uint32_t* particleMesh, uint32_t particleCount, int meshCount, uint32_t* counts)
{
    if (meshCount <= 0)
        return;
    std::fill(counts, counts + meshCount, 0u);
    if (meshCount == 1 || particleMesh == nullptr)
    {
        counts[0] = particleCount;
        return;
    }
    // The clamp keeps the write inside counts: with three meshes, index 7 counts towards mesh 2.
    // The counts add up to particleCount.
    for (uint32_t i = 0; i < particleCount; ++i)
        ++counts[std::min<uint32_t>(particleMesh[i], uint32_t(meshCount - 1))];
}

ComputeBuffer* EnsureParticleInstanceBuffer(ComputeBuffer*& buffer, uint32_t count, uint32_t stride, GfxDevice* device)
{
    // A larger buffer is kept, but the stride must match exactly. Contents are not carried over to
    // a replacement.
    if (buffer != nullptr && buffer->GetCount() >= count && buffer->GetStride() == stride)
        return buffer;
    ReleaseParticleInstanceBuffer(buffer, device);
    buffer = ORVAN_NEW(ComputeBuffer, kMemGfxDevice, uint64_t(count), uint64_t(stride), 0u);
    return buffer;
}

void ReleaseParticleInstanceBuffer(ComputeBuffer*& buffer, GfxDevice* device)
{
    if (buffer == nullptr)
        return;
    if (device != nullptr)
        device->WaitForCpuFence(device->PlaceCpuFence());
    // Clearing the caller's pointer makes a second release return early.
    ORVAN_DELETE(buffer, kMemGfxDevice);
    buffer = nullptr;
}
