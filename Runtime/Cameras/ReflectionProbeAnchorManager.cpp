#include "Runtime/Cameras/ReflectionProbeAnchorManager.h"

void ReflectionProbeAnchorManager::AddAnchor(int32_t anchorInstanceID)
{
    if (anchorInstanceID != 0)
        ++m_Counts[anchorInstanceID];
}

void ReflectionProbeAnchorManager::RemoveAnchor(int32_t anchorInstanceID)
{
    auto it = m_Counts.find(anchorInstanceID);
    if (it == m_Counts.end())
        return;
    if (--it->second <= 0)
        m_Counts.erase(it);
}

int32_t ReflectionProbeAnchorManager::GetAnchorCount(int32_t anchorInstanceID) const
{
    auto it = m_Counts.find(anchorInstanceID);
    return it != m_Counts.end() ? it->second : 0;
}

ReflectionProbeAnchorManager& GetReflectionProbeAnchorManager()
{
    static ReflectionProbeAnchorManager manager;
    return manager;
}
