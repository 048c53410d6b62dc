/*
 * Maps function names to pointers in two separate places: the service, fed by the internal-call
 * registration hook, and a process-wide cache behind a read-write spin lock. Both use
 * ServiceFunctionMap, which owns copies of its keys. The service subscribes in its constructor and
 * unsubscribes in its destructor, while a runtime-init registration ties clearing the cache to
 * domain unloading.
 */
#include "Runtime/Jobs/JobCompilerService.h"

#include <cstring>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Jobs/InternalCallRegistrationHooks.h"
#include "Runtime/Jobs/JobCompilerExceptionHook.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

// Hashes the characters rather than the pointer, so a caller's string finds the map's own copy;
// ServiceNameEqual must likewise compare contents.
uint32_t ServiceNameHash::operator()(const char* name) const
{
    // FNV-1a over the bytes.
    uint32_t hash = 2166136261u;
    // Reading unsigned bytes keeps values above 127 from being sign-extended into the hash.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c)
        hash = (hash ^ *c) * 16777619u;
    return hash;
}

bool ServiceNameEqual::operator()(const char* a, const char* b) const
{
    return std::strcmp(a, b) == 0;
}

bool ServiceFunctionMap::Set(const char* name, const void* function)
{
    if (auto* bucket = m_Table.Find(name))
    {
        // The key already stored stays in place, so replacing a function allocates nothing.
        bucket->value = function;
        return true;
    }
    size_t length = std::strlen(name);
    char* key = static_cast<char*>(ORVAN_MALLOC(m_Label, length + 1));
    if (key == nullptr)
        return false;
    std::memcpy(key, name, length + 1);
    bool inserted = false;
    if (m_Table.Insert(key, function, &inserted) == nullptr)
    {
        // The table did not take the key, so the copy has no other owner.
        ORVAN_FREE(m_Label, key);
        return false;
    }
    return true;
}

const void* ServiceFunctionMap::Find(const char* name) const
{
    auto* bucket = m_Table.Find(name);
    // A function stored as null looks the same as an absent name.
    return bucket != nullptr ? bucket->value : nullptr;
}

void ServiceFunctionMap::Clear()
{
    // The table holds only the key pointers, so the strings are freed while it can still list
    // them. Until the table is cleared its keys dangle, and no lookup may come between the two
    // steps.
    m_Table.ForEach([this](const auto& bucket) { ORVAN_FREE(m_Label, const_cast<char*>(bucket.key)); });
    m_Table.Clear();
}

namespace
{
RuntimeStatic<JobCompilerService> s_JobCompilerService(kMemManager, "Managers", "JobCompilerService", 0, 16);

// A hook is a bare function pointer without context, so it reaches the service through the global
// accessor.
void OnInternalCallRegistered(const char* fullName, const void* function)
{
    AddServiceFunction(fullName, function);
}

ServiceFunctionMap g_FunctionCache(kMemHashMap);
ReadWriteSpinLock g_FunctionCacheLock;

void ClearCacheOnDomainUnload()
{
    ClearJobCompilerFunctionCache();
}

void RegisterCacheClearing(void*)
{
    GetGlobalCallbacks().domainUnloading.Register(&ClearCacheOnDomainUnload);
}

void UnregisterCacheClearing(void*)
{
    GetGlobalCallbacks().domainUnloading.Unregister(&ClearCacheOnDomainUnload);
}

RuntimeInitRegistration s_CacheClearingRegistration(&RegisterCacheClearing, &UnregisterCacheClearing, 0);
}

JobCompilerService::JobCompilerService(MemLabelId label)
    : m_Functions(kMemHashMap)
    , m_Label(label)
{
    AddInternalCallRegistrationHook(&OnInternalCallRegistered);
    // Goes straight to the member, since the global accessor cannot yet be relied on while the
    // service is being constructed.
    m_Functions.Set(kJobCompilerAbortEntryName, reinterpret_cast<const void*>(&JobCompilerExceptionHook));
}

JobCompilerService::~JobCompilerService()
{
    // A hook left behind would reach a destroyed service.
    RemoveInternalCallRegistrationHook(&OnInternalCallRegistered);
}

JobCompilerService& GetJobCompilerService()
{
    return *s_JobCompilerService.Get();
}

void AddServiceFunction(const char* name, const void* function)
{
    GetJobCompilerService().AddFunction(name, function);
}

void AddCachedJobCompilerFunction(const char* name, const void* function)
{
    // Set may insert and so change the table, which requires keeping readers out as well as
    // writers.
    ReadWriteSpinLock::AutoWriteLock lock(g_FunctionCacheLock);
    g_FunctionCache.Set(name, function);
}

const void* FindCachedJobCompilerFunction(const char* name)
{
    // Lookups may run side by side; the result is a copied pointer and needs no lock after return.
    ReadWriteSpinLock::AutoReadLock lock(g_FunctionCacheLock);
    return g_FunctionCache.Find(name);
}

void ClearJobCompilerFunctionCache()
{
    ReadWriteSpinLock::AutoWriteLock lock(g_FunctionCacheLock);
    g_FunctionCache.Clear();
}
