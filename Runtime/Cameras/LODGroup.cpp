/*
 * Links renderers and their group in both directions and works out which levels list a renderer.
 * Membership through AddRenderer is separate from the levels, which name renderers by instance ID.
 */
#include "Runtime/Cameras/LODGroup.h"

#include "Runtime/Cameras/LODGroupManager.h"
#include "Runtime/Cameras/Renderer.h"

LODGroup::LODGroup(Transform* transform, int32_t instanceID)
    : m_Transform(transform)
    , m_InstanceID(instanceID)
    , m_Levels(kMemRenderer)
    , m_Renderers(kMemRenderer)
{
}

LODGroup::~LODGroup()
{
    // Renderers must not keep pointing at a freed group.
    while (!m_Renderers.empty())
        RemoveRenderer(*this, *m_Renderers.back());
    if (m_Manager != nullptr)
        m_Manager->RemoveGroup(*this);
}

void LODGroup::AddRenderer(Renderer& renderer)
{
    if (renderer.GetLODGroup() == this)
        return;
    // Only the old group's entry is removed here, since the back link is overwritten below.
    if (LODGroup* previous = renderer.GetLODGroup())
        previous->RemoveRendererEntry(renderer);
    if (!m_Renderers.push_back(&renderer))
        return;
    renderer.SetLODGroup(this);
}

void LODGroup::RemoveRendererEntry(const Renderer& renderer)
{
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        if (m_Renderers[i] == &renderer)
        {
            m_Renderers[i] = m_Renderers.back();
            m_Renderers.pop_back();
            return;
        }
}

void LODGroup::RefreshRendererNodes() const
{
    for (Renderer* renderer : m_Renderers)
        renderer->RefreshNodeLODData();
}

RendererLODInfo GetRendererLODInfo(const LODGroup& group, const Renderer& renderer)
{
    RendererLODInfo info;
    info.recordIndex = group.GetRecordIndex();
    const int32_t id = renderer.GetInstanceID();
    const dynamic_array<LODLevel>& levels = group.GetLevels();
    const size_t count = levels.size() < size_t(kMaximumLODLevels) ? levels.size() : size_t(kMaximumLODLevels);
    // A renderer listed by levels 0 and 2 gets mask 5. One match per level is enough, hence the
    // break.
    for (size_t i = 0; i < count; ++i)
        for (int32_t listed : levels[i].renderers)
            if (listed == id)
            {
                info.lodMask = static_cast<uint8_t>(info.lodMask | (1u << i));
                break;
            }
    return info;
}

void RemoveRenderer(LODGroup& group, Renderer& renderer)
{
    group.RemoveRendererEntry(renderer);
    // The back link is cleared only while it names this group, so a renderer that belongs to
    // another group keeps its link.
    if (renderer.GetLODGroup() == &group)
        renderer.SetLODGroup(nullptr);
}
