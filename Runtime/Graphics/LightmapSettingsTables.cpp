// The lightmap settings' shared snapshot and its texture tables, and the lightmaps scenes add and
// take away when they load and unload additively.
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// The device texture of a lightmap slot; the black texture stands in for a missing one.
uint32_t TextureIDOrBlack(int32_t instanceID, bool* exists)
{
    Object* object = instanceID != 0 ? InstanceIdToObject(instanceID) : nullptr;
    const Texture* texture = object != nullptr && object->Is<Texture>() ? static_cast<const Texture*>(object) : nullptr;
    if (exists != nullptr)
        *exists = texture != nullptr;
    return texture != nullptr ? static_cast<uint32_t>(texture->GetTextureID()) : static_cast<uint32_t>(GetBlackTextureID());
}
}

LightmapSettingsData::LightmapSettingsData(MemLabelId label)
    : ThreadSharedObject<LightmapSettingsData>(label)
    , m_BakedTextures(label)
    , m_RealtimeTextures(label)
{
}

// Copies field by field under the source's own memory label, so a field added to the class is
// missing from clones until it is copied here too.
LightmapSettingsData* LightmapSettingsData::Clone() const
{
    LightmapSettingsData* copy = ORVAN_NEW(LightmapSettingsData, GetMemoryLabel(), GetMemoryLabel());
    copy->m_HasShadowMasks = m_HasShadowMasks;
    copy->m_BakedTextures = m_BakedTextures;
    copy->m_RealtimeTextures = m_RealtimeTextures;
    return copy;
}

// Takes a reference for the caller, who must hand the pointer back through ReleaseLightingData
// once done. Later table changes here go through UnshareLightingData first.
LightmapSettingsData* LightmapSettings::AcquireLightingData() const
{
    m_Data->Retain();
    return m_Data;
}

void LightmapSettings::ReleaseLightingData(LightmapSettingsData* data)
{
    if (data != nullptr)
        data->Release();
}

// The table writers call this before they touch m_Data. The result is stored back because it may
// be another object, so a pointer into the old tables must not be kept across the call.
void LightmapSettings::UnshareLightingData()
{
    m_Data = MakeSharedObjectUnique(m_Data);
}

void LightmapSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    RebuildTextureTable();
}

// Must run after each change to m_Lightmaps, because entry i of the baked table stands for
// lightmap i. A slot without a texture still gets an entry, so indices stay aligned.
void LightmapSettings::RebuildTextureTable()
{
    UnshareLightingData();
    m_Data->m_BakedTextures.resize_initialized(m_Lightmaps.size());
    m_Data->m_HasShadowMasks = false;
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        LightmapTextureIDs& ids = m_Data->m_BakedTextures[i];
        bool shadowMask = false;
        ids.lightmap = TextureIDOrBlack(m_Lightmaps[i].m_Lightmap, nullptr);
        ids.directional = TextureIDOrBlack(m_Lightmaps[i].m_DirLightmap, nullptr);
        ids.shadowMask = TextureIDOrBlack(m_Lightmaps[i].m_ShadowMask, &shadowMask);
        m_Data->m_HasShadowMasks = m_Data->m_HasShadowMasks || shadowMask;
    }
}

// Copies the entries; a null pointer or a zero count leaves the table empty. The entries must not
// point into this object's own table, which is cleared before they are read.
void LightmapSettings::SetRealtimeTextureTable(const LightmapTextureIDs* entries, size_t count)
{
    UnshareLightingData();
    m_Data->m_RealtimeTextures.clear();
    if (count != 0 && entries != nullptr)
        m_Data->m_RealtimeTextures.assign(entries, entries + count);
}

