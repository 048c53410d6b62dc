// The GI scene mapping across loaded scenes: merging an additive scene's systems, atlases and
// renderers, taking a scene's share out again, and the renderer lookup by instance ID.
#include <algorithm>

#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Both arguments are clamped, so a range past the end removes what exists of it. The tail moves
// down in order: erasing 2 entries at 1 from a, b, c, d leaves a, d.
template<class T>
void EraseRange(dynamic_array<T>& array, size_t first, size_t count)
{
    first = std::min(first, array.size());
    count = std::min(count, array.size() - first);
    for (size_t i = first + count; i < array.size(); ++i)
        array[i - count] = array[i];
    array.resize_uninitialized(array.size() - count);
}

// The two arrays must differ, since push_back may move the entries being read.
template<class T>
void AppendEntries(dynamic_array<T>& to, const dynamic_array<T>& from)
{
    for (const T& entry : from)
        to.push_back(entry);
}
}

int32_t FindSceneRange(const dynamic_array<SceneRange>& ranges, int32_t sceneHandle)
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].sceneHandle == sceneHandle)
            return static_cast<int32_t>(i);
    return -1;
}

// Binary search over pairs of instance ID and position, which works only while m_RendererIndex is
// sorted and matches m_Renderers; code that changes that table must call RebuildRendererIndex. The
// returned pointer goes into m_Renderers and does not outlast such a change.
const EnlightenRendererInformation* EnlightenSceneMapping::FindRenderer(int32_t instanceID) const
{
    const auto found = std::lower_bound(m_RendererIndex.begin(), m_RendererIndex.end(), instanceID,
        [](const std::pair<int32_t, int32_t>& entry, int32_t id) { return entry.first < id; });
    if (found == m_RendererIndex.end() || found->first != instanceID)
        return nullptr;
    const size_t index = static_cast<size_t>(found->second);
    return index < m_Renderers.size() ? &m_Renderers[index] : nullptr;
}

