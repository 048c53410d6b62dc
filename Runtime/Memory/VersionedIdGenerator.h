#pragma once
// Hands out 24-bit indices with an 8-bit version, so a stale handle can be told from one whose
// index was reused. Not locked: each generator belongs to one owner (the main thread).
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class VersionedIdGenerator
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFF;
    static constexpr uint32_t kVersionShift = 24;
    // The largest index ever handed out: a free entry links to index + 1, which must fit in 24 bits.
    static constexpr uint32_t kMaxIndex = kIndexMask - 1;

    explicit VersionedIdGenerator(MemLabelId label);
    ~VersionedIdGenerator();
    VersionedIdGenerator(const VersionedIdGenerator&) = delete;
    VersionedIdGenerator& operator=(const VersionedIdGenerator&) = delete;

    // Index in the low 24 bits, version in the top 8. 0 (the reserved entry) when every index is in use.
    uint32_t CreateId();
    uint32_t CreateIndex() { return CreateId() & kIndexMask; }
    void DestroyId(uint32_t index);

    static uint32_t IndexOf(uint32_t id) { return id & kIndexMask; }
    static uint32_t VersionOf(uint32_t id) { return id >> kVersionShift; }

private:
    bool Append(uint32_t value);

    MemLabelId m_Label;
    uint32_t* m_Entries = nullptr;
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
    int64_t m_FreeHead;
};
