#pragma once
// The deferred shading path of one camera: the opaque objects are sorted and split in jobs, the
// deferred ones drawn into the G-buffer (device jobs writing per-object stencil values), then the
// reflections and the lights accumulate into G-buffer target 3 (the camera target under HDR) and
// the final pass brings the light into the camera target. Objects it cannot draw are handed back
// for the forward path. Main thread.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Cameras/RenderItems.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"

class RenderTexture;
struct CullResults;
struct RenderLoopContext;
struct RenderSurfaceBase;

// Kinds of the G-buffer's built-in temporaries, index 0 to 4.
inline constexpr int32_t kGBufferTargetKinds[5] = {10, 11, 12, 13, 16};
// The colour format of G-buffer target i: 8 (10:10:10:2) for targets 2 and 3 when it renders.
int32_t GBufferTargetFormat(int32_t index, bool rgb10a2Renders);

void DoDeferredRenderLoop(RenderLoopContext& context, dynamic_array<RenderObject>& opaqueObjects, dynamic_array<RenderObject>& forwardObjects,
    CullResults& results, DeferredPathOutput& output);
