#include "Runtime/RenderPaths/ImageEffectChain.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/RenderPaths/CameraStacks.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

namespace
{
constexpr int32_t kTextureArrayDimension = 5;
// Render-texture formats that hold values above 1.
bool IsHDRRenderTextureFormat(int32_t format)
{
    switch (format)
    {
        case 2: case 11: case 12: case 13: case 14: case 15: case 22: return true;
        default: return false;
    }
}

int32_t ImageEffectSliceFor(const RenderTexture* texture)
{
    return texture != nullptr && texture->GetDesc().dimension == kTextureArrayDimension ? -1 : 0;
}

bool ImageEffectCameraRect(void*, RectInt& rect)
{
    const Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (camera == nullptr)
        return false;
    rect = RoundRectToPixels(camera->GetPixelRect());
    return rect.width > 0 && rect.height > 0;
}

RenderTexture* NameImageEffectTemp(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    texture->SetTexelSizeFlip(true);
    texture->SetName("ImageEffects Temp");
    return texture;
}

RenderTexture* RequestImageEffectTemp(RenderTextureDesc& desc)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    if (pool == nullptr)
        return nullptr;
    pool->SetCurrentCameraRectQuery(&ImageEffectCameraRect, nullptr);
    return NameImageEffectTemp(pool->GetTemporary(desc));
}

void ReleaseImageEffectTemp(RenderTexture* texture)
{
    if (RenderBufferManager* pool = GetRenderBufferManagerPointer(); pool != nullptr && texture != nullptr)
        pool->ReleaseTemporary(texture);
}

// Creating the target is all the preparation this engine's devices need; a failed creation leaves the texture
// to be passed on as it is (the effect then draws into nothing).
void PrepareImageEffectTarget(RenderTexture* target)
{
    if (target != nullptr && !target->IsCreated())
        target->Create();
}

// A target with two or more samples is marked before an effect writes it, colour and depth alike.
void SetImageEffectMultiSample(RenderTexture* target)
{
    constexpr uint32_t kMultiSampleSurfaceFlag = 4;
    GfxDevice* device = GetGfxDeviceInstancePointer();
    RenderSurfaceBase* color = target != nullptr ? target->GetColorSurface() : nullptr;
    if (device == nullptr || color == nullptr || color->samples < 2)
        return;
    device->SetResolveFlags(color, kMultiSampleSurfaceFlag);
    if (RenderSurfaceBase* depth = target->GetDepthSurface())
        device->SetResolveFlags(depth, kMultiSampleSurfaceFlag);
}

void BlitImageEffect(ShaderPassContext& passContext, RenderTexture* source, RenderTexture* destination, uint32_t flags)
{
    BlitTexture(passContext, source, destination, ImageEffectSliceFor(destination), Vector2f(1, 1), Vector2f(0, 0), flags);
}

// An entry whose component an earlier effect destroyed or disabled does not run.
void RunImageFilterEntry(const ImageFilter& filter, RenderTexture* source, RenderTexture* destination)
{
    Behaviour* component = dynamic_object_cast<Behaviour>(FindLiveObject(filter.componentID));
    if (component == nullptr || component != filter.component || filter.callback == nullptr || !component->GetEnabled())
        return;
    filter.callback(*component, source, destination);
}

bool ProjectUsesLinearColor()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetActiveColorSpace() == 1;
}

// The copy the empty chain makes from source to destination, at the camera's rectangle when it ends its stack.
void CopyImageEffectSource(ShaderPassContext& passContext, RenderTexture* source, RenderTexture* destination)
{
    if (source == destination)
        return;
    PrepareImageEffectTarget(destination);
    SetImageEffectMultiSample(destination);
    GfxDevice* device = GetGfxDeviceInstancePointer();
    const RectInt viewport = device != nullptr ? device->QueryViewportRect() : RectInt{};
    uint32_t flags = kBlitBindTarget;
    CameraStackRenderingState* state = GetCurrentCameraStackState();
    const Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (destination != nullptr && state != nullptr && IsLastCameraInStack(*state) && camera != nullptr && device != nullptr)
    {
        device->SetViewportRect(RoundRectToPixels(camera->GetPixelRect()));
        flags = kBlitBindTarget | kBlitKeepViewport;
    }
    BlitImageEffect(passContext, source, destination, flags);
    if (device != nullptr)
        device->SetViewportRect(viewport);
}
}

RenderTexture* GetImageEffectTemp(bool depth, bool hdr, bool twoSlices)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    if (pool == nullptr)
        return nullptr;
    pool->SetCurrentCameraRectQuery(&ImageEffectCameraRect, nullptr);
    return NameImageEffectTemp(pool->GetTemporarySimple(-1, -1, depth ? 2 : 0, hdr ? kRTFormatDefaultHDR : kRTFormatDefault, 0,
        twoSlices ? kTempArray : 0u, 1, 0, twoSlices ? 2 : 1));
}

