/*
 * Keeps the Metal textures behind texture ids, and the textures and samplers bound for each shader
 * stage. An upload checks its data, makes a new Metal texture, swaps it into the id's record and
 * fills it, converting pixels where another format is needed. SetTexture resolves an id to
 * objects, stores them in per-stage tables and widens a range of changed slots, which
 * ApplyBindings later sends to an encoder. A texture whose native pointer was handed out stays
 * alive in m_NativeTextures, and CopyToNativeTextures brings it up to date after later uploads.
 */
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/GfxDevice/metal/TextureEntryPool.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Host/Metal/SamplerState.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr int32_t kRGBA32 = 4;
constexpr uint32_t kDefaultTextureSide = 4;

bool IsPvrtc(int32_t format)
{
    return format >= 30 && format <= 33;
}

// Only compressed formats can be reported as lacking; an uncompressed one returns false without
// asking the capabilities.
bool LacksGpuSupport(int32_t format, bool sRGB)
{
    return IsCompressedTextureFormat(format) &&
           !IsGraphicsFormatUsageSupported(GetGraphicsCaps(), GetGraphicsFormatForTextureFormat(format, sRGB), kUsageSample);
}

host::metal::TextureType TypeForDimension(int32_t dimension)
{
    switch (dimension)
    {
    case kTexDim3D:
        return host::metal::kTextureType3D;
    case kTexDimCUBE:
        return host::metal::kTextureTypeCube;
    case kTexDim2DArray:
        return host::metal::kTextureType2DArray;
    case kTexDimCubeArray:
        return host::metal::kTextureTypeCubeArray;
    default:
        return host::metal::kTextureType2D;
    }
}

// Levels the texture gets: the levels below the format's minimum extent are dropped.
uint32_t LevelCount(const TextureUploadDesc& upload, int32_t uploadFormat)
{
    const bool cube = upload.dimension == kTexDimCUBE || upload.dimension == kTexDimCubeArray;
    // Cubes in formats 32 and 33 are held to 16 texels instead of the format's own minimum. With
    // an extent of 4, a 4x4 chain has 3 levels, so 2 are dropped: a 256x256 upload with 9 levels
    // gets 7 and ends at 4x4.
    const int32_t extent = cube && (uploadFormat == 32 || uploadFormat == 33) ? 16 : static_cast<int32_t>(GetTextureFormatMinimumSize(uploadFormat));
    const int32_t dropped = CalculateMipMapCount(extent, extent, 1) - 1;
    // An upload with no more levels than are dropped still gets its top level, so the result is at
    // least 1.
    if (static_cast<int32_t>(upload.mipCount) <= dropped)
        return 1;
    const int32_t full = CalculateMipMapCount(static_cast<int32_t>(upload.width), static_cast<int32_t>(upload.height),
                                              upload.dimension == kTexDim3D ? static_cast<int32_t>(upload.depth) : 1);
    return static_cast<uint32_t>(std::min(full, static_cast<int32_t>(upload.mipCount) - dropped));
}

// Bytes of one slice's chain of `levels` levels of `layers` layers (3D layers halve per level).
uint64_t SliceChainBytes(const TextureUploadDesc& upload, int32_t textureFormat, uint32_t levels, uint32_t layers, bool shrinkLayers)
{
    // Summed in 64 bits, with each side held at 1 or more. At 4 bytes a texel, a 4x4 chain of 3
    // levels takes 64 + 16 + 4 = 84 bytes; as a 3D texture of depth 4 it takes 4 * 64 + 2 * 16 + 4
    // = 292.
    uint64_t total = 0;
    for (uint32_t m = 0; m < levels; ++m)
    {
        const int32_t w = static_cast<int32_t>(std::max(1u, upload.width >> m));
        const int32_t h = static_cast<int32_t>(std::max(1u, upload.height >> m));
        const uint32_t z = shrinkLayers ? std::max(1u, layers >> m) : layers;
        total += ComputeImageByteSize(w, h, textureFormat) * z;
    }
    return total;
}
}

