#pragma once
// What cameras need of areas built elsewhere or later: render-texture targets, the screen, the
// physics ray casts, command buffers and intermediate renderers. Each owner writes its entries
// when it starts and clears them when it stops; a null entry is skipped (a null query answers
// "none"), so cameras work without the area. Main thread only.
#include <cstdint>

#include "Runtime/Geometry/Ray.h"

class Camera;
class GameObject;
class RenderingCommandBuffer;

struct CameraServices
{
    // Render textures: whether the instance ID is a loaded render texture, and its size (scaled
    // by dynamic resolution when asked).
    bool (*getRenderTextureSize)(int32_t instanceID, bool scaled, int& width, int& height) = nullptr;
    // Releases the GPU surfaces of a render texture a destroyed camera drew into.
    void (*releaseRenderTextureSurfaces)(int32_t instanceID) = nullptr;
    // The screen of display 0 (filling the display's rendering-surface size on first use).
    bool (*getScreenSize)(int& width, int& height) = nullptr;

    // Physics ray casts: the first game object hit, or null.
    GameObject* (*raycast3D)(const Ray& ray, float distance, uint32_t layerMask) = nullptr;
    GameObject* (*raycast2D)(const Ray& ray, float distance, uint32_t layerMask) = nullptr;

    // Command buffers of camera events: marked as used by a camera when added, one reference
    // taken per listing and dropped per removal.
    void (*retainCommandBuffer)(RenderingCommandBuffer* buffer) = nullptr;
    void (*releaseCommandBuffer)(RenderingCommandBuffer* buffer) = nullptr;
    // A new buffer (one reference, the listing's) with the commands of the given one.
    RenderingCommandBuffer* (*copyCommandBuffer)(const RenderingCommandBuffer* buffer) = nullptr;

    // The camera's per-frame intermediate renderers.
    void (*clearIntermediateRenderers)(Camera& camera) = nullptr;
    void (*deleteIntermediateRenderers)(Camera& camera) = nullptr;
    // A camera made at run time: every enabled, listed script component of its game object adds its image effect.
    void (*registerImageEffects)(Camera& camera) = nullptr;
    // Releases the camera's depth textures, shadow cache contents and cross-fade state.
    void (*releaseCameraResources)(Camera& camera) = nullptr;
};

// The process-wide record, all null at start.
CameraServices& GetCameraServices();
