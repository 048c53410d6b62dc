// OrvanEngine.ComputeShader: a compute program's kernels, their values, textures and buffers, and dispatches.
#pragma once
#include "Managed/Engine/CoreModule/ComputeBuffer.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine {

class Texture;

class ComputeShader final : public Object {
    ZORBEL_CLASS(ComputeShader, Object)
    // The kernel's index; the engine also looks this method up by name.
    int32_t FindKernel(Ref<System::String> name);
    void SetVector(int32_t nameID, Vector4 value);
    void SetVector(Ref<System::String> name, Vector4 value);
    void SetTexture(int32_t kernelIndex, int32_t nameID, Ref<Texture> texture, int32_t mipLevel);
    void SetTexture(int32_t kernelIndex, Ref<System::String> name, Ref<Texture> texture);
    void SetBuffer(int32_t kernelIndex, int32_t nameID, Ref<ComputeBuffer> buffer);
    void SetBuffer(int32_t kernelIndex, Ref<System::String> name, Ref<ComputeBuffer> buffer);
    void Dispatch(int32_t kernelIndex, int32_t threadGroupsX, int32_t threadGroupsY, int32_t threadGroupsZ);
};

}  // namespace Managed::OrvanEngine
