#include "Host/Metal/MetalLayer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Texture.h"

namespace host::metal
{
struct DrawablePool
{
    std::mutex mutex;
    std::condition_variable released;
    std::shared_ptr<Texture> textures[MetalLayer::kDrawableCount];
    bool inUse[MetalLayer::kDrawableCount] = {};
    // Handed to a command buffer to be shown: comes back once the buffer has run.
    bool presenting[MetalLayer::kDrawableCount] = {};
    int withheld = 0;
};

namespace
{
constexpr std::chrono::seconds kDrawableWait{1};

uint32_t ScaledSide(double points, double scale)
{
    const double pixels = std::round(points * scale);
    return pixels > 0.0 && pixels < 1e9 ? static_cast<uint32_t>(pixels) : 0;
}

uint8_t ExtendedToByte(uint32_t value)
{
    // Extended-range 10-bit: 384 is 0.0 and 894 is 1.0.
    const double unit = std::clamp((static_cast<double>(value) - 384.0) / 510.0, 0.0, 1.0);
    return static_cast<uint8_t>(std::lround(unit * 255.0));
}
}

Drawable::Drawable(std::shared_ptr<DrawablePool> pool, int slot, uint32_t id, std::shared_ptr<Texture> texture,
                   int displayIndex)
    : m_Pool(pool), m_Slot(slot), m_Id(id), m_Texture(std::move(texture)), m_DisplayIndex(displayIndex)
{
}

Drawable::~Drawable()
{
    if (std::shared_ptr<DrawablePool> pool = m_Pool.lock())
    {
        {
            std::lock_guard lock(pool->mutex);
            pool->inUse[m_Slot] = false;
            pool->presenting[m_Slot] = false;
        }
        pool->released.notify_all();
    }
}

void Drawable::MarkPresenting()
{
    if (std::shared_ptr<DrawablePool> pool = m_Pool.lock())
    {
        std::lock_guard lock(pool->mutex);
        pool->presenting[m_Slot] = true;
    }
}

void Drawable::Show()
{
    framesink::FrameSink& sink = framesink::HostFrameSink();
    const uint64_t tick = sink.CountPresent(m_DisplayIndex);
    if (!sink.WantsFrame(m_DisplayIndex, tick))
        return;
    std::vector<uint8_t> pixels;
    if (!ReadRgba8BottomUp(*m_Texture, pixels))
        return;
    framesink::Frame frame;
    frame.screen = m_DisplayIndex;
    frame.tick = tick;
    frame.width = static_cast<int32_t>(m_Texture->Width());
    frame.height = static_cast<int32_t>(m_Texture->Height());
    frame.pixels = pixels;
    sink.Deliver(frame);
}

bool ReadRgba8BottomUp(const Texture& texture, std::vector<uint8_t>& pixels)
{
    const PixelFormat format = texture.Format();
    if (BytesPerPixel(format) != 4 || format == kPixelFormatDepth32Float)
        return false;
    const uint32_t width = texture.Width();
    const uint32_t height = texture.Height();
    std::vector<uint8_t> source(size_t{width} * height * 4);
    if (!texture.GetBytes(source.data(), size_t{width} * 4, 0, 0, width, height))
        return false;
    pixels.resize(source.size());
    const bool extended = format == kPixelFormatBGR10_XR || format == kPixelFormatBGR10_XR_sRGB;
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t* in = source.data() + size_t{y} * width * 4;
        uint8_t* out = pixels.data() + size_t{height - 1 - y} * width * 4;
        for (uint32_t x = 0; x < width; ++x, in += 4, out += 4)
        {
            if (extended)
            {
                const uint32_t packed = uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 |
                                        uint32_t{in[3]} << 24;
                out[0] = ExtendedToByte((packed >> 20) & 0x3FF);
                out[1] = ExtendedToByte((packed >> 10) & 0x3FF);
                out[2] = ExtendedToByte(packed & 0x3FF);
                out[3] = 255;
            }
            else
            {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = in[3];
            }
        }
    }
    return true;
}

MetalLayer::MetalLayer() : m_Pool(std::make_shared<DrawablePool>()) {}

MetalLayer::~MetalLayer() = default;

uint32_t MetalLayer::DrawableWidth() const
{
    return ScaledSide(Bounds().Width(), ContentsScale());
}

uint32_t MetalLayer::DrawableHeight() const
{
    return ScaledSide(Bounds().Height(), ContentsScale());
}

std::shared_ptr<Drawable> MetalLayer::NextDrawable()
{
    const uint32_t width = DrawableWidth();
    const uint32_t height = DrawableHeight();
    std::unique_lock lock(m_Pool->mutex);
    int slot = -1;
    auto findFree = [&] {
        for (int i = 0; i < kDrawableCount && slot < 0; ++i)
            if (!m_Pool->inUse[i])
                slot = i;
        return slot >= 0;
    };
    auto presenting = [&] { return std::find(std::begin(m_Pool->presenting), std::end(m_Pool->presenting), true) != std::end(m_Pool->presenting); };
    if (m_Pool->withheld > 0)
        --m_Pool->withheld;
    else if (m_Device && width > 0 && height > 0 && !findFree() && presenting())
        // As the system does, wait a while for a drawable still on its way to the display.
        m_Pool->released.wait_for(lock, kDrawableWait, [&] { return findFree() || !presenting(); });
    if (slot < 0)
    {
        lock.unlock();
        if (m_Device)
            m_Device->Record("drawable nil");
        return nullptr;
    }
    std::shared_ptr<Texture>& texture = m_Pool->textures[slot];
    if (!texture || texture->Width() != width || texture->Height() != height || texture->Format() != m_PixelFormat)
    {
        TextureDescriptor descriptor = TextureDescriptor::Texture2D(m_PixelFormat, width, height);
        descriptor.usage = kTextureUsageRenderTarget | (m_FramebufferOnly ? 0u : kTextureUsageShaderRead);
        texture = m_Device->NewUnloggedTexture(descriptor);
        if (!texture)
            return nullptr;
    }
    m_Pool->inUse[slot] = true;
    auto drawable = std::shared_ptr<Drawable>(
        new Drawable(m_Pool, slot, m_Device->NextObjectId(), texture, DisplayIndex()));
    lock.unlock();
    m_Device->Record("drawable D" + std::to_string(drawable->Id()) + " T" + std::to_string(texture->Id()));
    return drawable;
}

void MetalLayer::WithholdDrawables(int count)
{
    std::lock_guard lock(m_Pool->mutex);
    m_Pool->withheld = std::max(count, 0);
}

int MetalLayer::DrawablesInUse() const
{
    std::lock_guard lock(m_Pool->mutex);
    return static_cast<int>(std::count(std::begin(m_Pool->inUse), std::end(m_Pool->inUse), true));
}
}
