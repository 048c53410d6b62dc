// The device's texture slots: records per texture ID, uploads with CPU conversion to a format the
// GPU samples, binding for draws, sampler settings and deletion.
#include <algorithm>
#include <array>
#include <vector>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatConversion.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlesTextures.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Every bind in this code passes this value, because filter and wrap settings are applied to the
// texture itself in ApplySamplerSettings.
constexpr uint32_t kNoSampler = 0xFFFFFFFFu;

// Plain cube maps are left out on purpose: LoadTexture gives them their six slices through a
// separate test.
bool IsArrayTarget(GLenum target) { return target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY; }

// 2-byte packed formats with three or more colour components keep their own channel order.
bool TakesFormatSwizzle(const GraphicsFormatDesc& desc)
{
    // A packed 2-byte format with three colour components returns false, while an unpacked 2-byte
    // format with two components returns true.
    return !((desc.flags & kFormatFlagPacked) != 0 && desc.blockSize == 2 && desc.colorComponents >= 3);
}

// Converts one image into `scratch` when the upload format differs; the pointer to upload, or
// null (with an error) when no conversion between the two exists.
const void* PrepareLevel(GraphicsFormat source, GraphicsFormat upload, const void* data, uint32_t width, uint32_t height, uint32_t depth,
                         std::vector<uint8_t>& scratch)
{
    // With equal formats the caller's own pointer comes back and scratch is not touched. Otherwise
    // the result points into scratch and is valid only until the next call that uses the same
    // vector.
    if (source == upload)
        return data;
    // Decompression is tried before plain pixel conversion, and the error below is reached only
    // when neither can handle the pair.
    if (CanDecompressToGraphicsFormat(source, upload))
    {
        scratch.resize(GraphicsFormatVolumeSize(width, height, depth, upload));
        DecompressToGraphicsFormat(source, data, upload, scratch.data(), width, height, depth);
        return scratch.data();
    }
    if (!CanConvertPixels(source, upload))
    {
        ErrorString(FormatString("OpenGL ES device: %s texture data cannot be converted to %s on the CPU", GetFormatName(source).c_str(),
                                 GetFormatName(upload).c_str())
                        .c_str());
        return nullptr;
    }
    scratch.resize(GraphicsFormatVolumeSize(width, height, depth, upload));
    ConvertPixels(source, data, upload, scratch.data(), width, height, depth);
    return scratch.data();
}
}

GlesTextureRecord* PrepareUploadTarget(GlesApi& api, GlesDeviceState& state, TextureID texture, GLenum target)
{
    GlesTextureRecord* record = GetOrCreateGlesTextureRecord(texture);
    if (record == nullptr)
        return nullptr;
    // Name and target are set together and only once. A texture that already has a GL name keeps
    // its recorded target, even if the caller now passes another.
    if (record->name == 0)
    {
        record->name = api.GenTexture();
        record->target = target;
    }
    // Unit 0 serves as the upload unit. The texture has to be bound there because later calls such
    // as SetSwizzle are given a target, not a texture name.
    SetTextureUnit(state, record->name, target, 0, kNoSampler);
    return record;
}

GlesTextureRecord* FindGlesTextureRecord(TextureID texture) { return static_cast<GlesTextureRecord*>(TextureIdMap::Get(texture)); }

GlesTextureRecord* GetOrCreateGlesTextureRecord(TextureID texture)
{
    // kMaxID itself is still valid. Testing before the lookup avoids allocating a record for an ID
    // that the map cannot hold.
    if (texture > TextureIdMap::kMaxID)
    {
        TextureIdMap::Get(texture); // posts the out-of-range error
        return nullptr;
    }
    GlesTextureRecord* record = FindGlesTextureRecord(texture);
    if (record == nullptr)
    {
        // The map holds the only lasting pointer to this record, which lives until ReleaseTexture
        // or DetachNativeTexture removes the entry and deletes it.
        record = new GlesTextureRecord();
        TextureIdMap::Set(texture, record);
    }
    return record;
}

