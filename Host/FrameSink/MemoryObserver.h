#pragma once
// Keeps copies of presented frames in memory so tests can check pixels without files.
#include <array>
#include <functional>
#include <mutex>
#include <vector>

#include "Host/FrameSink/FrameSink.h"

namespace host::framesink
{
struct StoredFrame
{
    int screen = 0;
    uint64_t tick = 0;
    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format = PixelFormat::Rgba8BottomUp;
    std::vector<uint8_t> pixels;

    // RGBA of the pixel at (x, y) counted from the top-left corner.
    std::array<uint8_t, 4> PixelAt(int32_t x, int32_t y) const;
};

class MemoryObserver : public FrameConsumer
{
public:
    using Filter = std::function<bool(int screen, uint64_t tick)>;
    // Without a filter every frame is kept.
    explicit MemoryObserver(Filter filter = {}) : m_Filter(std::move(filter)) {}

    bool WantsFrame(int screen, uint64_t tick) const override;
    void Receive(const Frame& frame) override;

    std::vector<StoredFrame> Frames() const;

private:
    Filter m_Filter;
    mutable std::mutex m_Mutex;
    std::vector<StoredFrame> m_Frames;
};
}