// Widens two spans of slots: those changed since the last apply, and those used since the last
// reset. A negative first slot means an empty span. After marking 3, applying, then marking 5, the
// changed span is 5 to 5 and the ever span 3 to 5.
void BindingRange::Mark(int32_t slot)
{
    if (firstChanged < 0)
        firstChanged = lastChanged = slot;
    else
    {
        firstChanged = std::min(firstChanged, slot);
        lastChanged = std::max(lastChanged, slot);
    }
    if (firstEver < 0)
    {
        firstEver = firstChanged;
        lastEver = lastChanged;
    }
    else
    {
        firstEver = std::min(firstEver, firstChanged);
        lastEver = std::max(lastEver, lastChanged);
    }
}

bool TexturesMetal::KeyLess::operator()(const MetalSamplerKey& a, const MetalSamplerKey& b) const
{
    // Reads the six key bytes as three 16-bit words, low byte first, and compares from the last
    // word down. Byte 5 therefore weighs most and byte 0 least, and two keys are equivalent only
    // when all six bytes match.
    const auto word = [](const MetalSamplerKey& k, int i) { return static_cast<uint16_t>(k[i * 2] | k[i * 2 + 1] << 8); };
    for (int i = 2; i >= 0; --i)
        if (word(a, i) != word(b, i))
            return word(a, i) < word(b, i);
    return false;
}

TexturesMetal::TexturesMetal(std::shared_ptr<host::metal::Device> device) : m_Device(std::move(device)) {}

TexturesMetal::~TexturesMetal()
{
    ResetBindings(0, kStageCount - 1);
    ClearSamplerCache();
}

TextureEntryMetal* TexturesMetal::FindEntry(TextureID id)
{
    return static_cast<TextureEntryMetal*>(TextureIdMap::Get(id));
}

