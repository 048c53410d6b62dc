/*
 * Renders a camera's depth textures and gives them to shaders. UpdateDepthTextures gathers
 * quality, path, projection and light state into DepthTextureInputs, lets DecideDepthTextures
 * choose, then runs the depth pass before the depth-normals pass. A pass takes a pooled temporary,
 * makes it the active target, clears it, draws through the function pointers in s_DepthPasses and
 * publishes the result as a global texture between two camera events. The omni-directional world
 * texture follows the same steps but has its own entry point, which UpdateDepthTextures does not
 * call. The camera's members hold the temporaries until the release functions at the end return
 * them to the pool.
 */
#include "Runtime/Cameras/CameraDepthTextures.h"

#include <cmath>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraDepthTextureDecision.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/MaterialTextureServices.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Shared by every camera. The entries start null and are filled from outside through
// GetCameraDepthPassServices; the passes test them at each draw, so filling them later takes
// effect with the next texture rendered.
CameraDepthPassServices s_DepthPasses;

// Render-texture formats of the three textures.
constexpr int32_t kDepthTextureFormat = 1;
constexpr int32_t kDepthNormalsTextureFormat = 0;
constexpr int32_t kODSWorldTextureFormat = 11;
constexpr int32_t kDepthBufferWithStencil = 2;
// The depth graphics format the depth texture needs.
constexpr GraphicsFormat kDepthTextureGraphicsFormat = GraphicsFormat(144);
constexpr int kBuiltinDepthNormalsShader = GraphicsSettings::kDepthNormals;
constexpr int kEventBeforeDepth = 0;
constexpr int kEventAfterDepth = 1;
// RenderODSWorldTexture fires this pair as well, so handlers of these two events also run around
// the world texture pass.
constexpr int kEventBeforeDepthNormals = 2;
constexpr int kEventAfterDepthNormals = 3;

struct DepthTextureNames
{
    FastPropertyName depth, lastDepth, depthNormals, lastDepthNormals, odsWorld;
};

// Looked up at each use, a few hash probes per camera with depth textures.
DepthTextureNames GetDepthTextureNames()
{
    DepthTextureNames names;
    InitFastPropertyName(names.depth, "_CameraDepthTexture");
    InitFastPropertyName(names.lastDepth, "_LastCameraDepthTexture");
    InitFastPropertyName(names.depthNormals, "_CameraDepthNormalsTexture");
    InitFastPropertyName(names.lastDepthNormals, "_LastCameraDepthNormalsTexture");
    InitFastPropertyName(names.odsWorld, "_CameraODSWorldTexture");
    return names;
}

const QualitySetting* CurrentQuality()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentSetting() : nullptr;
}

// Does nothing while the material texture service is not filled in; the texture is then rendered
// but shaders do not get it under this name.
void PublishGlobalTexture(ShaderPassContext& passContext, FastPropertyName name, RenderTexture* texture)
{
    if (auto set = GetMaterialTextureServices().setSheetTexture)
        set(passContext.properties, TexturePropertyNames(name), texture);
}

void ReportPassUnavailable(bool& reported, const char* what)
{
    // The flag belongs to the caller's pass, so a missing depth pass and a missing replacement
    // pass are reported separately, and neither repeats its warning for every camera rendered.
    if (reported)
        return;
    reported = true;
    WarningString(FormatString("The %s is not available in this build: camera depth textures keep their clear values.", what).c_str());
}

// Takes the pointer by reference and nulls it even when the pool no longer exists, so a second
// release of the same member does nothing and no camera keeps a pointer to a texture that went
// back.
void ReleaseTemporary(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManagerPointer())
        pool->ReleaseTemporary(texture);
    texture = nullptr;
}

