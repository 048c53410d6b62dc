#pragma once
// The device's uniform blocks by name and size: a CPU copy per block that is uploaded to a
// pooled GL buffer only when its bytes changed, and bound to the block's binding point.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

struct GlesConstantBufferRecord
{
    GlesConstantBufferRecord* alternatives[2] = {nullptr, nullptr};
    std::vector<uint8_t> cpuCopy;
    DataBufferGLES* dataBuffer = nullptr;
    int16_t bindingPoint = -1;
    bool dirty = true;
};

class GlesConstantBufferList
{
public:
    // Name id in the low 32 bits, size in bytes in the high 32 bits.
    static uint64_t MakeKey(uint32_t nameId, uint32_t size) { return (static_cast<uint64_t>(size) << 32) | nameId; }

    GlesConstantBufferList() = default;
    ~GlesConstantBufferList() { Clear(); }
    GlesConstantBufferList(const GlesConstantBufferList&) = delete;
    GlesConstantBufferList& operator=(const GlesConstantBufferList&) = delete;

    int FindOrCreate(uint64_t key, const void* data, uint32_t size);
    int Find(uint64_t key) const;
    // Ignored when the target key has no entry.
    void SetAlternatives(uint32_t keyA, uint32_t keyB, uint32_t keyTarget, uint32_t size);
    void SetBindingPoint(int index, int point);
    void MoveBindingPoint(int fromIndex, int toIndex);
    void ResetBindingPoints();
    // False, with an error, for a range past the record's size; an index outside the list is ignored.
    bool Write(int index, uint32_t offset, const void* data, uint32_t size);
    // which: 0 or 1 the first or second alternative, 2 the entry's own record.
    void UploadAndBind(int which, bool skipUnchanged);
    void MarkAllUsed();
    void Clear();

    size_t Count() const { return m_Entries.size(); }
    uint64_t KeyAt(int index) const { return m_Entries[static_cast<size_t>(index)].key; }
    const GlesConstantBufferRecord& Record(int index) const { return *m_Entries[static_cast<size_t>(index)].record; }

private:
    struct Entry
    {
        uint64_t key;
        GlesConstantBufferRecord* record;
    };
    std::vector<Entry> m_Entries;
};
