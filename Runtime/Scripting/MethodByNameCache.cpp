#include "Runtime/Scripting/MethodByNameCache.h"

#include <cstring>
#include <unordered_map>
#include <xxhash.h>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StlAllocator.h"

namespace
{
struct Key
{
    ScriptingClassPtr klass;
    uint64_t nameHash;
    bool operator==(const Key& other) const { return klass == other.klass && nameHash == other.nameHash; }
};

struct KeyHash
{
    size_t operator()(const Key& key) const
    {
        const uint64_t words[2] = {reinterpret_cast<uintptr_t>(key.klass), key.nameHash};
        return XXH32(words, sizeof(words), kMethodByNameHashSeed);
    }
};

struct Entry
{
    ScriptingMethodPtr method;
    core::string name;
};

using Map = std::unordered_map<Key, Entry, KeyHash, std::equal_to<Key>, stl_allocator<std::pair<const Key, Entry>>>;

Map& Cache()
{
    static Map* cache = [] {
        GetGlobalCallbacks().domainUnloading.Register(&ClearMethodByNameCache);
        return new Map(64, KeyHash(), std::equal_to<Key>(), stl_allocator<std::pair<const Key, Entry>>(kMemLazyScriptCache));
    }();
    return *cache;
}
}

uint64_t HashMethodName(const char* name)
{
    return XXH32(name, std::strlen(name), kMethodByNameHashSeed);
}

ScriptingMethodPtr LookupMethodByName(ScriptingClassPtr klass, const char* name, bool& found)
{
    const Map& cache = Cache();
    const auto it = cache.find(Key{klass, HashMethodName(name)});
    found = it != cache.end() && it->second.name == name;
    return found ? it->second.method : nullptr;
}

void StoreMethodByName(ScriptingClassPtr klass, const char* name, ScriptingMethodPtr method)
{
    // A colliding name keeps the entry already stored; its own lookups then miss and search each time.
    Cache().try_emplace(Key{klass, HashMethodName(name)}, Entry{method, core::string(name, kMemLazyScriptCache)});
}

void ClearMethodByNameCache()
{
    Map empty(64, KeyHash(), std::equal_to<Key>(), stl_allocator<std::pair<const Key, Entry>>(kMemLazyScriptCache));
    Cache().swap(empty);
}

size_t GetMethodByNameCacheSize()
{
    return Cache().size();
}