bool TexturesMetal::UploadTexture(TextureID id, const TextureUploadDesc& upload)
{
    // Two formats matter from here on: source describes the caller's bytes and sizes every read,
    // while uploadFormat describes what the Metal texture receives.
    const int32_t source = GetTextureFormat(upload.format);
    // 3D textures are never read as sRGB.
    const bool sRGB = upload.dimension != kTexDim3D && IsSRGBFormat(upload.format);
    // 2D textures and cubes ignore the depth field. For arrays it is the element count and ends up
    // in arrayLength; for 3D textures it is the number of planes.
    const uint32_t depth = upload.dimension == kTexDim2D || upload.dimension == kTexDimCUBE ? 1 : upload.depth;
    if (upload.width == 0 || upload.height == 0)
        return false;
    if (id > TextureIdMap::kMaxID)
    {
        TextureIdMap::Get(id);
        return false;
    }
    int32_t target = source;
    if (LacksGpuSupport(source, sRGB))
    {
        WarnTextureFormatDecompressed(static_cast<TextureFormat>(source));
        // The fallback is uncompressed RGBA, which the loop below fills by decoding each image in
        // software.
        target = kRGBA32;
    }
    const MetalUploadFormat format = MetalPixelFormatForTextureFormat(target, sRGB);
    const int32_t uploadFormat = format.uploadFormat;
    const uint32_t levels = LevelCount(upload, uploadFormat);
    const bool array = upload.dimension == kTexDim2DArray || upload.dimension == kTexDimCubeArray;

    host::metal::TextureDescriptor descriptor;
    descriptor.textureType = TypeForDimension(upload.dimension);
    descriptor.pixelFormat = format.pixelFormat;
    descriptor.width = upload.width;
    descriptor.height = upload.height;
    descriptor.depth = array ? 1 : depth;
    descriptor.arrayLength = array ? depth : 1;
    descriptor.mipmapLevelCount = levels;
    descriptor.usage = host::metal::kTextureUsageShaderRead | host::metal::kTextureUsageRenderTarget | host::metal::kTextureUsagePixelFormatView;

    // The data must hold every level the texture takes, of every slice.
    const uint32_t slices = host::metal::SliceCount(descriptor);
    const uint32_t layers = array ? 1 : depth;
    // Measured in the source format, because this is the data that gets read, but only over the
    // levels the texture keeps.
    const uint64_t chain = SliceChainBytes(upload, source, levels, layers, upload.dimension == kTexDim3D);
    const uint64_t stride = slices > 1 ? upload.sliceSize : 0;
    // A stride shorter than the chain would make slices overlap, and one above dataSize is
    // rejected before the multiplication. The last slice needs only its chain, not a whole stride:
    // six slices with a stride of 100 and a chain of 84 need 5 * 100 + 84 = 584 bytes.
    if (upload.data == nullptr || (slices > 1 && (stride < chain || stride > upload.dataSize)) ||
        (stride == 0 ? chain : stride * (slices - 1) + chain) > upload.dataSize)
    {
        printf_console("Metal: texture %u data of %llu bytes is too short for its %ux%u levels\n", id,
                       static_cast<unsigned long long>(upload.dataSize), upload.width, upload.height);
        // A failed upload also drops what the id held before, so the id does not go on showing old
        // contents.
        DeleteTexture(id);
        return false;
    }

    std::shared_ptr<host::metal::Texture> texture = m_Device->NewTexture(descriptor);
    if (!texture)
    {
        DeleteTexture(id);
        return false;
    }
    TextureEntryMetal* entry = FindEntry(id);
    if (entry == nullptr)
    {
        entry = TextureEntryPool::Get().Allocate();
        TextureIdMap::Set(id, entry);
    }
    else if ((entry->flags & TextureEntryMetal::kNativePointerHandedOut) != 0 && entry->texture)
    {
        // The caller still holds the old texture. If type, levels, slices and size are unchanged,
        // the new contents are queued to be copied into it; otherwise the link is cut, and the
        // next GetNativeTexturePointer hands out the new texture.
        const host::metal::TextureDescriptor& old = entry->texture->Descriptor();
        if (old.textureType == descriptor.textureType && old.mipmapLevelCount == descriptor.mipmapLevelCount &&
            host::metal::SliceCount(old) == slices && old.width == descriptor.width && old.height == descriptor.height &&
            old.depth == descriptor.depth)
            m_PendingNativeCopies.emplace_back(texture, id);
        else
        {
            ErrorString("You are reformatting texture, after you got pointer to it (through GetNativeTexturePtr).\nThe texture will be "
                        "updated by creating new Native Texture, and texture returned to you before will never be updated.\n");
            m_NativeTextures.erase(id);
            entry->flags &= static_cast<uint8_t>(~TextureEntryMetal::kNativePointerHandedOut);
        }
    }
    // Replaces the record's reference only. Stage tables keep the previous texture alive and bound
    // until SetTexture is called for the id again.
    entry->texture = texture;

    // The upload format can differ from the source even when nothing is compressed; such pixels go
    // through BlitImage, and only compressed ones through the decoder.
    const bool converting = uploadFormat != source;
    const bool decoding = converting && IsCompressedTextureFormat(source);
    std::vector<uint8_t> converted;
    bool decodeFailed = false;
    for (uint32_t s = 0; s < slices; ++s)
    {
        // Slices start a stride apart, while the levels and planes inside a slice follow each
        // other without gaps. With a single slice the stride is 0 and s stays 0.
        const uint8_t* at = static_cast<const uint8_t*>(upload.data) + s * stride;
        for (uint32_t m = 0; m < levels; ++m)
        {
            const uint32_t w = std::max(1u, upload.width >> m);
            const uint32_t h = std::max(1u, upload.height >> m);
            const uint32_t planes = upload.dimension == kTexDim3D ? std::max(1u, layers >> m) : layers;
            const uint64_t sourceImage = ComputeImageByteSize(static_cast<int32_t>(w), static_cast<int32_t>(h), source);
            const uint64_t sourceRow = ComputeImageByteSize(static_cast<int32_t>(w), 1, source);
            // The size of an image one texel high serves as the row pitch.
            const uint64_t uploadRow = ComputeImageByteSize(static_cast<int32_t>(w), 1, uploadFormat);
            const uint64_t uploadImage = ComputeImageByteSize(static_cast<int32_t>(w), static_cast<int32_t>(h), uploadFormat);
            for (uint32_t z = 0; z < planes; ++z)
            {
                const void* pixels = at;
                if (converting)
                {
                    // Zero filling matters to the fallback colour below, which sets red, blue and
                    // alpha and relies on green being 0 already. The vector is reused, so later
                    // and smaller levels need no new allocation.
                    converted.assign(uploadImage, 0);
                    if (decoding)
                    {
                        if (!DecompressTextureInSoftware(static_cast<TextureFormat>(source), static_cast<TextureFormat>(uploadFormat),
                                                         static_cast<int>(w), static_cast<int>(h), at, sourceImage,
                                                         static_cast<int>(w), static_cast<int>(h), converted.data()))
                        {
                            // A defined colour rather than whatever the memory held: opaque magenta.
                            for (size_t i = 0; i + 3 < converted.size(); i += 4)
                                converted[i] = converted[i + 2] = converted[i + 3] = 255;
                            decodeFailed = true;
                        }
                    }
                    else
                    {
                        ImageReference from;
                        // The cast is there because an image reference takes a writable pointer;
                        // the blit uses this one as its source.
                        InitImageReference(from, static_cast<int32_t>(w), static_cast<int32_t>(h), static_cast<int32_t>(sourceRow), source,
                                           const_cast<uint8_t*>(at));
                        ImageReference to;
                        InitImageReference(to, static_cast<int32_t>(w), static_cast<int32_t>(h), static_cast<int32_t>(uploadRow), uploadFormat,
                                           converted.data());
                        BlitImage(to, from, kImageBlitNone);
                    }
                    pixels = converted.data();
                }
                host::metal::Region region;
                // Planes of a 3D texture are sent one at a time through z, whereas array elements
                // and cube faces are addressed by the slice argument.
                region.z = upload.dimension == kTexDim3D ? z : 0;
                region.width = w;
                region.height = h;
                // Metal wants a row and image pitch of 0 for PVRTC data, whose blocks are not
                // stored in rows.
                const bool pvrtc = IsPvrtc(uploadFormat);
                // A refused image is logged and the loop goes on, so one bad level does not cost
                // the rest of the texture.
                if (!texture->ReplaceRegion(region, m, s, pixels, pvrtc ? 0 : uploadRow, pvrtc ? 0 : uploadImage))
                    printf_console("Metal: texture %u level %u slice %u was refused\n", id, m, s);
                m_Device->Record("replaceRegion T" + std::to_string(texture->Id()) + " level " + std::to_string(m) + " slice " +
                                 std::to_string(s) + " z " + std::to_string(region.z) + " " + std::to_string(w) + "x" +
                                 std::to_string(h));
                // Advances by the source size even when pixels were converted, since at walks the
                // caller's data.
                at += sourceImage;
            }
        }
    }
    // Reported once for the whole upload however many images failed, and the upload still counts
    // as done.
    if (decodeFailed)
        printf_console("Metal: texture %u could not be decoded and shows a fill colour\n", id);
    return true;
}

