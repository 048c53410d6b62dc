/*
 * Copies the image drawn so far into pooled textures and binds them as shader properties, by two
 * routes. GrabScreen borrows, copies and binds in one step for the registry's current camera;
 * RecordGrabPass borrows and binds early without copying, and BindRecordedGrabTexture makes the
 * copy when the pass is applied. Both routes take textures through GetGrabTexture, which tracks
 * them in one shared set. ReleaseGrabTextures must therefore run between cameras, or the next one
 * would find the former's named grabs and reuse them.
 */
#include "Runtime/Cameras/GrabPass.h"

#include <algorithm>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraTargetFormat.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

namespace
{
constexpr uint32_t kGrabFlags = 0x82;
constexpr uint32_t kGrabFlagsOtherFormat = 0x86;
constexpr int32_t kBilinearFilter = 1;

struct NamedGrabTexture
{
    FastPropertyName name;
    // Null when the pool had none to give; the entry is kept all the same.
    RenderTexture* texture = nullptr;
};

// The textures this camera render borrowed; returned by ReleaseGrabTextures.
struct GrabTextures
{
    // Holds the latest default-name grab only, since each new one replaces it.
    RenderTexture* defaultTexture = nullptr;
    std::vector<NamedGrabTexture> named;
};

GrabTextures& Textures()
{
    static GrabTextures textures;
    return textures;
}

void ReturnToPool(RenderTexture* texture)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    if (texture != nullptr && pool != nullptr)
        pool->ReleaseTemporary(texture);
}

RenderTexture* TakeFromPool(RenderTextureDesc desc)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    RenderTexture* texture = pool != nullptr ? pool->GetTemporary(desc) : nullptr;
    if (texture != nullptr)
        texture->SetName("GrabPass Temp");
    return texture;
}

// With an active render texture the grab covers that whole texture. Otherwise it keeps the
// camera's offset on screen: a camera at x 960 that is 960 wide copies from x 960 into a texture
// 960 wide.
RectInt CameraGrabRectangle(const Camera& camera, const RenderTextureDesc& desc)
{
    if (GetActiveRenderTexture() != nullptr)
        return RectInt{0, 0, desc.width, desc.height};
    return RoundRectToPixels(camera.GetPixelRect());
}

// Gives -1 without a device, so the descriptor's comparison still has a value to work with.
int32_t DeviceDefaultHDRFormat()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    return device != nullptr ? int32_t(GraphicsFormatToRenderTextureFormat(device->QueryDefaultHDRTargetFormat())) : -1;
}

bool UsesDefaultName(const Pass& pass) { return !pass.grabTextureName.IsValid(); }

FastPropertyName NameOf(const Pass& pass) { return UsesDefaultName(pass) ? GetDefaultGrabTextureName() : pass.grabTextureName; }

void GrabScreenService(FastPropertyName name, ShaderPassContext& context) { GrabScreen(name, context); }

void BindRecordedService(GrabPassTextureMap& map, FastPropertyName name, ShaderPassContext& context)
{
    BindRecordedGrabTexture(name, context, map);
}

void InstallGrabPassServices(void*)
{
    GrabPassServices& services = GetGrabPassServices();
    services.grabScreen = &GrabScreenService;
    services.bindRecordedGrabTexture = &BindRecordedService;
}

// The borrowed pointers are dropped here, not handed back to the pool.
void RemoveGrabPassServices(void*)
{
    GetGrabPassServices() = GrabPassServices{};
    ResetGrabTextures();
}

RuntimeInitRegistration s_GrabPassServices(&InstallGrabPassServices, &RemoveGrabPassServices, kRuntimeInitOrderDefault);
}

// Looked up on every call, not cached: the name registry may be made again, and grab passes are few.
FastPropertyName GetDefaultGrabTextureName()
{
    FastPropertyName name;
    InitFastPropertyName(name, "_GrabTexture");
    return name;
}

RenderTextureDesc GetGrabTextureDescriptor(const Camera& camera)
{
    RenderTextureDesc desc;
    desc.colorFormat = 0;
    desc.flags = kGrabFlags;
    // The grab mirrors the active target, including its depth slices and dimension; without one,
    // those two keep the descriptor's defaults and the size comes from the camera's pixel
    // rectangle.
    if (const RenderTexture* active = GetActiveRenderTexture())
    {
        const RenderTextureDesc& source = active->GetDesc();
        desc.width = source.width;
        desc.height = source.height;
        desc.volumeDepth = source.volumeDepth;
        desc.colorFormat = source.colorFormat;
        desc.dimension = source.dimension;
    }
    else
    {
        const RectInt rect = RoundRectToPixels(camera.GetPixelRect());
        desc.width = rect.width;
        desc.height = rect.height;
        desc.colorFormat = ChooseCameraTargetFormat(camera.GetAllowHDR(), false, false);
    }
    // A grab has no depth of its own.
    desc.depthFormat = 0;
    // Runs after both branches because either one may have set the colour format.
    if (desc.colorFormat != DeviceDefaultHDRFormat())
        desc.flags = kGrabFlagsOtherFormat;
    return desc;
}

