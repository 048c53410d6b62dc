#pragma once
// Counts the renderers that use each transform as their probe anchor. Instance ID 0 (no anchor)
// is never tracked, and removing an ID that is not tracked does nothing, so a stray release
// cannot unbalance the counts.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

class ReflectionProbeAnchorManager
{
public:
    void AddAnchor(int32_t anchorInstanceID);
    void RemoveAnchor(int32_t anchorInstanceID);
    int32_t GetAnchorCount(int32_t anchorInstanceID) const;
    size_t GetTrackedAnchorCount() const { return m_Counts.size(); }

private:
    std::unordered_map<int32_t, int32_t> m_Counts;
};

ReflectionProbeAnchorManager& GetReflectionProbeAnchorManager();