// Writes a rectangle of slice 0 straight into the id's current texture. Nothing is converted here:
// textureFormat only sizes the rows and the data, so the bytes must already be laid out as the
// texture stores them.
bool TexturesMetal::UploadTextureSubData(TextureID id, const void* data, uint64_t dataSize, uint32_t mipLevel, int32_t x, int32_t y,
                                         uint32_t width, uint32_t height, int32_t textureFormat)
{
    TextureEntryMetal* entry = FindEntry(id);
    if (entry == nullptr || !entry->texture || data == nullptr || x < 0 || y < 0)
        return false;
    const uint64_t rowBytes = ComputeTextureRowSize(static_cast<int32_t>(width), textureFormat);
    const uint64_t needed = ComputeImageByteSize(static_cast<int32_t>(width), static_cast<int32_t>(height), textureFormat);
    // A needed size of 0 means an empty rectangle, which is refused along with data that is too
    // short.
    if (needed == 0 || needed > dataSize)
    {
        printf_console("Metal: texture %u region data of %llu bytes is smaller than its rectangle\n", id,
                       static_cast<unsigned long long>(dataSize));
        return false;
    }
    host::metal::Region region;
    region.x = static_cast<uint32_t>(x);
    region.y = static_cast<uint32_t>(y);
    region.width = width;
    region.height = height;
    if (!entry->texture->ReplaceRegion(region, mipLevel, 0, data, rowBytes, 0))
    {
        printf_console("Metal: texture %u region %d,%d %ux%u is outside level %u\n", id, x, y, width, height, mipLevel);
        return false;
    }
    m_Device->Record("replaceRegion T" + std::to_string(entry->texture->Id()) + " level " + std::to_string(mipLevel) + " at " +
                     std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height));
    return true;
}

