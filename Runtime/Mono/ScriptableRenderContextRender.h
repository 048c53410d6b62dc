#pragma once
// Running the managed pipeline for a set of cameras: the core classes' pipeline entry is invoked
// with the pipeline asset's managed object, the cameras' wrappers and the native context.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/RenderPaths/ScriptableRenderContext.h"

// With the given asset object; false when the runtime, the entry or the asset is missing (nothing is invoked).
bool RenderThroughPipelineAsset(ScriptingObjectRef asset, ScriptableRenderContext& context, Camera* const* cameras, int32_t cameraCount);

// The camera loops' hand-over when a scriptable render pipeline is active: one context, made on the stack for
// the call, through ScriptableRenderContext::Render with no callback, then destroyed.
void RenderCamerasThroughPipeline(Camera* const* cameras, int32_t cameraCount);
