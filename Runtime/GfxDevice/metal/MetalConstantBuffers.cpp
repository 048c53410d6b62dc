/*
 * Packs the constant buffers of the bound programs into shared scratch blocks and tracks, per
 * slot, how far their bytes have got. AddEntry registers a buffer and marks its slot changed, the
 * first WriteEntry lays the slot out, and BindAll or BindPerDraw passes the offsets to the bind
 * callback. A write to a slot already bound moves the whole layout first, so draws encoded earlier
 * keep their values. An entry's bytes lie at contents + writePosition + its offset.
 */
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace
{
uint32_t RoundUp(uint32_t value, uint32_t multiple) { return (value + multiple - 1) / multiple * multiple; }

constexpr int kOrdinarySlot = 0;
constexpr int kKindOneSlot = 1;
constexpr int kPerDrawSlot = 4;
// Metal binds buffers in the compute, vertex and fragment stages only.
constexpr int kMetalBindingStages = 3;
}

MetalConstantBufferState::MetalConstantBufferState(MetalScratchBuffer& scratch, SpecialNames names, BindFunction bind, void* bindContext)
    : m_Scratch(scratch), m_Names(names), m_Bind(bind), m_BindContext(bindContext)
{
}

void MetalConstantBufferState::TakeBlock(int slot, uint32_t size)
{
    Slot& s = m_Slots[slot];
    ScratchAllocation allocation;
    // A failed allocation clears contents, buffer and size together, so writes and binds skip the
    // slot. layoutSize is left alone because EnsureSpace calls this with the layout already
    // measured.
    s.contents = static_cast<uint8_t*>(m_Scratch.Allocate(size, &allocation, kEntryAlignment));
    s.buffer = s.contents != nullptr ? allocation.buffer : nullptr;
    s.blockOffset = allocation.offset;
    s.blockSize = s.contents != nullptr ? size : 0;
    s.writePosition = 0;
}

void MetalConstantBufferState::ResetForFrame()
{
    // Slot 0 takes its fresh block at the first layout of the frame, so a frame without
    // constant buffers allocates nothing.
    m_Slots[kOrdinarySlot] = Slot{};
    for (int slot : {kKindOneSlot, kPerDrawSlot})
    {
        // These slots keep their block across frames. Stepping past the last layout preserves its
        // bytes, and the zero layoutSize stops LayoutSlot from stepping over it a second time.
        m_Slots[slot].writePosition += m_Slots[slot].layoutSize;
        m_Slots[slot].layoutSize = 0;
    }
    for (int slot : {2, 3})
        m_Slots[slot] = Slot{};
    BeginProgramBinding();
}

void MetalConstantBufferState::BeginProgramBinding()
{
    m_Entries.clear();
    for (Slot& slot : m_Slots)
        slot.state = kSlotUnused;
    m_DrawCallInfo = m_StereoGlobals = m_StereoEyeIndex = -1;
}

int MetalConstantBufferState::FindEntry(uint64_t key) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].key == key)
            return static_cast<int>(i);
    return -1;
}

int MetalConstantBufferState::AddEntry(uint64_t key, uint32_t size, bool kindOne, int stage, int bindIndex)
{
    if (stage < 0 || stage >= kStageCount)
        return -1;
    int index = FindEntry(key);
    if (index >= 0)
    {
        m_Entries[index].bindIndex[stage] = bindIndex;
        return index;
    }
    Entry entry;
    entry.key = key;
    entry.size = size;
    entry.bindIndex[stage] = bindIndex;
    // The low half of the key is the name. A negative one must not match a special name left at
    // -1.
    const int32_t name = static_cast<int32_t>(static_cast<uint32_t>(key));
    index = static_cast<int>(m_Entries.size());
    if (kindOne)
        entry.slot = kKindOneSlot;
    else if (name >= 0 && (name == m_Names.drawCallInfo || name == m_Names.stereoEyeIndex))
    {
        entry.slot = kPerDrawSlot;
        (name == m_Names.drawCallInfo ? m_DrawCallInfo : m_StereoEyeIndex) = index;
    }
    else
    {
        entry.slot = kOrdinarySlot;
        if (name >= 0 && name == m_Names.stereoGlobals)
            m_StereoGlobals = index;
    }
    m_Entries.push_back(entry);
    // Offsets are worked out at the first write, so a run of AddEntry calls costs one layout.
    m_Slots[entry.slot].state = kSlotLayoutChanged;
    return index;
}

void MetalConstantBufferState::EnsureSpace(int slot)
{
    Slot& s = m_Slots[slot];
    // A new block is taken when the layout would run past the end; the zero blockSize left by
    // PrepareForCommit forces this for any non-empty layout. Blocks are multiples of kBlockSize: a
    // 300000-byte layout takes 524288.
    if (s.contents != nullptr && s.blockSize >= s.writePosition + s.layoutSize)
        return;
    TakeBlock(slot, RoundUp(std::max(s.layoutSize, 1u), kBlockSize));
}

