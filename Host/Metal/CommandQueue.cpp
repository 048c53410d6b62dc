#include "Host/Metal/CommandQueue.h"

#include <string>

#include "Host/Metal/Device.h"
#include "Host/Metal/MetalLayer.h"

namespace host::metal
{
std::shared_ptr<CommandBuffer> CommandQueue::NewCommandBuffer()
{
    auto buffer = std::shared_ptr<CommandBuffer>(new CommandBuffer(m_Device, m_Device->NextObjectId()));
    m_Device->Record("buffer B" + std::to_string(buffer->Id()) + " on Q" + std::to_string(m_Id));
    return buffer;
}

CommandBufferStatus CommandBuffer::Status() const
{
    std::lock_guard lock(m_Mutex);
    return m_Status;
}

void CommandBuffer::Record(const std::string& line)
{
    if (std::shared_ptr<Device> device = m_Device.lock())
        device->Record(line);
}

bool CommandBuffer::CheckOpen(const char* operation)
{
    {
        std::lock_guard lock(m_Mutex);
        if (m_Status == CommandBufferStatus::NotEnqueued || m_Status == CommandBufferStatus::Enqueued)
            return true;
    }
    if (std::shared_ptr<Device> device = m_Device.lock())
        device->ReportValidationError(std::string(operation) + " on committed buffer B" + std::to_string(m_Id));
    return false;
}

void CommandBuffer::AddCompletedHandler(Handler handler)
{
    if (!CheckOpen("addCompletedHandler"))
        return;
    std::lock_guard lock(m_Mutex);
    m_Handlers.push_back(std::move(handler));
}

void CommandBuffer::PresentDrawable(std::shared_ptr<Drawable> drawable)
{
    if (!drawable || !CheckOpen("presentDrawable"))
        return;
    Record("present D" + std::to_string(drawable->Id()) + " on B" + std::to_string(m_Id));
    std::lock_guard lock(m_Mutex);
    m_Drawables.push_back(std::move(drawable));
}

void CommandBuffer::Enqueue()
{
    if (!CheckOpen("enqueue"))
        return;
    Record("enqueue B" + std::to_string(m_Id));
    std::lock_guard lock(m_Mutex);
    m_Status = CommandBufferStatus::Enqueued;
}

void CommandBuffer::Commit()
{
    if (!CheckOpen("commit"))
        return;
    std::shared_ptr<Device> device = m_Device.lock();
    if (!device)
        return;
    device->Record("commit B" + std::to_string(m_Id));
    {
        std::lock_guard lock(m_Mutex);
        m_Status = CommandBufferStatus::Committed;
    }
    device->Schedule(shared_from_this());
}

void CommandBuffer::RetainUntilCompleted(std::shared_ptr<const void> object)
{
    if (!object || !CheckOpen("retain"))
        return;
    std::lock_guard lock(m_Mutex);
    m_Retained.push_back(std::move(object));
}

void CommandBuffer::WaitUntilCompleted()
{
    std::unique_lock lock(m_Mutex);
    m_Completed.wait(lock, [this] {
        return m_Status == CommandBufferStatus::Completed || m_Status == CommandBufferStatus::NotEnqueued ||
               m_Status == CommandBufferStatus::Enqueued;
    });
}

void CommandBuffer::Execute()
{
    std::vector<std::shared_ptr<Drawable>> drawables;
    std::vector<Handler> handlers;
    std::vector<std::shared_ptr<const void>> retained;
    {
        std::lock_guard lock(m_Mutex);
        drawables.swap(m_Drawables);
        handlers.swap(m_Handlers);
        retained.swap(m_Retained);
    }
    for (const std::shared_ptr<Drawable>& drawable : drawables)
        drawable->Show();
    // Shown drawables go back to their layer's pool before anyone hears of the completion.
    drawables.clear();
    {
        std::lock_guard lock(m_Mutex);
        m_Status = CommandBufferStatus::Completed;
    }
    retained.clear();
    for (Handler& handler : handlers)
        handler(*this);
    m_Completed.notify_all();
}
}
