/*
 * Keeps streaming records and results in flat arrays addressed by index, so freeing an entry never
 * moves the others. Freed texture records are chained through sizes[0] and freed reference blocks
 * through textureIndex, with the most recently freed one reused first. Blocks too large for the
 * lists stay as holes until CloneCompacted packs the references into a new object. The results
 * hold one entry per texture in each slice, beside combined and order arrays of the same length.
 * Nothing here takes a lock.
 */
#include "Runtime/Graphics/TextureStreamingData.h"

#include <algorithm>

uint32_t StreamingTextureRecord::SizeAtLevel(int32_t level) const
{
    if (level < 0)
        return sizes[0];
    if (level >= kStreamingLevelCount)
        return 0;
    return sizes[level];
}

TextureStreamingData::TextureStreamingData(MemLabelId label)
    : ThreadSharedObject<TextureStreamingData>(label)
    , m_Textures(label)
    , m_Renderers(label)
    , m_References(label)
    , m_Valid(label)
{
    // Index 0 is a real block position, so an empty list needs -1.
    std::fill(std::begin(m_FreeBlockHeads), std::end(m_FreeBlockHeads), -1);
}

// References, their counters and the free block lists are left out on purpose: Clone copies them
// as they are, while CloneCompacted builds new ones.
void TextureStreamingData::CopyRecordsFrom(const TextureStreamingData& other)
{
    m_Textures = other.m_Textures;
    m_Renderers = other.m_Renderers;
    m_Valid = other.m_Valid;
    m_FreeRecordHead = other.m_FreeRecordHead;
    m_LiveRecords = other.m_LiveRecords;
    m_FreeRecords = other.m_FreeRecords;
}

TextureStreamingData* TextureStreamingData::Clone() const
{
    TextureStreamingData* copy = ORVAN_NEW(TextureStreamingData, GetMemoryLabel(), GetMemoryLabel());
    copy->CopyRecordsFrom(*this);
    copy->m_References = m_References;
    std::copy(std::begin(m_FreeBlockHeads), std::end(m_FreeBlockHeads), copy->m_FreeBlockHeads);
    copy->m_ReferencesInUse = m_ReferencesInUse;
    copy->m_ReferencesFreed = m_ReferencesFreed;
    return copy;
}

TextureStreamingData* TextureStreamingData::CloneCompacted() const
{
    TextureStreamingData* copy = ORVAN_NEW(TextureStreamingData, GetMemoryLabel(), GetMemoryLabel());
    copy->CopyRecordsFrom(*this);
    // The in-use counter is the sum of all live blocks, so the pushes below fit without growing
    // the array.
    copy->m_References.reserve(static_cast<size_t>(m_ReferencesInUse));
    for (StreamingRendererRecord& renderer : copy->m_Renderers)
    {
        int32_t count = renderer.ReferenceCount();
        if (renderer.firstReference < 0 || count == 0)
        {
            renderer.firstReference = -1;
            continue;
        }
        int32_t first = static_cast<int32_t>(copy->m_References.size());
        // Until the line after this loop, firstReference is still the offset in the old array.
        // Blocks of 3 at offset 0 and 2 at offset 8 end up at 0 and 3. Texture indices are copied
        // unchanged, because the texture records keep their places.
        for (int32_t i = 0; i < count; ++i)
            copy->m_References.push_back(m_References[static_cast<size_t>(renderer.firstReference + i)]);
        renderer.firstReference = first;
    }
    // The freed counter stays 0 and the list heads stay -1 from construction, which is right for
    // an array without holes.
    copy->m_ReferencesInUse = static_cast<int64_t>(copy->m_References.size());
    return copy;
}

bool TextureStreamingData::NeedsCompaction(float threshold) const
{
    if (m_References.empty())
        return false;
    // With 300 freed of 1000 references the share is 0.3, which passes a threshold of 0.25 but not
    // one of 0.3 or more. The empty check above avoids dividing by zero.
    return static_cast<double>(m_ReferencesFreed) / static_cast<double>(m_References.size()) > threshold;
}

