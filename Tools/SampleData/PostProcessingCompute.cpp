/*
 * Makes the compute shader that counts an image's brightness into 64 bins, and registers it so
 * that the effect can load it by path. The GLSL text is assembled from the shared property names,
 * wrapped as a single kernel in a single GLES variant, and stored in the resources file under a
 * fixed local ID. A separate step enters that file name and ID in the resource manager under the
 * effect's key, so both steps must keep using the same pair.
 */
#include "Tools/SampleData/PostProcessingCompute.h"

#include <string>

#include "Game/PostProcessing/PostProcessingNames.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"
#include "Tools/SampleData/EffectTextures.h"
#include "Tools/SampleData/PostProcessingShaders.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// Each group counts into shared bins first, so the buffer sees at most 64 atomic adds per group. A pixel's bin is
// its log2 luminance mapped by the scale and offset of _PostScaleOffsetRes (x, y) to [0, 1]; pixels outside the
// half-size image (z, w) are not counted. Black counts in the lowest bin.
std::string HistogramKernelSource()
{
    using namespace Game::PostNames;
    // The version directive has to be the very first line of the GLSL. Of a group's 256 threads
    // only the first 64 clear and flush a bin each; the first barrier keeps counting from starting
    // before the clear is done, the second keeps the flush from reading unfinished counts. The
    // 1e-6 floor avoids log2(0). With scale 0.1 and offset 0.5, luminance 1 gives position 0.5 and
    // bin 32; position 1.0 would give 64, so it is held to 63. The kernel only adds to the buffer
    // and does not clear it.
    return std::string("#version 310 es\n"
                       "layout(local_size_x = 16, local_size_y = 16) in;\n"
                       "layout(std430, binding = 0) buffer ") + HistogramBuffer + " { uint bins[]; };\n"
        "uniform highp sampler2D " + HistogramSource + ";\n"
        "uniform highp vec4 " + HistogramScaleOffsetResolution + ";\n"
        "shared uint groupBins[64];\n"
        "void main()\n"
        "{\n"
        "    uint local = gl_LocalInvocationIndex;\n"
        "    if (local < 64u) groupBins[local] = 0u;\n"
        "    barrier();\n"
        "    highp vec4 sor = " + HistogramScaleOffsetResolution + ";\n"
        "    uvec2 pixel = gl_GlobalInvocationID.xy;\n"
        "    if (float(pixel.x) < sor.z && float(pixel.y) < sor.w)\n"
        "    {\n"
        "        highp vec3 colour = texelFetch(" + HistogramSource + ", ivec2(pixel), 0).rgb;\n"
        "        highp float luminance = max(dot(colour, vec3(0.2126729, 0.7151522, 0.0721750)), 1e-6);\n"
        "        highp float position = clamp(log2(luminance) * sor.x + sor.y, 0.0, 1.0);\n"
        "        atomicAdd(groupBins[min(uint(position * 64.0), 63u)], 1u);\n"
        "    }\n"
        "    barrier();\n"
        "    if (local < 64u && groupBins[local] != 0u) atomicAdd(bins[local], groupBins[local]);\n"
        "}\n";
}
}

void FillPostHistogramCompute(ComputeShader& shader)
{
    shader.SetName("ExposureHistogram");
    const std::string code = HistogramKernelSource();
    ComputeShaderKernel kernel;
    // The GLSL entry point is main, so this name is what tells the kernel apart for its users.
    kernel.name = MakePropertyName(Game::PostNames::HistogramKernel);
    // Copies exactly size() bytes, so the stored code has no terminating zero.
    kernel.code.assign(reinterpret_cast<const uint8_t*>(code.data()), reinterpret_cast<const uint8_t*>(code.data()) + code.size());
    // Must agree with local_size_x and local_size_y, which the GLSL text spells out as 16 rather
    // than taking from this constant. The text gives no z size, which GLSL takes as 1.
    kernel.threadGroupSize.values[0] = kPostHistogramGroupSize;
    kernel.threadGroupSize.values[1] = kPostHistogramGroupSize;
    kernel.threadGroupSize.values[2] = 1;
    kernel.threadGroupSize.count = 3;
    // The GL device finds the kernel's buffer, texture and vector itself.
    ComputeShaderVariant gles;
    gles.targetRenderer = ApiKindGLES3;
    gles.targetLevel = 3;
    gles.kernels.push_back(kernel);
    // Appends rather than replaces, so filling the same shader twice would leave it with two
    // variants.
    shader.GetVariants().push_back(gles);
}

bool AddPostProcessingCompute(SampleFileBuilder& assets, PreloadData& preload)
{
    ComputeShader* shader = assets.Create<ComputeShader>(kPostHistogramComputeLocalID);
    if (shader == nullptr)
    {
        ErrorString("The exposure histogram compute shader could not be made.");
        return false;
    }
    FillPostHistogramCompute(*shader);
    preload.GetAssets().push_back(assets.InstanceIDOf(kPostHistogramComputeLocalID));
    return !assets.Failed();
}

void MapPostProcessingCompute(SampleFileBuilder& managers)
{
    // Local IDs in the managers file are the manager's index plus one.
    auto* resources = dynamic_cast<ResourceManager*>(InstanceIdToObject(managers.InstanceIDOf(kResourceManagerIndex + 1)));
    if (resources == nullptr)
    {
        // The failure is only logged: the function returns nothing, so the caller carries on
        // without the mapping.
        ErrorString("The exposure histogram needs the resource manager of the global managers.");
        return;
    }
    // The shader is named by file and local ID, not by pointer, so this step needs no access to
    // the object made by AddPostProcessingCompute.
    resources->AddResource(core::string(EffectResourceKey(Game::PostNames::HistogramComputePath).c_str()),
        managers.Session().Manager().GetInstanceIDFromPathAndFileID(kPostProcessingResourcesFileName, kPostHistogramComputeLocalID));
}
}
