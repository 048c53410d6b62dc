#pragma once
// The legacy deferred lighting path of one camera, on the main thread: the objects' "PREPASSBASE"
// passes write normals and specular into "Deferred NormalsSpec", every light accumulates into the
// "Light Buffer" reading depth and normals, and the "PREPASSFINAL" passes draw the objects again
// into the camera target reading the light buffer. Objects without a legacy-deferred sub-shader are
// handed back for the forward path.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Cameras/RenderItems.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"

struct CullResults;
struct RenderLoopContext;

inline constexpr int32_t kLegacyNormalsKind = 7;
inline constexpr int32_t kLegacyLightBufferKind = 8;
inline constexpr int32_t kFakeLightBufferSize = 16;

void DoLegacyDeferredRenderLoop(RenderLoopContext& context, dynamic_array<RenderObject>& opaqueObjects, dynamic_array<RenderObject>& forwardObjects,
    CullResults& results, DeferredPathOutput& output);
