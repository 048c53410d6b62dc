/*
 * Implements what all textures share: a device texture ID held from construction to cleanup,
 * sampler settings sent to the device when they change, asynchronous loading of streamed pixels
 * and serialization of the fallback fields. RequestAsyncUpload starts a load,
 * OnAsyncLoadDataArrived raises the done flag, and TryAsyncStreamUpload waits for the upload and
 * drops the handle. The functions at the end walk the live textures to reapply settings or to
 * release and reload them, then refresh the sprites after a reload.
 */
#include "Runtime/Graphics/Texture.h"

#include <bit>
#include <cstring>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/TextureIDPool.h"
#include "Runtime/Graphics/AsyncTextureUpload.h"
#include "Runtime/Graphics/GraphicsUtilities.h"
#include "Runtime/Graphics/TextureGlobalSettings.h"
#include "Runtime/Graphics/TextureIdRegistry.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/HDRDecodeValues.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(Texture, nullptr, nullptr, nullptr)

TextureID Texture::AllocateDeviceTextureID()
{
    // Without a backend device the ID comes from the shared pool, so a texture can be constructed
    // when no device exists.
    if (GfxDevice* device = GetBackendDevicePointer())
        return device->AllocateTextureID();
    return GetTextureIDPool().Allocate();
}

void Texture::ReleaseDeviceTextureID(TextureID id)
{
    // Zero stands for no ID, as cleanup leaves it.
    if (id == 0)
        return;
    if (GfxDevice* device = GetBackendDevicePointer())
        device->ReleaseTextureID(id);
    else
        GetTextureIDPool().Release(id);
}

