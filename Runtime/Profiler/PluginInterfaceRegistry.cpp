/*
 * Keeps a map from interface identifiers to records and exposes it through a table of function
 * pointers. The pointer-based entry points check for null and forward to the versions taking two
 * halves, which do the map work. The map exists between CreateRegistry and DestroyRegistry, and a
 * registration creates it early if needed.
 */
#include "Runtime/Profiler/PluginInterfaceRegistry.h"

#include <map>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
using InterfaceMap = std::map<OrvanInterfaceGUID, IOrvanInterface*, std::less<OrvanInterfaceGUID>,
    stl_allocator<std::pair<const OrvanInterfaceGUID, IOrvanInterface*>>>;

InterfaceMap* s_Registry = nullptr;

void CreateRegistry(void*)
{
    // Keeps a map that an early registration has already created, along with its entries.
    if (s_Registry == nullptr)
        s_Registry = ORVAN_NEW(InterfaceMap, kMemPermanent, InterfaceMap::allocator_type(kMemPermanent));
}

void DestroyRegistry(void*)
{
    ORVAN_DELETE(s_Registry, kMemPermanent);
    // Resetting the pointer makes later lookups return null. The map holds plain pointers, so the
    // interface records themselves are not freed.
    s_Registry = nullptr;
}

RuntimeInitRegistration s_RegistryInit(&CreateRegistry, &DestroyRegistry, kPluginInterfaceRegistryInitOrder);

IOrvanInterface* LookupByHalves(uint64_t first, uint64_t second)
{
    if (s_Registry == nullptr)
        return nullptr;
    const auto found = s_Registry->find(OrvanInterfaceGUID{first, second});
    return found != s_Registry->end() ? found->second : nullptr;
}

void RegisterByHalves(uint64_t first, uint64_t second, IOrvanInterface* ptr)
{
    // Registrations may come from start-up code that runs before the registry's initialiser.
    CreateRegistry(nullptr);
    // Skipped when the map could not be created; the registration is then lost without a report.
    if (s_Registry != nullptr)
        s_Registry->emplace(OrvanInterfaceGUID{first, second}, ptr);
}

IOrvanInterface* Lookup(const OrvanInterfaceGUID* guid)
{
    return guid != nullptr ? LookupByHalves(guid->first, guid->second) : nullptr;
}

void Register(const OrvanInterfaceGUID* guid, IOrvanInterface* ptr)
{
    if (guid != nullptr)
        RegisterByHalves(guid->first, guid->second, ptr);
}

// The initialisers are matched by position, so their order must follow the fields of
// IOrvanInterfaces.
IOrvanInterfaces s_Interfaces = {&Lookup, &Register, &LookupByHalves, &RegisterByHalves};
}

IOrvanInterfaces* GetPluginInterfaces()
{
    // The table is static, so the pointer can be fetched before the map exists.
    return &s_Interfaces;
}
