#pragma once
// The enabled cameras that take part in rendering, ordered by depth and split into on-screen
// cameras and cameras drawing into a target texture, with the current camera; and the per-frame
// loops that cull and render them. While a loop runs, additions and removals wait until it ends.
// Cameras are kept by instance ID and resolved at each use, so a destroyed camera reads as null.
// Main thread only.
#include <cstdint>

#include "Runtime/Cameras/CameraTargetKey.h"
#include "Runtime/Core/DynamicArray.h"

class Camera;
class Projector;
class RenderTexture;

// The registry's record of the render target it names as current, by instance ID so a texture that
// is gone reads as none.
struct CameraTargetHolder
{
    int32_t textureID = 0;
};

// A group of cameras rendered together into one target.
struct CameraStack
{
    dynamic_array<int32_t> cameras{kMemRenderer};
    int32_t currentCamera = 0;
    bool first = false;
    // Of the stack's last camera, and ORed over its cameras.
    CameraTargetKey key;
    CameraStackFlags flags;
};

// What the loops call of culling, rendering and the render paths; each null entry is skipped.
// The culling issue's owner fills the culling entries, the rendering owner the render entries.
struct CameraLoopServices
{
    // Groups a list of cameras into stacks; null gives one stack per camera.
    void (*buildStacks)(const dynamic_array<int32_t>& cameras, dynamic_array<CameraStack>& stacks) = nullptr;
    void (*prepareStack)(CameraStack& stack) = nullptr;
    // The stack's final resolve and blit, and the release of its temporary textures.
    void (*finishStack)(CameraStack& stack) = nullptr;
    // Where the current camera of the stack being rendered draws; null: the camera's own target.
    RenderTexture* (*stackRenderTarget)(Camera& camera) = nullptr;
    // Whether the camera copies its final target's image in before it draws (a first camera that
    // keeps what is there, over a texture of the stack's); null: every camera that keeps it.
    bool (*needsTargetCopyBeforeFirstCamera)(Camera& camera) = nullptr;
    // A camera rendered on its own (from a script) is a one-camera stack for the call: the scope
    // begun here is ended, and everything it took released, by the second entry.
    void* (*beginSingleCameraStack)(Camera& camera) = nullptr;
    void (*endSingleCameraStack)(void* scope) = nullptr;
    void (*beginCullingScene)(Camera& camera) = nullptr;
    void (*endCullingScene)() = nullptr;
    // Culling results made for one camera and released after it is drawn.
    void* (*createCullResults)() = nullptr;
    void (*releaseCullResults)(void* results) = nullptr;
    void (*cullCamera)(Camera& camera, void* results, int cullingFlags) = nullptr;
    void (*updateCameraVelocity)(Camera& camera) = nullptr;
    void (*renderCamera)(Camera& camera, void* results, int renderFlags, void (*afterRender)()) = nullptr;
    void (*tickRealtimeReflectionProbes)() = nullptr;
    // Advances the renderers' shared motion-vector frame counter.
    void (*advanceMotionVectorFrame)() = nullptr;
    // Waits for outstanding graphics jobs.
    void (*syncGraphicsJobs)() = nullptr;
    // With a scriptable render pipeline active the loops hand their cameras to it (unresolvable entries as
    // null) instead of culling and drawing them.
    bool (*isScriptableRenderPipelineActive)() = nullptr;
    void (*renderThroughPipeline)(Camera* const* cameras, int count) = nullptr;
};

CameraLoopServices& GetCameraLoopServices();

inline constexpr int kCameraRenderFlagsDefault = 4;
inline constexpr int kCameraCullingFlagsDefault = 0;

class CameraRegistry
{
public:
    void Add(Camera& camera);
    void Remove(Camera& camera);

    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);
    CameraStack* GetCurrentStack() const { return m_CurrentStack; }
    void SetCurrentStack(CameraStack* stack) { m_CurrentStack = stack; }
    bool IsRenderingCameras() const { return m_IsRenderingCameras; }

    // On-screen then off-screen entries, listed or still waiting for removal.
    int GetAllCamerasCount() const;
    // Fills `out` with the on-screen then the off-screen cameras (null for an entry that no
    // longer resolves) and returns the count; -1 (nothing written) when `capacity` is smaller.
    int GetAllCamerasImpl(Camera** out, int capacity) const;
    const dynamic_array<int32_t>& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const dynamic_array<int32_t>& GetOffscreenCameras() const { return m_OffscreenCameras; }

    void RenderOffscreenCameras();
    void RenderOnscreenCameras(int displayIndex, void (*afterRender)());
    // The render manager's own camera step. In batch mode no frame is drawn for the screen, so it
    // renders the cameras itself (the off-screen ones, then the main display's); with a render
    // pipeline active the pipeline's frame then ends: every camera's immediate renderers go.
    void RunCameraStep(bool batchMode);

    void UpdateImplicitAspects();
    void StoreLastViewProjections();
    bool AnyCameraWantsMotionVectors() const;
    // The player loop's motion-vector step: when some camera wants them, the frame counter
    // advances and every camera keeps its last view-projection as the previous one.
    void UpdateMotionVectors();
    void ClearAllIntermediateRenderers();
    CameraTargetHolder& GetTargetHolder() { return m_TargetHolder; }

    // The projector set: enabled projectors in the order they joined, each listed once. Every
    // camera's node queue gets a node per projector, ordered by the queue its material draws in.
    void AddProjector(Projector& projector);
    void RemoveProjector(Projector& projector);
    const dynamic_array<Projector*>& GetProjectors() const { return m_Projectors; }

private:
    void AddNow(Camera& camera);
    void RemoveNow(int32_t id);
    void ApplyPendingLists();
    // False when no scriptable render pipeline is active; the loop then draws the cameras itself.
    bool RenderThroughPipeline(const dynamic_array<int32_t>& cameras, bool handOver, bool whenEmpty, bool tickProbes);
    void RenderStacks(const dynamic_array<int32_t>& cameras, int displayIndex, void (*afterRender)());
    void RenderOneCamera(CameraStack& stack, Camera& camera, void (*afterRender)());

    int32_t m_CurrentCamera = 0;
    CameraStack* m_CurrentStack = nullptr;
    dynamic_array<int32_t> m_OnscreenCameras{kMemRenderer};
    dynamic_array<int32_t> m_OffscreenCameras{kMemRenderer};
    dynamic_array<int32_t> m_PendingAdd{kMemRenderer};
    dynamic_array<int32_t> m_PendingRemove{kMemRenderer};
    bool m_IsRenderingCameras = false;
    CameraTargetHolder m_TargetHolder;
    dynamic_array<Projector*> m_Projectors{kMemRenderer};
};

CameraRegistry& GetCameraRegistry();
CameraRegistry* GetCameraRegistryIfCreated();
// The graphics settings' class initialisation creates the registry and its clean-up destroys it.
void CreateCameraRegistry();
void DestroyCameraRegistry();
