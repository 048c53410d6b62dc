/*
 * Carries out the steps of a realtime probe refresh with one shared probe camera. RenderFaces
 * draws into the first texture of a cached pair, Convolve blurs its mips with the help of the
 * second, and Finish copies the result out and marks it valid. The three find the pair again
 * through TargetsOf, so the refresher's cache carries the image from step to step and the steps
 * must run in that order. They return without drawing when a texture they need is absent.
 */
#include "Runtime/RenderPaths/ReflectionProbeRendering.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraTargets.h"
#include "Runtime/Cameras/CameraScriptRender.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/RenderPaths/CameraCubemapCapture.h"
#include "Runtime/RenderPaths/CameraRenderLoopAdapter.h"
#include "Runtime/RenderPaths/CubemapFiltering.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr uint32_t kProbeTextureHideFlags = 61;
constexpr int32_t kTrilinearFilter = 2;
// The faces are rendered without the UI hooks of a stereo eye.
constexpr int32_t kMonoCapture = 2;
constexpr int32_t kThroughTheLastMip = 1 << 20;

// Textures are held as instance IDs and looked up at each use. ID 0 means no texture, and an
// object of another type gives null too, so callers need a single null test.
RenderTexture* RenderTextureOf(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<RenderTexture>(FindLiveObject(instanceID)) : nullptr;
}

// A probe that asks for HDR on a device without a default HDR format falls back to the ordinary
// format, here and in the target key alike.
bool ProbeUsesHDR(const ReflectionProbe& probe)
{
    return probe.m_HDR && GetGraphicsCaps().defaultFormats[kDefaultFormatHDRRenderTexture] != kFormatNone;
}

// Conversion applies to the ordinary format in linear colour space. In gamma space, or with an HDR
// texture, the values are stored as they are.
bool ProbeUsesSRGB(const ReflectionProbe& probe)
{
    return GetActiveColorSpace() == kLinearColorSpace && !ProbeUsesHDR(probe);
}

// 0 means that the script has set no target, so the face size is not taken from one.
int32_t TargetWidthOf(const ReflectionProbe& probe)
{
    const RenderTexture* target = RenderTextureOf(probe.m_TargetTexture);
    return target != nullptr ? target->GetDataWidth() : 0;
}

void DeleteLiveTexture(int32_t instanceID)
{
    if (Object* object = instanceID != 0 ? FindLiveObject(instanceID) : nullptr)
        DeleteObject(object);
}

// Quantized to 8 bits per channel, alpha 255.
ColorRGBAf QuantizedBackground(const ColorRGBAf& color)
{
    // Values are clamped first, so 1.7 gives 1. 0.5 scales to 127.5, which lround takes away from
    // zero to 128, and 128 / 255 gives about 0.502.
    const auto channel = [](float value) { return float(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)) / 255.0f; };
    return ColorRGBAf(channel(color.r), channel(color.g), channel(color.b), 1.0f);
}

// A cube probe's copy goes through the cube copy; a card's flat texture through the plain copy.
void CopyProbeTexture(const ReflectionProbe& probe, RenderTexture* source, RenderTexture* destination)
{
    if (probe.m_Type != ReflectionProbe::kTypeCard)
    {
        CopyCubemap(source, destination, 1.0f);
        return;
    }
    ShaderPassContext* passContext = GetSharedPassContext();
    if (passContext == nullptr)
        return;
    // The blit changes the active render texture, so the previous one is noted here and made
    // active again afterwards.
    RenderTexture* previous = GetActiveRenderTexture(0);
    BlitTexture(*passContext, source, destination, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitBindTarget);
    RenderTexture::SetActive(previous, 0, -1, 0, 0);
}

