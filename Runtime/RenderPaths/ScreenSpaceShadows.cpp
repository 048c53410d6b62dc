/*
 * Turns a light's shadow map into a camera-sized texture of shadow values by drawing a full-screen
 * quad with the built-in screen-space shadow shader. The main function first sets up material,
 * keywords and target, then chooses a shader pass and supplies view rays to the far plane at the
 * quad's corners, from which the shader can work with positions in view space. Matrices are saved
 * before the draw and restored after it. On success the new texture stays active and the keywords
 * are switched to sampling it, ready for the passes that follow. The light's command buffers run
 * on either side of the mask.
 */
#include "Runtime/RenderPaths/ScreenSpaceShadows.h"

#include <cmath>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
constexpr int32_t kScreenSpaceShadowsSetting = 3;
constexpr int32_t kScreenSpaceColorFormat = 0;
constexpr int32_t kLogWarningOnce = 512;
constexpr float kQuadDepth = 0.1f;
constexpr float kPi = 3.14159265358979f;

// An object ID kept between calls rather than a pointer. It is looked up again on each call, so a
// destroyed material is found missing instead of being used through a stale pointer.
int32_t s_ScreenSpaceMaterial = 0;

// The pass whose "ShadowmapFilter" tag has the value, or -1.
int32_t FindFilterPass(const SubShader& subShader, const char* value)
{
    // Tag names and values are compared as IDs. The first match in pass order wins, and null
    // passes are skipped.
    const ShaderTagID tag = GetShaderTagID("ShadowmapFilter");
    const ShaderTagID wanted = GetShaderTagID(value);
    for (size_t i = 0; i < subShader.passes.size(); ++i)
    {
        const Pass* pass = subShader.passes[i];
        if (pass == nullptr)
            continue;
        const auto found = pass->tags.find(tag);
        if (found != pass->tags.end() && found->second == wanted)
            return int32_t(i);
    }
    return -1;
}

// The far-plane corner rays of one eye of a single-pass stereo view (viewport order (0, 0), (1, 0),
// (1, 1), (0, 1)): from the field of view while the projection follows it, else unprojected by the
// eye's own projection; z is the far distance.
void StereoEyeViewRays(const RenderLoopCamera* camera, int eye, Vector3f rays[4])
{
    // Without a camera, the fallbacks here and below describe a square 60 degree view with far
    // distance 1.
    const float far = camera != nullptr ? camera->GetFarClip() : 1.0f;
    const float cornerX[4] = {-1, 1, 1, -1};
    const float cornerY[4] = {-1, -1, 1, 1};
    if (camera == nullptr || camera->IsImplicitProjection())
    {
        const float fov = camera != nullptr ? camera->GetFieldOfView() : 60.0f;
        const float aspect = camera != nullptr ? camera->GetAspect() : 1.0f;
        // The factors turn the full angle in degrees into half of it in radians: 90 degrees become
        // pi / 4, whose tangent is 1, so the top edge lies as high as the far distance.
        const float up = far * std::tan(fov / 360.0f * 2.0f * kPi * 0.5f);
        const float right = aspect * up;
        for (int i = 0; i < 4; ++i)
            rays[i] = Vector3f(cornerX[i] * right, cornerY[i] * up, far);
        return;
    }
    Matrix4x4f inverse;
    camera->GetStereoProjectionMatrix(eye).InvertFull(inverse);
    for (int i = 0; i < 4; ++i)
    {
        // Any depth along the corner's ray would serve in a perspective view, because the result
        // is rescaled to the far distance below.
        const Vector4f p = inverse.MultiplyVector4(Vector4f(cornerX[i], cornerY[i], 0.95f, 1.0f));
        // View space looks along negative z, so the sign is turned to make z grow towards the far
        // plane. A w near zero yields a zero ray instead of a division by almost nothing.
        Vector3f ray = std::fabs(p.w) > 1e-7f ? Vector3f(p.x / p.w, p.y / p.w, -p.z / p.w) : Vector3f(0, 0, 0);
        // Scales the whole ray, keeping its direction: (2, 1, 10) with far distance 100 becomes
        // (20, 10, 100). A zero z is left alone, as it cannot be divided by.
        if (ray.z != 0.0f)
            ray *= far / ray.z;
        rays[i] = ray;
    }
}