void EnlightenSceneMapping::RebuildRendererIndex()
{
    m_RendererIndex.resize_uninitialized(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererIndex[i] = {m_Renderers[i].renderer, static_cast<int32_t>(i)};
    // Pairs start in table order and the sort is stable, so unique keeps the lowest position of a
    // repeated ID. Renderers 7, 3, 7 become the pairs (3, 1) and (7, 0).
    std::stable_sort(m_RendererIndex.begin(), m_RendererIndex.end(),
        [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) { return a.first < b.first; });
    const auto last = std::unique(m_RendererIndex.begin(), m_RendererIndex.end(),
        [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) { return a.first == b.first; });
    m_RendererIndex.resize_uninitialized(static_cast<size_t>(last - m_RendererIndex.begin()));
}

// Treats the whole current content as the share of one scene. A mapping without systems and probe
// sets gets no range, whereas Merge records one even for an empty scene.
void EnlightenSceneMapping::ResetSceneRanges(int32_t sceneHandle)
{
    m_SceneRanges.clear();
    if (m_Systems.empty() && m_Probesets.empty())
        return;
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.count = static_cast<int32_t>(m_Systems.size());
    range.secondCount = static_cast<int32_t>(m_Probesets.size());
    m_SceneRanges.push_back(range);
}

void EnlightenSceneMapping::Merge(int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    // These sizes are the offsets for the indices of the incoming scene, so they must be read
    // before anything is appended.
    const int32_t systems = static_cast<int32_t>(m_Systems.size());
    const uint32_t renderers = static_cast<uint32_t>(m_Renderers.size());
    const int32_t atlases = static_cast<int32_t>(m_SystemAtlases.size());
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.firstIndex = systems;
    range.count = static_cast<int32_t>(other.m_Systems.size());
    range.secondFirstIndex = static_cast<int32_t>(m_Probesets.size());
    range.secondCount = static_cast<int32_t>(other.m_Probesets.size());
    m_SceneRanges.push_back(range);

    for (EnlightenRendererInformation renderer : other.m_Renderers)
    {
        renderer.systemId += systems;
        m_Renderers.push_back(renderer);
    }
    // Incoming indices count from the start of their own tables. With 3 renderers and 1 atlas
    // already present, a system with renderer index 0 and atlas 0 is stored with 3 and 1.
    for (EnlightenSystemInformation system : other.m_Systems)
    {
        system.rendererIndex += renderers;
        system.atlasIndex += atlases;
        m_Systems.push_back(system);
    }
    for (EnlightenSystemAtlasInformation atlas : other.m_SystemAtlases)
    {
        atlas.firstSystemId += systems;
        m_SystemAtlases.push_back(atlas);
    }
    for (EnlightenTerrainChunksInformation terrain : other.m_TerrainChunks)
    {
        terrain.firstSystemId += systems;
        m_TerrainChunks.push_back(terrain);
    }
    AppendEntries(m_Probesets, other.m_Probesets);
    RebuildRendererIndex();
    // A bad index in the incoming data empties the whole mapping, including the scenes merged
    // earlier and their ranges.
    ValidateOrClear();
}

// Cuts one scene's contiguous share out of the tables and lowers the indices of what follows. The
// spans must be worked out before any erasing, because they are read from the systems about to go.
// The result tells the caller how atlas indices behind the gap have moved.
LightmapIndexShift EnlightenSceneMapping::RemoveSceneRange(size_t rangeIndex)
{
    if (rangeIndex >= m_SceneRanges.size())
        return LightmapIndexShift{};
    // A copy, since erasing the range overwrites its slot.
    const SceneRange range = m_SceneRanges[rangeIndex];
    const bool wasLast = rangeIndex + 1 == m_SceneRanges.size();
    EraseRange(m_SceneRanges, rangeIndex, 1);
    // The stored range is clamped to the present tables, so the reads of first and last system
    // below stay inside them.
    const size_t s = std::min(static_cast<size_t>(std::max(0, range.firstIndex)), m_Systems.size());
    const size_t c = std::min(static_cast<size_t>(std::max(0, range.count)), m_Systems.size() - s);
    const size_t p = std::min(static_cast<size_t>(std::max(0, range.secondFirstIndex)), m_Probesets.size());
    const size_t e = std::min(static_cast<size_t>(std::max(0, range.secondCount)), m_Probesets.size() - p);

    LightmapIndexShift shift;
    if (c > 0)
    {
        // Relies on renderers lying in system order: the scene's share runs from the first
        // system's first renderer to the end of the last system's renderers.
        const EnlightenSystemInformation& firstSystem = m_Systems[s];
        const EnlightenSystemInformation& lastSystem = m_Systems[s + c - 1];
        const size_t firstRenderer = std::min<size_t>(firstSystem.rendererIndex, m_Renderers.size());
        const size_t endRenderer = std::clamp<size_t>(static_cast<size_t>(lastSystem.rendererIndex) + lastSystem.rendererSize,
            firstRenderer, m_Renderers.size());
        const size_t v = endRenderer - firstRenderer;
        // Systems need not be sorted by atlas, so the span is the lowest to the highest atlas
        // index found among them.
        int32_t lowestAtlas = INT32_MAX;
        int32_t highestAtlas = -1;
        for (size_t i = s; i < s + c; ++i)
        {
            lowestAtlas = std::min(lowestAtlas, m_Systems[i].atlasIndex);
            highestAtlas = std::max(highestAtlas, m_Systems[i].atlasIndex);
        }
        const size_t firstAtlas = std::min(static_cast<size_t>(std::max(0, lowestAtlas)), m_SystemAtlases.size());
        const size_t endAtlas = std::clamp<size_t>(static_cast<size_t>(std::max(0, highestAtlas + 1)), firstAtlas, m_SystemAtlases.size());
        const size_t a = endAtlas - firstAtlas;

        EraseRange(m_Renderers, firstRenderer, v);
        EraseRange(m_SystemAtlases, firstAtlas, a);
        EraseRange(m_Systems, s, c);
        for (size_t i = firstRenderer; i < m_Renderers.size(); ++i)
            m_Renderers[i].systemId -= static_cast<int32_t>(c);
        // What followed the removed systems now starts at s. Removing the middle of three scenes
        // with 2, 3 and 4 systems gives s = 2 and c = 3, so old system 5 becomes 2.
        for (size_t i = s; i < m_Systems.size(); ++i)
        {
            m_Systems[i].rendererIndex -= static_cast<uint32_t>(v);
            m_Systems[i].atlasIndex -= static_cast<int32_t>(a);
        }
        for (size_t i = firstAtlas; i < m_SystemAtlases.size(); ++i)
            m_SystemAtlases[i].firstSystemId -= static_cast<int32_t>(c);
        // Compacts in place: terrains that start before the gap stay as they are, those inside it
        // are dropped and those after it move down. kept never passes i, so no unread entry is
        // overwritten.
        size_t kept = 0;
        for (size_t i = 0; i < m_TerrainChunks.size(); ++i)
        {
            EnlightenTerrainChunksInformation terrain = m_TerrainChunks[i];
            const int64_t first = terrain.firstSystemId;
            if (first >= static_cast<int64_t>(s) && first < static_cast<int64_t>(s + c))
                continue;
            if (first >= static_cast<int64_t>(s + c))
                terrain.firstSystemId -= static_cast<int32_t>(c);
            m_TerrainChunks[kept++] = terrain;
        }
        m_TerrainChunks.resize_uninitialized(kept);
        // Holds the first old atlas index behind the gap and the change to it: removing atlases 1
        // and 2 gives 3 and -2. The last range has nothing behind it, so the default shift stays.
        if (!wasLast)
            shift = LightmapIndexShift{static_cast<uint32_t>(highestAtlas + 1), -static_cast<int32_t>(a)};
    }
    if (e > 0)
        EraseRange(m_Probesets, p, e);
    // The range itself is already erased, so rangeIndex now names its successor. Empty ranges own
    // no entries and keep their start.
    for (size_t i = rangeIndex; i < m_SceneRanges.size(); ++i)
    {
        if (m_SceneRanges[i].count > 0)
            m_SceneRanges[i].firstIndex -= static_cast<int32_t>(c);
        if (m_SceneRanges[i].secondCount > 0)
            m_SceneRanges[i].secondFirstIndex -= static_cast<int32_t>(e);
    }
    // Positions in m_Renderers may have changed, which would leave FindRenderer with wrong
    // entries.
    RebuildRendererIndex();
    return shift;
}

// Checks the cross-references between the tables and resets the object if one is out of range. A
// renderer may have system -1, meaning none, but a system must have an existing atlas. Empty
// tables pass.
bool EnlightenSceneMapping::ValidateOrClear()
{
    const int64_t renderers = static_cast<int64_t>(m_Renderers.size());
    const int64_t systems = static_cast<int64_t>(m_Systems.size());
    const int64_t atlases = static_cast<int64_t>(m_SystemAtlases.size());
    bool valid = true;
    for (const EnlightenRendererInformation& renderer : m_Renderers)
        valid = valid && renderer.systemId >= -1 && renderer.systemId < systems;
    // The sum is taken in 64 bits, so a huge renderer index cannot wrap round and pass.
    for (const EnlightenSystemInformation& system : m_Systems)
        valid = valid && static_cast<int64_t>(system.rendererIndex) + system.rendererSize <= renderers
            && system.atlasIndex >= 0 && system.atlasIndex < atlases;
    for (const EnlightenSystemAtlasInformation& atlas : m_SystemAtlases)
        valid = valid && atlas.firstSystemId >= 0 && atlas.firstSystemId < systems;
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
        valid = valid && terrain.firstSystemId >= 0 && terrain.firstSystemId < systems;
    if (valid)
        return true;
    ErrorString("The realtime GI scene mapping refers outside its own tables; it is cleared and the scene has no realtime GI data.");
    *this = EnlightenSceneMapping{};
    return false;
}