int32_t TextureStreamingData::AddTextureRecord(const StreamingTextureRecord& record)
{
    int32_t index;
    if (m_FreeRecordHead >= 0)
    {
        index = m_FreeRecordHead;
        // The link has to be read before the new record overwrites it. The sizes are unsigned, so
        // UINT32_MAX stands for the end of the list.
        uint32_t next = m_Textures[static_cast<size_t>(index)].sizes[0];
        m_FreeRecordHead = next == UINT32_MAX ? -1 : static_cast<int32_t>(next);
        m_Textures[static_cast<size_t>(index)] = record;
        // An added record starts out as not valid; RecomputeValidFlags turns the flag on.
        m_Valid[static_cast<size_t>(index)] = 0;
        --m_FreeRecords;
    }
    else
    {
        index = static_cast<int32_t>(m_Textures.size());
        m_Textures.push_back(record);
        m_Valid.push_back(0);
    }
    ++m_LiveRecords;
    return index;
}

void TextureStreamingData::FreeTextureRecord(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Textures.size())
        return;
    StreamingTextureRecord& record = m_Textures[static_cast<size_t>(index)];
    // This pixel count marks a free record. Freeing one twice would put it in the list twice and
    // spoil both counters, so a live record must not carry this value.
    if (record.pixelCount == kStreamingFreeRecordPixels)
        return;
    // The reset restores the free mark in pixelCount, and the link is written after it because the
    // reset also clears sizes[0].
    record = StreamingTextureRecord{};
    record.sizes[0] = m_FreeRecordHead < 0 ? UINT32_MAX : static_cast<uint32_t>(m_FreeRecordHead);
    m_Valid[static_cast<size_t>(index)] = 0;
    m_FreeRecordHead = index;
    --m_LiveRecords;
    ++m_FreeRecords;
}

