#pragma once
// The internal calls of OrvanEngine.GL and OrvanEngine.Graphics: immediate-mode drawing with its
// matrix stacks, blits and the script's render-target binding. Main thread.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

class MatrixStack;

// The render-buffer record scripts hold as 16 bytes: the texture's instance ID (its upper half zero), then the
// device surface.
struct ScriptingRenderBuffer
{
    int32_t renderTextureInstanceID;
    int32_t reserved;
    struct RenderSurfaceBase* surface;
};
static_assert(sizeof(ScriptingRenderBuffer) == 16, "scripts hold a render buffer as 16 bytes");

// The vertex channels of the last pass set up for immediate drawing: 0 before any, -1 after a
// failed set-up. The material's pass set-up stores it; GL.Begin reads it.
void SetImmediatePassChannels(int32_t channels);
// Material.SetPass records the material's shader with what its pass set-up answered; once that shader is
// destroyed GL.Begin gets -1.
void SetLastSetPassState(int32_t shaderInstanceID, int32_t passState);
int32_t GetImmediatePassChannels();

// The GL stacks: world, view, projection, and the stereo ones by eye and kind (0, 1, 4).
MatrixStack& GetGLWorldMatrixStack();
MatrixStack& GetGLViewMatrixStack();
MatrixStack& GetGLProjectionMatrixStack();
// Back to one identity matrix each (a new run of the scripting runtime).
void ResetGLMatrixStacks();

void GL_PushMatrix();
void GL_PopMatrix();
void GL_LoadOrtho();
// Raises System.ArgumentException for modes other than 1, 2, 4, 5 and 7.
void GL_Begin(int32_t mode);
void GL_End();
void GL_Vertex3(float x, float y, float z);
void GL_TexCoord3(float x, float y, float z);

void Graphics_Blit2(ScriptingObjectRef source, ScriptingObjectRef dest);
void Graphics_Internal_BlitMaterial(ScriptingObjectRef source, ScriptingObjectRef dest, ScriptingObjectRef material, int32_t pass, bool setRenderTarget);
// The colour buffers are a managed RenderBuffer[]; the depth buffer a ScriptingRenderBuffer.
void Graphics_Internal_SetMRTSimple_Injected(ScriptingObjectRef colorBuffers, const void* depthBuffer, int32_t mip, int32_t face, int32_t depthSlice);
void Graphics_Internal_DrawTexture(void* arguments);

// Checks and binds count colour buffers (at most 8 are looked at) and a depth buffer; a refused
// set raises System.ArgumentException with the reason.
void SetScriptRenderTargets(int32_t count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth, int32_t mip, int32_t face,
    int32_t depthSlice);

void RegisterGraphicsBindings();
