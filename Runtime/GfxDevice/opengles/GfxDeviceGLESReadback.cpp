// Reading the bound target back to the CPU and copying it into render textures: a multisampled
// source is resolved first (into a temporary surface when the destination cannot take it
// directly), then read with glReadPixels, copied with glCopyTexSubImage2D, blitted, or drawn.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatConversion.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TexelConversion.h"
#include "Runtime/GfxDevice/TextureIDPool.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlesTextures.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr uint32_t kNoSampler = 0xFFFFFFFFu;

const GraphicsFormatDesc& DescOf(uint32_t format)
{
    return GetGraphicsFormatDesc(static_cast<GraphicsFormat>(format));
}

bool IsFloat(uint32_t format) { return (DescOf(format).flags & kFormatFlagFloat) != 0; }
bool IsInteger(uint32_t format) { return (DescOf(format).flags & kFormatFlagInteger) != 0; }

// Colour and alpha components; depth and stencil formats count none.
int ColorComponents(uint32_t format)
{
    const GraphicsFormatDesc& desc = DescOf(format);
    return (desc.flags & (kFormatFlagDepth | kFormatFlagStencil)) != 0 ? 0 : desc.colorComponents;
}

int AlphaComponents(uint32_t format)
{
    const GraphicsFormatDesc& desc = DescOf(format);
    return (desc.flags & (kFormatFlagDepth | kFormatFlagStencil)) != 0 ? 0 : desc.alphaComponents;
}

// An RGBA source covers an RGB destination, but not the other way round, as its 0 alpha components
// are fewer than 1. A depth or stencil destination counts no components, so it is covered by any
// source.
bool SourceCoversDestination(uint32_t source, uint32_t destination)
{
    return ColorComponents(source) >= ColorComponents(destination) && AlphaComponents(source) >= AlphaComponents(destination);
}

// Plain 32-bit float components: what a four-float read converts into by swizzle alone.
bool IsFloat32Components(const GraphicsFormatDesc& desc)
{
    // The block size tells full floats from half floats: two 32-bit components take 8 bytes and
    // match 2 * 4, while four 16-bit ones also take 8 bytes but would need 16.
    const int components = desc.colorComponents + desc.alphaComponents;
    return (desc.flags & (kFormatFlagFloat | kFormatFlagPacked | kFormatFlagCompressed)) == kFormatFlagFloat && components > 0
        && desc.blockSize == components * 4;
}

// Whether ConvertReadRow can turn pixels read as `read` (8-bit or four-float RGBA) into `image`.
bool CanConvertRead(GraphicsFormat read, GraphicsFormat image)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(image);
    // Mirrors the three paths of ConvertReadRow and must change with them. The middle test asks
    // about 8-bit RGBA even for float reads, because that path narrows floats to bytes first.
    return image == read || CanConvertPixels(kFormatRGBA8_UNorm, image) || IsFloat32Components(desc);
}

// NaN is replaced by 0 beforehand, because clamp would let it through and lround has no defined
// result for it. Values outside 0 to 1 saturate, and 0.5 becomes 127.5, rounded to 128.
uint8_t NarrowToByte(float value)
{
    return static_cast<uint8_t>(std::lround((std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f)) * 255.0f));
}

// One row of `width` read pixels into the image's format.
void ConvertReadRow(GraphicsFormat read, const uint8_t* source, GraphicsFormat image, uint8_t* destination, int width)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(image);
    if (image == read)
    {
        std::memcpy(destination, source, static_cast<size_t>(width) * desc.blockSize);
        return;
    }
    const size_t count = static_cast<size_t>(width) * 4;
    // Tested before the byte path so that a float read going to a float image keeps values outside
    // 0 to 1, which narrowing would cut off.
    if (IsFloat32Components(desc))
    {
        std::vector<float> rgba(count);
        if (read == kFormatRGBA32_SFloat)
            std::memcpy(rgba.data(), source, count * sizeof(float));
        else
            std::transform(source, source + count, rgba.begin(), [](uint8_t v) { return static_cast<float>(v) / 255.0f; });
        // All components are 4 bytes wide here, so the block size gives their number.
        const int components = desc.blockSize / 4;
        const std::array<int32_t, 4> sources = GetSwizzleSources(desc);
        for (int x = 0; x < width; ++x)
        {
            float* out = reinterpret_cast<float*>(destination) + static_cast<size_t>(x) * components;
            for (int c = 0; c < 4; ++c)
            {
                // The swizzle entry is the position in the image pixel that receives read channel
                // c. An entry at or past the component count means the image has no place for that
                // channel, and it is dropped: a two-component image takes only the channels mapped
                // to positions 0 and 1.
                if (sources[size_t(c)] < components)
                    std::memcpy(&out[sources[size_t(c)]], &rgba[static_cast<size_t>(x) * 4 + c], sizeof(float));
            }
        }
        return;
    }
    // Used only when the read was in floats; 8-bit reads go to ConvertPixels straight from the
    // source.
    std::vector<uint8_t> bytes(count);
    if (read == kFormatRGBA32_SFloat)
    {
        for (size_t i = 0; i < count; ++i)
        {
            float value;
            std::memcpy(&value, source + i * sizeof(float), sizeof(float));
            bytes[i] = NarrowToByte(value);
        }
        source = bytes.data();
    }
    ConvertPixels(kFormatRGBA8_UNorm, source, image, destination, static_cast<uint32_t>(width), 1, 1);
}