RenderTexture* GetImageEffectTempLike(const RenderTextureDesc& like, bool hdr)
{
    RenderTextureDesc desc = like;
    desc.antiAliasing = 1;
    desc.depthFormat = 0;
    desc.colorFormat = hdr ? kRTFormatDefaultHDR : kRTFormatDefault;
    return RequestImageEffectTemp(desc);
}

void RunImageFilterChain(ShaderPassContext& passContext, RenderTexture* source, RenderTexture* destination,
    const dynamic_array<ImageFilter>& filters)
{
    if (GetGraphicsCaps().imageEffectsSupported == 0)
        return;
    if (filters.empty())
    {
        CopyImageEffectSource(passContext, source, destination);
        return;
    }
    // The chain keeps its own copy: an effect that adds or removes effects changes the camera's lists only.
    const dynamic_array<ImageFilter> snapshot(filters);
    bool hdr = source != nullptr && IsHDRRenderTextureFormat(source->GetDesc().colorFormat);
    RenderTexture* current = source;
    auto ownedByChain = [source](RenderTexture* texture) { return texture != nullptr && texture != source; };

    if (snapshot[0].kind == kImageFilterAfterScale && (source != destination || snapshot.size() >= 2))
    {
        RenderTexture* copy =
            GetImageEffectTemp(false, hdr, source != nullptr && source->GetDesc().dimension == kTextureArrayDimension);
        PrepareImageEffectTarget(copy);
        BlitImageEffect(passContext, source, copy, kBlitBindTarget);
        current = copy;
    }
    const bool linear = ProjectUsesLinearColor();
    for (size_t i = 0; i + 1 < snapshot.size(); ++i)
    {
        if (snapshot[i].transformsToLDR)
            hdr = false;
        RenderTexture* next = nullptr;
        if (current != nullptr)
        {
            RenderTextureDesc desc = current->GetDesc();
            if (snapshot[i + 1].kind == kImageFilterAfterScale)
                desc.flags &= ~kRTFlagDynamicScale;
            if (linear)
                desc.flags |= kRTFlagSRGB;
            next = GetImageEffectTempLike(desc, hdr);
        }
        else
        {
            next = GetImageEffectTemp(false, hdr, false);
        }
        PrepareImageEffectTarget(next);
        RunImageFilterEntry(snapshot[i], current, next);
        if (ownedByChain(current))
            ReleaseImageEffectTemp(current);
        current = next;
    }

    const ImageFilter& last = snapshot.back();
    const bool inPlace = destination == current;
    RenderTexture* target = destination;
    if (inPlace)
    {
        if (destination != nullptr)
        {
            RenderTextureDesc desc = destination->GetDesc();
            if (last.kind == kImageFilterAfterScale)
                desc.flags &= ~kRTFlagDynamicScale;
            target = GetImageEffectTempLike(desc, hdr);
        }
        else
        {
            target = GetImageEffectTemp(false, hdr, false);
        }
    }
    PrepareImageEffectTarget(target);
    SetImageEffectMultiSample(target);
    RunImageFilterEntry(last, current, target);
    if (ownedByChain(current) && current != destination)
        ReleaseImageEffectTemp(current);
    if (inPlace)
    {
        SetImageEffectMultiSample(target);
        PrepareImageEffectTarget(destination);
        BlitImageEffect(passContext, target, destination, kBlitBindTarget);
        ReleaseImageEffectTemp(target);
    }
}

RenderTexture* RunOpaqueImageFilters(const dynamic_array<ImageFilter>& filters)
{
    CameraStackRenderingState* state = GetCurrentCameraStackState();
    // Without effects the stack hands its target on (and copies it at its end) whatever the device's caps say,
    // so a camera's picture always reaches its target.
    if (filters.empty())
        return RunStackImageFilters(state != nullptr ? GetStackRenderTarget(*state) : nullptr, true);
    ShaderPassContext* passContext = GetSharedPassContext();
    if (state == nullptr)
        return nullptr;
    RenderTexture* target = GetStackTarget(*state, true);
    if (passContext != nullptr)
        RunImageFilterChain(*passContext, target, target, filters);
    return GetStackRenderTarget(*state);
}

RenderTexture* RunFinalImageFilters(const dynamic_array<ImageFilter>& filters)
{
    CameraStackRenderingState* state = GetCurrentCameraStackState();
    if (filters.empty())
        return RunStackImageFilters(state != nullptr ? GetStackRenderTarget(*state) : nullptr, false);
    ShaderPassContext* passContext = GetSharedPassContext();
    if (state == nullptr)
        return nullptr;
    RenderTexture* source = GetStackTarget(*state, true);
    RenderTexture* destination = GetStackTarget(*state, false);
    if (passContext != nullptr)
        RunImageFilterChain(*passContext, source, destination, filters);
    return IsLastCameraInStack(*state) ? GetStackFinalTarget(*state) : GetStackRenderTarget(*state);
}