// The probe camera takes the probe's settings for one render; the shadow distance goes back after.
class ProbeCameraSetup
{
public:
    // The camera's own settings are not put back, as the next probe to use it writes the same set
    // again. The shadow distance lives in the quality setting instead, outside the camera, so this
    // object should live just as long as the render.
    ProbeCameraSetup(Camera& camera, const ReflectionProbe& probe, bool hdr, ReflectionProbeRegistry& registry)
        : m_Registry(registry)
    {
        camera.SetNear(probe.m_NearClip);
        camera.SetFar(probe.m_FarClip);
        camera.SetClearFlags(probe.m_ClearFlags);
        camera.SetBackgroundColor(QuantizedBackground(probe.m_BackGroundColor));
        camera.SetCullingMask(probe.m_CullingMask);
        camera.SetOcclusionCulling(probe.m_UseOcclusionCulling);
        camera.SetAllowHDR(hdr);
        QualitySettings* quality = GetQualitySettingsPtr();
        // The pointer is kept so that the destructor restores the very setting changed here, even
        // if another quality level becomes current during the render.
        m_Quality = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
        if (m_Quality != nullptr)
        {
            m_ShadowDistance = m_Quality->shadowDistance;
            m_Quality->shadowDistance = probe.m_ShadowDistance;
        }
        // Raised for the lifetime of this object, whether or not a quality setting was found. It
        // is a count, so setups that overlap still balance.
        ++m_Registry.ProbeRendersInProgress();
    }
    ~ProbeCameraSetup()
    {
        if (m_Quality != nullptr)
            m_Quality->shadowDistance = m_ShadowDistance;
        --m_Registry.ProbeRendersInProgress();
    }
    // A copy would lower the count and write the shadow distance back a second time.
    ProbeCameraSetup(const ProbeCameraSetup&) = delete;
    ProbeCameraSetup& operator=(const ProbeCameraSetup&) = delete;

private:
    ReflectionProbeRegistry& m_Registry;
    QualitySetting* m_Quality = nullptr;
    float m_ShadowDistance = 0.0f;
};

std::unique_ptr<RealtimeProbeRefreshSteps> MakeReflectionProbeRenderingSteps(ReflectionProbeRegistry& registry)
{
    return std::make_unique<ReflectionProbeRenderingSteps>(registry);
}
}

RenderTexture* CreateReflectionProbeTexture(const ReflectionProbe& probe, bool mipmaps)
{
    const RenderTexture* target = RenderTextureOf(probe.m_TargetTexture);
    const int32_t size = GetReflectionProbeFaceSize(probe, target != nullptr ? target->GetDataWidth() : 0);
    RenderTexture* texture = CreateObject<RenderTexture>();
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kProbeTextureHideFlags);
    texture->SetName(probe.GetName());
    texture->SetWidth(size);
    texture->SetHeight(size);
    texture->SetColorFormat(ProbeUsesHDR(probe) ? kRTFormatDefaultHDR : kRTFormatDefault);
    texture->SetDepthFormat(0);
    texture->SetDimension(probe.m_Type == ReflectionProbe::kTypeCard ? kTexDim2D : kTexDimCUBE);
    texture->SetSRGBReadWrite(ProbeUsesSRGB(probe));
    // With a script target, mips are made just when that target has them or its description asks
    // for them, since the copy could not use them otherwise. Without mips, Convolve finds a single
    // level and returns early.
    const bool mips = mipmaps && (target == nullptr || target->HasMipMaps() || (target->GetDesc().flags & kRTFlagMipMap) != 0);
    texture->SetMipMap(mips);
    // The lower mips come from the blur or from the copy in Finish, so automatic generation must
    // not write over them.
    texture->SetAutoGenerateMips(false);
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    if (mips)
        settings.m_FilterMode = kTrilinearFilter;
    settings.m_Aniso = 0;
    // Size, format, dimension and mip settings are all in place by now, because Create allocates
    // the texture from them.
    texture->Create();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}

bool ReflectionProbeRenderingSteps::IsEnabled(const ReflectionProbe& probe) const
{
    return m_Registry.IsEnabled(probe);
}

int32_t ReflectionProbeRenderingSteps::GetFrameCount() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

bool ReflectionProbeRenderingSteps::RealtimeProbesEnabled() const
{
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    return level != nullptr && level->realtimeReflectionProbes;
}

// Without render settings one bounce is assumed, which also makes RenderFaces hide the probes from
// one another.
int32_t ReflectionProbeRenderingSteps::GetReflectionBounces() const
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->m_ReflectionBounces : 1;
}

ReflectionProbeRenderTargets* ReflectionProbeRenderingSteps::TargetsOf(ReflectionProbe& probe)
{
    RealtimeProbeRefresher* refresher = m_Registry.GetRealtimeRefresher();
    if (refresher == nullptr || !IsGfxDeviceCreated())
        return nullptr;
    const bool hdr = ProbeUsesHDR(probe);
    // The key covers what shapes the textures: renderer, probe type, face size, HDR, colour space
    // and sRGB. A probe whose face size goes from 128 to 256 therefore asks under a new key and
    // does not get textures of the old size.
    const Hash128 key = MakeReflectionProbeTargetKey(int32_t(GetGfxDeviceInstance().GetRenderer()), probe.m_Type,
        GetReflectionProbeFaceSize(probe, TargetWidthOf(probe), false), hdr, int32_t(GetActiveColorSpace()), ProbeUsesSRGB(probe));
    const bool mips = GetGraphicsCaps().hasRenderTextureMips;
    // Called to fill a pair. A texture that could not be created is stored as ID 0, which the
    // steps later read as null and skip. The probe is captured by reference, so the callback must
    // not be kept beyond this call.
    return refresher->GetRenderTargets(probe, key, [&probe, mips](int32_t& renderTarget, int32_t& convolutionTarget) {
        RenderTexture* first = CreateReflectionProbeTexture(probe, mips);
        RenderTexture* second = CreateReflectionProbeTexture(probe, mips);
        renderTarget = first != nullptr ? first->GetInstanceID() : 0;
        convolutionTarget = second != nullptr ? second->GetInstanceID() : 0;
    });
}