// One row of read pixels (8-bit or four-float RGBA) into any layout the texel converters know.
void PackReadRowByTexel(GraphicsFormat read, const uint8_t* source, int32_t textureFormat, uint8_t* destination, int width)
{
    const size_t pixelSize = GetTextureFormatBytesPerPixel(textureFormat);
    for (int x = 0; x < width; ++x)
    {
        ColorRGBAf colour;
        // Copies a whole float pixel at once, which relies on ColorRGBAf being four consecutive
        // floats, 16 bytes in all.
        if (read == kFormatRGBA32_SFloat)
            std::memcpy(&colour, source + static_cast<size_t>(x) * 16, 16);
        else
        {
            const uint8_t* bytes = source + static_cast<size_t>(x) * 4;
            // Bytes are scaled to the 0 to 1 range PackColorFloat is given in the float case too,
            // so 255 becomes 1.
            colour = ColorRGBAf(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
        }
        PackColorFloat(destination + static_cast<size_t>(x) * pixelSize, colour, textureFormat);
    }
}

// Describes a target with one colour surface and no depth, the form in which the copy paths ask
// the framebuffer manager for a framebuffer.
RenderTargetSetup SingleColor(RenderSurfaceBase* surface)
{
    RenderTargetSetup setup;
    setup.color[0] = surface;
    setup.colorCount = 1;
    return setup;
}
}

uint32_t GfxDeviceGLES::SurfaceFormat(const RenderSurfaceBase* surface) const
{
    if (surface == nullptr)
        return kFormatNone;
    // Back buffer surfaces take their format from the device's defaults, chosen by the sRGB flag.
    // The cast further down is reached only by surfaces that are not back buffers.
    if (surface->backBuffer != 0)
    {
        const GraphicsCaps& caps = m_Api.Caps();
        return caps.defaultFormats[(surface->flags & kSurfaceSRGB) != 0 ? kDefaultFormatBackBuffer : kDefaultFormatRenderTexture];
    }
    return static_cast<const RenderSurfaceGLES*>(surface)->graphicsFormat;
}

// Decides whether the bound source must be resolved before it is read or copied. It is false for a
// null source, without multisampling, and where the driver resolves by itself.
bool GfxDeviceGLES::NeedsResolve(const RenderSurfaceBase* source, const RenderSurfaceBase* destination)
{
    const GraphicsCaps& caps = m_Api.Caps();
    if (source == nullptr || !caps.hasMultisample || caps.hasMultisampleAutoResolve)
        return false;
    // A float source going to a non-float destination, or the reverse, takes the resolve path even
    // when it is single-sampled. A caller that passes the source as its own destination never
    // triggers this test.
    if (destination != nullptr && caps.gles.hasBlitFramebuffer && IsFloat(SurfaceFormat(source)) != IsFloat(SurfaceFormat(destination)))
        return true;
    // The sample count of the back buffer is asked from GL, which answers for the framebuffer
    // bound at that moment, so the back buffer has to be bound when this runs.
    if (source->backBuffer != 0)
        return m_Api.GetInteger(GL_SAMPLES) > 0;
    return source->samples > 1;
}