Texture::Texture(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_StreamData{0, 0, core::string(kMemTexture)}
{
    m_TextureID = AllocateDeviceTextureID();
}

// The pending load and the ID are dealt with in CleanupBeforeDestroy, which has to run first.
Texture::~Texture() = default;

void Texture::CleanupBeforeDestroy()
{
    // A load still in flight writes into this texture: wait for it first.
    if (m_AsyncUploadHandle.command != nullptr)
        WaitForAsyncTextureLoad(m_AsyncUploadHandle);
    m_AsyncUploadHandle = kInvalidAsyncUploadHandle;
    // The entry is erased only while it still points to this texture, so another texture
    // registered under the same ID stays findable.
    if (m_TextureID != 0 && GetTextureIdRegistry().Find(m_TextureID) == this)
        GetTextureIdRegistry().Erase(m_TextureID);
    // Global properties must forget the ID before it is released. Once released it can be handed
    // out again, and a stale reference would then bind the wrong texture.
    ClearGlobalTextureReferences(m_TextureID);
    ReleaseDeviceTextureID(m_TextureID);
    m_TextureID = 0;
    NamedObject::CleanupBeforeDestroy();
}

void Texture::ClearGlobalTextureReferences(TextureID id)
{
    if (id == 0)
        return;
    if (ShaderPassContext* context = GetSharedPassContext())
        context->properties.ClearTextureReferences(id);
}

void Texture::CheckConsistency()
{
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    NamedObject::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

void Texture::SetName(const char* name)
{
    // This has to come before the base call, while GetName still returns the old name; afterwards
    // the names would match and the device label would never change. A null name counts as empty.
    if (m_TextureID != 0 && std::strcmp(name != nullptr ? name : "", GetName()) != 0)
        if (GfxDevice* device = GetGfxDeviceInstancePointer())
            device->LabelTexture(m_TextureID, name != nullptr ? name : "");
    NamedObject::SetName(name);
}

int32_t Texture::GetActiveTextureColorSpace() const
{
    // The stored colour space matters only in linear rendering; otherwise 0 is reported whatever
    // is stored.
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySamplerSettings()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || m_TextureID == 0)
        return;
    // A size is a power of two when exactly one bit is set: 256 by 256 gives false, 300 by 256
    // gives true. Zero has no bit set and so counts as npot, and the clamp to 0 keeps a negative
    // size from turning into a huge unsigned one.
    const bool npot = !std::has_single_bit(uint32_t(std::max(GetWidth(), 0))) || !std::has_single_bit(uint32_t(std::max(GetHeight(), 0)));
    m_TextureSettings.Apply(*device, m_TextureID, GetDimension(), HasMipMaps(), GetActiveTextureColorSpace(), GetShadowSamplingMode(), npot);
}

void Texture::SetFilterMode(int32_t mode)
{
    // Like the other setters, this returns early on an unchanged value to spare the device a call.
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySamplerSettings();
}

void Texture::SetWrapMode(int32_t mode)
{
    GLTextureSettings& s = m_TextureSettings;
    // All three axes must already match: if only U has the mode, V and W still need setting.
    if (s.m_WrapU == mode && s.m_WrapV == mode && s.m_WrapW == mode)
        return;
    s.m_WrapU = s.m_WrapV = s.m_WrapW = mode;
    ApplySamplerSettings();
}

void Texture::SetAnisoLevel(int32_t level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySamplerSettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySamplerSettings();
}

void Texture::SetUsageMode(int32_t mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySamplerSettings();
}

void Texture::SetStoredColorSpace(int32_t space)
{
    if (m_ColorSpace == space)
        return;
    m_ColorSpace = space;
    ApplySamplerSettings();
}

void Texture::Release()
{
    // The test sees the count before the decrement: 2 becomes 1 and the texture stays, 1 becomes 0
    // and it is deleted. A caller must not touch the texture after giving up its reference.
    if (m_UseCount-- == 1)
        DeleteObject(this);
}

bool Texture::HasReloadableFile() const
{
    if (!IsPersistent())
        return false;
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager != nullptr && manager->IsInstanceIDLoadable(GetInstanceID());
}

bool Texture::ReloadFromFile()
{
    // A texture with its pixels in memory, or a readable one, is not reloaded.
    if (m_TexData != nullptr || IsReadable())
        return false;
    // Reading the object from disk overwrites its fields, so settings changed at run time are
    // saved here and put back after.
    const GLTextureSettings saved = m_TextureSettings;
    if (IsPersistent())
        if (PathNamePersistentManager* manager = GetPersistentManager())
            manager->ReloadFromDisk(*this);
    m_TextureSettings = saved;
    ApplySamplerSettings();
    // True says the texture qualified for a reload, not that a file was read: a texture that is
    // not persistent only gets its sampler settings applied again.
    return true;
}

bool Texture::RequestAsyncUpload(int32_t mipsToSkip, bool notify)
{
    if (m_StreamData.path.empty())
        return false;
    // The flag is cleared before the request, because the load may finish on another thread before
    // the call returns; clearing it later could wipe out that signal.
    m_AsyncUploadDone.store(0, std::memory_order_release);
    m_AsyncUploadHandle = RequestAsyncTextureLoad(*this, mipsToSkip, notify);
    return m_AsyncUploadHandle.command != nullptr;
}

bool Texture::IsAsyncUploadDone() const
{
    // Having no request counts as done, so a caller polling a texture that never streamed does not
    // wait.
    if (m_AsyncUploadHandle.command == nullptr || IsAsyncUploadDoneFlagSet())
        return true;
    // A request made without notify (a streaming re-upload) sets no flag: the manager knows.
    const AsyncUploadManager* manager = GetAsyncUploadManager();
    // Without a manager nobody can confirm the request, and it is reported as unfinished.
    return manager != nullptr && manager->IsRequestFinished(m_AsyncUploadHandle);
}

void Texture::FillAsyncLoadRecord(AsyncTextureLoadRecord& record, int32_t mipLimit, bool notify)
{
    record.textureID = static_cast<int32_t>(m_TextureID);
    record.name = GetName();
    record.data = nullptr;
    record.decodedBuffer = nullptr;
    record.forcedFallbackFormat = m_ForcedFallbackFormat;
    // Texture and data sizes start out equal, at the size of the stored data.
    record.textureWidth = record.dataWidth = GetDataWidth();
    record.textureHeight = record.dataHeight = GetDataHeight();
    record.mipBias = m_TextureSettings.m_MipBias;
    const GLTextureSettings& s = m_TextureSettings;
    record.packedSettings = packed_texture_settings::Pack(uint32_t(GetMipCount()), uint32_t(s.m_Aniso), uint32_t(GetDimension()),
                                                          uint32_t(m_UsageMode), uint32_t(s.m_FilterMode), uint32_t(s.m_WrapU),
                                                          uint32_t(s.m_WrapV), uint32_t(s.m_WrapW));
    // The colour space is masked to its own bits before the two flags are added, so an unexpected
    // value cannot switch them on.
    record.flags = uint8_t((GetActiveTextureColorSpace() & kAsyncLoadColorSpaceMask) | (m_DownscaleFallback ? kAsyncLoadDownscaleFallback : 0)
                           | (HasMipMaps() ? kAsyncLoadHasMips : 0));
    record.mipLimit = mipLimit;
    // A null owner means nobody is told of the arrival, which is why IsAsyncUploadDone falls back
    // on the manager.
    record.owner = notify ? this : nullptr;
    // This virtual-style step comes last, so it can rely on the fields above and whatever it
    // writes replaces them.
    DescribeAsyncUpload(record, mipLimit);
}

void Texture::OnAsyncLoadDataArrived()
{
    // The release store makes the data written before it visible to a thread that reads the flag
    // with acquire order.
    m_AsyncUploadDone.store(1, std::memory_order_release);
}

bool Texture::TryAsyncStreamUpload()
{
    if (m_StreamData.path.empty())
        return false;
    // Registration comes before the handle check, so FindTextureByID finds the texture even when
    // the upload below fails.
    GetTextureIdRegistry().Insert(m_TextureID, this);
    // The texture has a stream path but no request: none was started, it gave no command, or an
    // earlier call already used it up.
    if (m_AsyncUploadHandle.command == nullptr)
    {
        ErrorStringObject("No texture data available. Please mark the texture readable or don't instantiate it.", GetInstanceID());
        return false;
    }
    // Returns once the upload ran; the read has reported its arrival before that.
    WaitForAsyncTextureLoad(m_AsyncUploadHandle);
    // The request is finished, so the handle is dropped; cleanup then has nothing to wait for, and
    // a new upload needs a new request.
    m_AsyncUploadHandle = kInvalidAsyncUploadHandle;
    return true;
}

// Field order and the closing Align must stay the same here, in TransferRead and in
// TransferTypeTree, or stored data is read at the wrong offsets.
void Texture::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    transfer.Transfer(m_ForcedFallbackFormat, "m_ForcedFallbackFormat");
    uint8_t downscale = m_DownscaleFallback ? 1 : 0;
    transfer.Transfer(downscale, "m_DownscaleFallback");
    transfer.Align();
}

