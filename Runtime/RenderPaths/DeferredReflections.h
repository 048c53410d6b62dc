#pragma once
// The reflections of a deferred camera: the scene's default reflection as a screen quad, then every
// reflection probe as its box (or a quad when the box spans the depth range), less important and
// larger probes first, into "Deferred Reflections"; then that target is added into the light
// target. Only G-buffer pixels (stencil bit 7) receive reflections. Main thread.
#include "Runtime/Math/Vector4.h"

class Material;
class RenderTexture;
struct RenderLoopContext;
struct RenderSurfaceBase;
struct ShaderPassContext;

// The reflections target, null (nothing drawn) when it cannot be made.
RenderTexture* RenderDeferredReflections(RenderLoopContext& context, Material& material, const Vector4f (&ambientSH)[7], bool hdr,
    RenderSurfaceBase* depthBuffer, ShaderPassContext& passContext);
// Only with a reflections shader of at least two passes.
void CompositeDeferredReflections(RenderLoopContext& context, Material& material, RenderTexture& reflections, RenderSurfaceBase* lightColor,
    RenderSurfaceBase* depthBuffer, bool hdr, ShaderPassContext& passContext);
