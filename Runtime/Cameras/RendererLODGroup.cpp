// A renderer's side of its LOD group: the back link and the LOD bits of its culling-scene node
// (group record index, the manager's data set and the renderer's level mask).
#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Cameras/LODGroup.h"
#include "Runtime/Cameras/LODGroupManager.h"
#include "Runtime/Cameras/Renderer.h"

void Renderer::CleanupBeforeDestroy()
{
    if (m_LODGroup != nullptr)
        RemoveRenderer(*m_LODGroup, *this);
    Orvan::Component::CleanupBeforeDestroy();
}

void Renderer::SetLODGroup(LODGroup* group)
{
    m_LODGroup = group;
    RefreshNodeLODData();
}

uint8_t Renderer::GetLODMask() const
{
    return m_LODGroup != nullptr ? GetRendererLODInfo(*m_LODGroup, *this).lodMask : 0;
}

void Renderer::WriteNodeLODData(SceneNode& node) const
{
    RendererLODInfo info;
    uint32_t dataIndex = 0;
    if (m_LODGroup != nullptr)
    {
        info = GetRendererLODInfo(*m_LODGroup, *this);
        // The data set of the manager holding the group's record.
        if (const LODGroupManager* manager = m_LODGroup->GetManager(); manager != nullptr && manager->GetPoolIndex() >= 0)
            dataIndex = static_cast<uint32_t>(manager->GetPoolIndex()) & kLODDataIndexMask;
    }
    node.flagsWord = (node.flagsWord & ~kLODGroupMask) | (info.recordIndex & kLODGroupMask);
    node.lodWord = (node.lodWord & ~(0xFFu << kLODMaskShift) & ~kLODDataIndexMask) | (uint32_t(info.lodMask) << kLODMaskShift) | dataIndex;
}

void Renderer::RefreshNodeLODData()
{
    if (SceneNode* node = RegisteredNode())
        WriteNodeLODData(*node);
}