void TexturesMetal::DeleteTexture(TextureID id)
{
    TextureEntryMetal* entry = FindEntry(id);
    if (entry == nullptr)
        return;
    // Has to happen while the record exists, as its flag tells whether m_NativeTextures has an
    // entry. Copies still queued for the id can stay, because CopyToNativeTextures skips those
    // whose record is gone or holds another texture.
    if ((entry->flags & TextureEntryMetal::kNativePointerHandedOut) != 0)
        m_NativeTextures.erase(id);
    // The id is cleared before the record is freed, so that no lookup can reach a freed record.
    TextureIdMap::Set(id, nullptr);
    TextureEntryPool::Get().Free(entry);
}

host::metal::Texture* TexturesMetal::GetNativeTexturePointer(TextureID id)
{
    TextureEntryMetal* entry = FindEntry(id);
    if (entry == nullptr)
        return nullptr;
    // Later calls return the texture handed out first, even if uploads have since given the record
    // a new one, so the caller's pointer stays the same.
    if ((entry->flags & TextureEntryMetal::kNativePointerHandedOut) != 0)
    {
        auto found = m_NativeTextures.find(id);
        return found != m_NativeTextures.end() ? found->second.get() : nullptr;
    }
    entry->flags |= TextureEntryMetal::kNativePointerHandedOut;
    // This reference keeps the texture alive once an upload replaces it in the record. The
    // returned pointer owns nothing itself.
    m_NativeTextures.emplace(id, entry->texture);
    return entry->texture.get();
}

void TexturesMetal::CopyToNativeTextures(host::metal::CommandEncoder& blit)
{
    for (const auto& [texture, id] : m_PendingNativeCopies)
    {
        TextureEntryMetal* entry = FindEntry(id);
        auto native = m_NativeTextures.find(id);
        // Only the newest upload counts. If an id was uploaded twice since the last call, the
        // first queued texture no longer matches the record and is skipped, while the second is
        // copied.
        if (entry == nullptr || entry->texture != texture || native == m_NativeTextures.end() || !native->second)
            continue;
        const host::metal::Texture& handedOut = *native->second;
        const uint32_t slices = host::metal::SliceCount(handedOut.Descriptor());
        for (uint32_t s = 0; s < slices; ++s)
            for (uint32_t m = 0; m < handedOut.MipmapLevelCount(); ++m)
                blit.CopyFromTexture(texture, s, m, 0, 0, 0, std::max(1u, handedOut.Width() >> m), std::max(1u, handedOut.Height() >> m),
                                     handedOut.Type() == host::metal::kTextureType3D ? std::max(1u, handedOut.Depth() >> m) : 1, native->second, s, m,
                                     0, 0, 0);
    }
    m_PendingNativeCopies.clear();
}

// Points an id at a texture made elsewhere, adding a record if the id has none. The resolve
// texture is cleared as well, so SetTextureEntryResolveTexture has to be called after this, not
// before.
void TexturesMetal::SetTextureEntryTexture(TextureID id, std::shared_ptr<host::metal::Texture> texture)
{
    if (id > TextureIdMap::kMaxID)
    {
        TextureIdMap::Get(id);
        return;
    }
    TextureEntryMetal* entry = FindEntry(id);
    if (entry == nullptr)
    {
        entry = TextureEntryPool::Get().Allocate();
        TextureIdMap::Set(id, entry);
    }
    entry->texture = std::move(texture);
    entry->resolveTexture.reset();
}

void TexturesMetal::SetTextureEntryResolveTexture(TextureID id, std::shared_ptr<host::metal::Texture> texture)
{
    if (TextureEntryMetal* entry = FindEntry(id))
        entry->resolveTexture = std::move(texture);
}

// Stores the settings as key bytes in the record and does nothing for an id without one. A slot
// that already has the texture bound keeps its old sampler until the next SetTexture.
void TexturesMetal::SetTextureParams(TextureID id, const GfxSamplerDesc& settings)
{
    TextureEntryMetal* entry = FindEntry(id);
    if (entry == nullptr)
        return;
    // Clamped so that an out-of-range value cannot wrap into another setting: 256 becomes 255
    // rather than 0.
    const auto byte = [](int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); };
    entry->samplerKey = {byte(settings.filter), byte(settings.wrapU), byte(settings.wrapV), byte(settings.wrapW),
                         byte(settings.anisoLevel), static_cast<uint8_t>(settings.hasMips != 0 ? 1 : 0)};
}

