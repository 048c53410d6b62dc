// The frame loop of the Metal device and its command buffers and encoders: one render command
// buffer always open between frames, a compute command buffer enqueued ahead of it when compute
// work comes up, at most four frames in flight.
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/FrameTimingManagerMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPlatform.h"

namespace
{
// With kCommitNoWait neither branch applies and the call returns at once.
void WaitFor(host::metal::CommandBuffer& buffer, CommitWait wait)
{
    if (wait == kCommitWaitScheduled)
        buffer.WaitUntilScheduled();
    else if (wait == kCommitWaitCompleted)
        buffer.WaitUntilCompleted();
}
}

// Callable at any time: it does nothing more once a command buffer is open on the right queue. The
// hook is asked on every call, because the display may hand out a different queue later.
void GfxDeviceMetal::EnsureCommandBuffer()
{
    const MetalPlatformHooks& hooks = GetMetalPlatformHooks();
    std::shared_ptr<host::metal::CommandQueue> queue =
        hooks.mainDisplayCommandQueue != nullptr ? hooks.mainDisplayCommandQueue() : nullptr;
    if (!queue)
    {
        // Without a display the device keeps a queue of its own.
        if (!m_State.queue)
            m_State.queue = m_Device->NewCommandQueue();
        queue = m_State.queue;
    }
    // Committing clears the open buffer, so the code below then creates a fresh one on the new
    // queue. Pending compute work goes out on the old queue along with it.
    if (m_State.renderCommandBuffer && queue != m_State.queue)
    {
        // The display's queue was replaced: the open work goes out on the old one first.
        InvalidateState();
        CommitCommandBuffer(kCommitNoWait);
    }
    m_State.queue = queue;
    if (!m_State.renderCommandBuffer)
        m_State.renderCommandBuffer = m_State.queue->NewCommandBuffer();
}

// Sends the open compute and render buffers and leaves neither behind, so code that goes on
// recording must call EnsureCommandBuffer first. The render encoder has to be ended by then, as
// Metal does not allow a commit with an open encoder.
void GfxDeviceMetal::CommitCommandBuffer(CommitWait wait)
{
    // GetComputeEncoder creates a compute buffer only beside a render buffer, so returning here
    // strands no compute work.
    if (!m_State.renderCommandBuffer)
        return;
    EndComputeEncoder();
    if (m_ConstantBuffers)
        m_ConstantBuffers->PrepareForCommit();
    if (m_ComputeConstantBuffers)
        m_ComputeConstantBuffers->PrepareForCommit();
    // GPU time of every committed buffer counts towards the frame being recorded.
    if (m_FrameTiming != nullptr && m_FrameTiming->IsActive())
    {
        // Completed handlers must be added before the commit. They hold a plain pointer to the
        // timing manager, which therefore has to outlive the GPU work. Compute and render times
        // are summed: 2 ms and 5 ms add 7 ms.
        FrameTimingManagerMetal* timing = m_FrameTiming;
        auto addGpuTime = [timing](host::metal::CommandBuffer& buffer) { timing->AddGpuTime(buffer.GpuEndTime() - buffer.GpuStartTime()); };
        m_State.renderCommandBuffer->AddCompletedHandler(addGpuTime);
        if (m_State.computeCommandBuffer)
            m_State.computeCommandBuffer->AddCompletedHandler(addGpuTime);
    }
    // Compute goes first, matching its earlier place in the queue. When a wait is asked for, it is
    // waited on before the render buffer is even committed.
    if (m_State.computeCommandBuffer)
    {
        m_State.computeCommandBuffer->Commit();
        WaitFor(*m_State.computeCommandBuffer, wait);
    }
    m_State.renderCommandBuffer->Enqueue();
    m_State.renderCommandBuffer->Commit();
    WaitFor(*m_State.renderCommandBuffer, wait);
    m_State.computeCommandBuffer.reset();
    m_State.renderCommandBuffer.reset();
}

// Compute work has a command buffer of its own, so it can be recorded while a render pass stays
// open. One encoder is shared by successive calls until EndComputeEncoder.
host::metal::CommandEncoder* GfxDeviceMetal::GetComputeEncoder()
{
    if (!m_State.computeEncoder)
    {
        if (!m_State.computeCommandBuffer)
        {
            EnsureCommandBuffer();
            // Enqueued now, while the render buffer is enqueued only at commit: the queue runs
            // this compute work ahead of the render work committed with it.
            m_State.computeCommandBuffer = m_State.queue->NewCommandBuffer();
            m_State.computeCommandBuffer->Enqueue();
        }
        m_State.computeEncoder = m_State.computeCommandBuffer->NewComputeEncoder();
    }
    return m_State.computeEncoder.get();
}

void GfxDeviceMetal::EndComputeEncoder()
{
    if (!m_State.computeEncoder)
        return;
    m_State.computeEncoder->EndEncoding();
    m_State.computeEncoder.reset();
    // The next compute encoder starts without a pipeline.
    m_CurrentComputePipeline = nullptr;
}