// Returns null and changes no binding when no resolve is needed. Otherwise the read binding is
// left on the new surface, so the following reads see resolved pixels. The caller then owns the
// surface: it has to restore the read binding and pass the surface to DestroyTemporarySurface.
RenderSurfaceBase* GfxDeviceGLES::ResolveIntoTemporary(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!NeedsResolve(source, destination))
        return nullptr;
    RenderSurfaceBase* temporary = AllocateSurfaceRecord(true);
    temporary->textureID = GetTextureIDPool().Allocate();
    // The size is that of the whole source, so the caller's x and y stay valid in the temporary
    // surface without any shift.
    temporary->width = temporary->scaledWidth = source->width;
    temporary->height = temporary->scaledHeight = source->height;
    temporary->depth = 1;
    temporary->samples = 1;
    temporary->dim = kTexDim2D;
    temporary->colorSurface = 1;
    // The source's own format is used, which leaves any format conversion to the caller's next
    // step.
    CreateSurfaceStorage(temporary, static_cast<GraphicsFormat>(SurfaceFormat(source)));

    GlesFramebufferManager& framebuffers = GetFramebufferManager();
    framebuffers.ResolveBound(source, temporary);
    const GlesContextObject framebuffer = framebuffers.GetOrCreateFramebuffer(SingleColor(temporary));
    m_Api.BindFramebuffer(1, framebuffer.name, framebuffer.context);
    return temporary;
}

void GfxDeviceGLES::DestroyTemporarySurface(RenderSurfaceBase* temporary)
{
    if (temporary == nullptr)
        return;
    // Taken out before the storage is destroyed, so the ID to release does not depend on what that
    // call leaves in the record.
    const TextureID texture = temporary->textureID;
    DestroySurfaceStorage(temporary);
    // Each read-back would otherwise keep one texture ID for good.
    GetTextureIDPool().Release(texture);
    FreeSurfaceRecord(temporary);
}

bool GfxDeviceGLES::ReadPixelsIntoImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    GlesFramebufferManager& framebuffers = GetFramebufferManager();
    // A target change still waiting must take effect first, or the pixels would come from the
    // previously bound target.
    framebuffers.ApplyPending(false);
    // An empty rectangle succeeds before the image is checked, so it may come with a null data
    // pointer.
    if (width == 0 || height == 0)
        return true;
    // The caller's image is the bound of what may be written.
    const GraphicsFormat imageFormat = GetGraphicsFormatForTextureFormat(image.format, false);
    // Compared by subtraction because destX + width could overflow. With a 256 pixel wide image
    // and a width of 64, the largest destX allowed is 192. The sign tests come first, so the
    // subtraction works on a width and height that are not negative.
    if (image.data == nullptr || width < 0 || height < 0 || destX < 0 || destY < 0 || destX > image.width - width || destY > image.height - height)
    {
        ErrorString("OpenGL ES device: read-back rectangle does not fit the destination image");
        return false;
    }
    if (m_Api.glReadPixels == nullptr)
        return false;

    // Both bindings are saved for the end. Index 0 is the draw and 1 the read framebuffer, and
    // glReadPixels takes its pixels from the latter, so it is pointed at the current draw target.
    const GlesContextObject draw = m_Api.GetFramebufferBinding(0);
    const GlesContextObject read = m_Api.GetFramebufferBinding(1);
    m_Api.BindFramebuffer(1, draw.name, draw.context);

    const RenderTargetSetup& bound = framebuffers.GetBoundSet();
    RenderSurfaceBase* source = bound.colorCount > 0 ? bound.color[0] : nullptr;
    uint32_t sourceFormat = SurfaceFormat(source);
    if (sourceFormat == kFormatNone)
        sourceFormat = kFormatRGBA8_UNorm;
    // The source is passed as its own destination, so only the sample count decides about the
    // resolve. The image format is dealt with after the read.
    RenderSurfaceBase* temporary = ResolveIntoTemporary(source, source);

    // Float targets are read as four floats to keep their range, all others as 8-bit RGBA. The
    // conversion code handles just these two layouts.
    const GraphicsFormat readFormat = IsFloat(sourceFormat) ? kFormatRGBA32_SFloat : kFormatRGBA8_UNorm;
    const bool byRow = CanConvertRead(readFormat, imageFormat);
    // Layouts the row converter lacks (half floats, 16-bit packed) take the texel converters.
    const bool converted = byRow || IsTexelConvertibleFormat(image.format);
    if (converted)
    {
        const GlesFormatDesc& gl = m_Api.GetTranslation().formats[readFormat];
        // Rows are packed without gaps: 100 pixels take 400 bytes as 8-bit RGBA or 1600 as floats.
        // Both pixel sizes are multiples of 4, so GL's default pack alignment adds no padding.
        const size_t rowSize = static_cast<size_t>(width) * GetGraphicsFormatDesc(readFormat).blockSize;
        std::vector<uint8_t> pixels(rowSize * static_cast<size_t>(height));
        m_Api.glReadPixels(x, y, width, height, gl.externalFormat, gl.type, pixels.data());
        const size_t pixelSize = GetGraphicsFormatDesc(imageFormat).blockSize;
        for (int row = 0; row < height; ++row)
        {
            // The image is stepped by its own rowBytes, which may exceed the width being copied.
            // Read row 0 lands in row destY, so the order of the rows is kept.
            uint8_t* out = image.data + static_cast<ptrdiff_t>(image.rowBytes) * (destY + row) + static_cast<ptrdiff_t>(destX) * pixelSize;
            const uint8_t* read = pixels.data() + rowSize * static_cast<size_t>(row);
            if (byRow)
                ConvertReadRow(readFormat, read, imageFormat, out, width);
            else
                PackReadRowByTexel(readFormat, read, image.format, out, width);
        }
    }
    else
    {
        // An unsupported format does not return here, so the bindings are still restored and the
        // temporary surface is still freed below.
        ErrorString(FormatString("OpenGL ES device: cannot read pixels into an image of texture format %d", image.format).c_str());
    }

    m_Api.BindFramebuffer(0, draw.name, draw.context);
    DestroyTemporarySurface(temporary);
    m_Api.BindFramebuffer(1, read.name, read.context);
    return converted;
}

