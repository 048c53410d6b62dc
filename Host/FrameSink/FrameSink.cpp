/*
 * Hands presented frames to the registered consumers and counts presents for each screen.
 * WantsFrame tells a caller beforehand whether some consumer would take a given tick; Deliver then
 * asks each consumer again, so a frame reaches only those that want it. The mutex guards the list
 * and the counts, while Deliver and Finish call consumers from a copy of the list.
 */
#include "Host/FrameSink/FrameSink.h"

#include <algorithm>
#include <limits>

namespace host::framesink
{
void FrameSink::AddConsumer(std::shared_ptr<FrameConsumer> consumer)
{
    if (!consumer)
        return;
    std::lock_guard lock(m_Mutex);
    m_Consumers.push_back(std::move(consumer));
}

void FrameSink::RemoveConsumer(const FrameConsumer* consumer)
{
    std::lock_guard lock(m_Mutex);
    // A Deliver or Finish already running may still call the removed consumer; its copied
    // shared_ptr keeps the object alive until then.
    std::erase_if(m_Consumers, [consumer](const auto& c) { return c.get() == consumer; });
}

uint64_t FrameSink::CountPresent(int screen)
{
    std::lock_guard lock(m_Mutex);
    // A screen not seen before starts at 0, so its first present returns 1.
    return ++m_Presented[screen];
}

uint64_t FrameSink::PresentedFrames(int screen) const
{
    std::lock_guard lock(m_Mutex);
    auto it = m_Presented.find(screen);
    return it == m_Presented.end() ? 0 : it->second;
}

bool FrameSink::WantsFrame(int screen, uint64_t tick) const
{
    std::lock_guard lock(m_Mutex);
    // Runs under the lock, unlike Deliver, so a consumer's WantsFrame must not change the consumer
    // list.
    return std::any_of(m_Consumers.begin(), m_Consumers.end(),
                       [&](const auto& c) { return c->WantsFrame(screen, tick); });
}

void FrameSink::Deliver(const Frame& frame)
{
    // Consumers run outside the lock (a consumer may add or remove consumers).
    std::vector<std::shared_ptr<FrameConsumer>> consumers;
    {
        std::lock_guard lock(m_Mutex);
        consumers = m_Consumers;
    }
    for (const auto& consumer : consumers)
        if (consumer->WantsFrame(frame.screen, frame.tick))
            consumer->Receive(frame);
}

void FrameSink::Finish()
{
    std::vector<std::shared_ptr<FrameConsumer>> consumers;
    {
        std::lock_guard lock(m_Mutex);
        consumers = m_Consumers;
    }
    for (const auto& consumer : consumers)
        consumer->Finish();
}

FrameSink& HostFrameSink()
{
    static FrameSink sink;
    return sink;
}

size_t Rgba8ByteCount(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Widened before multiplying, as 32-bit arithmetic could overflow: 32768 x 16384 x 4 is
    // 2147483648, one past the limit, and gives 0.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4u;
    // Read-back sizes go through GLsizei and png's 32-bit strides; refuse anything past that.
    if (bytes > uint64_t(std::numeric_limits<int32_t>::max()))
        return 0;
    return size_t(bytes);
}
}