// Opens the pass and marks every buffer slot from the first to the last ever used. Both ranges are
// marked: the offset range makes the flush send anything at all, and the buffer range keeps it
// from sending offsets alone to an encoder that has no buffers.
host::metal::CommandEncoder* GfxDeviceMetal::BeginRenderEncoder(const host::metal::RenderPassDescriptor& pass)
{
    EnsureCommandBuffer();
    m_State.renderEncoder = m_State.renderCommandBuffer->NewRenderEncoder(pass);
    m_State.encoderOpen = m_State.renderEncoder != nullptr;
    // A new encoder starts without bindings: textures are sent now, buffers with the next flush.
    if (m_State.renderEncoder)
        m_Textures->ApplyAllRenderBindings(*m_State.renderEncoder);
    for (int stage = 1; stage <= 2; ++stage)
    {
        MetalBufferBindings& bindings = m_Buffers[stage];
        if (bindings.bufferRange.firstEver < 0)
            continue;
        bindings.bufferRange.Mark(bindings.bufferRange.firstEver);
        bindings.bufferRange.Mark(bindings.bufferRange.lastEver);
        bindings.offsetRange.Mark(bindings.bufferRange.firstEver);
        bindings.offsetRange.Mark(bindings.bufferRange.lastEver);
    }
    return m_State.renderEncoder.get();
}

// Store actions are settled before the encoder ends, since they cannot be set later. The encoder
// is released before the blit, because a command buffer takes one open encoder at a time.
void GfxDeviceMetal::EndRenderEncoder()
{
    if (!m_State.renderEncoder)
        return;
    if (GetGraphicsCaps().metal.hasDeferredStoreActions)
        ResolveDeferredStoreActions();
    m_State.renderEncoder->EndEncoding();
    m_State.renderEncoder.reset();
    // Textures handed to plug-ins receive what was uploaded since, once the pass is over.
    if (m_Textures->HasPendingNativeCopies())
        if (std::shared_ptr<host::metal::CommandEncoder> blit = GetBlitEncoder())
        {
            m_Textures->CopyToNativeTextures(*blit);
            blit->EndEncoding();
        }
    // Carries out a split that SplitCommandBuffer put off during the pass. The blit above was
    // recorded first, so it goes out with the pass it follows.
    if (m_State.commitPendingAtPassEnd)
    {
        CommitCommandBuffer(kCommitNoWait);
        EnsureCommandBuffer();
        m_State.commitPendingAtPassEnd = false;
    }
    m_State.encoderOpen = false;
}

// The store actions left unknown when the pass began, decided now that the pass is over.
void GfxDeviceMetal::ResolveDeferredStoreActions()
{
    host::metal::CommandEncoder& encoder = *m_State.renderEncoder;
    const host::metal::RenderPassDescriptor& pass = encoder.Pass();
    const RenderTargetSetup& targets = m_State.targets;
    for (int i = 0; i < host::metal::RenderPassDescriptor::kColorAttachmentCount; ++i)
    {
        // Only attachments with a texture and an undecided action are touched; the others keep
        // what was chosen when the pass began.
        if (!pass.colorAttachments[i].texture || pass.colorAttachments[i].storeAction != host::metal::kStoreActionUnknown)
            continue;
        // Attachments past the color count have no surface entry and get action 3, the value that
        // the depth check below takes as don't care.
        const MetalSurfaceTextures* entry = i < targets.colorCount ? m_Surfaces->Find(targets.color[i]) : nullptr;
        encoder.SetColorStoreAction(MetalStoreActionFor(i < targets.colorCount ? targets.colorStoreAction[i] : 3,
                                                        entry != nullptr ? entry->resolveRequests : 0, m_State.hasResolve[i],
                                                        GetGraphicsCaps().metal.hasAdvancedRenderTargets),
                                    i);
    }
    // Multisampled depth is not stored whatever action was asked for, and stencil follows the
    // decision made for depth.
    const bool dontCare = targets.depthStoreAction == 3 || (targets.depth != nullptr && targets.depth->samples >= 2);
    if (pass.depthAttachment.texture && pass.depthAttachment.storeAction == host::metal::kStoreActionUnknown)
        encoder.SetDepthStoreAction(dontCare ? host::metal::kStoreActionDontCare : host::metal::kStoreActionStore);
    if (pass.stencilAttachment.texture && pass.stencilAttachment.storeAction == host::metal::kStoreActionUnknown)
        encoder.SetStencilStoreAction(dontCare ? host::metal::kStoreActionDontCare : host::metal::kStoreActionStore);
}

// The caller must have ended the render encoder and must end the returned one before anything else
// is encoded.
std::shared_ptr<host::metal::CommandEncoder> GfxDeviceMetal::GetBlitEncoder()
{
    EnsureCommandBuffer();
    return m_State.renderCommandBuffer->NewBlitEncoder();
}

