#include "Runtime/Objects/TagManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GlobalManagers.h"

ORVAN_IMPLEMENT_CLASS(TagManager, nullptr, nullptr, nullptr)

namespace
{
bool Same(const core::string& a, const char* b)
{
    return std::strcmp(a.c_str(), b) == 0;
}
}

TagManager::TagManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    Reset();
}

void TagManager::Reset()
{
    m_NameToTag.clear();
    m_TagToName.clear();
    m_LayerNames.clear();
    for (core::string& layer : m_Layers)
        layer.clear();
    m_SortingLayers.clear();

    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);

    RegisterTag(kUntagged, "Untagged");
    RegisterTag(kRespawnTag, "Respawn");
    RegisterTag(kFinishTag, "Finish");
    RegisterTag(kEditorOnlyTag, "EditorOnly");
    RegisterTag(kMainCameraTag, "MainCamera");
    RegisterTag(kGameControllerTag, "GameController");
    RegisterTag(kPlayerTag, "Player");
    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
    RegisterLayer(5, "UI");
    m_DefaultSortingLayerIndex = 0;
}

const TagManager::NamedNumber* TagManager::FindName(const dynamic_array<NamedNumber>& map, const char* name) const
{
    for (const NamedNumber& entry : map)
        if (Same(entry.name, name))
            return &entry;
    return nullptr;
}

void TagManager::PostDuplicate(const char* prefix, const char* name) const
{
    core::string message(prefix, kMemTempAlloc);
    message += name;
    message += " already registered";
    DebugStringToFile(message.c_str(), __FILE__, __LINE__, kLog, GetInstanceID());
}

void TagManager::RegisterTag(int32_t number, const char* name)
{
    if (name == nullptr)
        name = "";
    if (FindName(m_NameToTag, name) == nullptr)
    {
        NamedNumber entry;
        entry.name = name;
        entry.number = number;
        m_NameToTag.push_back(entry);
    }
    else if (name[0] != '\0')
        PostDuplicate("Default GameObject Tag: ", name);

    bool numberUsed = std::any_of(m_TagToName.begin(), m_TagToName.end(), [&](const NamedNumber& e) { return e.number == number; });
    if (!numberUsed)
    {
        NamedNumber entry;
        entry.name = name;
        entry.number = number;
        m_TagToName.push_back(entry);
    }
    else
        PostDuplicate("Default GameObject Tag for name: ", name);
}

void TagManager::RegisterLayer(uint32_t index, const char* name)
{
    if (name == nullptr)
        name = "";
    if (FindName(m_LayerNames, name) == nullptr)
    {
        NamedNumber entry;
        entry.name = name;
        entry.number = static_cast<int32_t>(index);
        m_LayerNames.push_back(entry);
    }
    else if (name[0] != '\0')
        PostDuplicate("Default GameObject BitMask: ", name);

    if (index >= kLayerCount)
        return;
    if (!m_Layers[index].empty())
        PostDuplicate("Default GameObject BitMask for name: ", name);
    else
        m_Layers[index] = name;
}

int32_t TagManager::TagFromName(const char* name) const
{
    const NamedNumber* entry = FindName(m_NameToTag, name ? name : "");
    return entry ? entry->number : -1;
}

core::string TagManager::NameFromTag(int32_t number) const
{
    for (const NamedNumber& entry : m_TagToName)
        if (entry.number == number)
            return core::string(entry.name.c_str(), kMemTempAlloc);
    return core::string(kMemTempAlloc);
}

core::string TagManager::LayerToName(uint32_t index) const
{
    if (index >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return core::string(kMemTempAlloc);
    }
    return core::string(m_Layers[index].c_str(), kMemTempAlloc);
}

uint32_t TagManager::GetSortingLayerUniqueIDFromName(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (Same(entry.name, name))
            return entry.uniqueID;
    return 0;
}

uint32_t TagManager::GetSortingLayerUniqueIDFromValue(int32_t value) const
{
    int64_t position = static_cast<int64_t>(value) + m_DefaultSortingLayerIndex;
    if (position < 0 || position >= static_cast<int64_t>(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[static_cast<size_t>(position)].uniqueID;
}

int32_t TagManager::GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int32_t>(i) - m_DefaultSortingLayerIndex;
    return 0;
}

int32_t TagManager::GetSortingLayerValueFromName(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (Same(m_SortingLayers[i].name, name))
            return static_cast<int32_t>(i) - m_DefaultSortingLayerIndex;
    return 0;
}

bool TagManager::IsValidSortingLayerID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    return std::any_of(m_SortingLayers.begin(), m_SortingLayers.end(), [&](const SortingLayerEntry& e) { return e.uniqueID == uniqueID; });
}

void TagManager::EnsureDefaultSortingLayer()
{
    if (std::any_of(m_SortingLayers.begin(), m_SortingLayers.end(), [](const SortingLayerEntry& e) { return e.uniqueID == 0; }))
        return;
    dynamic_array<SortingLayerEntry> layers(kMemResource);
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    layers.push_back(defaultLayer);
    for (const SortingLayerEntry& entry : m_SortingLayers)
        layers.push_back(entry);
    m_SortingLayers.swap(layers);
}

void TagManager::ApplyStoredContent(const core::string* tags, size_t tagCount, const core::string* layers, size_t layerCount,
    const SortingLayerEntry* sortingLayers, size_t sortingLayerCount)
{
    Reset();
    for (size_t i = 0; i < tagCount; ++i)
        RegisterTag(kFirstUserTag + static_cast<int32_t>(i), tags[i].c_str());
    // The built-in names 0 to 7 always come from Reset.
    for (size_t i = kFirstUserLayer; i < std::min<size_t>(layerCount, kLayerCount); ++i)
        RegisterLayer(static_cast<uint32_t>(i), layers[i].c_str());
    m_SortingLayers.clear();
    for (size_t i = 0; i < sortingLayerCount; ++i)
        m_SortingLayers.push_back(sortingLayers[i]);
    EnsureDefaultSortingLayer();
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = static_cast<int32_t>(i);
            break;
        }
    }
}

dynamic_array<const core::string*> TagManager::GetUserTagsForWriting(bool skipEmpty) const
{
    dynamic_array<const NamedNumber*> user(kMemTempAlloc);
    for (const NamedNumber& entry : m_TagToName)
        if (entry.number >= kFirstUserTag && entry.number <= kLastUserTag && !(skipEmpty && entry.name.empty()))
            user.push_back(&entry);
    std::sort(user.begin(), user.end(), [](const NamedNumber* a, const NamedNumber* b) { return a->number < b->number; });
    dynamic_array<const core::string*> names(kMemTempAlloc);
    for (const NamedNumber* entry : user)
        names.push_back(&entry->name);
    return names;
}

TagManager* GetTagManager()
{
    return dynamic_object_cast<TagManager>(GetGlobalManager(kTagManagerIndex));
}