RenderTexture* GetGrabTexture(const Camera& camera, FastPropertyName name, bool isDefault, bool grabNow, bool& reused)
{
    const RenderTextureDesc desc = GetGrabTextureDescriptor(camera);
    const RectInt rect = CameraGrabRectangle(camera, desc);
    reused = false;
    GrabTextures& textures = Textures();
    RenderTexture* texture = nullptr;
    if (isDefault)
    {
        // The previous default grab goes back first, so the pool may hand it out again.
        ReturnToPool(textures.defaultTexture);
        textures.defaultTexture = nullptr;
        texture = TakeFromPool(desc);
        textures.defaultTexture = texture;
    }
    else
    {
        auto found = std::find_if(textures.named.begin(), textures.named.end(), [name](const NamedGrabTexture& entry) { return entry.name == name; });
        // A failed borrow was stored as null, so a later request for that name in the same render
        // returns null with reused set and does not ask the pool again.
        if (found != textures.named.end())
        {
            texture = found->texture;
            reused = true;
        }
        else
        {
            texture = TakeFromPool(desc);
            textures.named.push_back(NamedGrabTexture{name, texture});
        }
    }
    // A reused texture must skip this block: grabbing again would overwrite the image that earlier
    // passes of the same name share.
    if (texture != nullptr && !reused)
    {
        texture->Create();
        texture->SetTexelSizeFlip(true);
        if (grabNow)
            texture->GrabPixels(rect.x, rect.y, rect.width, rect.height);
        texture->SetFilterMode(kBilinearFilter);
    }
    return texture;
}

void GrabScreen(FastPropertyName name, ShaderPassContext& context)
{
    CameraRegistry* registry = GetCameraRegistryIfCreated();
    const Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    const bool isDefault = !name.IsValid();
    const FastPropertyName used = isDefault ? GetDefaultGrabTextureName() : name;
    bool reused = false;
    // If no texture could be had, the property keeps whatever was bound before.
    if (RenderTexture* texture = GetGrabTexture(*camera, used, isDefault, true, reused))
        texture->SetPropertyTexture(used, context.properties);
}

const GrabTextureRecord* GrabPassTextureMap::Find(FastPropertyName name) const
{
    auto found = m_Records.find(name.index);
    return found != m_Records.end() ? found->second.get() : nullptr;
}

GrabTextureRecord* GrabPassTextureMap::Find(FastPropertyName name)
{
    auto found = m_Records.find(name.index);
    return found != m_Records.end() ? found->second.get() : nullptr;
}

bool RecordGrabPass(GrabPassTextureMap& map, const Pass& pass, const Camera& camera)
{
    const FastPropertyName name = NameOf(pass);
    // Passes of one name share a record. For the default name this also matters for lifetime:
    // another GetGrabTexture call would return the recorded texture to the pool while the record
    // still points at it.
    if (map.Find(name) != nullptr)
        return true;
    const bool isDefault = UsesDefaultName(pass);
    bool reused = false;
    // Passing false for grabNow leaves the copy to BindRecordedGrabTexture, as what precedes the
    // pass is not drawn yet.
    RenderTexture* texture = GetGrabTexture(camera, name, isDefault, false, reused);
    if (texture == nullptr)
        return false;
    RenderSurfaceBase* surface = texture->GetDesc().antiAliasing >= 2 ? texture->GetResolvedSurface() : texture->GetColorSurface();
    // The texture stays in the shared set after this failure, so ReleaseGrabTextures still returns
    // it.
    if (surface == nullptr)
        return false;
    auto record = std::make_unique<GrabTextureRecord>();
    record->texture = texture;
    record->surface = surface;
    record->desc = texture->GetDesc();
    RectInt rect = RoundRectToPixels(camera.GetPixelRect());
    ClipGrabRectangle(record->desc.width, record->desc.height, rect.x, rect.y, rect.width, rect.height);
    record->rect = rect;
    // A reused texture is recorded as grabbed, so binding it makes no further copy.
    record->flags = (isDefault ? kGrabRecordDefaultName : 0u) | (reused ? kGrabRecordGrabbed : 0u);
    map.m_Records.emplace(name.index, std::move(record));
    if (ShaderPassContext* shared = GetSharedPassContext())
        texture->SetPropertyTexture(name, shared->properties);
    return true;
}

void BindRecordedGrabTexture(FastPropertyName name, ShaderPassContext& context, GrabPassTextureMap& map)
{
    const FastPropertyName used = name.IsValid() ? name : GetDefaultGrabTextureName();
    GrabTextureRecord* record = map.Find(used);
    if (record == nullptr || record->texture == nullptr)
        return;
    // Only a named record already grabbed skips the copy. Flags 0 (named, new) and 1 (default,
    // new) grab, 3 (default, grabbed) grabs again, and 2 (named, grabbed) goes straight to
    // binding.
    if ((record->flags & (kGrabRecordDefaultName | kGrabRecordGrabbed)) != kGrabRecordGrabbed)
    {
        record->texture->GrabPixels(record->rect.x, record->rect.y, record->rect.width, record->rect.height);
        record->flags |= kGrabRecordGrabbed;
    }
    record->texture->SetPropertyTexture(used, context.properties);
}

// Clearing the set after the returns makes a second call harmless and keeps a texture from being
// released twice.
void ReleaseGrabTextures()
{
    GrabTextures& textures = Textures();
    ReturnToPool(textures.defaultTexture);
    textures.defaultTexture = nullptr;
    for (const NamedGrabTexture& entry : textures.named)
        ReturnToPool(entry.texture);
    textures.named.clear();
}

void ResetGrabTextures()
{
    GrabTextures& textures = Textures();
    textures.defaultTexture = nullptr;
    textures.named.clear();
}
