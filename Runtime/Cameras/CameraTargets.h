#pragma once
// Which surfaces a camera draws into, and keeping cameras consistent when the render textures or
// surfaces they draw into go away. Main thread only.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceResources.h"

class Camera;
class GfxDevice;
class RenderTexture;
struct CameraTargetHolder;
struct RenderSurfaceBase;

// The camera registry's holder of the current render target; null before the registry exists.
CameraTargetHolder* GetCameraTargetHolder();
// The loaded render texture the holder names, or null.
RenderTexture* CameraTargetHolderGetTexture(const CameraTargetHolder& holder);
// Null clears the holder.
void CameraTargetHolderSetTexture(CameraTargetHolder& holder, RenderTexture* texture);

// The loaded render texture of the camera's target texture ID, or null.
RenderTexture* FindCameraTargetTexture(const Camera& camera);

// The texture behind a built-in render target of a command buffer: 4 the depth-normals texture,
// 3 the depth texture, 2 the texture drawn into now. Camera stacks keep no built-in textures of
// their own here, so other types give null.
RenderTexture* GetCameraBuiltinTarget(const Camera& camera, int type);

// With a texture: its surfaces (created when needed); with null: the back buffer's.
void SetTargetTexture(Camera& camera, RenderTexture* texture);
// count colour surfaces (1 to 8, the rest of the slots emptied) with their textures and one depth
// surface. Nothing happens when nothing changes. An enabled camera moves between the registry's
// on- and off-screen lists as its target says (the registry defers that while it renders).
void SetTargetBuffers(Camera& camera, RenderTexture* texture, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
    RenderTexture* const* textures);

// A surface of the texture goes away: cameras holding it as an explicit buffer go back to the
// screen (with a warning when enabled and without a target texture); a camera drawing into the
// texture right now forgets it.
void OnRenderSurfacesReleased(RenderSurfaceBase* surface, RenderTexture& texture);
// Every camera drawing into the texture falls back to the screen; each enabled one logs an error.
void OnRenderTextureDestroyed(int32_t renderTextureInstanceID);
// The same, and every pointer a camera keeps to the texture is cleared, and the registry's holder
// lets go of it.
void OnRenderTextureDestroyed(RenderTexture& texture);
// The current camera's pixel rectangle in whole pixels while it renders; false otherwise.
bool RenderingCameraViewport(RectInt& viewport);
// Installs the render textures' destruction and surface callbacks and the back buffer's viewport
// query; the camera registry's creation calls it.
void InstallCameraRenderTextureCallbacks();

// Copies what the screen source (the camera's target texture, else the back buffer) holds in the
// camera's pixel rect into the texture it draws into now, when the two differ; clear flags 4 then
// clears that target's depth and stencil. The active target is restored.
void SeedTargetFromScreen(Camera& camera, GfxDevice& device);
