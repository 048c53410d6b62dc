// Mip generation on blit encoders: each level is the box-filtered previous one.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Host/Metal/Texture.h"

namespace host::metal
{
namespace
{
// Checks a request to fill a texture's smaller levels, logs it and hands the filtering to the
// command buffer as work. The pixel format is first mapped to a channel type and count. The work
// then takes each slice from level 1 upwards: it copies the previous level out of the texture,
// averages it channel by channel in float and writes the result back. A level is computed from the
// one before it, so the levels must run in ascending order. Averages stay in stored units, such as
// 0 to 255 for 8-bit channels, so no scaling is needed either way.
enum class ChannelKind
{
    None,
    Unorm8,
    Unorm16,
    Half,
    Float,
};

// The channels of a texel all share one kind. The default, None with zero channels, marks a format
// that cannot be filtered.
struct ChannelLayout
{
    ChannelKind kind = ChannelKind::None;
    uint32_t channels = 0;
};

// BGRA and RGBA can share an entry because each channel is averaged on its own and written back to
// the position it came from. Packed and integer formats fall to the default.
ChannelLayout ChannelsOf(PixelFormat format)
{
    switch (format)
    {
    case kPixelFormatA8Unorm:
    case kPixelFormatR8Unorm:
    case kPixelFormatR8Unorm_sRGB: return {ChannelKind::Unorm8, 1};
    case kPixelFormatRG8Unorm:
    case kPixelFormatRG8Unorm_sRGB: return {ChannelKind::Unorm8, 2};
    case kPixelFormatRGBA8Unorm:
    case kPixelFormatRGBA8Unorm_sRGB:
    case kPixelFormatBGRA8Unorm:
    case kPixelFormatBGRA8Unorm_sRGB: return {ChannelKind::Unorm8, 4};
    case kPixelFormatR16Unorm: return {ChannelKind::Unorm16, 1};
    case kPixelFormatRG16Unorm: return {ChannelKind::Unorm16, 2};
    case kPixelFormatRGBA16Unorm: return {ChannelKind::Unorm16, 4};
    case kPixelFormatR16Float: return {ChannelKind::Half, 1};
    case kPixelFormatRG16Float: return {ChannelKind::Half, 2};
    case kPixelFormatRGBA16Float: return {ChannelKind::Half, 4};
    case kPixelFormatR32Float: return {ChannelKind::Float, 1};
    case kPixelFormatRG32Float: return {ChannelKind::Float, 2};
    case kPixelFormatRGBA32Float: return {ChannelKind::Float, 4};
    default: return {};
    }
}

// Normal values put the hidden bit back and scale: 0x3C00 has exponent 15 and mantissa 0, so 1024
// * 2^(15-25) = 1.0. Exponent 0 has no hidden bit and counts in steps of 2^-24.
float HalfToFloat(uint16_t h)
{
    const uint32_t sign = (h >> 15) & 1, exponent = (h >> 10) & 31, mantissa = h & 1023;
    float value;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa == 0 ? INFINITY : NAN;
    else
        value = std::ldexp(static_cast<float>(mantissa | 1024), static_cast<int>(exponent) - 25);
    return sign ? -value : value;
}

// Rounds to the nearest half under the default rounding mode. 1.0 splits into 0.5 and exponent 1,
// giving mantissa 0 and biased exponent 15, which is 0x3C00.
uint16_t FloatToHalf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const uint32_t sign = (bits >> 16) & 0x8000;
    if (std::isnan(f))
        return static_cast<uint16_t>(sign | 0x7E00);
    const float magnitude = std::fabs(f);
    // 65520 lies midway between the largest half, 65504, and 65536, so from there on the value
    // rounds to infinity. It also keeps the carry below from reaching exponent 31.
    if (magnitude >= 65520.0f)
        return static_cast<uint16_t>(sign | 0x7C00);
    // Below 2^-14 a half is subnormal, a plain count of 2^-24 steps. A count that rounds up to
    // 1024 sets the lowest exponent bit, which is exactly the smallest normal half.
    if (magnitude < 6.103515625e-05f)
        return static_cast<uint16_t>(sign | static_cast<uint32_t>(std::lrint(magnitude * 16777216.0f)));
    int exponent;
    const float fraction = std::frexp(magnitude, &exponent);  // [0.5, 1)
    uint32_t mantissa = static_cast<uint32_t>(std::lrint((fraction * 2.0f - 1.0f) * 1024.0f));
    uint32_t biased = static_cast<uint32_t>(exponent - 1 + 15);
    // Rounding can fill the mantissa: 1.9999 gives 1023.9, rounded to 1024, which must carry into
    // the exponent to become 2.0.
    if (mantissa == 1024)
    {
        mantissa = 0;
        ++biased;
    }
    return static_cast<uint16_t>(sign | biased << 10 | mantissa);
}

// Unorm channels come back as raw integers, not as 0 to 1; WriteChannel expects the same units.
// The memcpy avoids unaligned access through a cast pointer.
float ReadChannel(const uint8_t* texel, ChannelKind kind, uint32_t c)
{
    switch (kind)
    {
    case ChannelKind::Unorm8: return texel[c];
    case ChannelKind::Unorm16:
    {
        uint16_t v;
        std::memcpy(&v, texel + 2 * c, 2);
        return v;
    }
    case ChannelKind::Half:
    {
        uint16_t v;
        std::memcpy(&v, texel + 2 * c, 2);
        return HalfToFloat(v);
    }
    case ChannelKind::Float:
    {
        float v;
        std::memcpy(&v, texel + 4 * c, 4);
        return v;
    }
    default: return 0.0f;
    }
}

void WriteChannel(uint8_t* texel, ChannelKind kind, uint32_t c, float value)
{
    switch (kind)
    {
    case ChannelKind::Unorm8: texel[c] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))); break;
    case ChannelKind::Unorm16:
    {
        const auto v = static_cast<uint16_t>(std::lround(std::clamp(value, 0.0f, 65535.0f)));
        std::memcpy(texel + 2 * c, &v, 2);
        break;
    }
    case ChannelKind::Half:
    {
        const uint16_t v = FloatToHalf(value);
        std::memcpy(texel + 2 * c, &v, 2);
        break;
    }
    case ChannelKind::Float: std::memcpy(texel + 4 * c, &value, 4); break;
    default: break;
    }
}

