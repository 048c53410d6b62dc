/*
 * Owns a growing array of render nodes and the paged buffer their extra data comes from. Nodes are
 * added one renderer at a time or by sizing the array, and job fences are collected alongside.
 * Clearing waits for those fences first, then runs each node's cleanup, drops its references and
 * frees the storage.
 */
#include "Runtime/Cameras/RenderNodeQueue.h"

#include <new>

#include "Runtime/Jobs/JobScheduling.h"

RenderNodeQueue::RenderNodeQueue(MemLabelId label)
    : m_Label(label)
    , m_Nodes(label)
{
    m_Pages.Initialize("RenderNodeQueue", label);
    m_Buffer.Reset();
    m_Buffer.allocator = &m_Pages;
}

RenderNodeQueue::~RenderNodeQueue()
{
    Clear();
}

bool RenderNodeQueue::Reserve(size_t count)
{
    return m_Nodes.reserve(m_Nodes.size() + count);
}

bool RenderNodeQueue::EnsureNodeCount(size_t count)
{
    return count <= m_Nodes.size() || m_Nodes.resize_initialized(count);
}

bool RenderNodeQueue::SetNodeCount(size_t count)
{
    if (count <= m_Nodes.size())
        return m_Nodes.resize_uninitialized(count);
    return m_Nodes.resize_initialized(count);
}

bool RenderNodeQueue::AddRenderer(BaseRenderer& renderer, float lodFade, const LightProbeContext* lightProbes)
{
    const size_t index = m_Nodes.size();
    if (!m_Nodes.resize_initialized(index + 1))
        return false;
    RenderNodePrepareContext context;
    context.lodFade = lodFade;
    context.nodeIndex = static_cast<uint32_t>(index);
    context.buffer = &m_Buffer;
    context.lightProbes = lightProbes;
    context.queue = this;
    // The slot must exist before the renderer writes to it, so a refusal has to be undone: with 5
    // nodes the array grows to 6, the renderer gets index 5, and the size returns to 5.
    if (renderer.BuildRenderNode(m_Nodes.data(), context) == kNoRenderNode)
    {
        // A renderer that adds nothing may still have taken references before it gave up.
        ReleaseRenderNodeReferences(m_Nodes[index]);
        m_Nodes.resize_uninitialized(index);
        return false;
    }
    return true;
}

void RenderNodeQueue::Clear()
{
    // Device jobs may still read the nodes.
    SyncFences();
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        // Cleanup receives the queue and an index, so the array stays whole until the loop ends.
        if (m_Nodes[i].cleanup != nullptr)
            m_Nodes[i].cleanup(*this, static_cast<uint32_t>(i));
        ReleaseRenderNodeReferences(m_Nodes[i]);
    }
    m_Nodes.clear_dealloc();
    // The buffer points into pages released just below; emptying it forces a fresh page on the
    // next use.
    m_Buffer.page = nullptr;
    m_Buffer.used = 0;
    m_Buffer.capacity = 0;
    m_Pages.ReleaseAll();
    preparedNodeCount = 0;
    projectorNodeCount = 0;
}

void RenderNodeQueue::AddFence(JobGroupHandle fence)
{
    m_JobFences.push_back(fence);
}

void RenderNodeQueue::SyncFences()
{
    for (JobGroupHandle& fence : m_JobFences)
        SyncJobGroup(fence);
    m_JobFences.clear();
}

void RenderNodeQueueCreate(RenderNodeQueue* storage, MemLabelId label)
{
    // The caller provides the memory; RenderNodeQueueDestroy runs only the destructor and doesn't
    // free it.
    new (storage) RenderNodeQueue(label);
}

void RenderNodeQueueDestroy(RenderNodeQueue* queue)
{
    if (queue != nullptr)
        queue->~RenderNodeQueue();
}

void RenderNodeQueueCleanup(RenderNodeQueue& queue)
{
    queue.Clear();
}

void AddRenderNodeQueueFence(RenderNodeQueue& queue, JobGroupHandle fence)
{
    queue.AddFence(fence);
}

void SyncRenderNodeQueueFences(RenderNodeQueue& queue)
{
    queue.SyncFences();
}
