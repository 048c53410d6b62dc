#pragma once
// The scripting manager's script caches by key. Its entries hold one reference each, which never keeps a record
// alive alone. Main thread only.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

struct MonoScriptCache;

class ScriptCacheRegistry
{
public:
    ScriptCacheRegistry() = default;
    ~ScriptCacheRegistry();
    ScriptCacheRegistry(const ScriptCacheRegistry&) = delete;
    ScriptCacheRegistry& operator=(const ScriptCacheRegistry&) = delete;

    MonoScriptCache* Find(uint64_t key) const;
    // Keeps an existing non-null entry; returns the entry now registered under the cache's key (null for null).
    MonoScriptCache* Register(MonoScriptCache* cache);
    // Removes the entry and drops its reference unless another holder than the registry remains.
    void Release(uint64_t key);
    // Drops every entry's reference (records with other holders live on).
    void Clear();
    size_t Size() const { return m_Caches.size(); }

private:
    std::unordered_map<uint64_t, MonoScriptCache*> m_Caches;
};