const std::shared_ptr<host::metal::SamplerState>& TexturesMetal::GetSamplerState(const MetalSamplerKey& key)
{
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    const auto address = [](uint8_t wrap) {
        switch (wrap)
        {
        case 0:
            return host::metal::kSamplerAddressModeRepeat;
        case 1:
            return host::metal::kSamplerAddressModeClampToEdge;
        default:
            return host::metal::kSamplerAddressModeMirrorRepeat;
        }
    };
    host::metal::SamplerDescriptor descriptor;
    // Filter 0 is nearest throughout, 1 is linear within a level but picks the nearest level, and
    // 2 also blends between levels.
    descriptor.minFilter = descriptor.magFilter = key[0] == 0 ? host::metal::kSamplerMinMagFilterNearest : host::metal::kSamplerMinMagFilterLinear;
    descriptor.mipFilter = key[0] == 2 ? host::metal::kSamplerMipFilterLinear : host::metal::kSamplerMipFilterNearest;
    // An anisotropy of 0 leaves the descriptor's default; larger values are capped at 16, the most
    // Metal accepts.
    if (key[4] != 0)
        descriptor.maxAnisotropy = std::min<uint32_t>(key[4], 16);
    descriptor.sAddressMode = address(key[1]);
    descriptor.tAddressMode = address(key[2]);
    descriptor.rAddressMode = address(key[3]);
    char label[64];
    std::snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i%i%i", key[0], key[1], key[2], key[3]);
    descriptor.label = label;
    return m_Samplers.emplace(key, m_Device->NewSamplerState(descriptor)).first->second;
}

// Stands in for ids that have no texture. It is made on first use, and if creation fails the next
// call tries again.
TextureEntryMetal& TexturesMetal::GetDefaultTextureEntry()
{
    if (!m_DefaultEntry.texture)
    {
        host::metal::TextureDescriptor descriptor = host::metal::TextureDescriptor::Texture2D(host::metal::kPixelFormatRGBA8Unorm, kDefaultTextureSide, kDefaultTextureSide);
        m_DefaultEntry.texture = m_Device->NewTexture(descriptor);
        const uint8_t transparent[kDefaultTextureSide * kDefaultTextureSide * 4] = {};
        // The pitches follow from the side of 4: 4 texels of 4 bytes make a row of 16, and 4 rows
        // make 64.
        if (m_DefaultEntry.texture)
            m_DefaultEntry.texture->ReplaceRegion(host::metal::Region{0, 0, 0, kDefaultTextureSide, kDefaultTextureSide, 1}, 0, 0, transparent, 16, 64);
        m_DefaultEntry.samplerKey = {0, 1, 1, 1, 0, 0};
    }
    return m_DefaultEntry;
}

bool TexturesMetal::SetTexture(int stage, int textureSlot, int samplerSlot, TextureID id, int viewMip)
{
    TextureEntryMetal* entry = FindEntry(id);
    if (entry == nullptr || !entry->texture)
    {
        // False is returned only for id 0 without a texture. Any other id without one gets the
        // default texture, so its slots do not keep what was bound before.
        if (id == 0)
            return false;
        entry = &GetDefaultTextureEntry();
    }
    if (stage < 0 || stage >= kStageCount)
        return true;
    // A negative slot passes this test and means that half is not bound, which lets a caller set
    // just the texture or just the sampler.
    if (textureSlot >= kTextureSlots || samplerSlot >= kSamplerSlots)
    {
        printf_console("Metal: texture slot %d or sampler slot %d is past the %d and %d a stage has\n", textureSlot, samplerSlot,
                       kTextureSlots, kSamplerSlots);
        return true;
    }
    std::shared_ptr<host::metal::Texture> texture = entry->texture;
    // A shader writing one level sees a view of that level (all slices).
    if (textureSlot >= 0 && viewMip >= 0 && (texture->Descriptor().usage & host::metal::kTextureUsageShaderWrite) != 0 &&
        GetGraphicsCaps().metal.hasTextureViews)
    {
        const auto level = static_cast<uint32_t>(viewMip);
        // With a level out of range, or if the view cannot be made, the whole texture is bound
        // instead.
        if (level < texture->MipmapLevelCount())
            if (std::shared_ptr<host::metal::Texture> view =
                    m_Device->NewTextureView(texture, texture->Format(), texture->Type(), level, 1, 0, host::metal::SliceCount(texture->Descriptor())))
                texture = std::move(view);
    }
    // Compares objects, not ids: a new upload under the same id makes a new texture and so marks
    // the slot again.
    if (textureSlot >= 0 && m_Textures[stage][textureSlot] != texture)
    {
        m_Textures[stage][textureSlot] = std::move(texture);
        m_TextureRanges[stage].Mark(textureSlot);
    }
    // The sampler itself is checked as well as the key, because ResetBindings empties the states
    // but leaves the old keys, and a matching key alone would leave the slot empty.
    if (samplerSlot >= 0 && !(m_SamplerStates[stage][samplerSlot] && m_SamplerKeys[stage][samplerSlot] == entry->samplerKey))
    {
        m_SamplerKeys[stage][samplerSlot] = entry->samplerKey;
        m_SamplerStates[stage][samplerSlot] = GetSamplerState(entry->samplerKey);
        m_SamplerRanges[stage].Mark(samplerSlot);
    }
    return true;
}

