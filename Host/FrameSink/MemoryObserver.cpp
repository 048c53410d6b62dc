/*
 * Stores a copy of each delivered frame under a mutex and hands out copies of the list, so readers
 * never share storage with Receive.
 */
#include "Host/FrameSink/MemoryObserver.h"

namespace host::framesink
{
std::array<uint8_t, 4> StoredFrame::PixelAt(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
    // Rows are stored bottom first, so with height 4, y 0 reads row 3.
    const size_t row = size_t(height - 1 - y);
    const size_t offset = (row * size_t(width) + size_t(x)) * 4;
    if (offset + 4 > pixels.size())
        return {};
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

bool MemoryObserver::WantsFrame(int screen, uint64_t tick) const
{
    return !m_Filter || m_Filter(screen, tick);
}

void MemoryObserver::Receive(const Frame& frame)
{
    // The span does not own its bytes, so they are copied, before locking.
    StoredFrame stored{frame.screen, frame.tick, frame.width, frame.height, frame.format,
                       std::vector<uint8_t>(frame.pixels.begin(), frame.pixels.end())};
    std::lock_guard lock(m_Mutex);
    m_Frames.push_back(std::move(stored));
}

std::vector<StoredFrame> MemoryObserver::Frames() const
{
    std::lock_guard lock(m_Mutex);
    return m_Frames;
}
}
