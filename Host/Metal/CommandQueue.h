#pragma once
// Command queues and command buffers. A buffer carries drawables to present; once committed it
// runs on the device's GPU timeline: the drawables are shown, then the completion handlers run
// there too. Misuse (a second commit, work added after commit) is a validation error. Whatever the
// recorded work names stays alive until the buffer has completed.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Host/Metal/Encoders.h"

namespace host::metal
{
class CommandBuffer;
class Device;
class Drawable;

class CommandQueue
{
public:
    uint32_t Id() const { return m_Id; }
    const std::shared_ptr<Device>& GetDevice() const { return m_Device; }
    std::shared_ptr<CommandBuffer> NewCommandBuffer();

private:
    friend class Device;
    CommandQueue(std::shared_ptr<Device> device, uint32_t id) : m_Device(std::move(device)), m_Id(id) {}

    std::shared_ptr<Device> m_Device;
    uint32_t m_Id;
};

enum class CommandBufferStatus
{
    NotEnqueued,
    Enqueued,
    Committed,
    Completed,
};

class CommandBuffer : public std::enable_shared_from_this<CommandBuffer>
{
public:
    using Handler = std::function<void(CommandBuffer&)>;

    uint32_t Id() const { return m_Id; }
    CommandBufferStatus Status() const;
    void AddCompletedHandler(Handler handler);
    // When the layer began and finished running the buffer's work (seconds of a steady clock); 0
    // until it has completed.
    double GpuStartTime() const;
    double GpuEndTime() const;
    void PresentDrawable(std::shared_ptr<Drawable> drawable);
    void Enqueue();
    void Commit();
    // The layer schedules at commit, so this returns once the buffer is committed.
    void WaitUntilScheduled() const {}
    void WaitUntilCompleted();
    // Keeps `object` alive until the buffer has completed (what its recorded commands use).
    void RetainUntilCompleted(std::shared_ptr<const void> object);
    // Null, with a validation error, while another encoder is open or after commit.
    std::shared_ptr<CommandEncoder> NewRenderEncoder(const RenderPassDescriptor& pass);
    std::shared_ptr<CommandEncoder> NewComputeEncoder();
    std::shared_ptr<CommandEncoder> NewBlitEncoder();

private:
    friend class CommandQueue;
    friend class CommandEncoder;
    friend class Device;
    std::shared_ptr<CommandEncoder> NewEncoder(CommandEncoder::Kind kind, const RenderPassDescriptor& pass);
    void EncoderEnded(const CommandEncoder& encoder, const RenderPassDescriptor& pass);
    // Work that runs when the buffer executes, in the order it was added.
    void AddWork(std::function<void()> work);
    CommandBuffer(std::weak_ptr<Device> device, uint32_t id) : m_Device(std::move(device)), m_Id(id) {}
    // Reports misuse after commit; true when the buffer still takes work.
    bool CheckOpen(const char* operation);
    void Record(const std::string& line);
    void Execute();

    std::weak_ptr<Device> m_Device;
    uint32_t m_Id;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Completed;
    CommandBufferStatus m_Status = CommandBufferStatus::NotEnqueued;
    std::vector<Handler> m_Handlers;
    std::vector<std::shared_ptr<Drawable>> m_Drawables;
    std::vector<std::shared_ptr<const void>> m_Retained;
    std::vector<std::function<void()>> m_Work;
    std::weak_ptr<CommandEncoder> m_OpenEncoder;
    double m_GpuStartTime = 0;
    double m_GpuEndTime = 0;
};
}