void MetalConstantBufferState::LayoutSlot(int slot)
{
    Slot& s = m_Slots[slot];
    // Step over the old layout, which the GPU may still read; its values are not carried over.
    // Entries of 16 and 100 bytes then get offsets 0 and 64, and layoutSize becomes 64 + 128 =
    // 192.
    s.writePosition += s.layoutSize;
    uint32_t offset = 0;
    for (Entry& entry : m_Entries)
    {
        if (entry.slot != slot)
            continue;
        entry.offset = offset;
        offset += RoundUp(entry.size, kEntryAlignment);
    }
    s.layoutSize = offset;
    EnsureSpace(slot);
    s.state = kSlotWritten;
}

bool MetalConstantBufferState::WriteEntry(int index, uint32_t offset, const void* data, uint32_t length)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size() || data == nullptr)
        return false;
    const Entry& entry = m_Entries[index];
    // Subtracting avoids the wrap that offset + length could have: in a 64-byte entry, offset 48
    // leaves room for 16 bytes.
    if (offset > entry.size || length > entry.size - offset)
    {
        if (!std::exchange(m_ReportedOutsideWrite, true))
            printf_console("Metal: constant buffer write of %u bytes at %u is outside its %u bytes, skipped\n", length, offset, entry.size);
        return false;
    }
    Slot& s = m_Slots[entry.slot];
    if (s.state == kSlotUnused)
        return false;
    if (s.state == kSlotLayoutChanged)
        LayoutSlot(entry.slot);
    if (s.contents == nullptr)
        return false;
    // For a slot that has been bound, a write of up to 64 bytes equal to those in place returns
    // early, saving the copy and the rebind.
    if (s.state == kSlotBound || s.state == kSlotNeedsRebind)
    {
        // The GPU may read this position: move the layout before changing it.
        if (length <= 64 && std::memcmp(s.contents + s.writePosition + entry.offset + offset, data, length) == 0)
            return false;
        // The extra reference keeps the old buffer alive while its bytes are copied, as
        // EnsureSpace may swap the block. The copy brings the other entries along: a 192-byte
        // layout at position 0 moves to 192 if the block has room.
        const std::shared_ptr<host::metal::Buffer> previousBuffer = s.buffer;
        const uint8_t* previous = s.contents + s.writePosition;
        s.writePosition += s.layoutSize;
        EnsureSpace(entry.slot);
        if (s.contents == nullptr)
            return false;
        std::memmove(s.contents + s.writePosition, previous, s.layoutSize);
        s.state = kSlotWritten;
    }
    std::memcpy(s.contents + s.writePosition + entry.offset + offset, data, length);
    return true;
}

void MetalConstantBufferState::SetEntrySize(uint64_t key, uint32_t size)
{
    const int index = FindEntry(key);
    if (index < 0)
        return;
    Entry& entry = m_Entries[index];
    // The size is half of the key, so the old key no longer finds this entry; the name in the low
    // half stays.
    entry.key = (static_cast<uint64_t>(size) << 32) | static_cast<uint32_t>(entry.key);
    entry.size = size;
    m_Slots[entry.slot].state = kSlotLayoutChanged;
}

void MetalConstantBufferState::BindAll()
{
    for (const Entry& entry : m_Entries)
    {
        const Slot& s = m_Slots[entry.slot];
        if ((s.state != kSlotWritten && s.state != kSlotNeedsRebind) || s.buffer == nullptr)
            continue;
        for (int stage = 0; stage < kMetalBindingStages; ++stage)
            if (entry.bindIndex[stage] >= 0)
                m_Bind(m_BindContext, stage, entry.bindIndex[stage], s.buffer, uint64_t{s.blockOffset} + s.writePosition + entry.offset);
    }
    // States change after the loop because entries share slots: marking at the first entry would
    // skip the rest.
    for (Slot& s : m_Slots)
        if (s.state != kSlotUnused && s.state != kSlotLayoutChanged)
            s.state = kSlotBound;
}

void MetalConstantBufferState::BindForComputeStage(int stage)
{
    if (stage < 0 || stage >= kStageCount)
        return;
    for (const Entry& entry : m_Entries)
    {
        const Slot& s = m_Slots[entry.slot];
        if (s.state == kSlotLayoutChanged || s.state == kSlotUnused || s.buffer == nullptr || entry.bindIndex[stage] < 0)
            continue;
        // The index comes from the given stage, but the bind goes to Metal stage 0. Slot states
        // stay unchanged, so BindAll still binds a written slot.
        m_Bind(m_BindContext, 0, entry.bindIndex[stage], s.buffer, uint64_t{s.blockOffset} + s.writePosition + entry.offset);
    }
}

