// OrvanEngine.Camera: projection and viewport settings, conversions between world, screen and viewport space,
// picking rays, the camera lookups, command-buffer attachment and the three events the renderer raises by name.
#pragma once
#include "Managed/Engine/CoreModule/CommandBuffer.h"
#include "Managed/Engine/CoreModule/Geometry.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine {

// Conversions without an eye use the mono eye.
enum class MonoOrStereoscopicEye : int32_t { Left = 0, Right = 1, Mono = 2 };

class Camera final : public Behaviour {
    ZORBEL_CLASS(Camera, Behaviour)
    class CameraCallback final : public System::TypedDelegate<CameraCallback, void, Ref<Camera>> {
        ZORBEL_CLASS(CameraCallback, System::MulticastDelegate)
    };

    float get_nearClipPlane();
    float get_farClipPlane();
    float get_fieldOfView();
    float get_orthographicSize();
    void set_orthographicSize(float value);
    float get_depth();
    float get_aspect();
    bool get_orthographic();
    bool get_allowHDR();
    void set_allowHDR(bool value);
    void set_useJitteredProjectionMatrixForTransparentRendering(bool value);
    void set_renderingPath(int32_t value);
    int32_t get_actualRenderingPath();
    int32_t get_cullingMask();
    int32_t get_eventMask();
    int32_t get_clearFlags();
    int32_t get_depthTextureMode();
    void set_depthTextureMode(int32_t value);
    int32_t get_pixelWidth();
    int32_t get_pixelHeight();
    int32_t get_targetDisplay();
    Ref<System::Object> get_targetTexture();
    static Ref<Camera> get_main();
    void ResetProjectionMatrix();
    Rect get_rect();
    Rect get_pixelRect();
    Matrix4x4 get_worldToCameraMatrix();
    Matrix4x4 get_projectionMatrix();
    void set_projectionMatrix(Matrix4x4 value);
    void set_nonJitteredProjectionMatrix(Matrix4x4 value);

    Vector3 WorldToScreenPoint(Vector3 position, MonoOrStereoscopicEye eye);
    Vector3 WorldToScreenPoint(Vector3 position) { return WorldToScreenPoint(position, MonoOrStereoscopicEye::Mono); }
    Vector3 ScreenToWorldPoint(Vector3 position, MonoOrStereoscopicEye eye);
    Vector3 ScreenToWorldPoint(Vector3 position) { return ScreenToWorldPoint(position, MonoOrStereoscopicEye::Mono); }
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector2 position, MonoOrStereoscopicEye eye);
    // Only x and y count.
    Ray ScreenPointToRay(Vector3 position, MonoOrStereoscopicEye eye) { return ScreenPointToRay(Vector2{position.x, position.y}, eye); }
    Ray ScreenPointToRay(Vector3 position) { return ScreenPointToRay(position, MonoOrStereoscopicEye::Mono); }
    Ref<System::Object> RaycastTry(Ray ray, float distance, int32_t layerMask);
    Ref<System::Object> RaycastTry2D(Ray ray, float distance, int32_t layerMask);

    // Renders the camera into the faces of a readable cubemap or a cube render texture that faceMask
    // selects (bit i, face i; all six by default); false, with an error, when it cannot.
    bool RenderToCubemap(Ref<Cubemap> cubemap, int32_t faceMask) { return RenderToCubemapImpl(cubemap, faceMask); }
    bool RenderToCubemap(Ref<Cubemap> cubemap) { return RenderToCubemapImpl(cubemap, kAllCubeFaces); }
    bool RenderToCubemap(Ref<RenderTexture> cubemap, int32_t faceMask) { return RenderToCubemapImpl(cubemap, faceMask); }
    bool RenderToCubemap(Ref<RenderTexture> cubemap) { return RenderToCubemapImpl(cubemap, kAllCubeFaces); }
    bool RenderToCubemapImpl(Ref<Texture> texture, int32_t faceMask);

    static int32_t get_allCamerasCount();
    // Fills the array, which must hold every camera; answers how many were written.
    static int32_t GetAllCameras(Ref<System::Array<Ref<Camera>>> cameras);
    static int32_t GetAllCamerasImpl(Ref<System::Array<Ref<Camera>>> cameras);

    // Events are 0 to 24; an invalid event is refused before the buffer is looked at.
    void AddCommandBuffer(int32_t evt, Ref<Rendering::CommandBuffer> buffer);
    void RemoveCommandBuffer(int32_t evt, Ref<Rendering::CommandBuffer> buffer);
    void AddCommandBufferImpl(int32_t evt, Ref<Rendering::CommandBuffer> buffer);
    void RemoveCommandBufferImpl(int32_t evt, Ref<Rendering::CommandBuffer> buffer);

    // Called by the renderer by name around each camera's culling and rendering.
    static void FireOnPreCull(Ref<Camera> cam);
    static void FireOnPreRender(Ref<Camera> cam);
    static void FireOnPostRender(Ref<Camera> cam);

    static inline Ref<CameraCallback> onPreCull;
    static inline Ref<CameraCallback> onPreRender;
    static inline Ref<CameraCallback> onPostRender;

    static constexpr uint32_t kCameraEventCount = 25;
    static constexpr int32_t kAllCubeFaces = 63;
    static constexpr const char* kArrayTooSmallMessage = "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.";
    static constexpr const char* kInvalidEventFormat = "Invalid CameraEvent value \"%d\".";
    static constexpr const char* kEventParameterName = "evt";
    static constexpr const char* kNullBufferMessage = "buffer is null";

private:
    static void CheckCommandBufferArguments(int32_t evt, const Ref<Rendering::CommandBuffer>& buffer);
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::MonoOrStereoscopicEye)