void TextureStreamingData::RecomputeValidFlags()
{
    m_Valid.resize_initialized(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
        m_Valid[i] = m_Textures[i].pixelCount != kStreamingFreeRecordPixels ? 1 : 0;
}

int32_t TextureStreamingData::AllocateReferenceBlock(int32_t count)
{
    if (count <= 0)
        return -1;
    m_ReferencesInUse += count;
    // List n holds blocks of exactly n references, for n from 1 to 31. Blocks are not split or
    // merged: a request for 3 ignores a free block of 4, and one for 40 goes straight to the end
    // of the array.
    if (count < kStreamingFreeBlockLists && m_FreeBlockHeads[count] >= 0)
    {
        int32_t first = m_FreeBlockHeads[count];
        // The first entry holds the link to the next free block. Entries of a reused block are not
        // reset, so they keep old contents until the caller fills them, unlike appended ones.
        m_FreeBlockHeads[count] = m_References[static_cast<size_t>(first)].textureIndex;
        m_ReferencesFreed -= count;
        return first;
    }
    int32_t first = static_cast<int32_t>(m_References.size());
    m_References.resize_initialized(m_References.size() + static_cast<size_t>(count));
    return first;
}

void TextureStreamingData::FreeReferenceBlock(StreamingRendererRecord& record)
{
    int32_t count = record.ReferenceCount();
    if (record.firstReference >= 0 && count > 0)
    {
        m_ReferencesInUse -= count;
        m_ReferencesFreed += count;
        // Blocks of 32 or more go on no list, but they count as freed and so push NeedsCompaction
        // towards true.
        if (count < kStreamingFreeBlockLists)
        {
            // Freeing blocks of 3 at 10 and then at 20 leaves head 20, entry 20 linking to 10 and
            // entry 10 to -1; the next request for 3 gets 20.
            m_References[static_cast<size_t>(record.firstReference)].textureIndex = m_FreeBlockHeads[count];
            m_FreeBlockHeads[count] = record.firstReference;
        }
    }
    // With no block and a count of 0, freeing the same record again changes nothing.
    record.firstReference = -1;
    record.countAndFlags &= ~kStreamingRendererCountMask;
}

TextureStreamingResults::TextureStreamingResults(MemLabelId label)
    : ThreadSharedObject<TextureStreamingResults>(label)
    , m_Slices(label)
    , m_Order(label)
    , m_Combined(label)
    , m_Requests(label)
{
}

TextureStreamingResults* TextureStreamingResults::Clone() const
{
    TextureStreamingResults* copy = ORVAN_NEW(TextureStreamingResults, GetMemoryLabel(), GetMemoryLabel());
    copy->m_DefaultLevel = m_DefaultLevel;
    copy->m_MinimumLevel = m_MinimumLevel;
    copy->m_Slices = m_Slices;
    copy->m_Order = m_Order;
    copy->m_Combined = m_Combined;
    copy->m_Requests = m_Requests;
    copy->m_TextureCount = m_TextureCount;
    copy->m_RenderersPerSlice = m_RenderersPerSlice;
    copy->m_SliceCount = m_SliceCount;
    copy->m_ListedCount = m_ListedCount;
    return copy;
}

int32_t ComputeStreamingSliceCount(int32_t rendererCount, int32_t renderersPerSlice)
{
    if (renderersPerSlice < 1)
        renderersPerSlice = kStreamingDefaultRenderersPerSlice;
    // Rounds up: 1025 renderers at 512 per slice give 1536 / 512 = 3. No renderers give 0, which
    // the next line raises to 1.
    int32_t slices = (rendererCount + renderersPerSlice - 1) / renderersPerSlice;
    return std::max(1, slices);
}

void TextureStreamingResults::SetSliceCount(int32_t sliceCount)
{
    size_t previous = m_Slices.size();
    m_Slices.resize_initialized(static_cast<size_t>(sliceCount));
    StreamingSliceEntry fresh{kStreamingNoDistance, m_DefaultLevel};
    // Only slices that were just added are filled; earlier ones keep their entries. The fill uses
    // m_TextureCount and m_DefaultLevel, so both must be current before this call.
    for (size_t s = previous; s < m_Slices.size(); ++s)
    {
        m_Slices[s] = dynamic_array<StreamingSliceEntry>(GetMemoryLabel());
        m_Slices[s].resize(static_cast<size_t>(m_TextureCount), fresh);
    }
    m_SliceCount = sliceCount;
}

void TextureStreamingResults::Resize(int32_t textureCount, int32_t rendererCount, uint8_t defaultLevel)
{
    // Stored before SetSliceCount runs, since it sizes and fills new slices from these two
    // members.
    m_DefaultLevel = defaultLevel;
    m_TextureCount = textureCount;
    StreamingSliceEntry fresh{kStreamingNoDistance, defaultLevel};
    SetSliceCount(ComputeStreamingSliceCount(rendererCount, m_RenderersPerSlice));
    for (dynamic_array<StreamingSliceEntry>& slice : m_Slices)
        slice.resize(static_cast<size_t>(textureCount), fresh);
    StreamingTextureResult combined{kStreamingNoDistance, defaultLevel, defaultLevel, 0};
    m_Combined.resize(static_cast<size_t>(textureCount), combined);
    m_Order.resize_initialized(static_cast<size_t>(textureCount));
    // The order returns to 0, 1, 2 and so on, which drops any earlier sorting.
    for (int32_t i = 0; i < textureCount; ++i)
        m_Order[static_cast<size_t>(i)] = i;
}

// The default and minimum levels and the renderers per slice are kept, so a later Resize splits
// the renderers as before.
void TextureStreamingResults::Clear()
{
    m_Slices.clear();
    m_Order.clear();
    m_Combined.clear();
    m_Requests.clear();
    m_TextureCount = 0;
    m_SliceCount = 0;
    m_ListedCount = 0;
}

float TextureStreamingResults::WastedFraction() const
{
    size_t used = m_Order.size() + m_Combined.size();
    size_t capacity = m_Order.capacity() + m_Combined.capacity();
    for (const dynamic_array<StreamingSliceEntry>& slice : m_Slices)
    {
        used += slice.size();
        capacity += slice.capacity();
    }
    if (capacity == 0)
        return 0.0f;
    // With 600 entries used of a capacity of 800 the result is 0.25. Entries are counted, not
    // bytes, and m_Requests is left out.
    return 1.0f - static_cast<float>(used) / static_cast<float>(capacity);
}

// Trims the same arrays that WastedFraction measures; m_Requests keeps its capacity.
void TextureStreamingResults::ShrinkToFit()
{
    m_Order.shrink_to_fit();
    m_Combined.shrink_to_fit();
    for (dynamic_array<StreamingSliceEntry>& slice : m_Slices)
        slice.shrink_to_fit();
}
