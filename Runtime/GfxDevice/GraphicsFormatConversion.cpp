/*
 * Converts pixels on the CPU by way of a four-byte RGBA value: source bytes are gathered into it
 * by the source swizzle, then scattered by the destination swizzle. CanConvertPixels limits this
 * to formats with one byte per component and the same signedness and integer kind, so bytes move
 * without arithmetic. ConvertPixels applies that test itself before it writes.
 */
#include "Runtime/GfxDevice/GraphicsFormatConversion.h"

#include "Runtime/GfxDevice/GraphicsFormatDesc.h"

namespace
{
constexpr uint32_t kNotByteComponents = kFormatFlagCompressed | kFormatFlagPacked | kFormatFlagFloat | kFormatFlagDepth | kFormatFlagStencil;
// sRGB is not among these, so a difference in colour space doesn't stop a pair and the bytes are
// copied as they are.
constexpr uint32_t kKindFlags = kFormatFlagSigned | kFormatFlagInteger;

// RGBA8 has 4 components in 4 bytes and passes; RGBA16 has 4 in 8 and fails.
bool HasByteComponents(const GraphicsFormatDesc& desc)
{
    const uint32_t components = static_cast<uint32_t>(desc.colorComponents) + desc.alphaComponents;
    return (desc.flags & kNotByteComponents) == 0 && components > 0 && desc.blockSize == components;
}

// The constant "one" of a component kind.
uint8_t One(const GraphicsFormatDesc& desc)
{
    // Tested before the sign, so signed integers give 1 too and not 0x7F.
    if ((desc.flags & kFormatFlagInteger) != 0)
        return 1;
    return (desc.flags & kFormatFlagSigned) != 0 ? 0x7F : 0xFF;
}
}

bool CanConvertPixels(GraphicsFormat source, GraphicsFormat destination)
{
    const GraphicsFormatDesc& from = GetGraphicsFormatDesc(source);
    const GraphicsFormatDesc& to = GetGraphicsFormatDesc(destination);
    return HasByteComponents(from) && HasByteComponents(to) && (from.flags & kKindFlags) == (to.flags & kKindFlags);
}

bool ConvertPixels(GraphicsFormat source, const void* sourceData, GraphicsFormat destination, void* destinationData, uint32_t width,
                   uint32_t height, uint32_t depth)
{
    if (!CanConvertPixels(source, destination) || sourceData == nullptr || destinationData == nullptr)
        return false;
    const GraphicsFormatDesc& from = GetGraphicsFormatDesc(source);
    const GraphicsFormatDesc& to = GetGraphicsFormatDesc(destination);
    const std::array<int32_t, 4> fromSources = GetSwizzleSources(from);
    const std::array<int32_t, 4> toSources = GetSwizzleSources(to);
    const uint8_t one = One(from);
    // 64 bits, since the product can exceed 32.
    const uint64_t count = static_cast<uint64_t>(width) * height * depth;
    const uint8_t* in = static_cast<const uint8_t*>(sourceData);
    uint8_t* out = static_cast<uint8_t*>(destinationData);
    for (uint64_t i = 0; i < count; ++i, in += from.blockSize, out += to.blockSize)
    {
        uint8_t rgba[4];
        for (int c = 0; c < 4; ++c)
        {
            const int32_t s = fromSources[size_t(c)];
            // Constant slots have no byte to read: RGB8 to RGBA8 takes its alpha from one, 0xFF
            // for UNorm.
            rgba[c] = s < 4 ? (s < from.blockSize ? in[s] : 0) : (s == kFormatSwizzleOne ? one : 0);
        }
        for (int c = 0; c < 4; ++c)
        {
            const int32_t d = toSources[size_t(c)];
            // Skips components the destination lacks, such as alpha for RGB8.
            if (d < to.blockSize)
                out[d] = rgba[c];
        }
    }
    return true;
}
