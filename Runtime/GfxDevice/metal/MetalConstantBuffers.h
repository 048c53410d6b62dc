#pragma once
// Constant buffers on Metal: no GPU buffer per constant buffer. The constant buffers of the bound
// programs are laid out, 64-byte aligned, inside blocks of per-frame scratch memory; values are
// written into the CPU-visible block and the block is bound with each buffer's offset. Once the GPU
// may read a layout, a change copies the whole layout to a new position first (copy on write).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace host::metal
{
class Buffer;
}
class MetalScratchBuffer;

class MetalConstantBufferState
{
public:
    static constexpr int kSlotCount = 5;
    static constexpr int kStageCount = 6;
    static constexpr uint32_t kBlockSize = 262144;
    static constexpr uint32_t kEntryAlignment = 64;
    static constexpr uint32_t kDrawCallInfoSize = 16;

    // Slot 0 ordinary buffers (and the stereo globals), 1 kind-1 buffers, 2 and 3 buffers handed
    // in by batched draws, 4 the per-draw information and stereo eye index.
    enum SlotState : uint32_t
    {
        kSlotUnused = 0,
        kSlotLayoutChanged = 1,
        kSlotWritten = 2,
        kSlotBound = 3,
        kSlotNeedsRebind = 4,
    };

    struct Slot
    {
        std::shared_ptr<host::metal::Buffer> buffer;
        uint8_t* contents = nullptr;
        uint32_t blockOffset = 0;
        uint32_t blockSize = 0;
        uint32_t writePosition = 0;
        uint32_t layoutSize = 0;
        SlotState state = kSlotUnused;
    };

    struct Entry
    {
        // Name index in the low 32 bits, size in the high 32 bits.
        uint64_t key = 0;
        int32_t slot = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
        std::array<int32_t, kStageCount> bindIndex{-1, -1, -1, -1, -1, -1};
    };

    // Binds (buffer, offset) at `index` of Metal stage `stage` (0 compute, 1 vertex, 2 fragment).
    using BindFunction = void (*)(void* context, int stage, int index, const std::shared_ptr<host::metal::Buffer>& buffer, uint64_t offset);

    struct SpecialNames
    {
        int32_t drawCallInfo = -1;
        int32_t stereoGlobals = -1;
        int32_t stereoEyeIndex = -1;
    };

    MetalConstantBufferState(MetalScratchBuffer& scratch, SpecialNames names, BindFunction bind, void* bindContext);

    // Frame start: slot 0 will take a fresh block, slots 1 and 4 move past their layouts, 2 and 3
    // drop theirs; no entries.
    void ResetForFrame();
    // A new program set: no entries, every slot unused.
    void BeginProgramBinding();
    // The entry's index. An existing key only gains the bind index in that stage.
    int AddEntry(uint64_t key, uint32_t size, bool kindOne, int stage, int bindIndex);
    int FindEntry(uint64_t key) const;
    // Whether anything changed. A write past the entry's end is refused (logged once per state): it would
    // land in the next buffer's bytes.
    bool WriteEntry(int entry, uint32_t offset, const void* data, uint32_t length);
    void SetEntrySize(uint64_t key, uint32_t size);
    void BindAll();
    void BindForComputeStage(int stage);
    void BindPerDraw();
    void SetDrawCallInfo(uint32_t baseInstance, uint32_t instanceCount);
    // Batched draws hand in a block of their own for the buffer bound at `bindIndex` of `stage`.
    void BindExternalBuffer(int stage, int bindIndex, int slot, uint32_t size, const std::shared_ptr<host::metal::Buffer>& buffer,
                            uint8_t* contents, uint32_t blockOffset, uint32_t offset);
    // The encoder lost its bindings.
    void MarkNeedsRebind();
    // Before a commit: the next write takes a new block instead of writing behind submitted data.
    void PrepareForCommit();

    struct SavedLayout
    {
        std::vector<uint8_t> bytes;
        bool saved = false;
    };
    using SnapshotData = std::array<SavedLayout, kSlotCount>;
    SnapshotData Snapshot() const;
    void Restore(const SnapshotData& snapshot);

    const Slot& GetSlot(int slot) const { return m_Slots[slot]; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    // The CPU bytes of an entry in its current layout (null while the slot has no block).
    const uint8_t* EntryBytes(int entry) const;

private:
    void LayoutSlot(int slot);
    void EnsureSpace(int slot);
    void TakeBlock(int slot, uint32_t size);

    MetalScratchBuffer& m_Scratch;
    SpecialNames m_Names;
    BindFunction m_Bind;
    void* m_BindContext;
    std::array<Slot, kSlotCount> m_Slots{};
    std::vector<Entry> m_Entries;
    int32_t m_DrawCallInfo = -1;
    int32_t m_StereoGlobals = -1;
    int32_t m_StereoEyeIndex = -1;
    bool m_ReportedOutsideWrite = false;
};
