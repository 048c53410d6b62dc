#pragma once
// The forward path over one list of render objects: the opaque list of a forward or vertex-lit
// camera, the transparent list of every camera, or the opaque leftovers of a deferred camera.
// The preparation picks each object's sub-shader, builds its light block and expands it into the
// passes it draws; the run clears the camera or draws over the target, fires the camera events
// around the list and draws the sorted passes through the node batcher. Main thread only; the
// devices here run one piece, on the calling thread.
#include <cstdint>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Cameras/GrabPass.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/RenderPaths/ForwardShadows.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/LightmapSnapshot.h"
#include "Runtime/Cameras/RenderItems.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

struct CullResults;
struct RenderLoopContext;

// The pass types a forward pass list keeps, by light-mode value.
enum ForwardLightMode : int32_t
{
    kForwardLightModeAlways = 0,
    kForwardLightModeVertex = 1,
    kForwardLightModeVertexLM = 2,
    kForwardLightModeVertexLMRGBM = 3,
    kForwardLightModeForwardBase = 4,
    kForwardLightModeForwardAdd = 5,
};

// Light-mode names by value, "ALWAYS" to "SRPDEFAULTUNLIT"; null past the table.
const char* GetForwardLightModeName(int32_t lightMode);

// Whether an object accepts a pass of this light mode: pixel-lit objects take "ALWAYS",
// "FORWARDBASE" and, with an additional pixel light, "FORWARDADD"; vertex-lit ones "ALWAYS",
// "VERTEX" unless lightmapped, "VERTEXLM" when lightmapped.
bool ForwardLightModeAccepted(int32_t lightMode, bool vertexLit, bool lightmapped, int32_t additionalPixelLights);

enum ForwardLoopFlags : uint8_t
{
    kForwardLoopShadowsRendered = 1u << 0,
    kForwardLoopDynamicBatching = 1u << 1,
    kForwardLoopInstancing = 1u << 2,
    kForwardLoopSoftShadows = 1u << 3,
    kForwardLoopGrabPass = 1u << 4,
};

struct ForwardShaderRenderLoop
{
    RenderLoopContext* context = nullptr;
    const CulledLight* mainLight = nullptr;
    dynamic_array<RenderObject> renderObjects{kMemTempJobAlloc};
    dynamic_array<uint32_t> lightBlockOffsets{kMemTempJobAlloc};
    ForwardLightsBuffer lightBlocks{kMemTempJobAlloc};
    dynamic_array<ForwardPassEntry> passList{kMemTempJobAlloc};
    int32_t shadowProjection = 0;
    bool vertexLit = false;
    uint8_t loopFlags = 0;
    // The scene's lightmaps as the loop starts, for the nodes' lightmap keywords and textures.
    LightmapSnapshot lightmaps;
    // The reflection probes as the loop starts, when the probe registry exists.
    ReflectionProbeSnapshot probes;
    bool hasProbes = false;
    // The grab passes prepared for this list, by grab texture name.
    GrabPassTextureMap grabState;
    // What lights without their own cookie bind: the render settings' spot cookie for spot
    // lights, the built-in attenuation texture for point lights (id 0 when there is none).
    TextureBindingRecord spotCookie;
    TextureBindingRecord attenuationTexture;
    // The lights that cast shadows on the list, their receivers and maps.
    ForwardShadowState shadows;
    // Where shadows end for the receivers, from the shadow-culling snapshot.
    ShadowDistanceCheck shadowDistance;
};

// One piece of the pass list and the state it draws with.
struct ForwardShaderRenderLoopScratch
{
    uint32_t firstEntry = 0;
    uint32_t endEntry = 0;
    uint32_t firstProjectorNode = 0;
    int32_t queueFrom = 0;
    int32_t queueTo = 0;
    // The current target's size, for the lights' scissor rectangles.
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    bool isLast = true;
    bool noShadowmaskMode = true;
};

// Room reserved per object for its light block.
inline constexpr size_t kForwardLightBlockReserve = 176;

// Prepares the list and runs it. marker is 128 for deferred leftovers, else 0.
void PrepareForwardLoop(RenderLoopContext& context, const dynamic_array<RenderObject>& list, CullResults& results, bool opaque, bool leftover,
    bool clear, uint32_t marker);
void RunForwardLoop(ForwardShaderRenderLoop& loop, JobGroupHandle sortJob, bool leftover, bool clear, bool opaque, uint32_t marker);
void DrawForwardPasses(const ForwardShaderRenderLoopScratch& scratch, ForwardShaderRenderLoop& loop);
