#pragma once
// A device that records its compute slots (programs built from non-empty code, constant buffers, uniforms,
// resource bindings and dispatches) and a one-kernel compute variant "Fill", for tests of compute shader assets
// and of what runs them. Install the device as the engine's and the real device, and set the compute
// capability bit, for the asset to load its kernels.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace orvan::test
{
// The shader capability bit of compute support.
inline constexpr uint32_t kComputeCap = 1u << 14;

class ComputeTestDevice : public NullGfxDevice
{
public:
    void SetRenderer(GraphicsApiKind renderer) { m_Renderer = renderer; }

    ComputeProgram* BuildComputeProgram(const uint8_t* data, size_t size, const char* name) override
    {
        programNames.push_back(name);
        // Empty code stands for a program the device could not build.
        if (data == nullptr || size == 0)
            return nullptr;
        return reinterpret_cast<ComputeProgram*>(static_cast<uintptr_t>(0x1000 + 16 * programNames.size()));
    }
    void DisposeComputeProgram(ComputeProgram** program) override
    {
        if (*program != nullptr)
            ++disposedPrograms;
        *program = nullptr;
    }
    void MakeComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* ids) override
    {
        for (int i = 0; i < count; ++i)
        {
            constantBufferSizes.push_back(sizes[i]);
            ids[i] = 100 + static_cast<ComputeBufferID>(i);
        }
    }
    void DisposeComputeConstantBuffers(int count, const ComputeBufferID*) override { disposedConstantBuffers += count; }
    void WriteComputeConstantBuffers(int count, const ComputeBufferID*, uint32_t dirtyMask, const void*, const uint32_t*, const uint32_t*,
        const int32_t* bindPoints) override
    {
        uint32_t uploaded = 0;
        for (int i = 0; i < count; ++i)
        {
            if ((dirtyMask & (1u << i)) != 0 && bindPoints[i] >= 0)
                uploaded |= 1u << i;
        }
        uploads.push_back(uploaded);
    }
    void SetComputeProgramUniform(ComputeProgram*, const ComputeParameterDesc& parameter, const void*, size_t size) override
    {
        uniforms.push_back({parameter.name, size});
    }
    void BindComputeResources(const ComputeResourceBindings& bindings) override
    {
        lastOutputs.assign(bindings.outputBuffers, bindings.outputBuffers + bindings.outputCount);
        lastInputs.assign(bindings.inputBuffers, bindings.inputBuffers + bindings.inputCount);
    }
    void RunComputeKernel(ComputeProgram**, int x, int y, int z) override { dispatches.push_back({x, y, z}); }
    void RunComputeKernelIndirect(ComputeProgram**, ComputeBufferID arguments, uint32_t offset) override
    {
        indirectDispatches.push_back({arguments, offset});
    }

    std::vector<std::string> programNames;
    int disposedPrograms = 0;
    int disposedConstantBuffers = 0;
    std::vector<uint32_t> constantBufferSizes;
    std::vector<uint32_t> uploads;
    std::vector<std::pair<int32_t, size_t>> uniforms;
    std::vector<ComputeBufferID> lastOutputs;
    std::vector<ComputeBufferID> lastInputs;
    std::vector<std::vector<int>> dispatches;
    std::vector<std::pair<ComputeBufferID, uint32_t>> indirectDispatches;
};

inline FastPropertyName ComputeKernelName(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}

inline ComputeShaderResource ComputeKernelResource(const char* name, int32_t bindPoint, int32_t texDimension = -1)
{
    ComputeShaderResource resource;
    resource.name = ComputeKernelName(name);
    resource.generatedName = ComputeKernelName(name);
    resource.bindPoint = bindPoint;
    resource.texDimension = texDimension;
    return resource;
}

inline ComputeShaderParam ComputeKernelParam(const char* name, int32_t type, int32_t offset, int32_t arraySize, int32_t rows, int32_t columns)
{
    ComputeShaderParam param;
    param.name = ComputeKernelName(name);
    param.type = type;
    param.offset = offset;
    param.arraySize = arraySize;
    param.rowCount = rows;
    param.colCount = columns;
    return param;
}

// One kernel "Fill" with a constant buffer "Globals" (a vector, a float array of 4, an int), an
// output buffer "Result" and an unbound counter buffer.
inline ComputeShaderVariant FillComputeVariant(int32_t renderer, int32_t level)
{
    ComputeShaderVariant variant;
    variant.targetRenderer = renderer;
    variant.targetLevel = level;
    ComputeShaderCB cb;
    cb.name = ComputeKernelName("Globals");
    cb.byteSize = 96;
    cb.params.push_back(ComputeKernelParam("_Tint", 0, 0, 0, 1, 4));
    cb.params.push_back(ComputeKernelParam("_Weights", 0, 16, 4, 1, 1));
    cb.params.push_back(ComputeKernelParam("_Count", 1, 80, 0, 1, 1));
    variant.constantBuffers.push_back(cb);
    ComputeShaderKernel kernel;
    kernel.name = ComputeKernelName("Fill");
    kernel.cbs.push_back(ComputeKernelResource("Globals", 3));
    kernel.outBuffers.push_back(ComputeKernelResource("Result", 1));
    kernel.outBuffers.push_back(ComputeKernelResource("Result_counterBuf", 2));
    const char code[] = "kernel";
    kernel.code.assign(reinterpret_cast<const uint8_t*>(code), reinterpret_cast<const uint8_t*>(code) + sizeof(code));
    kernel.threadGroupSize.values[0] = 64;
    kernel.threadGroupSize.values[1] = 1;
    kernel.threadGroupSize.values[2] = 1;
    kernel.threadGroupSize.count = 3;
    variant.kernels.push_back(kernel);
    return variant;
}
} // namespace orvan::test
