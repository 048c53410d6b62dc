#pragma once
// What the compute-shader layer hands the device about a kernel: its resources with their bind
// points (filled or refreshed by the device when it resolves a program), the values set on a program
// directly, and the bindings in force for one dispatch.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// A value that a back end without constant buffers sets on the program itself.
struct ComputeParameterDesc
{
    int32_t name = -1;
    // 0 float, 1 signed integer, anything else unsigned integer.
    int32_t type = 0;
    uint32_t location = 0;
    uint32_t arrayCount = 1;
    uint32_t rows = 1;
    uint32_t columns = 1;
};

// One member of a constant buffer.
struct ComputeConstantBufferParam
{
    int32_t name = -1;
    int32_t type = 0;
    int32_t offset = 0;
    int32_t arraySize = 0;
    int32_t rowCount = 1;
    int32_t colCount = 1;
};

// A constant buffer of a shader variant, shared by its kernels.
struct ComputeConstantBufferDesc
{
    int32_t name = -1;
    int32_t byteSize = 0;
    std::vector<ComputeConstantBufferParam> params;
};

// A texture, image or buffer a kernel reads or writes.
struct ComputeKernelResource
{
    int32_t name = -1;
    int32_t bindPoint = -1;
    int32_t samplerBindPoint = -1;
    // Back-end values that travel with buffer bindings; both -1 until the device fills them.
    int32_t resolved[2] = {-1, -1};
};

struct ComputeKernelSampler
{
    uint32_t state = 0;
    int32_t bindPoint = -1;
};

struct ComputeKernelConstantBuffer
{
    int32_t name = -1;
    int32_t bindPoint = -1;
    int32_t byteSize = 0;
};

struct ComputeKernelDesc
{
    std::vector<ComputeKernelConstantBuffer> constantBuffers;
    std::vector<ComputeKernelResource> textures;
    std::vector<ComputeKernelSampler> samplers;
    std::vector<ComputeKernelResource> images;
    std::vector<ComputeKernelResource> buffers;
    uint32_t threadGroupSize[3] = {0, 0, 0};
};

// The resources bound for one dispatch, as parallel columns per group.
struct ComputeResourceBindings
{
    int textureCount = 0;
    const TextureID* textures = nullptr;
    const int32_t* textureDimensions = nullptr;
    const int32_t* textureBindPoints = nullptr;
    const int32_t* textureSamplerBindPoints = nullptr;

    int samplerCount = 0;
    const uint32_t* samplerStates = nullptr;
    const int32_t* samplerBindPoints = nullptr;

    int inputCount = 0;
    const ComputeBufferID* inputBuffers = nullptr;
    const int32_t* inputBindPoints = nullptr;
    const int64_t* inputResolved = nullptr;

    // Outputs: a negative bind point means a texture bound as an image on unit (bind point & 0x7FFFFFFF).
    int outputCount = 0;
    const ComputeBufferID* outputBuffers = nullptr;
    const TextureID* outputTextures = nullptr;
    const int32_t* outputTextureDimensions = nullptr;
    const uint8_t* outputTextureMips = nullptr;
    const int32_t* outputBindPoints = nullptr;
    const int64_t* outputResolved = nullptr;
};

// The two resolved values of a resource as they travel in one 64-bit column.
inline int64_t PackComputeResolved(const int32_t resolved[2])
{
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(resolved[1])) << 32) | static_cast<uint32_t>(resolved[0]));
}
inline int32_t ComputeResolvedFirst(int64_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(packed))); }