// Follows what the camera draws into, so that its temporaries scale together with that target. A
// target texture comes first, then explicit buffers, with colour buffer 0 preferred to the depth
// buffer.
bool UsesDynamicResolution(const Camera& camera)
{
    if (camera.m_CurrentTargetTexture != nullptr)
        return (camera.m_CurrentTargetTexture->GetDesc().flags & kRTFlagDynamicScale) != 0;
    if (camera.m_TargetColorBuffers[0] != nullptr || camera.m_TargetDepthBuffer != nullptr)
    {
        // The test above guarantees that one of the two is set, so surface is not null here.
        const RenderSurfaceBase* surface = camera.m_TargetColorBuffers[0] != nullptr ? camera.m_TargetColorBuffers[0] : camera.m_TargetDepthBuffer;
        return (surface->flags & kSurfaceCreateDynamicScale) != 0;
    }
    // The graphics capabilities of this platform offer no dynamic resolution.
    return false;
}

// A temporary of the camera's pixel size, named, point-filtered and made the active target.
RenderTexture* MakeCameraTexture(Camera& camera, int32_t format, const char* name)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    if (pool == nullptr)
        return nullptr;
    // The size comes from the camera's rounded pixel rectangle, not from the whole target: a
    // camera covering half of the target gets a texture of that half.
    const RectInt pixels = RoundRectToPixels(camera.GetPixelRect());
    const uint32_t flags = UsesDynamicResolution(camera) ? uint32_t(kTempDynamicScale) : 0u;
    RenderTexture* texture = pool->GetTemporarySimple(pixels.width, pixels.height, kDepthBufferWithStencil, format, 1, flags, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    // The callers clear and draw without binding anything themselves, so they rely on this call.
    // On a null return the former target is still active.
    RenderTexture::SetActive(texture);
    return texture;
}

// Draws the scene with one shader into target, which must already be the active render target.
// Used for the depth-normals and world textures, which differ in shader, clear colour and
// published names.
void RenderReplacementPass(Camera& camera, CullResults& results, SceneRenderData& scene, ShaderPassContext& passContext, GfxDevice& device,
    Shader& shader, RenderTexture* target, FastPropertyName propertyA, const ColorRGBAf& clearColor, FastPropertyName propertyB, int eventBefore,
    int eventAfter)
{
    // Clearing before the pass gives the texture defined contents even when nothing is visible or
    // the replacement pass is missing, since it is published in both cases.
    device.ClearTargets(kGfxClearAll, clearColor, 1.0f, 0);
    SetupCameraRender(camera, passContext, 0, device);
    FireCameraEvent(camera, eventBefore, passContext, nullptr);
    if (s_DepthPasses.drawReplacementPass != nullptr)
        s_DepthPasses.drawReplacementPass(camera, results, scene, shader);
    else
        ReportPassUnavailable(s_DepthPasses.replacementPassReported, "replacement pass");
    device.SetMirroredTransform(false);
    // Published after the draw but before the closing event: handlers of eventAfter can sample the
    // new texture, while the pass itself does not have its own target bound by this call.
    PublishGlobalTexture(passContext, propertyA, target);
    // A negative index means there is no second name. The world texture passes a
    // default-constructed name here because it has no "last" counterpart.
    if (propertyB.index >= 0)
        PublishGlobalTexture(passContext, propertyB, target);
    FireCameraEvent(camera, eventAfter, passContext, nullptr);
}
}

CameraDepthPassServices& GetCameraDepthPassServices() { return s_DepthPasses; }

// The answer depends on the device and the current quality level alone, so it is the same for all
// cameras. With no quality setting it is false.
bool CameraShadowsEnabled(const Camera&)
{
    const QualitySetting* quality = CurrentQuality();
    // Shadow maps need the device's native shadow-map support.
    return GetGraphicsCaps().hasNativeShadowMap && quality != nullptr && quality->shadows != 0 && quality->shadowDistance > 0.0f;
}

