#pragma once
// The stored records of a compute shader: per device variant its kernels (program bytes, the
// resources they use with their bind points, the group size) and the constant buffers they share.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Shaders/FastPropertyNameTransfer.h"

struct ComputeShaderResource
{
    FastPropertyName name;
    FastPropertyName generatedName;
    int32_t bindPoint = 0;
    int32_t samplerBindPoint = 0;
    // The texture dimension the kernel expects; -1 takes any.
    int32_t texDimension = 0;
    // Not stored: back-end values the device may fill when it resolves the kernel.
    int32_t resolved[2] = {-1, -1};

    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        TransferFastPropertyName(transfer, name, "name");
        TransferFastPropertyName(transfer, generatedName, "generatedName");
        transfer.Transfer(bindPoint, "bindPoint");
        transfer.Transfer(samplerBindPoint, "samplerBindPoint");
        transfer.Transfer(texDimension, "texDimension");
    }
};

struct ComputeShaderBuiltinSampler
{
    uint32_t sampler = 0;
    int32_t bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(sampler, "sampler");
        transfer.Transfer(bindPoint, "bindPoint");
    }
};

// One value of a constant buffer. type: 0 float, 1 and 4 signed integer, 5 unsigned integer.
struct ComputeShaderParam
{
    FastPropertyName name;
    int32_t type = 0;
    int32_t offset = 0;
    int32_t arraySize = 0;
    int32_t rowCount = 0;
    int32_t colCount = 0;

    static const char* GetTypeString() { return "ComputeShaderParam"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        TransferFastPropertyName(transfer, name, "name");
        transfer.Transfer(type, "type");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(arraySize, "arraySize");
        transfer.Transfer(rowCount, "rowCount");
        transfer.Transfer(colCount, "colCount");
    }
};

struct ComputeShaderCB
{
    FastPropertyName name;
    int32_t byteSize = 0;
    dynamic_array<ComputeShaderParam> params;

    static const char* GetTypeString() { return "ComputeShaderCB"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        TransferFastPropertyName(transfer, name, "name");
        transfer.Transfer(byteSize, "byteSize");
        transfer.Transfer(params, "params");
    }
};

// At most three group dimensions: stored as a count and that many values; a stored count above 3
// keeps the first three.
struct ComputeThreadGroupSize
{
    static constexpr int kMaxCount = 3;
    uint32_t values[kMaxCount] = {0, 0, 0};
    int32_t count = 0;
};

void TransferThreadGroupSize(StreamWriteTransfer& transfer, ComputeThreadGroupSize& size);
void TransferThreadGroupSize(StreamReadTransfer& transfer, ComputeThreadGroupSize& size);
void TransferThreadGroupSize(TypeTreeBuilderTransfer& transfer, ComputeThreadGroupSize& size);
void TransferThreadGroupSize(ConvertingReadTransfer& transfer, ComputeThreadGroupSize& size);

struct ComputeShaderKernel
{
    FastPropertyName name;
    dynamic_array<ComputeShaderResource> cbs;
    dynamic_array<ComputeShaderResource> textures;
    dynamic_array<ComputeShaderBuiltinSampler> builtinSamplers;
    dynamic_array<ComputeShaderResource> inBuffers;
    dynamic_array<ComputeShaderResource> outBuffers;
    dynamic_array<uint8_t> code;
    ComputeThreadGroupSize threadGroupSize;

    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        TransferFastPropertyName(transfer, name, "name");
        transfer.Transfer(cbs, "cbs");
        transfer.Transfer(textures, "textures");
        transfer.Transfer(builtinSamplers, "builtinSamplers");
        transfer.Transfer(inBuffers, "inBuffers");
        transfer.Transfer(outBuffers, "outBuffers");
        transfer.Transfer(code, "code");
        TransferThreadGroupSize(transfer, threadGroupSize);
    }
};

struct ComputeShaderVariant
{
    // The graphics device type and shader level it was compiled for.
    int32_t targetRenderer = 0;
    int32_t targetLevel = 0;
    dynamic_array<ComputeShaderKernel> kernels;
    dynamic_array<ComputeShaderCB> constantBuffers;
    bool resourcesResolved = false;

    static const char* GetTypeString() { return "ComputeShaderVariant"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(targetRenderer, "targetRenderer");
        transfer.Transfer(targetLevel, "targetLevel");
        transfer.Transfer(kernels, "kernels");
        transfer.Transfer(constantBuffers, "constantBuffers");
        transfer.Transfer(resourcesResolved, "resourcesResolved");
        transfer.Align();
    }
};
