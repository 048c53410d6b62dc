#pragma once
// The managed RenderTexture's internal calls: creation bound to the managed object under
// construction, surfaces made and released, the descriptor, and the temporary pool.
#include <cstdint>

#include "Runtime/Mono/Bindings/GraphicsBindings.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// Makes a script-created render texture (flag bit 5) bound to the wrapper; nothing for a null one.
void RenderTexture_Internal_Create(ScriptingObjectRef wrapper);
bool RenderTexture_Create(ScriptingObjectRef self);
void RenderTexture_Release(ScriptingObjectRef self);
bool RenderTexture_IsCreated(ScriptingObjectRef self);
int32_t RenderTexture_get_width(ScriptingObjectRef self);
void RenderTexture_set_width(ScriptingObjectRef self, int32_t width);
int32_t RenderTexture_get_height(ScriptingObjectRef self);
void RenderTexture_set_height(ScriptingObjectRef self, int32_t height);
int32_t RenderTexture_get_depth(ScriptingObjectRef self);
int32_t RenderTexture_get_format(ScriptingObjectRef self);
void RenderTexture_set_depth(ScriptingObjectRef self, int32_t bits);
// Flag bit 2 of the descriptor.
bool RenderTexture_get_sRGB(ScriptingObjectRef self);
void RenderTexture_DiscardContents(ScriptingObjectRef self, bool color, bool depth);
void RenderTexture_GenerateMips(ScriptingObjectRef self);
// The 44 descriptor bytes in and out.
void RenderTexture_GetDescriptor_Injected(ScriptingObjectRef self, void* result);
void RenderTexture_SetRenderTextureDescriptor_Injected(ScriptingObjectRef self, const void* descriptor);
// The texture is created first when it was not; then its colour or depth surface is written out.
void RenderTexture_GetColorBuffer_Injected(ScriptingObjectRef self, void* result);
void RenderTexture_GetDepthBuffer_Injected(ScriptingObjectRef self, void* result);
// A pooled texture matching the descriptor, wrapped; null when none can be made.
ScriptingObjectRef RenderTexture_GetTemporary_Internal_Injected(const void* descriptor);
// Back to the pool; a wrapper without a native object passes null, which the pool ignores.
void RenderTexture_ReleaseTemporary(ScriptingObjectRef texture);

void RegisterRenderTextureBindings();