void GfxDeviceGLES::LoadTexture(TextureID texture, GLenum target, const TextureUploadDesc& desc)
{
    GlesTextureRecord* record = PrepareUploadTarget(m_Api, m_State, texture, target);
    if (record == nullptr)
        return;

    const GraphicsCaps& caps = m_Api.Caps();
    const GraphicsFormat source = desc.format;
    // The result is the source format or a substitute that the GPU can sample. From here on,
    // source describes the caller's bytes and upload describes what GL receives.
    const GraphicsFormat upload = FindSupportedFallbackFormat(caps, source, kUsageSample);
    if (upload == kFormatNone)
    {
        ErrorString(FormatString("OpenGL ES device: no format this GPU samples can hold %s texture data", GetFormatName(source).c_str()).c_str());
        return;
    }
    const GraphicsFormatDesc& sourceDesc = GetGraphicsFormatDesc(source);
    // The swizzle is derived from the source format, so it is set only when the pixels go up
    // unchanged.
    if (upload == source && caps.gles.hasTextureSwizzle && TakesFormatSwizzle(sourceDesc))
    {
        const std::array<int32_t, 4> sources = GetSwizzleSources(sourceDesc);
        m_Api.SetSwizzle(target, sources[0], sources[1], sources[2], sources[3]);
    }

    // The record keeps the upload format, not the caller's, because CheckTextureCopy and the
    // plug-in updates later rely on it to describe what the GL texture holds.
    record->format = static_cast<uint32_t>(upload);
    record->width = desc.width;
    record->height = desc.height;
    record->depth = desc.depth;
    record->internalFormat = m_Api.GetTranslation().formats[upload].internalFormat;
    if (upload != source && IsCompressedGraphicsFormat(source))
        WarnFormatDecompressed(source);

    const bool array = IsArrayTarget(target);
    int mipCount = static_cast<int>(std::max(desc.mipCount, 1u));
    // For cube arrays the depth counts cubes, and GL wants faces: 2 cubes become 12 layers.
    const uint32_t layers = target == GL_TEXTURE_CUBE_MAP_ARRAY ? desc.depth * 6 : desc.depth;
    // Array textures and formats marked for immutable storage get all their levels before any
    // pixels go up. The returned count replaces the requested one, so the record and the upload
    // loop follow what was allocated.
    if (array || m_Api.GetTranslation().formats[upload].immutableStorage != 0)
        mipCount = m_Api.AllocateStorage(record->name, target, upload, mipCount, 1, static_cast<int>(desc.width), static_cast<int>(desc.height),
                                         static_cast<int>(array ? layers : desc.depth));
    record->mipCount = static_cast<uint32_t>(mipCount);
    // The six faces are recorded as depth so that CopyDepth in the whole-texture copy covers all
    // of them.
    if (target == GL_TEXTURE_CUBE_MAP)
        record->depth = 6;

    // A 3D texture counts as one slice, since its depth is uploaded together with each level.
    const uint32_t slices = target == GL_TEXTURE_CUBE_MAP ? 6 : (array ? layers : 1);
    const uint8_t* const base = static_cast<const uint8_t*>(desc.data);
    std::vector<uint8_t> scratch;
    // Null data skips the loop, which leaves the texture with its record and any storage allocated
    // above but no pixels.
    for (uint32_t slice = 0; slice < slices && base != nullptr; ++slice)
    {
        // Each slice starts at a multiple of sliceSize, and its mips follow one another without
        // gaps. For an 8 by 8 texture of 4 bytes per pixel, four mips take 256 + 64 + 16 + 4 = 340
        // bytes, so with that slice size slice 2 starts at byte 680.
        uint64_t offset = slice * desc.sliceSize;
        for (int level = 0; level < mipCount; ++level)
        {
            const uint32_t width = std::max(desc.width >> level, 1u);
            const uint32_t height = std::max(desc.height >> level, 1u);
            // Array layers go up one at a time and keep depth 1, while a 3D texture's depth halves
            // with each level down to 1.
            const uint32_t depth = array ? 1 : std::max(desc.depth >> level, 1u);
            // This size is in the source format because it steps through the caller's data, while
            // imageSize below is in the upload format. A 4 by 4 image in one 8-byte block advances
            // the offset by 8 but uploads 64 bytes once expanded to 4 bytes per pixel.
            const uint64_t size = GraphicsFormatVolumeSize(width, height, depth, source);
            // Never read past the caller's data, whatever the counts claim.
            if (offset + size > desc.dataSize)
            {
                ErrorString(FormatString("OpenGL ES device: texture %u data ends before mip %d of slice %u", texture, level, slice).c_str());
                return;
            }
            const void* pixels = PrepareLevel(source, upload, base + offset, width, height, depth, scratch);
            // PrepareLevel has already logged the error. Levels uploaded before this point stay in
            // the texture.
            if (pixels == nullptr)
                return;
            const GLsizei imageSize = static_cast<GLsizei>(GraphicsFormatVolumeSize(width, height, depth, upload));
            m_Api.UploadLevel(record->name, target, static_cast<int>(slice), upload, level, static_cast<int>(width), static_cast<int>(height),
                              static_cast<int>(depth), imageSize, pixels);
            offset += size;
        }
    }
}

