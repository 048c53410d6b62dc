#include "Runtime/PlayerLoop/BuiltinResources.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeDescriptor.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
struct BuiltinResourceRow
{
    int64_t localFileID;
    const char* name;
    const char* className;
};

// In registration order; the table is sorted after registration.
constexpr BuiltinResourceRow kBuiltinResourceRows[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {69, "Internal-Colored.shader", "Shader"},
    {300, "Internal-Skinning.compute", "ComputeShader"},
    {301, "Internal-BlendShape.compute", "ComputeShader"},
    {10001, "Soft.psd", "Texture2D"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10403, "OrvanSplash-cube.png", "Texture2D"},
    {10404, "OrvanSplash-cube.png", "Sprite"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11994, "TemplateAsset", "MonoScript"},
    {11996, "VisualTreeAsset", "MonoScript"},
    {11997, "StyleSheet", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
    {15000, "VR/OrvanSplash-HolographicTrackingLoss.png", "Texture2D"},
    {13312, "Tile", "MonoScript"},
    {13313, "TileBase", "MonoScript"},
};

int32_t PersistentIDOf(const TypeDescriptor* type)
{
    return type != nullptr ? type->persistentTypeID : -1;
}

// Byte-wise by name, then by persistent class ID (a null type first).
bool EntryLess(const char* nameA, const TypeDescriptor* typeA, const char* nameB, const TypeDescriptor* typeB)
{
    const int order = std::strcmp(nameA, nameB);
    if (order != 0)
        return order < 0;
    return PersistentIDOf(typeA) < PersistentIDOf(typeB);
}

RuntimeStatic<BuiltinResourceManager> gBuiltinResourceManager(kMemResource, "Managers", "BuiltinResourceManager");
}

BuiltinResourceManager::BuiltinResourceManager(MemLabelId label)
    : m_Entries(stl_allocator<BuiltinResourceEntry>(label))
    , m_ResourcePath(label)
{
}

void BuiltinResourceManager::InitializeResources()
{
    if (m_Initialized)
        return;
    m_ResourcePath = kBuiltinResourcePath;
    IPersistentManager* persistent = GetPersistentManagerInterface();
    m_Entries.clear();
    m_Entries.reserve(std::size(kBuiltinResourceRows));
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
    {
        const int32_t instanceID = persistent != nullptr ? persistent->GetInstanceIDFromPathAndFileID(kBuiltinResourcePath, row.localFileID) : 0;
        m_Entries.push_back(BuiltinResourceEntry{row.name, FindTypeByName(row.className), row.localFileID, instanceID});
    }
    std::sort(m_Entries.begin(), m_Entries.end(), [](const BuiltinResourceEntry& a, const BuiltinResourceEntry& b) {
        return EntryLess(a.name, a.type, b.name, b.type);
    });
    m_Initialized = true;
}

void BuiltinResourceManager::DestroyResources()
{
    IPersistentManager* persistent = GetPersistentManagerInterface();
    for (const BuiltinResourceEntry& entry : m_Entries)
    {
        Object* object = entry.instanceID != 0 ? FindLiveObject(entry.instanceID) : nullptr;
        if (object == nullptr)
            continue;
        if (persistent != nullptr)
            persistent->MakeObjectUnpersistent(entry.instanceID, kDontDestroyFromFile);
        DeleteObject(object);
    }
    m_Entries.clear();
    m_Initialized = false;
}

const BuiltinResourceEntry* BuiltinResourceManager::Find(const TypeDescriptor* type, const char* name) const
{
    auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), 0, [&](const BuiltinResourceEntry& entry, int) {
        return EntryLess(entry.name, entry.type, name, type);
    });
    if (found == m_Entries.end() || EntryLess(name, type, found->name, found->type))
        return nullptr;
    return &*found;
}

int32_t BuiltinResourceManager::GetResourceInstanceID(const TypeDescriptor* type, const char* name) const
{
    if (name == nullptr)
        return 0;
    const BuiltinResourceEntry* entry = Find(type, name);
    return entry != nullptr ? entry->instanceID : 0;
}

Object* BuiltinResourceManager::GetResource(const TypeDescriptor* type, const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (!m_Initialized && std::strcmp(name, "Soft.psd") != 0 && std::strcmp(name, "Default-Material.mat") != 0)
        return nullptr;
    const int32_t instanceID = GetResourceInstanceID(type, name);
    Object* object = instanceID != 0 ? InstanceIdToObject(instanceID) : nullptr;
    if (object != nullptr && object->GetTypeDescriptor()->IsDerivedFrom(type))
        return object;
    core::string message("The resource ");
    message += name;
    message += " could not be loaded from the resource file!";
    ErrorString(message.c_str());
    return nullptr;
}

void BuiltinResourceManager::ReleaseResource(const TypeDescriptor* type, const char* name)
{
    const int32_t instanceID = GetResourceInstanceID(type, name);
    Object* object = instanceID != 0 ? FindLiveObject(instanceID) : nullptr;
    if (object == nullptr)
        return;
    if (IPersistentManager* persistent = GetPersistentManagerInterface())
        persistent->MakeObjectUnpersistent(instanceID, kDontDestroyFromFile);
    DeleteObject(object);
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    return *gBuiltinResourceManager;
}

void InitializeBuiltinResources()
{
    GetBuiltinResourceManager().InitializeResources();
}

void DestroyBuiltinResources()
{
    if (BuiltinResourceManager* manager = gBuiltinResourceManager.GetIfCreated())
        manager->DestroyResources();
}

Object* GetBuiltinResource(const TypeDescriptor* type, const char* name)
{
    return GetBuiltinResourceManager().GetResource(type, name);
}

int32_t GetBuiltinResourceInstanceID(const TypeDescriptor* type, const char* name)
{
    return GetBuiltinResourceManager().GetResourceInstanceID(type, name);
}

void UnloadBuiltinResource(const TypeDescriptor* type, const char* name)
{
    GetBuiltinResourceManager().ReleaseResource(type, name);
}
