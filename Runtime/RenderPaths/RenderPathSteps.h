#pragma once
// The passes the dispatcher runs, one entry each. Each entry starts at its pass's own function
// (a deferred path that cannot draw hands every opaque object back to the forward path, which
// draws them). The owners of the passes replace their entries when they start; tests replace them
// with recorders.
#include <cstdint>

#include "Runtime/Cameras/ImageFilterLists.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Cameras/RenderItems.h"

struct CameraRenderLoop;
struct CullResults;
struct RenderLoopContext;
class RenderTexture;
class Object;
struct ShaderPassContext;

enum ForwardPassKind : int32_t
{
    kForwardOpaqueClearsCamera = 0,
    kForwardOpaqueOverTarget = 1,
    kForwardTransparent = 2,
};

// What a deferred path hands back.
struct DeferredPathOutput
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthIsSeparateCopy = false;
};

struct RenderPathSteps
{
    // The forward render loop over a list; flags carry kForwardLeftoversFlag for leftovers.
    void (*forward)(RenderLoopContext& context, dynamic_array<RenderObject>& list, CullResults& results, ForwardPassKind kind,
        uint32_t flags) = nullptr;
    // The deferred paths draw the opaque list and move what they cannot draw into leftovers.
    void (*deferredShading)(RenderLoopContext& context, dynamic_array<RenderObject>& opaque, dynamic_array<RenderObject>& leftovers,
        CullResults& results, DeferredPathOutput& output) = nullptr;
    void (*legacyDeferred)(RenderLoopContext& context, dynamic_array<RenderObject>& opaque, dynamic_array<RenderObject>& leftovers,
        CullResults& results, DeferredPathOutput& output) = nullptr;
    void (*motionVectors)(RenderLoopContext& context, CullResults& results) = nullptr;
    // Draws the frame's halos with a view matrix; false when there are none.
    bool (*hasHalos)() = nullptr;
    void (*drawHalos)(RenderLoopContext& context, const Matrix4x4f& view) = nullptr;
    // Copies a texture into a render texture (null: the back buffer) with the built-in copy
    // material, with the blit flags (bit 0 bind the destination, bit 2 keep the viewport). Null
    // until the blit pass exists; a stack then cannot hand an intermediate texture to its target.
    void (*blitTexture)(RenderTexture* source, RenderTexture* destination, uint32_t flags) = nullptr;
    // Whether blitTexture can draw now (its copy material's shader is loaded); null: it can.
    bool (*canBlitTexture)() = nullptr;
    // Runs a filter list; returns the render target that becomes the camera's current one.
    RenderTexture* (*runImageFilters)(CameraRenderLoop& loop, const dynamic_array<ImageFilter>& filters, bool afterOpaque) = nullptr;
    // Depth pass and replacement pass over a list of render objects.
    void (*depthPass)(RenderLoopContext& context, dynamic_array<RenderObject>& list) = nullptr;
    void (*replacementPass)(RenderLoopContext& context, dynamic_array<RenderObject>& list, const Object* shader, const char* tag) = nullptr;
    // The replacement sub-shader of a material's shader, -1 when the tag finds none; queue gets
    // that sub-shader's render queue.
    int32_t (*selectReplacementSubShader)(const Object* materialShader, const Object* replacement, int32_t tag, int32_t& queue) = nullptr;
    // Whether the device takes the depth texture from the G-buffer in the deferred paths.
    bool (*depthFromGBuffer)() = nullptr;
    // Makes the depth texture (or its colour surface with the camera target's depth) current.
    void (*setDepthTarget)(RenderTexture* texture, bool wholeTexture) = nullptr;
    // The render settings' fog switch.
    bool (*getFog)() = nullptr;
    void (*setFog)(bool fog) = nullptr;
    // The temporary render textures' stereo mode.
    void (*setTemporaryTextureStereoMode)(int mode) = nullptr;
};

// The process-wide table, every entry at its pass's own function at start.
RenderPathSteps& GetRenderPathSteps();
// Puts every entry back to its pass's own function.
void ResetRenderPathSteps();

// The passes' own functions.
void RunForwardRenderLoop(RenderLoopContext& context, dynamic_array<RenderObject>& list, CullResults& results, ForwardPassKind kind,
    uint32_t flags);
void RenderDeferredShadingPath(RenderLoopContext& context, dynamic_array<RenderObject>& opaque, dynamic_array<RenderObject>& leftovers,
    CullResults& results, DeferredPathOutput& output);
void RenderLegacyDeferredPath(RenderLoopContext& context, dynamic_array<RenderObject>& opaque, dynamic_array<RenderObject>& leftovers,
    CullResults& results, DeferredPathOutput& output);
void RenderMotionVectors(RenderLoopContext& context, CullResults& results);
bool HaloManagerHasHalos();
void RenderHalos(RenderLoopContext& context, const Matrix4x4f& view);
RenderTexture* RunImageFilterList(CameraRenderLoop& loop, const dynamic_array<ImageFilter>& filters, bool afterOpaque);
