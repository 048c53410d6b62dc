#include "Runtime/Cameras/RenderNodeQueue.h"

RenderNodeQueue::RenderNodeQueue(MemLabelId label)
    : m_Nodes(label)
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
    if (renderer.BuildRenderNode(m_Nodes.data(), context) == kNoRenderNode)
    {
        // A renderer that adds nothing may still have taken references before it gave up.
        ReleaseRenderNodeReferences(m_Nodes[index]);
        m_Nodes.resize_uninitialized(index);
        return false;
    }
    return true;
}

RenderNode* RenderNodeQueue::AppendNodes(size_t count)
{
    const size_t first = m_Nodes.size();
    if (!m_Nodes.resize_initialized(first + count))
        return nullptr;
    return m_Nodes.data() + first;
}

void RenderNodeQueue::TruncateNodes(size_t count)
{
    if (count < m_Nodes.size())
        m_Nodes.resize_uninitialized(count);
}

void RenderNodeQueue::Clear()
{
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_Nodes[i].cleanup != nullptr)
            m_Nodes[i].cleanup(*this, static_cast<uint32_t>(i));
        ReleaseRenderNodeReferences(m_Nodes[i]);
    }
    m_Nodes.resize_uninitialized(0);
    m_Buffer.page = nullptr;
    m_Buffer.used = 0;
    m_Buffer.capacity = 0;
    m_Pages.ReleaseAll();
}
