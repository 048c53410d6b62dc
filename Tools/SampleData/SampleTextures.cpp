/*
 * Builds small textures whose pixels come from fixed formulas or fixed blocks. FillSampleTexture
 * sets the name and sampling settings, then picks a case by kind: each case sizes the texture with
 * InitTexture first and only then writes pixels, because the pixel store has to exist at its final
 * size. The streamed case moves its texels out to the caller's resource buffer, and the Crunch
 * case replaces the store's contents with a container. WriteSampleTextureBytes serializes a
 * texture into memory.
 */
#include "Tools/SampleData/SampleTextures.h"

#include <cstring>

#include "Kits/Crunch/CrunchContainer.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Tests/Support/AstcTestEncoder.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace
{
// One ETC2 RGBA8 block: EAC alpha (base 200, multiplier 1, table 3) over an individual-mode colour
// block with two sub-blocks of different colours.
constexpr uint8_t kEtc2Block[16] = {200, 0x13, 0x24, 0x92, 0x49, 0x24, 0x92, 0x49,
                                    0xF1, 0x28, 0x5A, 0x24, 0x1B, 0xE4, 0x00, 0xFF};
// One ETC1 block for the Crunch container: differential mode, two tables, a pattern of pixel indices.
constexpr uint8_t kEtc1Block[8] = {0x8A, 0x4C, 0xE2, 0x16, 0x5A, 0xA5, 0x0F, 0xF0};

void PointClamp(Texture2D& texture)
{
    GLTextureSettings& settings = texture.GetSettingsForWriting();
    settings.m_FilterMode = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
}

// Copies into the front of the store that InitTexture made. A smaller source is accepted and
// leaves the rest of the store as it was, which the mipped texture relies on; a larger one is
// refused before anything is written.
bool FillPixels(Texture2D& texture, const uint8_t* bytes, size_t size)
{
    TexturePixelStore* store = texture.GetTexData();
    if (store == nullptr || store->pixels.size() < size)
        return false;
    std::memcpy(store->pixels.data(), bytes, size);
    return true;
}
}

const char* GetSampleTextureName(SampleTextureKind kind)
{
    switch (kind)
    {
    case kSampleTextureChecker: return "checker";
    case kSampleTextureStreamedChecker: return "streamed checker";
    case kSampleTextureEtc2: return "etc2 block";
    case kSampleTextureAstc: return "astc block";
    case kSampleTextureCrunchEtc: return "crunch etc block";
    case kSampleTextureMippedARGB32: return "mipped argb32";
    default: return "";
    }
}

std::vector<uint8_t> SampleCheckerTexels()
{
    std::vector<uint8_t> texels;
    for (int i = 0; i < 16; ++i)
    {
        // Column plus row decides the colour, and i is mixed into red and green so that each texel
        // is distinct and a swapped or flipped texel shows. Texel 5 (column 1, row 1) is dark: 37,
        // 80, 200, 255. Texel 1 is light: 223, 16, 40, 255.
        const bool dark = ((i % 4) + (i / 4)) % 2 == 0;
        texels.insert(texels.end(), {uint8_t(dark ? 32 + i : 224 - i), uint8_t(16 * i), uint8_t(dark ? 200 : 40), 255});
    }
    return texels;
}

std::vector<uint8_t> SampleMippedLevelZero()
{
    std::vector<uint8_t> texels;
    // Alpha falls and red rises with x, green rises with y, and blue depends on both, wrapping at
    // 256. For x = 3, y = 2 the bytes are 207, 99, 69, 78; at x = y = 7 the blue product 637 wraps
    // to 125.
    for (int y = 0; y < kSampleMippedTextureSize; ++y)
        for (int x = 0; x < kSampleMippedTextureSize; ++x)
            texels.insert(texels.end(), {uint8_t(255 - 16 * x), uint8_t(32 * x + 3), uint8_t(31 * y + 7), uint8_t((x * y * 13) & 0xFF)});
    return texels;
}