bool LightmapSettings::AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    if (lightmaps.empty())
        return true;
    const int64_t count = static_cast<int64_t>(lightmaps.size());
    // Checked before anything changes, so a refused append leaves the lightmaps and ranges as they
    // were.
    if (static_cast<int64_t>(m_Lightmaps.size()) + count > kMaxLightmaps)
    {
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ",
            static_cast<int>(count), kMaxLightmaps).c_str());
        return false;
    }
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.firstIndex = static_cast<int32_t>(m_Lightmaps.size());
    range.count = static_cast<int32_t>(count);
    for (const LightmapData& lightmap : lightmaps)
        m_Lightmaps.push_back(lightmap);
    m_SceneLightmapRanges.push_back(range);
    RebuildTextureTable();
    return true;
}

// Closes the gap the scene leaves. With ranges A (first 0, count 2), B (2, 3) and C (5, 1),
// removing B moves lightmap 5 to index 2, sets C's first index to 2 and returns 5 and -3: the old
// index where the shift begins and the amount to add.
LightmapIndexShift LightmapSettings::RemoveSceneLightmaps(int32_t sceneHandle)
{
    size_t found = m_SceneLightmapRanges.size();
    for (size_t i = 0; i < m_SceneLightmapRanges.size(); ++i)
    {
        if (m_SceneLightmapRanges[i].sceneHandle == sceneHandle)
        {
            found = i;
            break;
        }
    }
    if (found == m_SceneLightmapRanges.size())
        return LightmapIndexShift{};
    const SceneRange removed = m_SceneLightmapRanges[found];
    // Clamps the recorded range to the list, so the move below stays in bounds. A range at 4 with
    // count 5 in a list of 6 removes only 2 lightmaps.
    const size_t first = std::min(static_cast<size_t>(std::max(0, removed.firstIndex)), m_Lightmaps.size());
    const size_t end = std::min(first + static_cast<size_t>(std::max(0, removed.count)), m_Lightmaps.size());
    const size_t removedCount = end - first;
    // Moves upwards from the lowest index, so each lightmap is read before its slot is
    // overwritten.
    for (size_t i = end; i < m_Lightmaps.size(); ++i)
        m_Lightmaps[i - removedCount] = m_Lightmaps[i];
    m_Lightmaps.resize_uninitialized(m_Lightmaps.size() - removedCount);
    const bool wasLast = found + 1 == m_SceneLightmapRanges.size();
    // Relies on the ranges standing in index order, as AppendLightmaps adds them: those behind the
    // removed one move down by the full count.
    for (size_t i = found + 1; i < m_SceneLightmapRanges.size(); ++i)
    {
        m_SceneLightmapRanges[i].firstIndex -= static_cast<int32_t>(removedCount);
        m_SceneLightmapRanges[i - 1] = m_SceneLightmapRanges[i];
    }
    m_SceneLightmapRanges.pop_back();
    RebuildTextureTable();
    // No later range needs its indices shifted, so the result is the same default as for a scene
    // without a range.
    if (wasLast)
        return LightmapIndexShift{};
    return LightmapIndexShift{static_cast<uint32_t>(first + removedCount), -static_cast<int32_t>(removedCount)};
}

// Hands the whole list to one scene. An empty list leaves the existing ranges alone, and the
// texture table needs no rebuild because no lightmap changes.
void LightmapSettings::ResetSceneLightmapRanges(int32_t sceneHandle)
{
    if (m_Lightmaps.empty())
        return;
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.count = static_cast<int32_t>(m_Lightmaps.size());
    m_SceneLightmapRanges.clear();
    m_SceneLightmapRanges.push_back(range);
}

void LightmapSettings::CopyFrom(const LightmapSettings& other)
{
    // Copying from itself would end in SetRealtimeTextureTable clearing the very table it is about
    // to read.
    if (&other == this)
        return;
    m_LightProbes = other.m_LightProbes;
    m_Lightmaps = other.m_Lightmaps;
    m_SceneLightmapRanges = other.m_SceneLightmapRanges;
    m_EnlightenSceneMapping = other.m_EnlightenSceneMapping;
    RebuildTextureTable();
    const dynamic_array<LightmapTextureIDs>& realtime = other.m_Data->m_RealtimeTextures;
    SetRealtimeTextureTable(realtime.data(), realtime.size());
}
