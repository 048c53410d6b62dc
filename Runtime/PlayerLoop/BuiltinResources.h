#pragma once
// The objects of the engine's built-in resource file by name and class, loaded on demand: error
// and utility shaders, the default font, primitive meshes, the GUI skin and the splash image.
#include <cstdint>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/StlAllocator.h"

class Object;
struct TypeDescriptor;

inline constexpr const char* kBuiltinResourcePath = "Library/orvan default resources";

struct BuiltinResourceEntry
{
    const char* name;
    const TypeDescriptor* type;
    int64_t localFileID;
    int32_t instanceID;
};

class BuiltinResourceManager
{
public:
    explicit BuiltinResourceManager(MemLabelId label);

    // Asks the persistent manager for every entry's instance ID and sorts the table.
    void InitializeResources();
    // Deletes the entries' objects that are in memory and empties the table.
    void DestroyResources();
    bool IsInitialized() const { return m_Initialized; }

    // The entry's object if it is of (or derives from) the type; else posts "The resource <name>
    // could not be loaded from the resource file!" and gives null.
    Object* GetResource(const TypeDescriptor* type, const char* name);
    // 0 when there is no entry of that name and class.
    int32_t GetResourceInstanceID(const TypeDescriptor* type, const char* name) const;
    // Destroys the loaded object of an entry (the splash screen's image once it is done).
    void ReleaseResource(const TypeDescriptor* type, const char* name);

    const core::string& GetResourcePath() const { return m_ResourcePath; }
    const std::vector<BuiltinResourceEntry, stl_allocator<BuiltinResourceEntry>>& GetEntries() const { return m_Entries; }

private:
    const BuiltinResourceEntry* Find(const TypeDescriptor* type, const char* name) const;

    std::vector<BuiltinResourceEntry, stl_allocator<BuiltinResourceEntry>> m_Entries;
    core::string m_ResourcePath;
    bool m_Initialized = false;
};

BuiltinResourceManager& GetBuiltinResourceManager();
void InitializeBuiltinResources();
void DestroyBuiltinResources();

Object* GetBuiltinResource(const TypeDescriptor* type, const char* name);
int32_t GetBuiltinResourceInstanceID(const TypeDescriptor* type, const char* name);
void UnloadBuiltinResource(const TypeDescriptor* type, const char* name);

template<class T>
T* GetBuiltinResource(const char* name)
{
    return static_cast<T*>(GetBuiltinResource(T::GetClassTypeStatic(), name));
}