void ReflectionProbeRenderingSteps::RenderFaces(ReflectionProbe& probe, int32_t faceMask)
{
    ReflectionProbeRenderTargets* targets = TargetsOf(probe);
    RenderTexture* target = targets != nullptr ? RenderTextureOf(targets->renderTarget) : nullptr;
    RealtimeProbeRefresher* refresher = m_Registry.GetRealtimeRefresher();
    Camera* camera = refresher != nullptr ? refresher->GetProbeCamera() : nullptr;
    const GameObject* holder = probe.GetGameObjectPtr();
    Transform* probeTransform = holder != nullptr ? holder->GetTransformPtr<Transform>() : nullptr;
    Transform* cameraTransform = camera != nullptr && camera->GetGameObjectPtr() != nullptr ? camera->GetGameObjectPtr()->GetTransformPtr<Transform>() : nullptr;
    // Everything is checked before the registry is touched, so leaving here cannot leave the
    // probes black.
    if (target == nullptr || cameraTransform == nullptr || probeTransform == nullptr)
        return;
    // With one bounce the probes must not see one another's reflections.
    const bool hideProbes = GetReflectionBounces() == 1;
    if (hideProbes)
    {
        // The rebuild carries the flag into the probe data. Both calls are repeated with the flag
        // off after the render, so nothing in between may return early.
        m_Registry.SetProbesShowBlack(true);
        m_Registry.RebuildReflectionProbeData();
    }
    // The face mask matters to the cube path alone; a card draws its one view whatever the mask
    // says.
    if (probe.m_Type == ReflectionProbe::kTypeCard)
        RenderCard(probe, *probeTransform, *camera, *cameraTransform, *target);
    else
    {
        // The capture takes the probe's position but not its rotation: the identity quaternion
        // keeps the cube's faces on the world axes.
        cameraTransform->SetPositionAndRotation(probeTransform->GetPosition(), Quaternionf(0, 0, 0, 1));
        ProbeCameraSetup setup(*camera, probe, ProbeUsesHDR(probe), m_Registry);
        RenderCameraToCubemap(*camera, target, uint32_t(faceMask), nullptr, nullptr, 1, kMonoCapture);
    }
    if (hideProbes)
    {
        m_Registry.SetProbesShowBlack(false);
        m_Registry.RebuildReflectionProbeData();
    }
}

void ReflectionProbeRenderingSteps::RenderCard(ReflectionProbe& probe, Transform& probeTransform, Camera& camera, Transform& cameraTransform,
    RenderTexture& target)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    ShaderPassContext* passContext = GetSharedPassContext();
    if (device == nullptr || passContext == nullptr)
        return;
    // The card is seen from in front of its plane, looking back through it, upside down.
    const Vector3f forward = probeTransform.TransformDirection(Vector3f(0, 0, 1));
    const Vector3f up = probeTransform.TransformDirection(Vector3f(0, 1, 0));
    Quaternionf rotation(0, 0, 0, 1);
    LookRotationToQuaternion(-forward, -up, &rotation);
    // This puts the camera's near plane on the card itself. With a near clip of 0.3 the camera
    // stands 0.3 along forward and looks back, so drawing begins at the card's plane.
    cameraTransform.SetPositionAndRotation(probeTransform.GetPosition() + forward * probe.m_NearClip, rotation);
    const Vector3f scale = probeTransform.GetLossyScale();
    // The absolute value admits mirrored cards, and the floor of 0.01 keeps the division for the
    // aspect away from zero. A scale of (-4, 2) gives width 4, height 2, orthographic size 2 and
    // aspect 2.
    const float width = std::max(std::fabs(scale.x), 0.01f);
    const float height = std::max(std::fabs(scale.y), 0.01f);

    // The hidden camera also renders the cube probes: what the card changes goes back after.
    const bool orthographic = camera.GetOrthographic();
    const float orthographicSize = camera.GetOrthographicSize();
    // Whether the aspect was implicit is kept apart from its value: setting the old number back
    // would turn an implicit aspect into a fixed one.
    const bool implicitAspect = camera.HasImplicitAspect();
    const float aspect = camera.GetAspect();
    // Kept as an ID and looked up again after the render, so no pointer to the old target is held
    // while the camera draws.
    const int32_t previousTarget = camera.GetTargetTextureID();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(height);
    camera.SetAspect(width / height);
    SetTargetTexture(camera, &target);
    {
        // The inner block ends the setup right after the render, so the shadow distance is back
        // before the camera's target and projection are restored.
        ProbeCameraSetup setup(camera, probe, ProbeUsesHDR(probe), m_Registry);
        DefaultCameraRenderFunction renderFunction(*passContext, *device);
        CameraScriptRender(camera, 0, nullptr, nullptr, renderFunction, *passContext, *device);
    }
    SetTargetTexture(camera, RenderTextureOf(previousTarget));
    camera.SetOrthographic(orthographic);
    camera.SetOrthographicSize(orthographicSize);
    if (implicitAspect)
        camera.ResetAspect();
    else
        camera.SetAspect(aspect);
}