bool FillSampleTexture(Texture2D& texture, SampleTextureKind kind, const std::string& resourcePath, std::vector<uint8_t>& resource)
{
    texture.SetName(GetSampleTextureName(kind));
    PointClamp(texture);
    switch (kind)
    {
    case kSampleTextureChecker:
    {
        const std::vector<uint8_t> texels = SampleCheckerTexels();
        return texture.InitTexture(4, 4, kTexFormatRGBA32, 0, 1) && FillPixels(texture, texels.data(), texels.size());
    }
    case kSampleTextureStreamedChecker:
    {
        if (!texture.InitTexture(4, 4, kTexFormatRGBA32, 0, 1))
            return false;
        const std::vector<uint8_t> texels = SampleCheckerTexels();
        // The resource holds the texels; the stored texture keeps its sizes but no pixels.
        serialize::StreamingInfo& stream = texture.GetStreamDataForWriting();
        // The offset is taken before the texels are appended, so it points at their first byte.
        // With an empty resource it is 0 and the size is 64; a second streamed texture would start
        // at 64.
        stream.offset = static_cast<uint32_t>(resource.size());
        stream.size = static_cast<uint32_t>(texels.size());
        stream.path = resourcePath.c_str();
        resource.insert(resource.end(), texels.begin(), texels.end());
        // Cleared only after InitTexture has set the dimensions and sizes, which stay in the
        // store.
        texture.GetTexData()->pixels.clear();
        texture.SetStoredReadable(false);
        return true;
    }
    case kSampleTextureEtc2:
        return texture.InitTexture(4, 4, kTexFormatETC2_RGBA8, 0, 1) && FillPixels(texture, kEtc2Block, sizeof(kEtc2Block));
    case kSampleTextureAstc:
    {
        // Red changes between the left and right halves, green between the top and bottom rows,
        // giving four flat 2 x 2 quadrants: texel 0 is 230, 180, 90 and texel 15 is 20, 60, 90.
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 16; ++i)
            rgba.insert(rgba.end(), {uint8_t((i % 4) < 2 ? 230 : 20), uint8_t((i / 4) < 2 ? 180 : 60), 90, 255});
        const std::vector<uint8_t> block = orvan::test::CompressAstc(rgba, 4, 4, 4);
        // One ASTC block takes 16 bytes whatever its footprint, so any other length means the
        // compression did not give the single block a 4 x 4 image needs.
        return block.size() == 16 && texture.InitTexture(4, 4, kTexFormatASTC_RGB_4x4, 0, 1) && FillPixels(texture, block.data(), block.size());
    }
    case kSampleTextureCrunchEtc:
    {
        crunch::TextureInfo info;
        info.width = info.height = 4;
        info.levels = 1;
        info.faces = 1;
        info.format = crunch::kFormatETC1;
        info.userData[0] = 1;
        const std::vector<uint8_t> container =
            crunch::WriteContainer(info, {{std::vector<uint8_t>(kEtc1Block, kEtc1Block + sizeof(kEtc1Block))}});
        // Initialised with the plain ETC format, which sets up the 4 x 4 image; the crunched
        // format is put in afterwards, together with the container's bytes and length. These three
        // must agree.
        if (!texture.InitTexture(4, 4, kTexFormatETC_RGB4, 0, 1))
            return false;
        // Crunch data has no size of its own: the image is the container.
        TexturePixelStore* store = texture.GetTexData();
        store->format = kTexFormatETC_RGB4Crunched;
        store->imageSize = container.size();
        store->pixels.assign(container.data(), container.data() + container.size());
        return true;
    }
    case kSampleTextureMippedARGB32:
    {
        const int32_t size = kSampleMippedTextureSize;
        if (!texture.InitTexture(size, size, kTexFormatARGB32, Texture2D::kMipChain))
            return false;
        // Level 0 is 8 x 8 x 4 = 256 bytes and fills only the start of the store. The smaller
        // levels behind it are made from it in place, so it has to be copied before the chain is
        // built.
        const std::vector<uint8_t> levelZero = SampleMippedLevelZero();
        if (!FillPixels(texture, levelZero.data(), levelZero.size()))
            return false;
        BuildMipChainInPlace(texture.GetTexData()->pixels.data(), size, size, 1, kTexFormatARGB32);
        return true;
    }
    default:
        return false;
    }
}

std::vector<uint8_t> WriteSampleTextureBytes(Texture2D& texture, uint32_t transferFlags)
{
    orvan::test::MemoryWriteTransfer write(transferFlags);
    texture.TransferWrite(write);
    return write.Bytes();
}
