// Read-only questions about the realtime GI scene mapping: by renderer, system, input hash and terrain.
#include "Runtime/Graphics/LightmapSettings.h"

namespace
{
// The sign is tested before the cast, so -1, which the lookups here return for not found, can be
// passed straight in and is rejected.
bool InRange(int32_t index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}
}

// Goes from the renderer to its system. An unknown renderer and one whose system ID is -1 both
// give a default hash, so the caller cannot tell the two apart.
Hash128 EnlightenSceneMapping::GetRendererInputSystemHash(int32_t instanceID) const
{
    const EnlightenRendererInformation* renderer = FindRenderer(instanceID);
    if (renderer == nullptr || !InRange(renderer->systemId, m_Systems.size()))
        return Hash128{};
    return m_Systems[static_cast<size_t>(renderer->systemId)].inputSystemHash;
}

int32_t EnlightenSceneMapping::GetSystemFirstRenderer(int32_t systemIndex) const
{
    return InRange(systemIndex, m_Systems.size()) ? static_cast<int32_t>(m_Systems[static_cast<size_t>(systemIndex)].rendererIndex) : -1;
}

int32_t EnlightenSceneMapping::GetSystemRendererCount(int32_t systemIndex) const
{
    return InRange(systemIndex, m_Systems.size()) ? static_cast<int32_t>(m_Systems[static_cast<size_t>(systemIndex)].rendererSize) : -1;
}

// Takes the first match when several systems share a hash.
int32_t EnlightenSceneMapping::FindSystemByInputHash(const Hash128& hash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == hash)
            return static_cast<int32_t>(i);
    return -1;
}

// The result points into m_SystemAtlases, so it must not be kept across a Merge or
// RemoveSceneRange, which move or drop entries.
const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlas(int32_t systemIndex) const
{
    if (!InRange(systemIndex, m_Systems.size()))
        return nullptr;
    const int32_t atlas = m_Systems[static_cast<size_t>(systemIndex)].atlasIndex;
    return InRange(atlas, m_SystemAtlases.size()) ? &m_SystemAtlases[static_cast<size_t>(atlas)] : nullptr;
}

// A hash that is not found becomes index -1, which GetSystemAtlas turns into null.
const EnlightenSystemAtlasInformation* EnlightenSceneMapping::FindAtlasByInputHash(const Hash128& hash) const
{
    return GetSystemAtlas(FindSystemByInputHash(hash));
}

// Keeps duplicates and system order, so out[i] belongs to system i.
void EnlightenSceneMapping::CollectRadiosityHashes(dynamic_array<Hash128>& out) const
{
    out.clear();
    for (const EnlightenSystemInformation& system : m_Systems)
        out.push_back(system.radiositySystemHash);
}

void EnlightenSceneMapping::CollectProbeSetHashes(dynamic_array<Hash128>& out) const
{
    out.assign(m_Probesets.begin(), m_Probesets.end());
}

// Compares the hash of the terrain's first system only, so the hash of a later chunk does not find
// the terrain. The counts are left untouched when the result is false.
bool EnlightenSceneMapping::GetTerrainChunkCounts(const Hash128& inputHash, int32_t& chunksX, int32_t& chunksY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (!InRange(terrain.firstSystemId, m_Systems.size()) || !(m_Systems[static_cast<size_t>(terrain.firstSystemId)].inputSystemHash == inputHash))
            continue;
        chunksX = terrain.numChunksInX;
        chunksY = terrain.numChunksInY;
        return true;
    }
    return false;
}

int32_t EnlightenSceneMapping::FindTerrainByRenderer(int32_t instanceID, int32_t& chunksX, int32_t& chunksY) const
{
    for (size_t i = 0; i < m_TerrainChunks.size(); ++i)
    {
        const EnlightenTerrainChunksInformation& terrain = m_TerrainChunks[i];
        // A terrain record holds no renderer ID, so the terrain is recognised by the first
        // renderer of its first system. A bad system index arrives here as -1 and fails the range
        // check.
        const int32_t first = GetSystemFirstRenderer(terrain.firstSystemId);
        if (!InRange(first, m_Renderers.size()) || m_Renderers[static_cast<size_t>(first)].renderer != instanceID)
            continue;
        chunksX = terrain.numChunksInX;
        chunksY = terrain.numChunksInY;
        return static_cast<int32_t>(i);
    }
    return -1;
}

bool EnlightenSceneMapping::GetTerrainChunkScaleOffset(int32_t terrainInstanceID, const Hash128& inputHash, Vector4f& scaleOffset) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const int32_t first = GetSystemFirstRenderer(terrain.firstSystemId);
        if (!InRange(first, m_Renderers.size()) || m_Renderers[static_cast<size_t>(first)].renderer != terrainInstanceID)
            continue;
        const int32_t x = terrain.numChunksInX;
        const int32_t y = terrain.numChunksInY;
        // Zero counts would divide by zero below, and two negative ones would multiply to a
        // positive number of chunks.
        if (x <= 0 || y <= 0)
            continue;
        // The chunks' systems follow the terrain's first one; only those inside the table are asked.
        const int64_t chunks = int64_t(x) * int64_t(y);
        for (int64_t j = 0; j < chunks; ++j)
        {
            // The first system ID is not negative here, because the renderer lookup above
            // succeeded with it. The 64-bit sum cannot overflow.
            const int64_t system = int64_t(terrain.firstSystemId) + j;
            if (system >= static_cast<int64_t>(m_Systems.size()))
                break;
            if (!(m_Systems[static_cast<size_t>(system)].inputSystemHash == inputHash))
                continue;
            // Chunks are numbered along x first. In a 4 by 2 terrain, j = 6 is column 2 of row 1,
            // giving scale 0.25, 0.5 and offset 0.5, 0.5.
            scaleOffset = Vector4f(1.0f / float(x), 1.0f / float(y), float(j % x) / float(x), float(j / x) / float(y));
            return true;
        }
    }
    return false;
}

Vector4f GetRealtimeLightmapScaleOffset(const LightmapSubRectangle* subRectangle, const EnlightenRendererInformation& entry)
{
    const Vector4f st = entry.dynamicLightmapSTInSystem;
    // A zero width or height would divide by zero, so the transform is returned unchanged, as it
    // is without a rectangle.
    if (subRectangle == nullptr || !(subRectangle->width != 0.0f) || !(subRectangle->height != 0.0f))
        return st;
    const float w = subRectangle->width;
    const float h = subRectangle->height;
    // Equals mapping u to (u - x) / w first and then applying st. With x 0.25, w 0.5, st.x 0.5 and
    // st.z 0.25, the scale is 1 and the offset 0.25 - 0.5 * 0.5 = 0.
    return Vector4f(st.x / w, st.y / h, st.z - subRectangle->x / w * st.x, st.w - subRectangle->y / h * st.y);
}