void GfxDeviceGLES::LoadTexture2D(TextureID texture, const TextureUploadDesc& desc)
{
    const GLenum target = TranslateTextureDimension(desc.dimension);
    // A dimension with no GL target translates to 0 and is treated as a plain 2D texture.
    LoadTexture(texture, target != 0 ? target : static_cast<GLenum>(GL_TEXTURE_2D), desc);
}

void GfxDeviceGLES::LoadTextureCube(TextureID texture, const TextureUploadDesc& desc) { LoadTexture(texture, GL_TEXTURE_CUBE_MAP, desc); }
void GfxDeviceGLES::LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) { LoadTexture(texture, GL_TEXTURE_3D, desc); }
void GfxDeviceGLES::LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc) { LoadTexture(texture, GL_TEXTURE_2D_ARRAY, desc); }
void GfxDeviceGLES::LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc) { LoadTexture(texture, GL_TEXTURE_CUBE_MAP_ARRAY, desc); }

void GfxDeviceGLES::LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc)
{
    // This path allocates no storage and leaves the recorded format and size alone, so the texture
    // should have been loaded before a region of it is replaced.
    GlesTextureRecord* record = PrepareUploadTarget(m_Api, m_State, texture, GL_TEXTURE_2D);
    if (record == nullptr)
        return;
    // The upload format is worked out again from the caller's format instead of being read from
    // the record. The region must therefore come in the format the texture was loaded with, so
    // that both arrive at the same result.
    const GraphicsFormat upload = FindSupportedFallbackFormat(m_Api.Caps(), desc.format, kUsageSample);
    if (upload == kFormatNone)
    {
        ErrorString(FormatString("OpenGL ES device: no format this GPU samples can hold %s texture data", GetFormatName(desc.format).c_str()).c_str());
        return;
    }
    // The size is checked in the source format, before PrepareLevel reads the data.
    if (GraphicsFormatImageSize(desc.width, desc.height, desc.format) > desc.dataSize)
    {
        ErrorString(FormatString("OpenGL ES device: texture %u region data is smaller than its rectangle", texture).c_str());
        return;
    }
    std::vector<uint8_t> scratch;
    const void* pixels = PrepareLevel(desc.format, upload, desc.data, desc.width, desc.height, 1, scratch);
    if (pixels == nullptr)
        return;
    m_Api.UploadSubImage(record->name, GL_TEXTURE_2D, upload, static_cast<int>(desc.mipLevel), desc.x, desc.y, 0, static_cast<int>(desc.width),
                         static_cast<int>(desc.height), 1, static_cast<GLsizei>(GraphicsFormatImageSize(desc.width, desc.height, upload)), pixels);
}

void GfxDeviceGLES::BindStageTextures(int, int count, const GfxTextureBinding* bindings)
{
    for (int i = 0; i < count; ++i)
    {
        // The stage argument is ignored, as bindIndex alone picks the unit. An ID without a record
        // binds texture 0, so the unit does not keep the texture of an earlier draw.
        const GlesTextureRecord* record = FindGlesTextureRecord(bindings[i].textureID);
        if (record != nullptr)
        {
            // Sampling what a shader wrote needs the fetch barrier first.
            NoteBarrierUse(m_State, kGlesBarrierTextureFetch, record->lastWriteStamp);
            SetTextureUnit(m_State, record->name, record->target, bindings[i].bindIndex, kNoSampler);
        }
        else
            SetTextureUnit(m_State, 0, GL_TEXTURE_2D, bindings[i].bindIndex, kNoSampler);
    }
}

