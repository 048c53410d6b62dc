#include "Runtime/Scripting/ScriptCacheRegistry.h"

#include <utility>

#include "Runtime/Scripting/MonoScriptCache.h"

ScriptCacheRegistry::~ScriptCacheRegistry()
{
    Clear();
}

MonoScriptCache* ScriptCacheRegistry::Find(uint64_t key) const
{
    const auto found = m_Caches.find(key);
    return found != m_Caches.end() ? found->second : nullptr;
}

MonoScriptCache* ScriptCacheRegistry::Register(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return nullptr;
    MonoScriptCache*& entry = m_Caches[cache->registryKey];
    if (entry == nullptr)
        entry = cache;
    return entry;
}

void ScriptCacheRegistry::Release(uint64_t key)
{
    const auto found = m_Caches.find(key);
    if (found == m_Caches.end() || found->second == nullptr)
        return;
    MonoScriptCache* cache = found->second;
    if (cache->refCount.load() > 1)
        return;
    m_Caches.erase(found);
    ReleaseScriptCacheReference(cache);
}

void ScriptCacheRegistry::Clear()
{
    // Taken out first: releasing may come back to the registry.
    std::unordered_map<uint64_t, MonoScriptCache*> caches;
    caches.swap(m_Caches);
    for (auto& entry : caches)
    {
        if (entry.second != nullptr)
            ReleaseScriptCacheReference(entry.second);
    }
}
