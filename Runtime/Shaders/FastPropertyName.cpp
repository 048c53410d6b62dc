#include "Runtime/Shaders/FastPropertyName.h"

#include <link.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

namespace
{
const char kNotInitialised[] = "<noninit>";

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using NameMap = std::map<const char*, int32_t, CStringLess, stl_allocator<std::pair<const char* const, int32_t>>>;
using NameList = dynamic_array<const char*>;

// The registry's process-wide state. The map owns a copy of every registered name; the list
// points at the run-time names' copies by index. The map pointer is null until start-up.
struct PropertyNameRegistry
{
    ReadWriteSpinLock lock;
    std::atomic<NameMap*> nameMap{nullptr};
    NameList* nameList = nullptr;
    int32_t nextIndex = 0;
};
PropertyNameRegistry s_Registry;

// Handles made before the registry starts. Static initialisers may make any number of them, so
// the table grows with the C heap, which exists before the engine's allocators do.
// The name is copied: a caller may pass a buffer that is gone by the time the registry starts.
struct DeferredPropertyName
{
    FastPropertyName* handle;
    char* name;
};
struct DeferredPropertyNames
{
    DeferredPropertyName* entries = nullptr;
    size_t count = 0;
    size_t capacity = 0;
};
DeferredPropertyNames s_Deferred;

void DeferPropertyName(FastPropertyName& handle, const char* name)
{
    if (s_Deferred.count == s_Deferred.capacity)
    {
        const size_t capacity = s_Deferred.capacity == 0 ? 512 : s_Deferred.capacity * 2;
        void* grown = std::realloc(s_Deferred.entries, capacity * sizeof(DeferredPropertyName));
        if (grown == nullptr)
        {
            std::fputs("Out of memory recording shader property names before start-up\n", stderr);
            std::abort();
        }
        s_Deferred.entries = static_cast<DeferredPropertyName*>(grown);
        s_Deferred.capacity = capacity;
    }
    char* copy = strdup(name != nullptr ? name : "");
    if (copy == nullptr)
    {
        std::fputs("Out of memory recording shader property names before start-up\n", stderr);
        std::abort();
    }
    s_Deferred.entries[s_Deferred.count++] = {&handle, copy};
}

// Built-in tables first, in the order the device resolves tags; -1 when no table has the name.
int32_t FindBuiltinHandle(const char* name)
{
    int32_t position = 0;
    if (FindBuiltinVector(name, &position))
        return static_cast<int32_t>(static_cast<uint32_t>(position) | kBuiltinVectorTag);
    if (FindBuiltinMatrix(name, &position))
        return static_cast<int32_t>(static_cast<uint32_t>(position) | kBuiltinMatrixTag);
    if (FindBuiltinTexture(name, &position))
        return static_cast<int32_t>(static_cast<uint32_t>(position) | kBuiltinTextureTag);
    return -1;
}

// The registry as the rest of the engine asks for it.
class RegistryPropertyNames : public IShaderPropertyNames
{
public:
    int32_t PropertyNameToIndex(const char* name) override { return ::PropertyNameToIndex(name); }
};
RegistryPropertyNames s_RegistryPropertyNames;

int32_t LookupForDevice(const char* name) { return name != nullptr ? PropertyNameToIndex(name) : -1; }
const char* TextForDevice(int32_t index)
{
    const char* text = GetFastPropertyNameString(FastPropertyName{index});
    return index != -1 && std::strcmp(text, kNotInitialised) == 0 ? nullptr : text;
}

// Handles in the writable segment of a loaded module (the program's or a shared library's data and
// zero-filled storage) live for the whole process.
bool HasStaticStorage(const void* address)
{
    struct Query
    {
        uintptr_t at;
        bool found;
    } query{reinterpret_cast<uintptr_t>(address), false};
    dl_iterate_phdr(
        [](dl_phdr_info* module, size_t, void* data) {
            Query& query = *static_cast<Query*>(data);
            for (ElfW(Half) i = 0; i < module->dlpi_phnum; ++i)
            {
                const ElfW(Phdr)& segment = module->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) == 0)
                    continue;
                const uintptr_t begin = module->dlpi_addr + segment.p_vaddr;
                if (query.at >= begin && query.at - begin < segment.p_memsz)
                {
                    query.found = true;
                    return 1;
                }
            }
            return 0;
        },
        &query);
    return query.found;
}

void InitializeCallback(void*) { InitializeFastPropertyNames(); }
void CleanupCallback(void*) { CleanupFastPropertyNames(); }
RuntimeInitRegistration s_RegistryInit(&InitializeCallback, &CleanupCallback, kRuntimeInitOrderDefault);
}

