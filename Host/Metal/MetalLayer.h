#pragma once
// The layer a Metal view draws into: it hands out drawables from a pool of three, each with a
// texture of the drawable size in the layer's pixel format. A drawable goes back to the pool
// when its last holder lets go; one that is presented shows on the layer's display first, where
// its pixels reach the frame sink.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Host/Metal/MetalTypes.h"
#include "Host/QuartzCore/Layer.h"

namespace host::metal
{
class Device;
class Texture;
struct DrawablePool;

class Drawable
{
public:
    ~Drawable();
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    uint32_t Id() const { return m_Id; }
    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }
    int DisplayIndex() const { return m_DisplayIndex; }
    // Puts the texture on the display: counts a presented frame there and hands the pixels to
    // the frame sink when someone wants them. Runs on the GPU timeline.
    void Show();
    // A command buffer will show it: a layer out of drawables waits for it to come back.
    void MarkPresenting();

private:
    friend class MetalLayer;
    Drawable(std::shared_ptr<DrawablePool> pool, int slot, uint32_t id, std::shared_ptr<Texture> texture,
             int displayIndex);

    std::weak_ptr<DrawablePool> m_Pool;
    int m_Slot;
    uint32_t m_Id;
    std::shared_ptr<Texture> m_Texture;
    int m_DisplayIndex;
};

class MetalLayer : public quartzcore::Layer
{
public:
    static constexpr int kDrawableCount = 3;

    MetalLayer();
    ~MetalLayer() override;
    quartzcore::LayerKind Kind() const override { return quartzcore::LayerKind::Metal; }

    const std::shared_ptr<Device>& GetDevice() const { return m_Device; }
    void SetDevice(std::shared_ptr<Device> device) { m_Device = std::move(device); }
    PixelFormat GetPixelFormat() const { return m_PixelFormat; }
    void SetPixelFormat(PixelFormat format) { m_PixelFormat = format; }
    bool FramebufferOnly() const { return m_FramebufferOnly; }
    void SetFramebufferOnly(bool only) { m_FramebufferOnly = only; }
    bool PresentsWithTransaction() const { return m_PresentsWithTransaction; }
    void SetPresentsWithTransaction(bool value) { m_PresentsWithTransaction = value; }
    bool DrawsAsynchronously() const { return m_DrawsAsynchronously; }
    void SetDrawsAsynchronously(bool value) { m_DrawsAsynchronously = value; }
    // Bounds times contents scale, in whole pixels.
    uint32_t DrawableWidth() const;
    uint32_t DrawableHeight() const;

    // What callers synchronise on when they change state shared with the renderer.
    std::mutex& LockObject() { return m_Lock; }

    // Null without a device or size, or when all three drawables are in use; while one of them is
    // on its way to the display, waits up to a second for it first.
    std::shared_ptr<Drawable> NextDrawable();
    // The next `count` requests give null, as when the system has no drawable to give.
    void WithholdDrawables(int count);
    int DrawablesInUse() const;

private:
    std::shared_ptr<Device> m_Device;
    PixelFormat m_PixelFormat = kPixelFormatBGRA8Unorm;
    bool m_FramebufferOnly = true;
    bool m_PresentsWithTransaction = false;
    bool m_DrawsAsynchronously = false;
    std::mutex m_Lock;
    std::shared_ptr<DrawablePool> m_Pool;
};

// Converts a colour texture's pixels to RGBA8 rows, bottom row first (the frame sink's format).
bool ReadRgba8BottomUp(const Texture& texture, std::vector<uint8_t>& pixels);
}
