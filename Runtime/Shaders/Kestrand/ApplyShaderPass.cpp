/*
 * Sets up one shader pass on the graphics device. ApplyShaderPass picks a variant per stage from
 * the context's keywords, hands programs and parameter values to the device, then applies blend,
 * depth, raster and stencil state, in that order. Grab passes branch off early to the installable
 * grab services and set no shaders. ApplyShaderPassWithMaterial wraps the same path with the
 * material's keywords switched on for the one call. ComputeVariantHash applies nothing; it
 * condenses pass, keywords and material values into one number.
 */
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <xxhash.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"
#include "Runtime/GfxDevice/ShaderSet.h"
#include "Runtime/GfxDevice/SheetPropertySource.h"
#include "Runtime/GfxDevice/StageParameterPacking.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Shaders/DefaultTextures.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
// Callers may pass null when they don't want the variants. Otherwise each early exit nulls the
// array, so no pointers from an earlier pass remain in it.
void ClearOut(SubProgram* outVariants[kPassProgramStageCount])
{
    if (outVariants != nullptr)
        std::fill(outVariants, outVariants + kPassProgramStageCount, nullptr);
}

// The map decides the route: with one, a recorded texture is bound; without one, the screen is
// grabbed now. A map without a bind service ends in the log message and does not fall back to
// grabbing.
void ApplyGrabPass(const Pass& pass, GrabPassTextureMap* grabTextures, ShaderPassContext& context)
{
    const GrabPassServices& services = GetGrabPassServices();
    if (grabTextures != nullptr && services.bindRecordedGrabTexture != nullptr)
        services.bindRecordedGrabTexture(*grabTextures, pass.grabTextureName, context);
    else if (grabTextures == nullptr && services.grabScreen != nullptr)
        services.grabScreen(pass.grabTextureName, context);
    else
        LogMessageOnce("Grab passes are not supported: no grab-pass service is installed.", kLog, 0);
}

// The device gets each stage's program, parameters and packed values.
void SetStageShaders(GfxThreadableDevice& device, SubProgram* const variants[kPassProgramStageCount], const ShaderPropertySheet* material,
    const ShaderPropertySheet& globals)
{
    const PropertySheetServices* services = GetPropertySheetServices();
    ProgramPackInputs inputs;
    // Declared outside the block below because inputs keeps pointers to these sources, which must
    // stay alive until PackStageParameters has run.
    std::optional<SheetPropertySource> materialSource;
    std::optional<SheetPropertySource> globalSource;
    if (services != nullptr)
    {
        if (material != nullptr)
            inputs.sheet = &materialSource.emplace(*services, *material);
        inputs.globals = &globalSource.emplace(*services, globals);
    }
    inputs.builtins = &device.GetBuiltinParams();
    inputs.defaultTexture = GetDefaultTextureIdForDimension;

    ShaderSet stages;
    for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
    {
        if (variants[stage] == nullptr)
            continue;
        stages.programs[stage] = variants[stage]->GetGpuProgram();
        stages.parameters[stage] = &variants[stage]->GetParameters();
    }
    dynamic_array<uint8_t> packed(kMemTempAlloc);
    PackedStageParameters out;
    PackStageParameters(packed, stages, inputs, out);
    device.SetStageShadersOnWorker(out.programs, out.parameters, out.values, out.sizes);
}
}

GrabPassServices& GetGrabPassServices()
{
    static GrabPassServices services;
    return services;
}