// Shadow type 2 is the soft type. The quality level, the graphics level and the device must all
// permit soft filtering; without quality settings the answer is no.
bool SoftFilteringAllowed(int32_t shadowType)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    const GraphicsCaps& caps = GetGraphicsCaps();
    return shadowType == 2 && level != nullptr && level->shadowDistance > 0.0f && level->shadows >= 2 && !caps.levelIsES2 &&
           (caps.shaderCaps & kShaderFeatureSoftShadows) != 0;
}
}

int32_t SelectScreenSpaceShadowPass(const Shader& shader, bool softFiltering, bool forcedInverseProjection)
{
    const KestrandShader* runtime = shader.GetKestrandShader();
    // Pass 0 is the answer whenever there is no usable subshader, so the caller always receives an
    // index that is not negative.
    if (runtime == nullptr || runtime->activeSubShader < 0 || size_t(runtime->activeSubShader) >= runtime->subShaders.size() ||
        runtime->subShaders[size_t(runtime->activeSubShader)] == nullptr)
        return 0;
    const SubShader& subShader = *runtime->subShaders[size_t(runtime->activeSubShader)];
    int32_t pass = -1;
    if (softFiltering)
    {
        if (forcedInverseProjection)
            pass = FindFilterPass(subShader, "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS");
        // Reached both when no inverse projection is forced and when the shader lacks the special
        // pass, so soft filtering is kept in preference to the per-pixel variant.
        if (pass < 0)
            pass = FindFilterPass(subShader, "PCF_SOFT");
    }
    else if (forcedInverseProjection)
        pass = FindFilterPass(subShader, "HardShadow_FORCE_INV_PROJECTION_IN_PS");
    // Plain hard shadows have no tag to search for and end here with pass 0, as do searches that
    // find nothing.
    return pass < 0 ? 0 : pass;
}

