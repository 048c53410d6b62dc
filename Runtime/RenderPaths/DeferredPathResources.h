#pragma once
// What the deferred paths share: the property names they register, the materials they draw with
// (refreshed from the graphics settings' built-in shaders on every use), the light-volume meshes,
// the built-in temporaries they ask the camera stack for, and the camera events they run. Main
// thread.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/FastPropertyName.h"

class GfxDevice;
class Material;
class Mesh;
struct ActiveLights;
struct DeferredPathOutput;
class RenderTexture;
struct RenderLoopContext;
struct ShaderPassContext;

struct DeferredPropertyNames
{
    FastPropertyName lightPos, lightDir, lightColor, lightTexture0, lightTextureB0, lightBuffer, lightAsQuad, stencilNonBackground, shadowMapTexture;
    FastPropertyName cameraDepthTexture, cameraNormalsTexture, lastCameraDepthTexture, lastCameraNormalsTexture, cameraReflectionsTexture;
    FastPropertyName gbufferTextures[5];
    FastPropertyName srcBlend, dstBlend;
};
// Registered on first use.
DeferredPropertyNames GetDeferredPropertyNames();

// The graphics settings' built-in shader materials: 0 deferred shading, 1 deferred reflections,
// 2 legacy deferred lighting. Null when the setting names no shader.
Material* RefreshDeferredMaterial(int32_t builtinKind);
// The settings' mode of a kind (0: off).
int32_t DeferredShaderMode(int32_t builtinKind);

// The three light-volume meshes, looked up again whenever their objects are gone.
void LoadLightVolumeMeshes();
// By built-in name; null when the resource is missing.
Mesh* FindDeferredMesh(const char* name);

// A built-in temporary of the current camera stack, named, point filtered, created; null when the
// stack cannot make it.
RenderTexture* DeferredTemporary(int32_t kind, int32_t width, int32_t height, int32_t colorFormat, int32_t readWrite, uint32_t flags, const char* name);

// Runs the camera's command buffers of a camera event.
void RunDeferredCameraEvent(RenderLoopContext& context, int event);

// Applies a pass of the material's active sub-shader; its channels, -1 when nothing was applied.
int32_t ApplyDeferredMaterialPass(Material& material, int32_t pass, ShaderPassContext& passContext);

// "orvan_ShadowFadeCenterAndType" and "orvan_Ambient" from the camera's shadow data and the render settings; returns
// the lights' fade vector.
Vector4f WriteDeferredFadeAndAmbient(RenderLoopContext& context, float farPlane);
// The main light is a directional light with a shadow this frame.
bool IsMainLightShadowedDirectional(const ActiveLights& lights);
// A separate depth texture becomes the path's depth output and "_CameraDepthTexture" / "_LastCameraDepthTexture".
void PublishDeferredDepthTexture(RenderTexture& texture, ShaderPassContext& passContext, DeferredPathOutput& output);
// The G-buffer's depth resolved into "Deferred Depth" where the device makes one, then published.
void ResolveAndPublishDeferredDepth(GfxDevice& device, ShaderPassContext& passContext, DeferredPathOutput& output);

// Forgets every process-wide slot (runtime clean-up and tests).
void ForgetDeferredPathResources();