void MetalConstantBufferState::BindPerDraw()
{
    Slot& s = m_Slots[kPerDrawSlot];
    if (s.state == kSlotUnused || s.state == kSlotBound)
        return;
    if (s.state == kSlotLayoutChanged)
        LayoutSlot(kPerDrawSlot);
    if (s.buffer == nullptr)
        return;
    for (int index : {m_DrawCallInfo, m_StereoEyeIndex})
    {
        if (index < 0)
            continue;
        const Entry& entry = m_Entries[index];
        for (int stage = 0; stage < kMetalBindingStages; ++stage)
            if (entry.bindIndex[stage] >= 0)
                m_Bind(m_BindContext, stage, entry.bindIndex[stage], s.buffer, uint64_t{s.blockOffset} + s.writePosition + entry.offset);
    }
    s.state = kSlotBound;
}

void MetalConstantBufferState::SetDrawCallInfo(uint32_t baseInstance, uint32_t instanceCount)
{
    if (m_DrawCallInfo >= 0)
    {
        // An instance count of zero is stored as one. Repeated values leave a bound slot as it is,
        // and BindPerDraw then returns at once.
        const uint32_t info[4] = {baseInstance, std::max(instanceCount, 1u), 0, 0};
        WriteEntry(m_DrawCallInfo, 0, info, sizeof(info));
    }
    BindPerDraw();
}

void MetalConstantBufferState::BindExternalBuffer(int stage, int bindIndex, int slot, uint32_t size,
                                                  const std::shared_ptr<host::metal::Buffer>& buffer, uint8_t* contents,
                                                  uint32_t blockOffset, uint32_t offset)
{
    if (stage < 0 || stage >= kStageCount || slot < 0 || slot >= kSlotCount)
        return;
    int found = -1;
    // The last entry using this index in the stage is taken. If it belongs to another slot, it
    // gives the index up to a new entry.
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].bindIndex[stage] == bindIndex)
            found = static_cast<int>(i);
    if (found < 0 || m_Entries[found].slot != slot)
    {
        if (found >= 0)
            m_Entries[found].bindIndex[stage] = -1;
        Entry entry;
        entry.key = static_cast<uint64_t>(size) << 32;
        entry.slot = slot;
        entry.size = size;
        entry.bindIndex[stage] = bindIndex;
        found = static_cast<int>(m_Entries.size());
        m_Entries.push_back(entry);
    }
    Slot& s = m_Slots[slot];
    s.buffer = buffer;
    s.contents = contents;
    s.blockOffset = blockOffset;
    s.blockSize = size;
    // Position zero makes the bound offset blockOffset + offset, and the zero layoutSize makes
    // Snapshot save no bytes here.
    s.writePosition = 0;
    s.layoutSize = 0;
    s.state = kSlotWritten;
    m_Entries[found].offset = offset;
}

void MetalConstantBufferState::MarkNeedsRebind()
{
    // Written slots are still due for binding and need no change. A slot marked for rebind still
    // counts as read by the GPU, so WriteEntry keeps copying before a change.
    for (Slot& s : m_Slots)
        if (s.state == kSlotBound)
            s.state = kSlotNeedsRebind;
}

void MetalConstantBufferState::PrepareForCommit()
{
    // Buffer and contents stay, so the copy in WriteEntry can still read the old values.
    for (Slot& s : m_Slots)
        s.blockSize = 0;
}

MetalConstantBufferState::SnapshotData MetalConstantBufferState::Snapshot() const
{
    SnapshotData snapshot;
    for (int i = 0; i < kSlotCount; ++i)
    {
        const Slot& s = m_Slots[i];
        if (s.state < kSlotWritten || s.contents == nullptr)
            continue;
        snapshot[i].bytes.assign(s.contents + s.writePosition, s.contents + s.writePosition + s.layoutSize);
        snapshot[i].saved = true;
    }
    return snapshot;
}

void MetalConstantBufferState::Restore(const SnapshotData& snapshot)
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        Slot& s = m_Slots[i];
        // Pending entries are laid out first so that the sizes compared below are current. Bytes
        // return only on an equal total: a 192-byte snapshot is skipped for a 256-byte layout.
        if (s.state == kSlotLayoutChanged)
            LayoutSlot(i);
        if (!snapshot[i].saved || s.contents == nullptr || snapshot[i].bytes.size() != s.layoutSize)
            continue;
        std::memcpy(s.contents + s.writePosition, snapshot[i].bytes.data(), s.layoutSize);
    }
}

const uint8_t* MetalConstantBufferState::EntryBytes(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return nullptr;
    const Entry& entry = m_Entries[index];
    const Slot& s = m_Slots[entry.slot];
    // The pointer is current only until a write or a new layout moves the slot to other bytes.
    return s.contents != nullptr ? s.contents + s.writePosition + entry.offset : nullptr;
}