// Sends the table of one stage to the encoder's binding stage given by kind. With whole set it
// sends each slot span used since the last reset, as an encoder without earlier bindings needs;
// otherwise only the changed span.
void TexturesMetal::ApplyBindings(int stage, int kind, host::metal::CommandEncoder& encoder, bool whole)
{
    if (stage < 0 || stage >= kStageCount || kind < 0 || kind >= kStageCount)
        return;
    BindingRange& textures = m_TextureRanges[stage];
    BindingRange& samplers = m_SamplerRanges[stage];
    const auto span = [whole](const BindingRange& r) {
        return whole ? std::pair{r.firstEver, r.lastEver} : std::pair{r.firstChanged, r.lastChanged};
    };
    const auto [firstTexture, lastTexture] = span(textures);
    const auto [firstSampler, lastSampler] = span(samplers);
    const auto bindingStage = static_cast<host::metal::BindingStage>(kind);
    // A span is sent in one piece, including untouched slots inside it: changes to slots 2 and 5
    // send the four slots 2 to 5.
    if (firstTexture >= 0)
        encoder.SetTextures(bindingStage, &m_Textures[stage][firstTexture], static_cast<uint32_t>(firstTexture),
                            static_cast<uint32_t>(lastTexture - firstTexture + 1));
    if (firstSampler >= 0)
    {
        if (m_SamplersOneByOne)
            for (int32_t slot = firstSampler; slot <= lastSampler; ++slot)
                encoder.SetSamplerStates(bindingStage, &m_SamplerStates[stage][slot], static_cast<uint32_t>(slot), 1);
        else
            encoder.SetSamplerStates(bindingStage, &m_SamplerStates[stage][firstSampler], static_cast<uint32_t>(firstSampler),
                                     static_cast<uint32_t>(lastSampler - firstSampler + 1));
    }
    // Changes count as delivered only when the table went to its own stage; sending it to another
    // kind leaves them pending. The ever span is kept for later whole applies.
    if (kind == stage)
    {
        textures.firstChanged = samplers.firstChanged = -1;
        textures.lastChanged = samplers.lastChanged = 0;
    }
}

// Brings a render encoder up to date for stages 1 and 2, whatever was sent to earlier encoders,
// and clears their pending changes. Stage 0 is left alone.
void TexturesMetal::ApplyAllRenderBindings(host::metal::CommandEncoder& encoder)
{
    ApplyBindings(1, 1, encoder, true);
    ApplyBindings(2, 2, encoder, true);
}

// Releases the references and empties both spans, so even a whole apply sends nothing until
// SetTexture marks slots again. Stage numbers out of range are clamped, and no encoder is told.
void TexturesMetal::ResetBindings(int firstStage, int lastStage)
{
    for (int stage = std::max(firstStage, 0); stage <= std::min(lastStage, kStageCount - 1); ++stage)
    {
        for (auto& texture : m_Textures[stage])
            texture.reset();
        for (auto& sampler : m_SamplerStates[stage])
            sampler.reset();
        m_TextureRanges[stage] = BindingRange();
        m_SamplerRanges[stage] = BindingRange();
    }
}