void GfxDeviceGLES::ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler)
{
    // This limits what reaches TranslateTextureDimension below, whose result is stored as the
    // target without a fallback.
    if (sampler.dimension < kTexDim2D || sampler.dimension > kTexDimCubeArray)
        return;
    GlesTextureRecord* record = FindGlesTextureRecord(texture);
    if (record == nullptr)
        return;
    // Settings can arrive before any pixels. The name and target made here are kept by
    // PrepareUploadTarget when the texture is loaded later, so the sampler's dimension has to
    // match that load.
    if (record->name == 0)
    {
        record->name = m_Api.GenTexture();
        record->target = TranslateTextureDimension(sampler.dimension);
    }
    // ApplySamplerState is given only a target, so the texture must be bound first or the settings
    // would land on another one.
    SetTextureUnit(m_State, record->name, record->target, 0, kNoSampler);
    GlesSamplerSettings settings;
    settings.filter = sampler.filter;
    settings.wrapU = sampler.wrapU;
    settings.wrapV = sampler.wrapV;
    settings.wrapW = sampler.wrapW;
    settings.anisoLevel = sampler.anisoLevel;
    settings.mipBias = sampler.mipBias;
    settings.hasMips = sampler.hasMips != 0;
    settings.compareMode = sampler.textureKind;
    m_Api.ApplySamplerState(record->target, settings, sampler.colorSpace != 0);
}

void GfxDeviceGLES::BuildMipChain(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    const GlesTextureRecord* record = FindGlesTextureRecord(surface->textureID);
    // A surface whose texture ID has no record, or no GL name yet, is skipped without an error.
    if (record != nullptr && record->name != 0)
        m_Api.GenerateMipmaps(record->name, record->target);
}

void GfxDeviceGLES::ReleaseTexture(TextureID texture)
{
    // A later texture of this ID is not sparse unless made so again.
    m_SparseTextures.erase(texture);
    GlesTextureRecord* record = FindGlesTextureRecord(texture);
    if (record == nullptr)
        return;
    // GL may hand a deleted name out again. A unit still remembered as holding it could then make
    // a new texture look already bound, so such units are forgotten before the deletion. A record
    // without a name skips the loop.
    for (int unit = 0; unit < GlesDeviceState::kTextureUnitCount && record->name != 0; ++unit)
    {
        if (m_State.textureUnits[unit].texture == record->name)
            ForgetUnit(m_State, unit);
    }
    // The map entry is cleared before the record is deleted, so a lookup cannot return a dangling
    // pointer.
    TextureIdMap::Set(texture, nullptr);
    m_Api.DeleteTexture(record->name);
    // A record can carry a second GL texture in linearView, which has to go with it because
    // nothing else refers to it once the record is deleted.
    m_Api.DeleteTexture(record->linearView);
    delete record;
}

void* GfxDeviceGLES::QueryNativeTexture(TextureID texture)
{
    const GlesTextureRecord* record = FindGlesTextureRecord(texture);
    // The pointer is the GL name stored in pointer form, not an address, and must not be
    // dereferenced. Null means either no record or a record whose name is 0.
    return record != nullptr ? reinterpret_cast<void*>(static_cast<uintptr_t>(record->name)) : nullptr;
}

void GfxDeviceGLES::AttachNativeTexture(TextureID texture, void* nativeTexture, uint32_t dimension)
{
    GlesTextureRecord* record = GetOrCreateGlesTextureRecord(texture);
    if (record == nullptr)
        return;
    // The pointer's bits are the GL name, the reverse of QueryNativeTexture. Format, size and mip
    // count are not filled in here, so code that reads them sees whatever the record held before.
    record->name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(nativeTexture));
    const GLenum target = TranslateTextureDimension(static_cast<int>(dimension));
    record->target = target != 0 ? target : static_cast<GLenum>(GL_TEXTURE_2D);
}

// The GL texture belongs to whoever attached it and is left alone.
void GfxDeviceGLES::DetachNativeTexture(TextureID texture)
{
    GlesTextureRecord* record = FindGlesTextureRecord(texture);
    if (record == nullptr)
        return;
    // Only the bookkeeping is removed. ReleaseTexture would not do here, because it also deletes
    // the GL texture.
    TextureIdMap::Set(texture, nullptr);
    delete record;
}