void ReflectionProbeRenderingSteps::Convolve(ReflectionProbe& probe, int32_t firstLevel, int32_t lastLevel)
{
    // The cube blur has nothing to blur on a card's flat texture.
    if (probe.m_Type == ReflectionProbe::kTypeCard)
        return;
    ReflectionProbeRenderTargets* targets = TargetsOf(probe);
    RenderTexture* cube = targets != nullptr ? RenderTextureOf(targets->renderTarget) : nullptr;
    RenderTexture* second = targets != nullptr ? RenderTextureOf(targets->convolutionTarget) : nullptr;
    // Level 0 is the rendered image, so a cube with one mip has no lower level for the blur to
    // fill.
    if (cube == nullptr || second == nullptr || cube->GetMipCount() <= 1)
        return;
    // A negative lastLevel asks for the rest of the chain. It becomes 1 << 20, or 1048576, a level
    // that no texture reaches, while 0 and above pass through unchanged.
    ConvolveCubemap(cube, second, 0, kAllCubeFaces, firstLevel, lastLevel < 0 ? kThroughTheLastMip : lastLevel, false);
}

void ReflectionProbeRenderingSteps::Finish(ReflectionProbe& probe)
{
    ReflectionProbeRenderTargets* targets = TargetsOf(probe);
    RenderTexture* rendered = targets != nullptr ? RenderTextureOf(targets->renderTarget) : nullptr;
    if (rendered == nullptr)
        return;
    // The script's target takes the place of a texture of the probe's own, so an earlier one is
    // deleted. Clearing the ID makes a later refresh without a script target create a new one.
    if (RenderTexture* scriptTarget = RenderTextureOf(probe.m_TargetTexture))
    {
        CopyProbeTexture(probe, rendered, scriptTarget);
        DeleteLiveTexture(probe.m_RealtimeTexture);
        probe.m_RealtimeTexture = 0;
        scriptTarget->IncrementUpdateCount();
    }
    else
    {
        // The probe's own texture is kept between refreshes and created when its ID leads to no
        // render texture, as on the first refresh.
        RenderTexture* own = RenderTextureOf(probe.m_RealtimeTexture);
        if (own == nullptr)
        {
            own = CreateReflectionProbeTexture(probe, GetGraphicsCaps().hasRenderTextureMips);
            probe.m_RealtimeTexture = own != nullptr ? own->GetInstanceID() : 0;
        }
        if (own == nullptr)
            return;
        CopyProbeTexture(probe, rendered, own);
        own->IncrementUpdateCount();
    }
    // The record shows the new texture from now on.
    probe.m_RealtimeTextureValid = true;
    // The rebuild must follow both the copy and the valid flag, because it writes the record from
    // the probe's present state. The early returns above leave the flag as it was.
    m_Registry.RebuildReflectionProbeData();
}

void ReflectionProbeRenderingSteps::RebuildProbeData()
{
    m_Registry.RebuildReflectionProbeData();
}

// Stores just the factory; the steps are made when it is called. They hold a reference to the
// registry passed to it, so that registry must outlive them.
void InstallReflectionProbeRendering()
{
    GetReflectionProbeRefreshServices().makeSteps = &MakeReflectionProbeRenderingSteps;
}