void Texture::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    transfer.Transfer(m_ForcedFallbackFormat, "m_ForcedFallbackFormat");
    uint8_t downscale = 0;
    transfer.Transfer(downscale, "m_DownscaleFallback");
    // Any non-zero byte reads as true, so the bool never holds a raw value from the stream.
    m_DownscaleFallback = downscale != 0;
    transfer.Align();
}

void Texture::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    transfer.TransferValue("m_ForcedFallbackFormat", "int", &m_ForcedFallbackFormat, 4, 0);
    transfer.TransferValue("m_DownscaleFallback", "bool", &m_DownscaleFallback, 1, 0);
    transfer.Align();
}

void Texture::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    transfer_detail::ReadStoredValue(transfer, "m_ForcedFallbackFormat", "int", m_ForcedFallbackFormat);
    // The member changes only when the stored record has the field; an older record without it
    // keeps the current setting.
    uint8_t downscale = m_DownscaleFallback ? 1 : 0;
    if (transfer_detail::ReadStoredValue(transfer, "m_DownscaleFallback", "bool", downscale))
        m_DownscaleFallback = downscale != 0;
}

void FillTextureBindingInfo(TextureBindingInfo& info, const Texture* texture, bool useOwnID)
{
    if (texture == nullptr)
    {
        // Only the ID is cleared; the other fields keep what the caller had in them.
        info.textureID = 0;
        return;
    }
    info.textureID = useOwnID ? texture->GetOwnTextureID() : texture->GetTextureID();
    info.dimension = texture->GetDimension();
    info.vrUsage = texture->GetVRUsage();
    info.bindMS = texture->GetBindTextureMS();
    info.texelSizeX = texture->GetStoredTexelSize().x;
    info.texelSizeY = texture->GetStoredTexelSize().y;
    // The size goes with the chosen ID: the texture's own ID is paired with GetWidth and
    // GetHeight, the other with the size of the stored data.
    info.width = useOwnID ? texture->GetWidth() : texture->GetDataWidth();
    info.height = useOwnID ? texture->GetHeight() : texture->GetDataHeight();
    // Both conditions are needed: a texture stored with colour space 1 still decodes as non-linear
    // when rendering is not linear.
    const bool linear = GetActiveColorSpace() == kLinearColorSpace && texture->GetStoredColorSpace() == 1;
    info.hdrDecode = GetTextureHDRDecodeValues(texture->GetUsageMode(), linear);
}

