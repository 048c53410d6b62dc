#pragma once
// The screen-sized textures a camera renders before its main pass for shaders and image effects:
// the depth texture, the depth-and-normals texture and the omni-directional stereo world texture,
// each a temporary of the render-texture pool, published as global shader textures and returned
// to the pool after the camera is drawn. Main thread only.
#include <cstdint>

class Camera;
class GfxDevice;
class Shader;
struct CullResults;
struct SceneRenderData;
struct ShaderPassContext;

// The shadows-on test the render paths also ask: shadows supported, the quality level's shadows
// on and a shadow distance above 0.
bool CameraShadowsEnabled(const Camera& camera);

// Decides which textures the camera needs and renders them; the soft-particles keyword follows.
void UpdateDepthTextures(Camera& camera, CullResults& results, SceneRenderData& scene, ShaderPassContext& passContext, int renderFlags,
    GfxDevice& device);
void RenderDepthTexture(Camera& camera, CullResults& results, SceneRenderData& scene, ShaderPassContext& passContext, GfxDevice& device);
void RenderDepthNormalsTexture(Camera& camera, CullResults& results, SceneRenderData& scene, ShaderPassContext& passContext, GfxDevice& device);
void RenderODSWorldTexture(Camera& camera, CullResults& results, SceneRenderData& scene, ShaderPassContext& passContext, GfxDevice& device);

// The depth and depth-normals textures back to the pool.
void ReleaseCameraDepthTextures(Camera& camera);
// The same and the omni-directional world texture, after every render of the camera.
void ReleaseCameraRenderTextures(Camera& camera);

// What the depth passes draw with; a null entry logs once that the pass is not available and the
// texture keeps its clear values.
struct CameraDepthPassServices
{
    // The visible opaque objects with their depth pass.
    void (*drawDepthPass)(Camera& camera, CullResults& results, SceneRenderData& scene) = nullptr;
    // The visible objects with the replacement shader, subshaders chosen by their "RenderType".
    void (*drawReplacementPass)(Camera& camera, CullResults& results, SceneRenderData& scene, Shader& shader) = nullptr;
    // Whether each missing pass has been reported; kept with the entries so that filling or
    // resetting the services starts the reports afresh.
    bool depthPassReported = false;
    bool replacementPassReported = false;
};
CameraDepthPassServices& GetCameraDepthPassServices();
