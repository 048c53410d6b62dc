#pragma once
// Versioned interfaces for native code outside the core: records of C function pointers found by
// a 128-bit identifier. The registry's own function record is what a plug-in would receive; in this
// player only engine units register and look up interfaces through it.
#include <cstdint>

struct OrvanInterfaceGUID
{
    uint64_t first;
    uint64_t second;
};

// Ordered by the first half, then the second (unsigned).
constexpr bool operator<(const OrvanInterfaceGUID& a, const OrvanInterfaceGUID& b)
{
    return a.first != b.first ? a.first < b.first : a.second < b.second;
}

// An interface record; its layout is the interface's own.
struct IOrvanInterface;

struct IOrvanInterfaces
{
    // Null when the identifier is not registered.
    IOrvanInterface* (*InterfaceLookup)(const OrvanInterfaceGUID* guid);
    // A second registration of an identifier is dropped: the first one stays.
    void (*InterfaceRegister)(const OrvanInterfaceGUID* guid, IOrvanInterface* ptr);
    IOrvanInterface* (*InterfaceLookupByHalves)(uint64_t first, uint64_t second);
    void (*InterfaceRegisterByHalves)(uint64_t first, uint64_t second, IOrvanInterface* ptr);
};

IOrvanInterfaces* GetPluginInterfaces();

// Start-up orders of the registry and of the interfaces the core registers.
enum PluginInterfaceInitOrder : int32_t
{
    kPluginInterfaceRegistryInitOrder = -10,
    kProfilerCallbacksInterfaceInitOrder = -9,
    kPluginInterfacesInitOrder = 0,
};