Texture* FindTextureByID(TextureID id)
{
    return GetTextureIdRegistry().Find(id);
}

namespace
{
void ReapplyAllTextureSettings()
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectLiveObjectsOfType(Texture::GetClassTypeStatic(), textures, true);
    for (Object* texture : textures)
        static_cast<Texture*>(texture)->ApplySamplerSettings();
}

void ReloadTexturesAtMasterLimit(int32_t)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectLiveObjectsOfType(Texture::GetClassTypeStatic(), textures, true);
    dynamic_array<Texture*> released(kMemTempAlloc);
    // Textures without mipmaps are passed over, and so are those that cannot reload, which would
    // lose their pixels if released.
    for (Object* object : textures)
        if (Texture* texture = static_cast<Texture*>(object); texture->HasMipMaps() && texture->CanReloadData())
        {
            texture->ReleaseFromDevice(false);
            released.push_back(texture);
        }
    // All releases come first, then one wait until the device has passed the fence, then the
    // reloads. Old copies are thus finished with before new ones are made, at the cost of a single
    // stall.
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->WaitForCpuFence(device->PlaceCpuFence());
    for (Texture* texture : released)
        texture->ReloadToDevice();
    // Sprites are refreshed once, after the last texture is back, not once per texture.
    RefreshAllSprites();
}
}

void ReloadAllTextures(bool release, bool reload, bool force)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectLiveObjectsOfType(Texture::GetClassTypeStatic(), textures, true);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Object* texture : textures)
        ids.push_back(texture->GetInstanceID());
    // Looked up again one by one: a texture may go while another reloads.
    for (int32_t id : ids)
    {
        // A texture destroyed since the IDs were collected gives null and is skipped; a stored
        // pointer would dangle.
        Texture* texture = static_cast<Texture*>(FindLiveObject(id));
        if (texture == nullptr)
            continue;
        // Release and reload are independent: with only release set the textures stay off the
        // device, with only reload set nothing is dropped first. Each texture completes both steps
        // before the next one starts, and force affects the release alone.
        if (release)
            texture->ReleaseFromDevice(force);
        if (reload)
            texture->ReloadToDevice();
    }
    RefreshAllSprites();
}

// Connects the file-local walks above to the code that triggers them, so they run only through
// these hooks.
void InstallLoadedTextureHooks()
{
    LoadedTextureHooks hooks;
    hooks.reapplyAllSettings = &ReapplyAllTextureSettings;
    hooks.reloadAtMasterLimit = &ReloadTexturesAtMasterLimit;
    SetLoadedTextureHooks(hooks);
    // A restored device context gets every texture again; discarded data stays off the device.
    GetGfxDeviceServices().reloadAllTextures = [] { ReloadAllTextures(true, true, false); };
}