void GfxDeviceMetal::SplitCommandBuffer()
{
    if (!GetGraphicsCaps().metal.splitsCommandBuffers)
        return;
    // Outside a pass the work goes out at once, and the next EnsureCommandBuffer opens a new
    // buffer. Inside one, the commit has to wait for the encoder to end.
    if (!m_State.renderEncoder)
        CommitCommandBuffer(kCommitNoWait);
    else
        m_State.commitPendingAtPassEnd = true;
}

void GfxDeviceMetal::EndPass()
{
    if (m_State.renderEncoder)
        EndRenderEncoder();
}

void GfxDeviceMetal::RecordFrameTimingValue(const void* value)
{
    m_FrameTiming->SetPresentRecord(value);
}

void GfxDeviceMetal::StartFrame()
{
    m_FrameTiming->BeginFrame(FrameTimingManagerMetal::Now());
    m_InsideFrame = true;
    m_StateChanged = true;
}

void GfxDeviceMetal::FinishFrame()
{
    m_FrameTiming->EndFrame(FrameTimingManagerMetal::Now());
    m_InsideFrame = false;
    m_StateChanged = true;
}

// The pass is ended first, so the hook finds a command buffer without an open encoder. The commit
// comes after the hook, so that the drawable presented there goes out with this frame. The hook
// reads a copy of the statistics.
void GfxDeviceMetal::PresentBackBuffer()
{
    EndPass();
    const MetalPlatformHooks& hooks = GetMetalPlatformHooks();
    // The shell presents the main display (its drawable goes on the open command buffer), then
    // the others.
    const GfxDeviceStats statistics = m_Stats;
    if (hooks.presentFrame != nullptr)
        hooks.presentFrame(&statistics);
    m_FrameTiming->PresentFrame(FrameTimingManagerMetal::Now());
    CommitFrame();
    if (hooks.endFrameRendering != nullptr)
        hooks.endFrameRendering();
    if (hooks.startFrameRendering != nullptr)
        hooks.startFrameRendering();
    BeginNextFrame(hooks.mainDisplayColorSurface != nullptr ? hooks.mainDisplayColorSurface() : nullptr,
                   hooks.mainDisplayDepthSurface != nullptr ? hooks.mainDisplayDepthSurface() : nullptr);
}

// Takes a frame slot before committing and blocks while all of them are in use. The slot is given
// back when the GPU finishes the frame, or at once if there is no buffer to wait for.
void GfxDeviceMetal::CommitFrame()
{
    m_FrameSemaphore.Wait();
    if (m_State.renderCommandBuffer)
    {
        // Captured by value, because BeginNextFrame moves the clock on long before the GPU
        // completes this frame.
        const int32_t frame = m_Clock.FrameCounter();
        MetalFrameClock* clock = &m_Clock;
        LightweightSemaphore* semaphore = &m_FrameSemaphore;
        m_State.renderCommandBuffer->AddCompletedHandler([clock, semaphore, frame](host::metal::CommandBuffer&) {
            clock->PublishCompleted(frame);
            semaphore->Signal();
        });
    }
    else
        m_FrameSemaphore.Signal();
    CommitCommandBuffer(kCommitNoWait);
}

void GfxDeviceMetal::BeginNextFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The clock advances first, so buffers stamped from here on belong to the new frame.
    m_Clock.BeginFrame();
    EnsureCommandBuffer();
    // The display's surfaces are used only as a pair: if either is missing, the device's own color
    // and depth replace both.
    if (color == nullptr || depth == nullptr)
    {
        color = &m_OwnBackBufferColor;
        depth = &m_OwnBackBufferDepth;
    }
    AdoptBackBufferSurfaces(color, depth);
    RenderTargetSetup backBuffer;
    backBuffer.color[0] = color;
    backBuffer.depth = depth;
    backBuffer.colorCount = 1;
    backBuffer.mipLevel = 0;
    backBuffer.cubeFace = -1;
    SetRenderTargets(backBuffer);
    ResetFrameScratch();
}

void GfxDeviceMetal::ResetFrameScratch()
{
    m_Scratch->UpdateFrame();
    m_TessellationScratch->UpdateFrame();
    m_ConstantBuffers->ResetForFrame();
    m_ComputeConstantBuffers->ResetForFrame();
    // The sweep gets the clock, whose completed frame is published by the handler added in
    // CommitFrame.
    SweepRetiredScratchChunks(m_RetiredChunks, false, m_Clock);
}

// Leaves no render command buffer open; DrainGpuWork is the variant that opens a new one.
void GfxDeviceMetal::SubmitPendingWork()
{
    EndPass();
    CommitCommandBuffer(kCommitNoWait);
}

// Returns without waiting, so the GPU may still be running the submitted work.
void GfxDeviceMetal::DrainGpuWork()
{
    SubmitPendingWork();
    EnsureCommandBuffer();
}