void InitFastPropertyName(FastPropertyName& handle, const char* name)
{
    NameMap* map = s_Registry.nameMap.load(std::memory_order_acquire);
    if (map == nullptr)
    {
        // Only handles of static storage wait for the registry: a handle on the stack or the heap
        // may be gone when it starts, and writing its index then would corrupt whatever is there.
        if (HasStaticStorage(&handle))
            DeferPropertyName(handle, name);
        else
            handle.index = -1;
        return;
    }
    if (std::strcmp(name, kNotInitialised) == 0)
    {
        handle.index = -1;
        return;
    }
    {
        ReadWriteSpinLock::AutoReadLock lock(s_Registry.lock);
        auto found = map->find(name);
        if (found != map->end())
        {
            handle.index = found->second;
            return;
        }
    }

    // Decided by the tables alone, so a stale tagged value in the handle never makes an unknown
    // name look built-in.
    const int32_t builtin = FindBuiltinHandle(name);
    const bool isBuiltin = builtin != -1;
    if (isBuiltin)
        handle.index = builtin;

    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(AllocateWithLabel(length + 1, kMemShader, 16, __FILE__, __LINE__));
    std::memcpy(copy, name, length + 1);

    ReadWriteSpinLock::AutoWriteLock lock(s_Registry.lock);
    if (!isBuiltin)
        handle.index = s_Registry.nextIndex++;
    auto [it, inserted] = map->emplace(copy, handle.index);
    if (inserted)
    {
        if (!isBuiltin)
            s_Registry.nameList->push_back(copy);
        return;
    }
    // Another thread registered the name since the lookup above: take its value.
    FreeWithLabel(copy, kMemShader);
    if (!isBuiltin)
        --s_Registry.nextIndex;
    handle.index = it->second;
}

const char* GetFastPropertyNameString(FastPropertyName handle)
{
    if (handle.index == -1)
        return kNotInitialised;
    const int32_t position = handle.BuiltinPosition();
    switch (handle.Tag())
    {
        case kBuiltinMatrixTag:
            return GetBuiltinMatrixName(position);
        case kBuiltinTextureTag:
            return GetBuiltinTextureName(position);
        case kBuiltinVectorTag:
            return GetBuiltinVectorName(position);
        default:
            break;
    }
    if (s_Registry.nameMap.load(std::memory_order_acquire) == nullptr)
        return kNotInitialised;
    ReadWriteSpinLock::AutoReadLock lock(s_Registry.lock);
    if (static_cast<size_t>(handle.index) >= s_Registry.nameList->size())
        return kNotInitialised;
    return (*s_Registry.nameList)[handle.index];
}

int32_t PropertyNameToIndex(const char* name)
{
    FastPropertyName handle;
    InitFastPropertyName(handle, name);
    return handle.index;
}

uint32_t ComputePropertyNameHash(const char* name)
{
    return CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name))) & 0x0FFFFFFFu;
}

void FindFastPropertyNameByHash(uint32_t hash, FastPropertyName& result)
{
    result.index = -1;
    NameMap* map = s_Registry.nameMap.load(std::memory_order_acquire);
    if (map == nullptr)
        return;
    ReadWriteSpinLock::AutoReadLock lock(s_Registry.lock);
    for (const auto& [name, index] : *map)
    {
        if (ComputePropertyNameHash(name) == hash)
            result.index = index;
    }
}

void InitializeFastPropertyNames()
{
    if (s_Registry.nameMap.load(std::memory_order_acquire) != nullptr)
        return;
    InitBuiltinParamNames();
    s_Registry.nameList = OrvanNew<NameList>(kMemShader, __LINE__, kMemDynamicArray);
    s_Registry.nextIndex = 0;
    s_Registry.nameMap.store(OrvanNew<NameMap>(kMemShader, __LINE__, stl_allocator<std::pair<const char* const, int32_t>>(kMemShader)),
        std::memory_order_release);

    FastPropertyName empty;
    InitFastPropertyName(empty, "");

    DeferredPropertyNames deferred = s_Deferred;
    s_Deferred = {};
    for (size_t i = 0; i < deferred.count; ++i)
    {
        InitFastPropertyName(*deferred.entries[i].handle, deferred.entries[i].name);
        std::free(deferred.entries[i].name);
    }
    std::free(deferred.entries);

    SetShaderPropertyNames(&s_RegistryPropertyNames);
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.lookupPropertyName = &LookupForDevice;
    services.propertyNameText = &TextForDevice;
}

void CleanupFastPropertyNames()
{
    NameMap* map = s_Registry.nameMap.exchange(nullptr, std::memory_order_acq_rel);
    if (map == nullptr)
        return;
    if (GetShaderPropertyNames() == &s_RegistryPropertyNames)
        SetShaderPropertyNames(nullptr);
    GfxDeviceServices& services = GetGfxDeviceServices();
    if (services.lookupPropertyName == &LookupForDevice)
        services.lookupPropertyName = nullptr;
    if (services.propertyNameText == &TextForDevice)
        services.propertyNameText = nullptr;

    for (const auto& entry : *map)
        FreeWithLabel(const_cast<char*>(entry.first), kMemShader);
    OrvanDelete(map, kMemShader);
    OrvanDelete(s_Registry.nameList, kMemShader);
    s_Registry.nameList = nullptr;
    s_Registry.nextIndex = 0;
    ReleaseBuiltinParamNames();
}
