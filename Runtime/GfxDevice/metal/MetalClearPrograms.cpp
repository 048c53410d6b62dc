/*
 * Compiles the pair of clear shaders on first use and describes by hand the parameters the vertex
 * stage reads. Load builds both programs from the one source string, ties the inputs to shader
 * channels, then fills the parameter set so that two built-in matrices land in VGlobals. Offsets
 * and attribute numbers set there must match the shader text.
 */
#include "Runtime/GfxDevice/metal/MetalClearPrograms.h"

#include "Runtime/GfxDevice/GfxDeviceServices.h"

// VGlobals is two 64-byte matrices, so the second starts at byte 64. Attributes 0 and 3 are the
// numbers Load gives the vertex and color channels.
const char* const kMetalClearSource =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals { float4x4 orvan_ObjectToWorld; float4x4 orvan_MatrixVP; };\n"
    "struct ClearIn { float4 position [[attribute(0)]]; half4 color [[attribute(3)]]; };\n"
    "struct ClearOut { float4 position [[position]]; half4 color; };\n"
    "vertex ClearOut mtlClearVertexShader(ClearIn in [[stage_in]], constant VGlobals& g [[buffer(0)]])\n"
    "{ ClearOut out; out.position = g.orvan_MatrixVP * (g.orvan_ObjectToWorld * in.position); out.color = in.color; return out; }\n"
    "fragment half4 mtlClearFragmentShader(ClearOut in [[stage_in]]) { return in.color; }\n";

namespace
{
constexpr const char* kClearName = "Hidden/InternalClearMetal";
constexpr int kObjectToWorldSlot = 0;
constexpr int kViewProjectionSlot = 5;
}

bool MetalClearPrograms::Load(const GpuProgramMetalContext& context)
{
    // The member is assigned only after both compiles succeed, so it doubles as the done flag.
    if (vertex != nullptr)
        return true;
    auto vertexProgram = std::make_unique<GpuProgramMetal>(context);
    auto fragmentProgram = std::make_unique<GpuProgramMetal>(context);
    if (!vertexProgram->InitFromSource(1, kMetalClearSource, "mtlClearVertexShader") ||
        !fragmentProgram->InitFromSource(2, kMetalClearSource, "mtlClearFragmentShader"))
        return false;
    vertexProgram->SetName(kClearName);
    fragmentProgram->SetName(kClearName);
    GpuProgramInputBindings bindings;
    bindings.channels[kShaderChannelVertex] = 0;
    bindings.channels[kShaderChannelColor] = 3;
    vertexProgram->SetInputBindings(bindings);

    vertexParameters = ProgramParameterSet{};
    fragmentParameters = ProgramParameterSet{};
    ProgramConstantBufferInfo globals;
    int32_t (*lookup)(const char*) = GetGfxDeviceServices().lookupPropertyName;
    globals.name = lookup != nullptr ? lookup("VGlobals") : -1;
    globals.size = 128;
    globals.bindPoint = 0;
    vertexParameters.constantBuffers.push_back(globals);
    // Each matrix finds its buffer by identity, which is taken only after name, size and bind
    // point are set.
    vertexParameters.builtinMatrices[kObjectToWorldSlot].index = 0;
    vertexParameters.builtinMatrices[kObjectToWorldSlot].constantBuffer = globals.Identity();
    vertexParameters.builtinMatrices[kViewProjectionSlot].index = 64;
    vertexParameters.builtinMatrices[kViewProjectionSlot].constantBuffer = globals.Identity();
    vertex = std::move(vertexProgram);
    fragment = std::move(fragmentProgram);
    return true;
}