// Right and bottom are exclusive: the edges 10, 20, 110, 70 give 100 by 50 pixels, stored in rows
// of 400 bytes without gaps.
bool GfxDeviceGLES::CaptureRectToRGBA(int left, int top, int right, int bottom, uint32_t* destination)
{
    const int width = right - left;
    const int height = bottom - top;
    // A null destination is accepted when the area is empty, because ReadPixelsIntoImage then
    // returns before it would write.
    if (width < 0 || height < 0 || (destination == nullptr && width > 0 && height > 0))
    {
        ErrorString("OpenGL ES device: read-back rectangle is empty or has no destination");
        return false;
    }
    ImageReference image;
    InitImageReference(image, width, height, width * 4, kTexFormatRGBA32, destination);
    return ReadPixelsIntoImage(image, left, top, width, height, 0, 0);
}

// Copies a rectangle of the bound colour target to the origin of the destination's first level.
// The ways are tried in order: a direct resolve, a drawn copy, glCopyTexSubImage2D, a framebuffer
// blit, and a round trip through CPU memory.
void GfxDeviceGLES::CopyFramebufferToSurface(RenderSurfaceBase* destination, RenderSurfaceBase*, int x, int y, int width, int height)
{
    if (destination == nullptr || destination->backBuffer != 0)
        return;
    GlesFramebufferManager& framebuffers = GetFramebufferManager();
    framebuffers.ApplyPending(false);
    // The ways below write to the destination by its GL texture name, so a surface without one is
    // refused before any binding changes.
    const GlesTextureRecord* record = FindGlesTextureRecord(destination->textureID);
    if (record == nullptr || record->name == 0)
    {
        ErrorString("OpenGL ES device: the render texture to copy into has no GL texture");
        return;
    }
    RenderSurfaceBase* source = framebuffers.GetBoundSet().colorCount > 0 ? framebuffers.GetBoundSet().color[0] : nullptr;
    // The copy, blit and read calls take their pixels from the read framebuffer, so it is moved to
    // the current draw target; both old bindings are kept for the end.
    const GlesContextObject draw = m_Api.GetFramebufferBinding(0);
    const GlesContextObject read = m_Api.GetFramebufferBinding(1);
    m_Api.BindFramebuffer(1, draw.name, draw.context);

    RenderSurfaceBase* temporary = nullptr;
    if (NeedsResolve(source, destination))
    {
        // Earlier shader writes to the destination have to be finished before the resolve writes
        // it as a framebuffer attachment.
        IssueBarrierNow(m_State, m_Api, kGlesBarrierFramebuffer, record->lastWriteStamp);
        const uint32_t f = SurfaceFormat(source);
        const uint32_t g = SurfaceFormat(destination);
        // ResolveBound is given no rectangle, so it serves only when the request covers the source
        // exactly. From a 1920 by 1080 source, a request for 960 by 540 goes through the temporary
        // surface instead.
        const bool wholeSource = x == 0 && y == 0 && width == source->width && height == source->height;
        if (wholeSource && (f == g || SourceCoversDestination(f, g)))
        {
            framebuffers.ResolveBound(source, destination);
            m_Api.BindFramebuffer(0, draw.name, draw.context);
            return;
        }
        // From here on the resolved copy stands in for the source, in the format tests as well as
        // in the texture lookup.
        temporary = ResolveIntoTemporary(source, destination);
        source = temporary;
    }

    // glCopyTexSubImage2D names no texture and writes to the one bound to the active unit, so the
    // destination is bound before that path can be chosen.
    SetTextureUnit(m_State, record->name, record->target, 0, kNoSampler);
    IssueBarrierNow(m_State, m_Api, kGlesBarrierTextureUpdate, record->lastWriteStamp);

    const uint32_t f = SurfaceFormat(source);
    const uint32_t g = SurfaceFormat(destination);
    const GlesContextObject target = framebuffers.GetOrCreateFramebuffer(SingleColor(destination));
    // Only a GL texture can be drawn: a renderbuffer surface may carry a texture ID all the same.
    const GlesTextureRecord* sourceTexture = source != nullptr ? FindGlesTextureRecord(source->textureID) : nullptr;
    // Integer sources are left to the copies below, since GLSL can read integer textures only
    // through integer samplers.
    if (sourceTexture != nullptr && sourceTexture->name != 0 && !IsInteger(f))
    {
        // A drawn copy converts between any two formats the GPU can sample and render.
        m_Api.BindFramebuffer(0, target.name, target.context);
        m_Api.BindFramebuffer(1, target.name, target.context);
        GlesBlitProgram& program = framebuffers.GetCopyProgram();
        program.Create(*this, true, false);
        // The requested rectangle of the source is drawn at the same size, with its corner moved
        // to 0, 0.
        program.DrawRect(*this, source->width, source->height, source->textureID, x, y, width, height, RectInt{0, 0, width, height});
        m_Api.BindFramebuffer(0, draw.name, draw.context);
    }
    else
    {
        const bool sameKind = IsInteger(f) == IsInteger(g);
        const bool desktop = IsGlesDesktopLevel(GetContextLevel());
        // Equal formats can be copied directly. Otherwise both must be integer or both not, and
        // below the desktop level the source must also be non-float and hold at least the
        // destination's components: RGBA8 to an RGB format passes, while RGB to RGBA8 goes on to
        // the next way.
        if (f == g || (sameKind && (desktop || (!IsFloat(f) && SourceCoversDestination(f, g)))))
        {
            if (m_Api.glCopyTexSubImage2D != nullptr)
                m_Api.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        }
        else if (m_Api.Caps().gles.hasBlitFramebuffer && sameKind)
        {
            // After a resolve the pixels are in the temporary surface, so its framebuffer is the
            // blit source rather than the bound one. Both sides get the same size, so nothing is
            // scaled.
            const GlesContextObject from = temporary != nullptr ? framebuffers.GetOrCreateFramebuffer(SingleColor(temporary)) : framebuffers.GetBoundFramebuffer();
            const int sourceOrigin[2] = {x, y};
            const int size[2] = {width, height};
            const int destinationOrigin[2] = {0, 0};
            constexpr int kFirstColorReadBuffer = 3;
            constexpr int kColorMask = 0;
            m_Api.Blit(from, kFirstColorReadBuffer, target, GlesContextObject{}, sourceOrigin, size, destinationOrigin, size, kColorMask);
        }
        else if (m_Api.glReadPixels != nullptr && width > 0 && height > 0)
        {
            IssueBarrierNow(m_State, m_Api, kGlesBarrierPixelBuffer, record->lastWriteStamp);
            // The factors are widened before multiplying, so a large rectangle does not overflow
            // int. A 256 by 256 copy takes 262144 bytes.
            std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            m_Api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            m_Api.UploadLevel(record->name, record->target, 0, kFormatRGBA8_UNorm, 0, width, height, 1, static_cast<GLsizei>(pixels.size()), pixels.data());
        }
    }

    // The old bindings come back first, so the temporary surface is no longer the read target when
    // it is destroyed. Without a resolve the pointer is null and the last call does nothing.
    m_Api.BindFramebuffer(1, read.name, read.context);
    m_Api.BindFramebuffer(0, draw.name, draw.context);
    DestroyTemporarySurface(temporary);
}
