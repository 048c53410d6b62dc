#pragma once
// The size pass of a constant blob: it walks the fields a blob writer will write, in the same order and at the
// same alignments, and sums their sizes, so the writer's buffer is sized once before it writes. A record's fields
// come first and its pointers' targets after it, as the writer places them.
#include <cstddef>
#include <cstdint>

namespace stridel
{
class BlobSize
{
public:
    // fourBytePointers: the blob is for a target with 4-byte pointers; widePointers (the pass's second flag byte):
    // every relative pointer takes 8 bytes more.
    explicit BlobSize(bool fourBytePointers = false, bool widePointers = false)
        : m_PointerSize(fourBytePointers ? 4 : 8), m_WidePointers(widePointers ? 1 : 0)
    {
    }

    size_t Size() const { return m_Size; }
    void Align(size_t alignment) { m_Size = (m_Size + alignment - 1) / alignment * alignment; }
    void Add(size_t size, size_t alignment)
    {
        Align(alignment);
        m_Size += size;
    }
    template<class T>
    void AddField()
    {
        Add(sizeof(T), alignof(T));
    }
    // The next transform or relative pointer adds nothing; the flag is cleared by the field it skips.
    void SkipNext() { m_SkipNext = true; }
    bool SkipsNext() const { return m_SkipNext; }
    // True (and the flag cleared) when the field being sized is to be skipped.
    bool TakeSkip()
    {
        const bool skip = m_SkipNext;
        m_SkipNext = false;
        return skip;
    }
    void AddOffsetPtr();

private:
    size_t m_Size = 0;
    size_t m_PointerSize;
    uint8_t m_WidePointers;
    bool m_SkipNext = false;
};

// A float3 (16 bytes at 16), a transform (its three vectors at 16), and a uint32 blob array (its count and
// relative pointer, then count elements at 4 when it has any).
void BlobSizeOfFloat3(BlobSize& size);
void BlobSizeOfXform(BlobSize& size);
void BlobSizeOfUInt32Array(uint32_t count, BlobSize& size);
}
