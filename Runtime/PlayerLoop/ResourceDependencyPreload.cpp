// Loading the objects a resource depends on before the resource is handed out: first every script
// reachable from it, then everything else, so that objects with script components find their
// scripts loaded.
#include <unordered_set>
#include <vector>

#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/ResourceManager.h"

namespace
{
// The class of an object in memory, else of its stored copy, without loading it.
const TypeDescriptor* ClassOfInstanceID(int32_t instanceID)
{
    if (const Object* object = FindLiveObject(instanceID))
        return object->GetTypeDescriptor();
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager != nullptr ? manager->GetStoredTypeOfInstanceID(instanceID) : nullptr;
}
}

void ResourceManager::PreloadResourceDependencies(int32_t instanceID) const
{
    const TypeRegistry* registry = GetTypeRegistry();
    const TypeDescriptor* scriptClass = registry != nullptr ? registry->FindTypeByName("MonoScript") : nullptr;
    // A depth-first walk in dependency order; the stack is explicit so that deep dependency chains
    // in the data cannot exhaust the thread's stack.
    struct Visit
    {
        const ResourceDependency* entry;
        size_t next;
    };
    for (bool scriptsOnly : {true, false})
    {
        std::unordered_set<int32_t> visited;
        std::vector<Visit> stack;
        auto enter = [&](int32_t id) {
            if (visited.count(id) != 0)
                return;
            const ResourceDependency* entry = FindDependencies(id);
            if (entry == nullptr)
                return;
            visited.insert(id);
            stack.push_back({entry, 0});
        };
        enter(instanceID);
        while (!stack.empty())
        {
            Visit& top = stack.back();
            if (top.next == top.entry->dependencies.size())
            {
                stack.pop_back();
                continue;
            }
            const int32_t dependency = top.entry->dependencies[top.next++];
            if (!scriptsOnly || (scriptClass != nullptr && ClassOfInstanceID(dependency) == scriptClass))
                LoadObjectByInstanceID(dependency);
            enter(dependency);
        }
    }
}
