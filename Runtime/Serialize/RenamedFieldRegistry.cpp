/*
 * Keeps one process-wide map from a class and its current field name to the set of former names.
 * Registration, lookup and clearing take the same mutex, and an atomic flag in front of it tells
 * lookups whether there is anything to find. A registration for derived classes is spread out into
 * one entry per class, so a lookup needs only the exact class name and no walk up the hierarchy.
 */
#include "Runtime/Serialize/RenamedFieldRegistry.h"

#include <atomic>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
using Key = std::pair<std::string, std::string>;
using KeyView = std::pair<std::string_view, std::string_view>;
// Lookups compare the caller's names in place instead of building two strings.
struct KeyLess
{
    using is_transparent = void;
    static KeyView View(const Key& key) { return KeyView(key.first, key.second); }
    static KeyView View(const KeyView& key) { return key; }
    template<class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return View(a) < View(b);
    }
};
using RenamedFieldMap = std::map<Key, RenamedFieldSet, KeyLess, stl_allocator<std::pair<const Key, RenamedFieldSet>>>;

// Filled at start-up before loading begins and only read while loading; the lock covers
// registrations made later by modules.
RenamedFieldMap& GetRenamedFields()
{
    static RenamedFieldMap fields{stl_allocator<std::pair<const Key, RenamedFieldSet>>(kMemSerialization)};
    return fields;
}
Mutex& GetRenamedFieldsMutex()
{
    static Mutex mutex;
    return mutex;
}
// Most lookups come while nothing is registered (a member missing from a JSON text, say): they answer
// without taking the lock.
std::atomic<bool> s_AnyRenamedFields{false};
}

void RegisterRenamedField(const char* className, const char* oldName, const char* currentName)
{
    Mutex::AutoLock lock(GetRenamedFieldsMutex());
    // An existing set is kept and extended, so a field can have several former names, and
    // registering the same one twice changes nothing.
    auto inserted = GetRenamedFields().try_emplace(Key(className, currentName), stl_allocator<std::string>(kMemSerialization));
    inserted.first->second.insert(oldName);
    // Stored after the insertion, so the flag is raised only once there is an entry to find.
    s_AnyRenamedFields.store(true, std::memory_order_release);
}

// Covers the derived classes the type registry knows at the time of the call; classes added later
// are not included. If the class or the registry cannot be found, only the given name is
// registered.
void RegisterRenamedFieldForDerived(const char* className, const char* oldName, const char* currentName)
{
    const TypeDescriptor* base = FindTypeByName(className);
    if (base == nullptr || GetTypeRegistry() == nullptr)
    {
        RegisterRenamedField(className, oldName, currentName);
        return;
    }
    std::vector<const TypeDescriptor*> types;
    GetTypeRegistry()->FindAllDerivedTypes(base, types, false);
    if (types.empty())
        types.push_back(base);
    for (const TypeDescriptor* type : types)
        RegisterRenamedField(type->className, oldName, currentName);
}

const RenamedFieldSet* FindRenamedFields(const char* className, const char* fieldName)
{
    if (!s_AnyRenamedFields.load(std::memory_order_acquire))
        return nullptr;
    Mutex::AutoLock lock(GetRenamedFieldsMutex());
    const RenamedFieldMap& fields = GetRenamedFields();
    // The class name is tested before the key is built, because a string_view must not be made
    // from a null pointer.
    if (fields.empty() || className == nullptr)
        return nullptr;
    auto found = fields.find(KeyView(className, fieldName));
    // Map nodes do not move when others are inserted, so the pointer outlives the lock, but
    // ClearRenamedFields makes it dangle.
    return found != fields.end() ? &found->second : nullptr;
}

void ClearRenamedFields()
{
    Mutex::AutoLock lock(GetRenamedFieldsMutex());
    GetRenamedFields().clear();
    s_AnyRenamedFields.store(false, std::memory_order_release);
}
