#pragma once
// The write cursor of every binary transfer: appends through one locked block of a write cacher
// at a time. The inline fast path needs position + n strictly below the block end, so a write
// that exactly fills a block goes through WriteSlow and leaves the cursor on the next block.
// A block the cacher cannot provide (out of memory) fails the writer: later writes are dropped
// and CompleteWriting answers false.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/Transfer/CacheReaderBase.h"

class CachedStreamWriter
{
public:
    CachedStreamWriter() = default;
    ~CachedStreamWriter();
    CachedStreamWriter(const CachedStreamWriter&) = delete;
    CachedStreamWriter& operator=(const CachedStreamWriter&) = delete;

    void Init(CacheWriterBase& cacher);
    // Unlocks the block and hands the written length to the cacher; false when anything failed.
    bool CompleteWriting();

    template<class T>
    void Write(const T& value)
    {
        static_assert(sizeof(T) <= 8);
        if (static_cast<size_t>(m_ActiveBlockEnd - m_ActivePosition) > sizeof(T))
        {
            std::memcpy(m_ActivePosition, &value, sizeof(T));
            m_ActivePosition += sizeof(T);
        }
        else
        {
            WriteSlow(&value, sizeof(T));
        }
    }
    void Write(const void* source, size_t size);
    // At most one cache block.
    void WriteSlow(const void* source, size_t size);

    void SetPosition(size_t absolute);
    // Writes zero bytes up to a multiple of 4.
    void Align();
    // The written length.
    size_t GetPosition() const
    {
        return static_cast<size_t>(m_ActivePosition - m_ActiveBlockStart) + static_cast<size_t>(m_Block) * m_CacheSize;
    }
    bool HadError() const { return m_Failed; }
    CacheWriterBase* GetCacher() const { return m_Cacher; }

private:
    bool LockBlock(int block);

    uint8_t* m_ActivePosition = GetEmptyCacheBlock();
    uint8_t* m_ActiveBlockStart = GetEmptyCacheBlock();
    uint8_t* m_ActiveBlockEnd = GetEmptyCacheBlock();
    int32_t m_Block = 0;
    CacheWriterBase* m_Cacher = nullptr;
    size_t m_CacheSize = 0;
    size_t m_FailedLength = 0;
    bool m_Locked = false;
    bool m_Failed = false;
};

// Four bytes appended, unaligned; at a block end through the slow path.
inline void CachedWriterWriteInt32(CachedStreamWriter& writer, int32_t value)
{
    writer.Write(value);
}