// Returns a temporary texture from the pool, which the caller has to give back, or null when the
// shader, the device, the pool or the target is unavailable. Except for stereo cameras the
// incoming shadow map is released on every path, so the caller must not use it afterwards.
RenderTexture* RenderScreenSpaceShadowMap(RenderLoopContext& context, const LightSharedSettings& light, RenderTexture* shadowMap, int32_t shadowType,
    int32_t shadowProjection, ShaderPassContext& passContext, uint32_t setActiveFlags)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    const bool stereo = context.camera != nullptr && context.camera->IsStereo();
    // Called on each way out, so no path leaks the map. For a stereo camera it does nothing, and
    // the map remains the caller's.
    auto dropShadowMap = [&] {
        if (!stereo && pool != nullptr && shadowMap != nullptr)
            pool->ReleaseTemporary(shadowMap);
    };
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    // Receives the material ID by reference, so it has to run before the lookup below.
    if (settings != nullptr)
        UpdateBuiltinShaderMaterial(settings->GetBuiltinShaderSettings(kScreenSpaceShadowsSetting), s_ScreenSpaceMaterial, 1);
    Material* material = settings != nullptr ? dynamic_object_cast<Material>(FindLiveObject(s_ScreenSpaceMaterial)) : nullptr;
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    // The device is tested here because the code below fetches its instance without a further
    // check.
    if (shader == nullptr || !IsGfxDeviceCreated() || pool == nullptr)
    {
        LogMessageOnce("Screenspace cascaded shadow map support is disabled in graphics settings", kLogWarningOnce, light.GetInstanceID());
        dropShadowMap();
        return nullptr;
    }
    GfxDevice& device = GetGfxDeviceInstance();
    // A stereo camera's target is its eyes' texture, which only an XR device knows; no module of
    // this player provides one, so the camera's own target size serves.
    if (stereo)
        LogMessageOnce("Screen-space shadows of stereo cameras are not supported in this build: they are collected at the camera's own size",
            kLogWarningOnce, light.GetInstanceID());
    // Split spheres need both a shadow type other than 0 and projection setting 1. The flag is
    // used again at the end to decide whether the keyword survives.
    const bool splitSpheres = shadowType != 0 && shadowProjection == 1;
    // Starts from a clean set, so keywords left by an earlier light cannot select the wrong shader
    // variant. The set must be complete before the material pass is applied.
    ClearShadowKeywords(passContext.keywords);
    passContext.keywords.Enable(kKeywordShadowsDepth);
    if (splitSpheres)
        passContext.keywords.Enable(kKeywordShadowsSplitSpheres);

    // The camera's own pixel size: the pool resolves camera-relative sizes only while a camera stack has told it how.
    RectInt pixels{0, 0, -1, -1};
    if (context.camera != nullptr)
        pixels = RoundRectToPixels(context.camera->GetRenderRectangle());
    RenderTexture* target = pool->GetTemporarySimple(pixels.width, pixels.height, 0, kScreenSpaceColorFormat, 1, 0, 1, 0);
    // Nothing has been bound or saved yet, so releasing the shadow map is the only cleanup.
    if (target == nullptr)
    {
        dropShadowMap();
        return nullptr;
    }
    target->SetName("Screenspace ShadowMap");
    // The clear on the next line acts on the active target, so the new texture has to be bound
    // first.
    RenderTexture::SetActive(target, 0, -1, 0, setActiveFlags);
    device.ClearTargets(kGfxClearColor, ColorRGBAf(1, 0, 1, 0), 1.0f, 0);

    DeviceMatricesState saved;
    // Taken before the unit projection replaces the current matrices; the matching restore follows
    // the draw.
    SaveDeviceMatrices(saved, device);
    LoadUnitOrthoProjection(device, -1.0f, 100.0f);
    FastPropertyName shadowMapName;
    InitFastPropertyName(shadowMapName, "_ShadowMapTexture");
    // Must be set before the pass is applied, as that is when the material's properties are handed
    // to the device.
    material->SetTexture(shadowMapName, shadowMap);
    // Runs with the mask already bound and before the pass is applied, so state these buffers
    // change does not replace the pass's own.
    RunLightCommandBuffers(light, kLightEventBeforeScreenSpaceMask, -1, passContext);

    // A script-set projection that is not a plain perspective makes the shader unproject per pixel.
    bool forcedInverse = false;
    if (context.camera != nullptr)
    {
        const Matrix4x4f projection = context.camera->GetProjectionMatrix();
        // The bottom row of a plain perspective matrix is (0, 0, -1, 0); a 0 in the third place is
        // accepted too. An orthographic row (0, 0, 0, 1) fails on its last element, which is why
        // orthographic cameras are excluded next.
        forcedInverse = projection.Get(3, 0) != 0.0f || projection.Get(3, 1) != 0.0f || projection.Get(3, 3) != 0.0f ||
                        (projection.Get(3, 2) != -1.0f && projection.Get(3, 2) != 0.0f);
        forcedInverse = forcedInverse && !context.camera->GetOrthographic();
    }
    const int32_t pass = SelectScreenSpaceShadowPass(*shader, SoftFilteringAllowed(shadowType), forcedInverse);
    const KestrandShader* runtime = shader->GetKestrandShader();
    // The result names the vertex channels the pass reads, or is -1 when it cannot be drawn.
    const int32_t channels = ApplyMaterialPass(material, pass, &passContext, runtime != nullptr ? runtime->activeSubShader : 0);

    // View rays to the far-plane corners, in view space with z towards the far plane: the mono view's,
    // or one set per eye in a single-pass stereo mode.
    const int stereoMode = device.GetSinglePassStereoMode();
    Vector3f rays[2][4];
    Matrix4x4f identity;
    identity.SetIdentity();
    int activeEye = 0;
    if (stereoMode == 0)
    {
        const ShadowCullData& cull = context.shadowCullSnapshot.data;
        Vector3f corners[8];
        ExtractFrustumCorners(cull.clipToWorld, corners);
        // The far half of the eight corners. Their order must match the uv table of the quad, or
        // the rays would be interpolated between the wrong corners.
        const int order[4] = {4, 5, 6, 7};
        for (int i = 0; i < 4; ++i)
        {
            // World space to view space, with z turned the same way as in StereoEyeViewRays, so
            // the shader sees one convention in mono and stereo.
            Vector3f view = context.worldToCameraMatrix.MultiplyPoint3(corners[order[i]]);
            rays[0][i] = Vector3f(view.x, view.y, -view.z);
        }
    }
    else
    {
        device.SaveStereoMatrices();
        // Remembered because the side-by-side draws select each eye in turn.
        activeEye = device.GetSinglePassStereoState().GetActiveEye();
        Matrix4x4f unitOrtho;
        unitOrtho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        for (int eye = 0; eye < 2; ++eye)
        {
            StereoEyeViewRays(context.camera, eye, rays[eye]);
            // Both eyes get the same unit projection, so the quad fills each view; their
            // difference is carried by the rays alone.
            device.SetStereoMatrix(eye, kStereoMatrixProjection, unitOrtho);
            device.SetStereoMatrix(eye, kStereoMatrixView, identity);
        }
    }
    device.LoadWorldMatrix(identity);
    if (channels != -1)
    {
        // Side by side, each eye draws into its half; the other modes draw once with both eyes' rays.
        const int draws = stereoMode == kStereoModeSideBySide ? 2 : 1;
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int eye = 0; eye < draws; ++eye)
        {
            if (draws == 2)
                device.SelectStereoEye(eye);
            device.ImmBegin(kPrimitiveQuads, uint32_t(channels));
            for (int i = 0; i < 4; ++i)
            {
                // Side by side, both eyes share one texture: eye 0 reads u from 0 to 0.5 and eye 1
                // from 0.5 to 1, while the vertex positions still span the full unit square.
                const float u = draws == 2 ? 0.5f * float(eye) + 0.5f * uv[i][0] : uv[i][0];
                device.ImmTexCoordUnit(0, u, uv[i][1], 0.0f);
                device.ImmTexCoordUnit(1, rays[eye][i].x, rays[eye][i].y, rays[eye][i].z);
                // Here a single draw serves both eyes, so the second eye's rays travel in an extra
                // channel next to the first eye's.
                if (stereoMode == kStereoModeInstancing || stereoMode == kStereoModeMultiview)
                    device.ImmTexCoordUnit(2, rays[1][i].x, rays[1][i].y, rays[1][i].z);
                // Completes the vertex with the coordinates set just before, so it must come last
                // in the loop.
                device.ImmVertex(uv[i][0], uv[i][1], kQuadDepth);
            }
            device.ImmEnd();
        }
    }
    // Mirrors the stereo setup above and also runs when nothing was drawn.
    if (stereoMode != 0)
    {
        if (stereoMode == kStereoModeSideBySide)
            device.SelectStereoEye(activeEye);
        device.RestoreStereoMatrices();
    }
    RestoreDeviceMatrices(saved);
    // Only now, after the quad has sampled it, can the shadow map go back to the pool.
    dropShadowMap();

    // From here on the keywords serve shaders that read the finished mask: the depth and cube
    // variants go off, the screen variant on, and softness follows the shadow type.
    if (shadowType == 2)
        passContext.keywords.Enable(kKeywordShadowsSoft);
    else
        passContext.keywords.Disable(kKeywordShadowsSoft);
    passContext.keywords.Disable(kKeywordShadowsDepth);
    passContext.keywords.Disable(kKeywordShadowsCube);
    passContext.keywords.Enable(kKeywordShadowsScreen);
    // When split spheres are in use the keyword stays enabled for the passes after this one.
    if (!splitSpheres)
        passContext.keywords.Disable(kKeywordShadowsSplitSpheres);
    // Runs after the keyword switch and with the matrices restored, so these buffers see the state
    // later passes will use.
    RunLightCommandBuffers(light, kLightEventAfterScreenSpaceMask, -1, passContext);
    return target;
}
