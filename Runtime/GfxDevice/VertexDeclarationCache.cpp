/*
 * Maps a 56-byte vertex layout to the back end's declaration for it, calling the subclass's
 * CreateVertexDeclaration when the layout is first seen. The threading mode given at construction
 * picks the store for good: the double cache for the threaded modes, an ordered map otherwise.
 * Hashing and ordering both work on the raw bytes of the key. The destructor does not call
 * DestroyVertexDeclaration, so DestroyAllDeclarations has to run while the subclass still exists.
 */
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <cstring>
#include <xxhash.h>

#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr uint32_t kHashSeed = 0x8F37154Bu;
}

VertexDeclaration::VertexDeclaration(const VertexChannelsInfo& layout)
{
    std::memset(m_StreamUsed, 0, sizeof(m_StreamUsed));
    for (const ChannelInfo& channel : layout.channels)
    {
        // A stream number of 4 or more would write past the array, so such a channel marks
        // nothing.
        if (channel.IsValid() && channel.stream < kVertexStreamCount)
            m_StreamUsed[channel.stream] = 1;
    }
}

uint32_t GfxGenericHash::operator()(const VertexChannelsInfo& key) const { return XXH32(&key, sizeof(key), kHashSeed); }

bool VertexChannelsInfoLess::operator()(const VertexChannelsInfo& a, const VertexChannelsInfo& b) const
{
    uint64_t wordsA[7];
    uint64_t wordsB[7];
    std::memcpy(wordsA, &a, sizeof(wordsA));
    std::memcpy(wordsB, &b, sizeof(wordsB));
    for (int i = 6; i >= 0; --i)
    {
        // The first difference found from word 6 downwards decides, so word 0 counts only when the
        // other six are equal.
        if (wordsA[i] != wordsB[i])
            return wordsA[i] < wordsB[i];
    }
    return false;
}

VertexDeclarationCache::VertexDeclarationCache(DeviceThreadingMode mode, GfxRetireTableFunction retire)
    : m_UseDoubleCache(mode >= ThreadingClientWorker && mode <= ThreadingDirectJobs), m_DoubleCache(retire)
{
}

VertexDeclarationCache::~VertexDeclarationCache() = default;

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsInfo& layout)
{
    if (m_UseDoubleCache)
    {
        VertexDeclaration* found = m_DoubleCache.Get(layout, [this](const VertexChannelsInfo& key) { return CreateVertexDeclaration(key); });
        if (found == nullptr)
            DebugStringToFile("GetVertexDeclaration: this vertex layout cannot be cached", "", 0, kError);
        return found;
    }
    auto position = m_Map.lower_bound(layout);
    // lower_bound gives the first key not less than the layout; if the layout is not less than
    // that key either, the two are equal. Otherwise the same position serves as the insertion
    // hint.
    if (position != m_Map.end() && !m_Map.key_comp()(layout, position->first))
        return position->second;
    VertexDeclaration* created = CreateVertexDeclaration(layout);
    m_Map.emplace_hint(position, layout, created);
    return created;
}

void VertexDeclarationCache::Clear()
{
    if (m_UseDoubleCache)
        m_DoubleCache.Clear();
    m_Map.clear();
}

void VertexDeclarationCache::DestroyAllDeclarations()
{
    // Both stores can be walked because the one the mode does not use is empty. Clear comes last,
    // as it drops the pointers needed here.
    m_DoubleCache.ForEach([this](const VertexChannelsInfo&, VertexDeclaration* declaration) { DestroyVertexDeclaration(declaration); });
    for (auto& entry : m_Map)
        DestroyVertexDeclaration(entry.second);
    Clear();
}