// Returns the channel mask of the stage 1 variant. The result is -1 when there is no pass or
// device, for grab passes and other kinds that are not normal, and when stage 1 has no variant; in
// that last case the render state is still applied.
int32_t ApplyShaderPass(Pass* pass, int32_t renderStateKey, const ShaderPropertySheet* material, ShaderPassContext& context,
    int32_t shaderInstanceID, GrabPassTextureMap* grabTextures, SubProgram* outVariants[kPassProgramStageCount],
    const RenderStateBlock* stateBlock)
{
    // A shader without a runtime has no pass, and without a device there is nothing to draw on.
    GfxDevice* devicePointer = GetGfxDeviceInstancePointer();
    if (pass == nullptr || devicePointer == nullptr)
    {
        ClearOut(outVariants);
        return -1;
    }
    GfxDevice& device = *devicePointer;
    // Runs before the kind is checked, so grab passes reach the tally too, while a null pass does
    // not.
    device.TallyPassSetup();
    if (pass->kind == kPassKindGrab)
    {
        ApplyGrabPass(*pass, grabTextures, context);
        ClearOut(outVariants);
        return -1;
    }
    if (pass->kind != kPassKindNormal)
    {
        ClearOut(outVariants);
        return -1;
    }

    PassState& state = pass->state;
    SubProgram* variants[kPassProgramStageCount] = {};
    state.SelectVariants(shaderInstanceID, context.keywords, variants);
    if (outVariants != nullptr)
        std::copy(variants, variants + kPassProgramStageCount, outVariants);

    // A threadable device gets values packed here, during this call. Any other device gets
    // pointers to the material and global sheets instead.
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
    {
        SetStageShaders(*threadable, variants, material, context.properties);
    }
    else
    {
        // A device in front of the real one (the threaded client) packs the values itself.
        ShaderSet shaders;
        for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
        {
            if (variants[stage] == nullptr)
                continue;
            shaders.programs[stage] = variants[stage]->GetGpuProgram();
            shaders.parameters[stage] = &variants[stage]->GetParameters();
        }
        PropertySheetSet sheets;
        sheets.material = material;
        sheets.globals = &context.properties;
        sheets.defaultTexture = GetDefaultTextureIdForDimension;
        device.SetShadersMainThread(shaders, sheets);
    }
    // Comes after both branches, so the mask is still intact while the shaders and their values
    // are handed over.
    device.ClearBuiltinMatrixChangeMask();

    const int32_t channelMask = variants[1] != nullptr ? variants[1]->GetChannelMask() : -1;

    RenderStateCacheEntry fresh;
    const RenderStateCacheEntry* entry = nullptr;
    if (!state.RefersToUndeclaredProperty())
        entry = state.FindRenderState(renderStateKey);
    // Reached for a pass that refers to an undeclared property and also when the key has no cached
    // entry. The result lives in the local and is not added to the cache here.
    if (entry == nullptr)
    {
        // Values that no declared property backs can differ on every draw.
        state.ResolveRenderState(device, material, &context.properties, fresh);
        entry = &fresh;
    }
    // A copy, so that the overrides below change this draw only and not the cached entry.
    RenderStateCacheEntry applied = *entry;
    // The reference value is not part of the cached entry, so it is resolved on every call.
    int32_t stencilRef = state.ResolveStencilRef(material, &context.properties);
    // Each mask bit replaces one whole state: a block with only kDepth set keeps the pass's blend,
    // raster and stencil. The stencil bit replaces the state and its reference together.
    if (stateBlock != nullptr)
    {
        if (stateBlock->mask & RenderStateBlock::kBlend)
            applied.blend = stateBlock->blend;
        if (stateBlock->mask & RenderStateBlock::kRaster)
            applied.raster = stateBlock->raster;
        if (stateBlock->mask & RenderStateBlock::kDepth)
            applied.depth = stateBlock->depth;
        if (stateBlock->mask & RenderStateBlock::kStencil)
        {
            applied.stencil = stateBlock->stencil;
            stencilRef = stateBlock->stencilRef;
        }
    }
    device.ApplyBlendState(applied.blend);
    device.ApplyDepthState(applied.depth);
    device.ApplyRasterState(applied.raster);
    // Even when the context holds back the stencil state, the device is still given the reference
    // value.
    if (context.applyStencilState)
        device.ApplyStencilState(applied.stencil, stencilRef);
    else
        device.StoreStencilRefBits(stencilRef);
    return channelMask;
}

int32_t ApplyShaderPassWithMaterial(const ShaderKeywordSet& materialKeywords, int32_t renderStateKey, const ShaderPropertySheet* materialSheet,
    ShaderPassContext& context, int32_t shaderInstanceID, Pass* pass, GrabPassTextureMap* grabTextures,
    SubProgram* outVariants[kPassProgramStageCount], const RenderStateBlock* stateBlock)
{
    // The keywords are merged in place because ApplyShaderPass reads them from the context. Words
    // 0101 and 0010 give 0111 for the call, and the saved copy brings back 0101, so the next pass
    // does not inherit this material's keywords.
    const ShaderKeywordSet saved = context.keywords;
    for (size_t i = 0; i < std::size(context.keywords.words); ++i)
        context.keywords.words[i] |= materialKeywords.words[i];
    const int32_t result = ApplyShaderPass(pass, renderStateKey, materialSheet, context, shaderInstanceID, grabTextures, outVariants, stateBlock);
    context.keywords = saved;
    return result;
}

// Global properties are left out, so a change in them does not change the hash. With a null
// material only the pass and the keywords count.
uint32_t ComputeVariantHash(const Pass& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet* material)
{
    const Pass* self = &pass;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(sizeof(self) + sizeof(keywords));
    // Copies the pass's address, not its contents: two identical passes hash differently, and a
    // hash means nothing in another run of the program.
    std::memcpy(buffer.data(), &self, sizeof(self));
    std::memcpy(buffer.data() + sizeof(self), &keywords, sizeof(keywords));
    const PropertySheetServices* services = GetPropertySheetServices();
    for (int stage = 0; stage < kPassProgramStageCount; ++stage)
    {
        ShaderProgram* program = pass.state.GetProgram(stage);
        if (program == nullptr)
            continue;
        int32_t status = kShaderVariantFine;
        SubProgram* variant = program->GetVariant(keywords, nullptr, status);
        // Only parameters of the chosen variant are written, so a material property that no stage
        // uses leaves the hash as it was.
        if (variant != nullptr && material != nullptr && services != nullptr)
            WriteGpuProgramParameters(variant->GetParameters(), SheetPropertySource(*services, *material), buffer);
    }
    // The result has 32 bits, so equal hashes do not prove equal inputs.
    return XXH32(buffer.data(), buffer.size(), 0x8f37154b);
}