void RenderDepthTexture(Camera& camera, CullResults& results, SceneRenderData& scene, ShaderPassContext& passContext, GfxDevice& device)
{
    // Returns a texture left from an earlier render of this camera; overwriting the member without
    // this would lose it to the pool. It also leaves the member null if no new temporary can be
    // had.
    ReleaseTemporary(camera.m_DepthTexture);
    RenderTexture* texture = MakeCameraTexture(camera, kDepthTextureFormat, "Camera DepthTexture");
    if (texture == nullptr)
        return;
    camera.m_DepthTexture = texture;
    // Must follow MakeCameraTexture, which made the new texture the active target; otherwise the
    // clear would hit whatever was bound before.
    device.ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    SetupCameraRender(camera, passContext, 0, device);
    FireCameraEvent(camera, kEventBeforeDepth, passContext, nullptr);
    if (s_DepthPasses.drawDepthPass != nullptr)
        s_DepthPasses.drawDepthPass(camera, results, scene);
    else
        ReportPassUnavailable(s_DepthPasses.depthPassReported, "depth pass");
    device.SetMirroredTransform(false);
    const DepthTextureNames names = GetDepthTextureNames();
    // Both names get the same texture. Publishing waits until the draw is done, so handlers of the
    // closing event already see this camera's depth.
    PublishGlobalTexture(passContext, names.depth, texture);
    PublishGlobalTexture(passContext, names.lastDepth, texture);
    FireCameraEvent(camera, kEventAfterDepth, passContext, nullptr);
}

void RenderDepthNormalsTexture(Camera& camera, CullResults& results, SceneRenderData& scene, ShaderPassContext& passContext, GfxDevice& device)
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    // A missing settings object and an unassigned shader both end as ID 0 and so as a null shader.
    // The function then returns before it touches the camera's texture or the active target.
    const int32_t shaderID = settings != nullptr ? settings->GetBuiltinShaderSettings(kBuiltinDepthNormalsShader).m_Shader : 0;
    Shader* shader = shaderID != 0 ? dynamic_object_cast<Shader>(InstanceIdToObject(shaderID)) : nullptr;
    if (shader == nullptr)
        return;
    ReleaseTemporary(camera.m_DepthNormalsTexture);
    RenderTexture* texture = MakeCameraTexture(camera, kDepthNormalsTextureFormat, "Camera DepthNormalsTexture");
    if (texture == nullptr)
        return;
    camera.m_DepthNormalsTexture = texture;
    const DepthTextureNames names = GetDepthTextureNames();
    RenderReplacementPass(camera, results, scene, passContext, device, *shader, texture, names.depthNormals, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f),
        names.lastDepthNormals, kEventBeforeDepthNormals, kEventAfterDepthNormals);
}

void RenderODSWorldTexture(Camera& camera, CullResults& results, SceneRenderData& scene, ShaderPassContext& passContext, GfxDevice& device)
{
    // The camera stores the shader's instance ID rather than a pointer, so a shader that no longer
    // resolves is looked up again by name instead of being used after it is gone.
    Shader* shader = camera.m_ODSWorldShader != 0 ? dynamic_object_cast<Shader>(InstanceIdToObject(camera.m_ODSWorldShader)) : nullptr;
    if (shader == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-ODSWorldTexture") : nullptr;
        if (shader == nullptr)
        {
            ErrorString("Unable to find ODSWorldTexture shader");
            // The fallback's ID is stored too, so the error is not logged again while that shader
            // resolves. If neither is found, 0 is stored and the next call searches and logs
            // again.
            shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
        }
        camera.m_ODSWorldShader = shader != nullptr ? shader->GetInstanceID() : 0;
    }
    if (shader == nullptr)
        return;
    ReleaseTemporary(camera.m_ODSWorldTexture);
    RenderTexture* texture = MakeCameraTexture(camera, kODSWorldTextureFormat, "Camera ODSWorldTexture");
    if (texture == nullptr)
        return;
    camera.m_ODSWorldTexture = texture;
    RenderReplacementPass(camera, results, scene, passContext, device, *shader, texture, GetDepthTextureNames().odsWorld,
        ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), FastPropertyName(), kEventBeforeDepthNormals, kEventAfterDepthNormals);
}

