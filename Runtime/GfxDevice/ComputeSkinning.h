#pragma once
// The built-in compute shaders the device dispatches for skinning and blend shapes. The shader
// area installs the lookup; without it the compute paths do nothing.
#include <cstdint>

class GfxBuffer;

class BuiltinComputeShader
{
public:
    virtual ~BuiltinComputeShader() = default;
    virtual void SetValueParam(int32_t name, const void* data, int size) = 0;
    virtual void SetBufferParam(int kernel, int32_t name, GfxBuffer* buffer) = 0;
    virtual void Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) = 0;
};

struct ComputeShaderServices
{
    // The built-in compute shader of that name; null (after reporting it) when it is missing.
    BuiltinComputeShader* (*findBuiltinComputeShader)(const char* name) = nullptr;
};
ComputeShaderServices& GetComputeShaderServices();

constexpr const char* kSkinningComputeShaderName = "Internal-Skinning.compute";
constexpr const char* kBlendShapeComputeShaderName = "Internal-BlendShape.compute";

// Kernel of the skinning shader, or -1 for a bone count other than 1, 2 or 4 or an invalid mask.
int SkinningKernel(int bonesPerVertex, uint32_t channelMask);
// Kernel of the blend-shape shader, or -1 for an invalid mask.
int BlendShapeKernel(uint32_t channelMask);
int ComputeThreadGroups(int vertexCount);
