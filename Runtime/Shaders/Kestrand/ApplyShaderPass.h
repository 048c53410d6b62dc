#pragma once
// The one entry through which a draw sets a pass on the device: programs with their parameter
// values, then blend, depth, raster and stencil state.
#include <cstdint>

#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

class SubProgram;
class GrabPassTextureMap;

// A per-draw override of a pass's states.
struct RenderStateBlock
{
    enum Mask : uint32_t
    {
        kBlend = 1,
        kRaster = 2,
        kDepth = 4,
        kStencil = 8,
    };
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
    int32_t stencilRef = 0;
    uint32_t mask = 0;
};

// Grab passes copy the render target into a texture; the camera layer installs these, with the
// render loop's prepared grabs when it has them and the context the grab is bound in.
struct GrabPassServices
{
    void (*bindRecordedGrabTexture)(GrabPassTextureMap& map, FastPropertyName name, ShaderPassContext& context) = nullptr;
    void (*grabScreen)(FastPropertyName name, ShaderPassContext& context) = nullptr;
};
GrabPassServices& GetGrabPassServices();

// Returns the vertex variant's channel mask, or -1 without a vertex variant, for a grab pass and
// for a null pass (whose draw then does nothing).
int32_t ApplyShaderPass(Pass* pass, int32_t renderStateKey, const ShaderPropertySheet* material, ShaderPassContext& context,
    int32_t shaderInstanceID, GrabPassTextureMap* grabTextures, SubProgram* outVariants[kPassProgramStageCount],
    const RenderStateBlock* stateBlock);

// A material's pass: the material's keywords join the context's for the variant choice, and its
// render-state key and sheet supply the state values.
int32_t ApplyShaderPassWithMaterial(const ShaderKeywordSet& materialKeywords, int32_t renderStateKey, const ShaderPropertySheet* materialSheet,
    ShaderPassContext& context, int32_t shaderInstanceID, Pass* pass, GrabPassTextureMap* grabTextures,
    SubProgram* outVariants[kPassProgramStageCount], const RenderStateBlock* stateBlock);

// The hash of the pass, the keywords and the material's values of each stage's chosen variant:
// equal hashes draw alike.
uint32_t ComputeVariantHash(const Pass& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet* material);
