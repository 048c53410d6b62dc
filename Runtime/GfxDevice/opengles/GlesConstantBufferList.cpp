/*
 * Keeps a CPU copy of every uniform block and delays the GL upload until the block is needed.
 * FindOrCreate and Write change the copy and set its dirty flag; UploadAndBind later sends dirty
 * copies to pooled buffers and binds them at the points assigned beforehand. Callers address
 * entries by position, and because entries are only appended until Clear empties the list, an
 * index stays valid until then.
 */
#include "Runtime/GfxDevice/opengles/GlesConstantBufferList.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/Logging/LogAssert.h"

int GlesConstantBufferList::Find(uint64_t key) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].key == key)
            return static_cast<int>(i);
    return -1;
}

int GlesConstantBufferList::FindOrCreate(uint64_t key, const void* data, uint32_t size)
{
    const int found = Find(key);
    if (found >= 0)
    {
        GlesConstantBufferRecord& record = *m_Entries[static_cast<size_t>(found)].record;
        // An existing record keeps its size, so longer input is cut to fit and shorter input
        // leaves the tail as it was.
        if (data != nullptr)
            std::memcpy(record.cpuCopy.data(), data, std::min<size_t>(size, record.cpuCopy.size()));
        record.dirty = true;
        return found;
    }
    auto* record = new GlesConstantBufferRecord();
    // Zero-filled so that a block created without data still uploads defined bytes. A new record
    // starts out dirty, so the first UploadAndBind that picks it sends them.
    record->cpuCopy.assign(size, 0);
    if (data != nullptr)
        std::memcpy(record->cpuCopy.data(), data, size);
    record->dataBuffer = GlesBufferPool::Get().Acquire(size, kDataBufferConstant, false);
    m_Entries.push_back({key, record});
    return static_cast<int>(m_Entries.size() - 1);
}

// All three names are looked up with the same size, so a block of another size is not found as an
// alternative. A missing one is stored as null, and UploadAndBind then falls back to the entry's
// own record.
void GlesConstantBufferList::SetAlternatives(uint32_t keyA, uint32_t keyB, uint32_t keyTarget, uint32_t size)
{
    const int target = Find(MakeKey(keyTarget, size));
    if (target < 0)
        return;
    const int a = Find(MakeKey(keyA, size));
    const int b = Find(MakeKey(keyB, size));
    GlesConstantBufferRecord& record = *m_Entries[static_cast<size_t>(target)].record;
    record.alternatives[0] = a >= 0 ? m_Entries[static_cast<size_t>(a)].record : nullptr;
    record.alternatives[1] = b >= 0 ? m_Entries[static_cast<size_t>(b)].record : nullptr;
}

void GlesConstantBufferList::SetBindingPoint(int index, int point)
{
    if (index < 0 || point < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return;
    m_Entries[static_cast<size_t>(index)].record->bindingPoint = static_cast<int16_t>(point);
}

void GlesConstantBufferList::MoveBindingPoint(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || toIndex < 0 || static_cast<size_t>(fromIndex) >= m_Entries.size()
        || static_cast<size_t>(toIndex) >= m_Entries.size())
        return;
    GlesConstantBufferRecord& from = *m_Entries[static_cast<size_t>(fromIndex)].record;
    m_Entries[static_cast<size_t>(toIndex)].record->bindingPoint = from.bindingPoint;
    // The source gives up its point, otherwise both blocks would bind to it and the later entry
    // would win.
    from.bindingPoint = -1;
}

void GlesConstantBufferList::ResetBindingPoints()
{
    for (Entry& entry : m_Entries)
        entry.record->bindingPoint = -1;
}

bool GlesConstantBufferList::Write(int index, uint32_t offset, const void* data, uint32_t size)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return false;
    GlesConstantBufferRecord& record = *m_Entries[static_cast<size_t>(index)].record;
    const size_t capacity = record.cpuCopy.size();
    // Testing the offset first keeps the subtraction from wrapping, and no 32-bit sum can
    // overflow. With a capacity of 64 and an offset of 48, 16 bytes fit and 32 are refused.
    if (offset > capacity || size > capacity - offset)
    {
        ErrorString("GlesConstantBufferList: write past the end of a constant buffer refused");
        return false;
    }
    uint8_t* target = record.cpuCopy.data() + offset;
    if (std::memcmp(target, data, size) == 0)
        return true;
    std::memcpy(target, data, size);
    record.dirty = true;
    return true;
}

void GlesConstantBufferList::UploadAndBind(int which, bool skipUnchanged)
{
    GlesApi* api = GetCurrentGlesApi();
    for (Entry& entry : m_Entries)
    {
        GlesConstantBufferRecord* own = entry.record;
        GlesConstantBufferRecord* picked = own;
        if (which == 0 || which == 1)
        {
            // Two equal alternatives, including two nulls, make the entry drop out before upload
            // and bind; its dirty flag stays set for a later call.
            if (skipUnchanged && own->alternatives[0] == own->alternatives[1])
                continue;
            if (own->alternatives[which] != nullptr)
                picked = own->alternatives[which];
        }
        if (picked->dirty)
        {
            // A buffer still in flight is exchanged for another from the pool instead of being
            // overwritten. The upload covers the whole copy, so nothing has to be carried over.
            if (picked->dataBuffer != nullptr && picked->dataBuffer->IsInFlight())
            {
                picked->dataBuffer->Release();
                picked->dataBuffer = GlesBufferPool::Get().Acquire(picked->cpuCopy.size(), kDataBufferConstant, false);
            }
            if (picked->dataBuffer != nullptr)
                picked->dataBuffer->Upload(0, picked->cpuCopy.size(), picked->cpuCopy.data());
            picked->dirty = false;
        }
        // The point comes from the entry's own record even when an alternative supplies the data.
        if (own->bindingPoint >= 0 && api != nullptr && picked->dataBuffer != nullptr)
            api->BindUniformBufferBase(own->bindingPoint, picked->dataBuffer->GetName());
    }
}

void GlesConstantBufferList::MarkAllUsed()
{
    for (Entry& entry : m_Entries)
        if (entry.record->bindingPoint >= 0 && entry.record->dataBuffer != nullptr)
            entry.record->dataBuffer->MarkUsed();
}

void GlesConstantBufferList::Clear()
{
    // Alternatives are borrowed pointers to records in this same list, so deleting only each
    // entry's own record frees every record once.
    for (Entry& entry : m_Entries)
    {
        if (entry.record->dataBuffer != nullptr)
            entry.record->dataBuffer->Release();
        delete entry.record;
    }
    m_Entries.clear();
}
