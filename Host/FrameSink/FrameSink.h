#pragma once
// Where presented images go instead of a device screen. Presenters ask first whether anyone wants
// a frame, so pixels are read back only for frames a consumer takes (PNG files, test observers).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace host::framesink
{
enum class PixelFormat
{
    Rgba8BottomUp,    // GL read-back: 4 bytes per pixel, first row is the bottom one
};

struct Frame
{
    int screen = 0;
    uint64_t tick = 0;    // 1 for the first frame presented on that screen
    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format = PixelFormat::Rgba8BottomUp;
    std::span<const uint8_t> pixels;
};

class FrameConsumer
{
public:
    virtual ~FrameConsumer() = default;
    virtual bool WantsFrame(int screen, uint64_t tick) const = 0;
    virtual void Receive(const Frame& frame) = 0;
    // The run is over (a consumer that keeps only the latest frame writes it now).
    virtual void Finish() {}
};

class FrameSink
{
public:
    void AddConsumer(std::shared_ptr<FrameConsumer> consumer);
    void RemoveConsumer(const FrameConsumer* consumer);

    // Counts one presented frame of `screen` and returns its tick number.
    uint64_t CountPresent(int screen);
    uint64_t PresentedFrames(int screen) const;

    bool WantsFrame(int screen, uint64_t tick) const;
    void Deliver(const Frame& frame);
    void Finish();

private:
    mutable std::mutex m_Mutex;
    std::vector<std::shared_ptr<FrameConsumer>> m_Consumers;
    std::map<int, uint64_t> m_Presented;
};

// The process's frame sink, fed by every presenter.
FrameSink& HostFrameSink();

// Bytes of a tightly packed RGBA8 image, or 0 when the size is empty, negative or too large.
size_t Rgba8ByteCount(int32_t width, int32_t height);
}
