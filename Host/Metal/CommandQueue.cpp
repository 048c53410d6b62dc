/*
 * Records work into command buffers and runs it when the device executes them. A buffer takes
 * work, handlers, drawables and retained objects while CheckOpen finds it uncommitted; ended
 * render encoders add their passes through EncoderEnded. Commit closes the buffer and hands it to
 * the device's schedule, and Execute then runs the work, shows the drawables, publishes the
 * completed status with its times and calls the handlers. One mutex per buffer guards its status
 * and lists, and the device is held weakly, so a buffer doesn't keep it alive.
 */
#include "Host/Metal/CommandQueue.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "Host/Metal/Device.h"
#include "Host/Metal/MetalLayer.h"
#include "Host/Metal/Texture.h"

namespace host::metal
{
namespace
{
double SecondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

std::shared_ptr<CommandBuffer> CommandQueue::NewCommandBuffer()
{
    // The constructor is private, so std::make_shared couldn't reach it; this friend class calls
    // new itself.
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

// Takes and releases m_Mutex itself. The mutex isn't recursive, so callers must lock only after
// this returns. The error is reported once the lock is gone, and not at all if the device no
// longer exists.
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
    // A null drawable is ignored without a validation error.
    if (!drawable || !CheckOpen("presentDrawable"))
        return;
    Record("present D" + std::to_string(drawable->Id()) + " on B" + std::to_string(m_Id));
    drawable->MarkPresenting();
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

std::shared_ptr<CommandEncoder> CommandBuffer::NewRenderEncoder(const RenderPassDescriptor& pass)
{
    return NewEncoder(CommandEncoder::Kind::Render, pass);
}

std::shared_ptr<CommandEncoder> CommandBuffer::NewComputeEncoder()
{
    return NewEncoder(CommandEncoder::Kind::Compute, {});
}

std::shared_ptr<CommandEncoder> CommandBuffer::NewBlitEncoder()
{
    return NewEncoder(CommandEncoder::Kind::Blit, {});
}

// Shared path of the three encoder kinds: checks that the buffer is open and has no running
// encoder, creates the encoder, then writes one log line describing it and its attachments.
std::shared_ptr<CommandEncoder> CommandBuffer::NewEncoder(CommandEncoder::Kind kind, const RenderPassDescriptor& pass)
{
    // Indexed by the value of Kind, so the order here must follow that enum.
    static constexpr const char* kNames[] = {"render", "compute", "blit"};
    const char* name = kNames[static_cast<int>(kind)];
    if (!CheckOpen(name))
        return nullptr;
    std::shared_ptr<Device> device = m_Device.lock();
    if (!device)
        return nullptr;
    {
        std::lock_guard lock(m_Mutex);
        // The weak pointer means an encoder that has been destroyed no longer blocks a new one,
        // even if m_OpenEncoder was never reset.
        if (std::shared_ptr<CommandEncoder> open = m_OpenEncoder.lock(); open && !open->IsEnded())
        {
            device->ReportValidationError(std::string(name) + " encoder while E" + std::to_string(open->Id()) +
                                          " is open on B" + std::to_string(m_Id));
            return nullptr;
        }
    }
    auto encoder = std::shared_ptr<CommandEncoder>(new CommandEncoder(weak_from_this(), device->NextObjectId(), kind, pass));
    std::string line = std::string(name) + " encoder E" + std::to_string(encoder->Id()) + " on B" + std::to_string(m_Id);
    if (kind == CommandEncoder::Kind::Render)
        for (int i = 0; i < RenderPassDescriptor::kColorAttachmentCount; ++i)
        {
            const ColorAttachment& color = pass.colorAttachments[i];
            // Slots without a texture are skipped but indices are kept, so a pass using just slot
            // 1 logs "color1".
            if (!color.texture)
                continue;
            line += " color" + std::to_string(i) + " T" + std::to_string(color.texture->Id()) + " load " +
                    std::to_string(color.loadAction) + " store " + std::to_string(color.storeAction);
            if (color.loadAction == kLoadActionClear)
            {
                char clear[96];
                // %g drops trailing zeros, so opaque black gives " clear 0 0 0 1".
                std::snprintf(clear, sizeof(clear), " clear %g %g %g %g", color.clearColor[0], color.clearColor[1],
                              color.clearColor[2], color.clearColor[3]);
                line += clear;
            }
        }
    if (kind == CommandEncoder::Kind::Render && pass.depthAttachment.texture)
    {
        char clear[48];
        std::snprintf(clear, sizeof(clear), " clear %g", pass.depthAttachment.clearDepth);
        line += " depth T" + std::to_string(pass.depthAttachment.texture->Id()) + " load " + std::to_string(pass.depthAttachment.loadAction) +
                " store " + std::to_string(pass.depthAttachment.storeAction) +
                (pass.depthAttachment.loadAction == kLoadActionClear ? clear : "") +
                (pass.depthAttachment.resolveTexture ? " resolve T" + std::to_string(pass.depthAttachment.resolveTexture->Id()) : "");
    }
    if (kind == CommandEncoder::Kind::Render && pass.stencilAttachment.texture)
        line += " stencil T" + std::to_string(pass.stencilAttachment.texture->Id()) + " load " +
                std::to_string(pass.stencilAttachment.loadAction) + " store " + std::to_string(pass.stencilAttachment.storeAction) +
                (pass.stencilAttachment.loadAction == kLoadActionClear ? " clear " + std::to_string(pass.stencilAttachment.clearStencil) : "");
    device->Record(line);
    std::lock_guard lock(m_Mutex);
    m_OpenEncoder = encoder;
    return encoder;
}

// Logs the end of each encoder, but only a render encoder adds work here. The pass is captured by
// copy because it runs later, in Execute, and passes run in the order their encoders ended.
void CommandBuffer::EncoderEnded(const CommandEncoder& encoder, const RenderPassDescriptor& pass)
{
    Record("end E" + std::to_string(encoder.Id()));
    if (encoder.GetKind() != CommandEncoder::Kind::Render)
        return;
    AddWork([pass] { ExecuteRenderPass(pass); });
}

void CommandBuffer::AddWork(std::function<void()> work)
{
    std::lock_guard lock(m_Mutex);
    m_Work.push_back(std::move(work));
}

void CommandBuffer::Commit()
{
    if (!CheckOpen("commit"))
        return;
    {
        std::unique_lock lock(m_Mutex);
        // An encoder left open is reported, but the commit still goes ahead. The lock is dropped
        // first so that the device isn't called with m_Mutex held.
        if (std::shared_ptr<CommandEncoder> open = m_OpenEncoder.lock(); open && !open->IsEnded())
        {
            lock.unlock();
            if (std::shared_ptr<Device> device = m_Device.lock())
                device->ReportValidationError("commit of B" + std::to_string(m_Id) + " with E" +
                                              std::to_string(open->Id()) + " open");
        }
    }
    std::shared_ptr<Device> device = m_Device.lock();
    if (!device)
        return;
    device->Record("commit B" + std::to_string(m_Id));
    {
        std::lock_guard lock(m_Mutex);
        // Must come before Schedule. Set afterwards, it could overwrite the Completed status of a
        // buffer that had already run, and WaitUntilCompleted would then block for good.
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
    // An uncommitted buffer counts as done here, so waiting on one returns at once instead of
    // blocking for a commit that may never come.
    m_Completed.wait(lock, [this] {
        return m_Status == CommandBufferStatus::Completed || m_Status == CommandBufferStatus::NotEnqueued ||
               m_Status == CommandBufferStatus::Enqueued;
    });
}

double CommandBuffer::GpuStartTime() const
{
    std::lock_guard lock(m_Mutex);
    return m_GpuStartTime;
}

double CommandBuffer::GpuEndTime() const
{
    std::lock_guard lock(m_Mutex);
    return m_GpuEndTime;
}

// Runs the buffer's content after Commit. The lists are swapped out under the lock and used
// without it, so steps and handlers may call methods such as Status that take m_Mutex.
void CommandBuffer::Execute()
{
    std::vector<std::shared_ptr<Drawable>> drawables;
    std::vector<Handler> handlers;
    std::vector<std::shared_ptr<const void>> retained;
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(m_Mutex);
        drawables.swap(m_Drawables);
        handlers.swap(m_Handlers);
        retained.swap(m_Retained);
        work.swap(m_Work);
    }
    const double start = SecondsNow();
    for (const std::function<void()>& step : work)
        step();
    // Destroys the closures and whatever they captured before the end time is taken.
    work.clear();
    const double end = SecondsNow();
    for (const std::shared_ptr<Drawable>& drawable : drawables)
        drawable->Show();
    // Shown drawables go back to their layer's pool before anyone hears of the completion.
    drawables.clear();
    {
        std::lock_guard lock(m_Mutex);
        // Status and times change under one lock, so whoever reads Completed and then asks for the
        // times gets the final values.
        m_Status = CommandBufferStatus::Completed;
        m_GpuStartTime = start;
        m_GpuEndTime = end;
    }
    if (std::shared_ptr<Device> device = m_Device.lock(); device && device->LogsCompletions())
        device->Record("complete B" + std::to_string(m_Id));
    // Retained objects are let go after the work but before the handlers, so a handler that needs
    // one must hold its own reference.
    retained.clear();
    // Handlers run in the order they were added and already see the Completed status and both
    // times.
    for (Handler& handler : handlers)
        handler(*this);
    m_Completed.notify_all();
}
}
