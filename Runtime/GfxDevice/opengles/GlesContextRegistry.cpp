/*
 * Owns the context records by key and tracks the current and master ones through plain pointers
 * into the map's records.
 */
#include "Runtime/GfxDevice/opengles/GlesContextRegistry.h"

GlesContextRecord* GlesContextRegistry::Find(uintptr_t key) const
{
    auto found = m_Records.find(key);
    return found != m_Records.end() ? found->second.get() : nullptr;
}

GlesContextRecord* GlesContextRegistry::Insert(uintptr_t key, std::unique_ptr<GlesContextRecord> record)
{
    const bool first = m_Records.empty();
    // Taken before the move, which leaves the parameter null.
    GlesContextRecord* inserted = record.get();
    m_Records[key] = std::move(record);
    if (first)
    {
        m_MasterHandle = key;
        m_Master = inserted;
    }
    return inserted;
}

// Does no lookup, so the caller must pass a matching key and record.
void GlesContextRegistry::MakeCurrent(uintptr_t key, GlesContextRecord* record)
{
    m_CurrentHandle = key;
    m_Current = record;
}
