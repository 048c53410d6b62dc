/*
 * Fills a compute shader asset with the same kernel in two variants, one for Metal and one for
 * OpenGL ES. FillKernel makes the part both share: the name, the code bytes and the threadgroup
 * size. The Metal variant also describes its constant buffer and output buffer by hand, and these
 * descriptions have to match the kernel source above.
 */
#include "Tools/SampleData/ScriptRenderingCompute.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ComputeShader.h"

namespace orvan::sample
{
namespace
{
const char kMetalKernel[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct Globals { float4 _Tint; };\n"
    "kernel void computeMain(constant Globals& globals [[buffer(0)]], device float4* Result [[buffer(1)]], uint id [[thread_position_in_grid]])\n"
    "{ Result[id] = globals._Tint * float(id); }\n";

// The local size of 4 here and the threadgroup size set in FillKernel describe the same group and
// have to change together. Thread 3 writes _Tint times 3 into element 3.
const char kGlesKernel[] =
    "#version 310 es\n"
    "layout(local_size_x = 4) in;\n"
    "layout(std430, binding = 0) buffer Result { vec4 values[]; };\n"
    "uniform vec4 _Tint;\n"
    "void main() { uint i = gl_GlobalInvocationID.x; values[i] = _Tint * float(i); }\n";

FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}

ComputeShaderKernel FillKernel(const char* code, bool withThreadgroupSize)
{
    ComputeShaderKernel kernel;
    kernel.name = Name("Fill");
    // strlen leaves out the terminating zero, so for Metal the size values follow the last source
    // character directly: 12 bytes, 04 00 00 00 and then twice 01 00 00 00.
    kernel.code.assign(reinterpret_cast<const uint8_t*>(code), reinterpret_cast<const uint8_t*>(code) + std::strlen(code));
    // A Metal program ends with its threadgroup size, three 32-bit little-endian values.
    if (withThreadgroupSize)
        for (uint32_t value : {4u, 1u, 1u})
            for (int byte = 0; byte < 4; ++byte)
                kernel.code.push_back(static_cast<uint8_t>(value >> (8 * byte)));
    kernel.threadGroupSize.values[0] = 4;
    kernel.threadGroupSize.values[1] = 1;
    kernel.threadGroupSize.values[2] = 1;
    kernel.threadGroupSize.count = 3;
    return kernel;
}
}

void FillScriptRenderingCompute(ComputeShader& shader)
{
    shader.SetName("Fill");
    ComputeShaderVariant metal;
    metal.targetRenderer = ApiKindMetal;
    ComputeShaderCB globals;
    globals.name = Name("Globals");
    // One float4, the whole of the Globals struct; a field added there needs a larger size and its
    // own parameter here.
    globals.byteSize = 16;
    ComputeShaderParam tint;
    tint.name = Name("_Tint");
    tint.rowCount = 1;
    tint.colCount = 4;
    globals.params.push_back(tint);
    metal.constantBuffers.push_back(globals);
    ComputeShaderKernel metalKernel = FillKernel(kMetalKernel, true);
    ComputeShaderResource cb;
    cb.name = Name("Globals");
    cb.generatedName = cb.name;
    metalKernel.cbs.push_back(cb);
    ComputeShaderResource result;
    result.name = Name("Result");
    result.generatedName = result.name;
    // Matches buffer(1) of Result in the Metal source.
    result.bindPoint = 1;
    result.texDimension = -1;
    metalKernel.outBuffers.push_back(result);
    metal.kernels.push_back(metalKernel);
    metal.resourcesResolved = true;
    // The variant is stored as it stands here, so it has to be complete before this call.
    shader.GetVariants().push_back(metal);

    // The GL device finds the kernel's value and buffer itself.
    ComputeShaderVariant gles;
    gles.targetRenderer = ApiKindGLES3;
    gles.targetLevel = 3;
    gles.kernels.push_back(FillKernel(kGlesKernel, false));
    shader.GetVariants().push_back(gles);
}
}
