#pragma once
// Drawing one culled camera: the guard against drawing a camera from inside its own drawing, the
// "OnPreRender" and "OnPostRender" notifications and managed camera callbacks, the hand-over to
// a replaceable render function, the camera events around it and the clean-up after it; and the
// camera events with their native callbacks. Main thread only.
#include <cstdint>

class Camera;
class GfxDevice;
class RenderNodeQueue;
struct CullResults;
struct ShaderPassContext;

// Render flags passed through one camera's render.
enum CameraRenderFlags : int
{
    kCameraRenderEvenIfDisabled = 0x1,
    kCameraRenderSinglePassStereo = 0x2,
    kCameraRenderFromFrameLoop = 0x4,
    kCameraRenderKeepRenderState = 0x10,
    kCameraRenderNoCallbacks = 0x40,
};

// The replaceable step that draws the culled nodes.
class CameraPerformRenderFunction
{
public:
    virtual ~CameraPerformRenderFunction() = default;
    virtual void Render(Camera& camera, int32_t renderingPath, CullResults& results) = 0;
};

// What the render entry needs of areas built elsewhere; a null entry is skipped.
struct CameraRenderServices
{
    // Managed camera callbacks, run only while managed scripting has their class.
    void (*invokeManagedPreRender)(Camera& camera) = nullptr;
    void (*invokeManagedPostRender)(Camera& camera) = nullptr;
    // The command buffers of one camera event.
    void (*executeCommandBuffers)(Camera& camera, int event, ShaderPassContext& passContext, RenderNodeQueue* queue) = nullptr;
    // Brings the renderers' pending transform changes into the culling scene before a camera is drawn.
    void (*prepareFrameRenderData)() = nullptr;
    // Returns the camera's temporary textures and empties its shadow cache.
    void (*releaseCameraTemporaries)(Camera& camera) = nullptr;
    // Called by the halo-and-flares step with the camera.
    void (*renderObjectCallbacks)(Camera& camera) = nullptr;
    // The GUI layer on the camera's object, drawn last but for event 20; skipped with the
    // no-callbacks flag.
    void (*renderGUILayer)(Camera& camera, ShaderPassContext& passContext) = nullptr;
};

CameraRenderServices& GetCameraRenderServices();

// Native callbacks of the event's kind, in list order, then its command buffers.
void FireCameraEvent(Camera& camera, int event, ShaderPassContext& passContext, RenderNodeQueue* queue);

// The renderers' pending transform changes (through the service), then the lights whose
// transforms changed.
void PrepareFrameRenderData();

// Velocity = (position - last position) x the inverse frame time, per component; the position
// becomes the last one.
void UpdateCameraVelocity(Camera& camera, float inverseFrameTime);
// The same with the time manager's inverse frame time (0 before one is loaded).
void UpdateCameraVelocity(Camera& camera);

// The render of a camera through a scriptable render pipeline: the camera alone goes to the loops'
// pipeline hand-over, then its GUI layer and its last event run. Without a hand-over it logs once that
// it is unsupported and draws nothing.
void RenderCameraScriptable(Camera& camera, ShaderPassContext& passContext, int renderFlags, void (*callback)(void*), void* userData);
// Whether the graphics settings name a scriptable render pipeline.
bool HasScriptableRenderPipeline();

// The frame-loop entry; afterRender may be null.
void RenderCamera(Camera& camera, CullResults& results, ShaderPassContext& passContext, int renderFlags,
    CameraPerformRenderFunction& renderFunction, void (*afterRender)(), GfxDevice& device);
void CameraDoRender(Camera& camera, CullResults& results, ShaderPassContext& passContext, int renderFlags,
    CameraPerformRenderFunction& renderFunction, GfxDevice& device);