// Level `level` of one slice from the level before it: each texel the mean of the 2x2(x2) block it covers.
void FilterLevel(Texture& texture, uint32_t slice, uint32_t level, const ChannelLayout& layout, uint32_t texelBytes)
{
    const bool volume = texture.Type() == kTextureType3D;
    // Sizes halve and round down but stop at 1, so an 8x1 level is followed by 4x1. `level` must
    // be at least 1. Depth shrinks only for 3D textures; other types are filtered slice by slice.
    const uint32_t sw = std::max(texture.Width() >> (level - 1), 1u), sh = std::max(texture.Height() >> (level - 1), 1u);
    const uint32_t sd = volume ? std::max(texture.Depth() >> (level - 1), 1u) : 1u;
    const uint32_t dw = std::max(sw >> 1, 1u), dh = std::max(sh >> 1, 1u), dd = volume ? std::max(sd >> 1, 1u) : 1u;
    std::vector<uint8_t> source(size_t{sw} * sh * sd * texelBytes), destination(size_t{dw} * dh * dd * texelBytes);
    if (!texture.GetBytes(source.data(), 0, 0, {0, 0, 0, sw, sh, sd}, level - 1, slice))
        return;
    for (uint32_t z = 0; z < dd; ++z)
        for (uint32_t y = 0; y < dh; ++y)
            for (uint32_t x = 0; x < dw; ++x)
                for (uint32_t c = 0; c < layout.channels; ++c)
                {
                    float sum = 0.0f;
                    int taps = 0;
                    // An axis already down to one texel gets a single tap, as a second would read
                    // past the source. For a 4x1 source each result is thus the mean of two
                    // texels, and dividing by `taps` keeps the weight right.
                    for (uint32_t oz = 0; oz < (sd > 1 ? 2u : 1u); ++oz)
                        for (uint32_t oy = 0; oy < (sh > 1 ? 2u : 1u); ++oy)
                            for (uint32_t ox = 0; ox < (sw > 1 ? 2u : 1u); ++ox)
                            {
                                // With a source 5 wide the result is 2 wide and reads columns 0 to
                                // 3; the odd last column is left out.
                                const size_t at = ((size_t{2 * z + oz} * sh + 2 * y + oy) * sw + 2 * x + ox) * texelBytes;
                                sum += ReadChannel(source.data() + at, layout.kind, c);
                                ++taps;
                            }
                    WriteChannel(destination.data() + ((size_t{z} * dh + y) * dw + x) * texelBytes, layout.kind, c, sum / float(taps));
                }
    texture.ReplaceRegion({0, 0, 0, dw, dh, dd}, level, slice, destination.data(), 0, 0);
}
}

void CommandEncoder::GenerateMipmaps(const std::shared_ptr<Texture>& texture)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    // The format stands in for a null texture too, so the checks below can run and the error can
    // say nil. A block width other than 1 rules out compressed formats.
    const PixelFormat format = texture ? texture->Format() : kPixelFormatInvalid;
    const bool filterable = texture && LayoutOf(format).blockWidth == 1 && LayoutOf(format).bytes != 0 && format != kPixelFormatDepth32Float &&
                            format != kPixelFormatStencil8 && format != kPixelFormatDepth32Float_Stencil8;
    if (m_Kind != Kind::Blit || m_Ended || !filterable || texture->MipmapLevelCount() < 2 || !texture->HasMemory())
    {
        device->ReportValidationError("generateMipmaps of " + (texture ? "T" + std::to_string(texture->Id()) : std::string("nil")) + " on E" +
                                      std::to_string(m_Id) + ", which has no levels to filter");
        return;
    }
    const ChannelLayout layout = ChannelsOf(format);
    // A format the layer has no filter for keeps its levels as they are (said in the log).
    device->Record("generate-mipmaps T" + std::to_string(texture->Id()) + (layout.kind == ChannelKind::None ? " not filtered" : "") + " on E" +
                   std::to_string(m_Id));
    if (layout.kind == ChannelKind::None)
        return;
    const uint32_t texelBytes = BytesPerPixel(format);
    const uint32_t slices = SliceCount(texture->Descriptor());
    // The captures are copies, so the work does not depend on this encoder, and the shared pointer
    // keeps the texture alive until the work is dropped.
    buffer->AddWork([texture, layout, texelBytes, slices] {
        for (uint32_t slice = 0; slice < slices; ++slice)
            for (uint32_t level = 1; level < texture->MipmapLevelCount(); ++level)
                FilterLevel(*texture, slice, level, layout, texelBytes);
    });
}
}