namespace
{
// Cascaded directional shadows are collected on screen from the camera's depth: the tier collects
// them, the graphics settings name the shader, the main light is a shadowed directional one and the
// quality level draws shadows.
bool ScreenSpaceShadowsNeedDepth(const CullResults& results, const QualitySetting* quality)
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr || quality == nullptr || quality->shadows == 0 || quality->shadowDistance <= 0.0f)
        return false;
    // A shader ID of 0 means no screen-space shadow shader is assigned, so nothing would collect
    // shadows from the depth and the texture is not requested on their account.
    if (!settings->GetTierSettings(GetGraphicsCaps().activeTier).useCascadedShadowMaps ||
        settings->GetBuiltinShaderSettings(GraphicsSettings::kScreenSpaceShadows).m_Shader == 0)
        return false;
    const ActiveLights& lights = results.activeLights;
    // The main light is read from index 0 below, so the list must not be empty even when
    // hasMainLight is set.
    if (!lights.hasMainLight || lights.lights.empty())
        return false;
    const CulledLight& main = lights.lights[0];
    // A negative shadowedLightIndex marks a light without shadows in this culling.
    return main.lightType == kLightDirectional && main.shadowedLightIndex >= 0;
}
}

void UpdateDepthTextures(Camera& camera, CullResults& results, SceneRenderData& scene, ShaderPassContext& passContext, int, GfxDevice& device)
{
    // Switched off before anything is decided, because the pass context may still carry the
    // keyword from an earlier camera; it comes back on further down only if this camera asks for
    // it.
    passContext.keywords.Disable(kSoftParticlesKeywordBit);
    const QualitySetting* quality = CurrentQuality();
    DepthTextureInputs in;
    in.depthTextureMode = camera.GetDepthTextureMode();
    in.renderingPath = camera.CalculateRenderingPath();
    in.orthographic = camera.GetOrthographic();
    in.qualitySoftParticles = quality != nullptr && quality->softParticles;
    // No deferred path keeps a depth of its own here.
    in.deferredKeepsDepth = false;
    in.screenSpaceShadows = ScreenSpaceShadowsNeedDepth(results, quality);
    in.depthFormatRenderable = IsGraphicsFormatUsageSupported(GetGraphicsCaps(), kDepthTextureGraphicsFormat, kUsageRender);
    in.cameraValid = camera.IsValidToRender();
    const DepthTextureDecision decision = DecideDepthTextures(in);
    if (decision.softParticlesKeyword)
        passContext.keywords.Enable(kSoftParticlesKeywordBit);
    // Nothing was rendered, so the active target is still the one the caller set and needs no
    // restoring.
    if (decision.textures == 0)
        return;
    // The bits are tested one by one, so a camera that wants both textures gets both, depth first.
    if ((decision.textures & kDepthTextureDepth) != 0)
        RenderDepthTexture(camera, results, scene, passContext, device);
    if ((decision.textures & kDepthTextureDepthNormals) != 0)
        RenderDepthNormalsTexture(camera, results, scene, passContext, device);
    const int renderer = int(device.GetRenderer());
    // The passes above leave their temporary as the active target. For these renderer values the
    // camera's own target is made active again before returning.
    if (renderer == 8 || renderer == 11 || renderer == 17)
        RenderTexture::SetActive(camera.m_CurrentTargetTexture, 0, -1, 0);
}

void ReleaseCameraDepthTextures(Camera& camera)
{
    // Members left null by a skipped or failed pass are passed over, so this can be called
    // whatever was rendered.
    ReleaseTemporary(camera.m_DepthTexture);
    ReleaseTemporary(camera.m_DepthNormalsTexture);
}

void ReleaseCameraRenderTextures(Camera& camera)
{
    ReleaseCameraDepthTextures(camera);
    ReleaseTemporary(camera.m_ODSWorldTexture);
}
