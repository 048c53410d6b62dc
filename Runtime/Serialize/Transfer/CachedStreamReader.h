#pragma once
// The read cursor of every binary transfer. It reads a window [stream start, stream end) of a
// cacher's source through one locked block at a time. Reads that fit in the current block are a
// comparison and a copy, inline; block changes, bounds checks and errors are out of line.
//
// The first access outside the window (or past the source) logs the corruption message and sets
// the error flag; from then on every slow-path read gives zeros and leaves the position alone.
// A block the cacher cannot read sets the flag too. Callers compare End() with the expected end.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/Transfer/CacheReaderBase.h"

class ResourceImage;

class CachedStreamReader
{
public:
    CachedStreamReader() = default;
    ~CachedStreamReader();
    CachedStreamReader(const CachedStreamReader&) = delete;
    CachedStreamReader& operator=(const CachedStreamReader&) = delete;

    // Locks the block holding start and positions the cursor there.
    void Init(CacheReaderBase& cacher, size_t start, size_t size);
    // The absolute end position; unlocks the block.
    size_t End();

    void SetPosition(size_t absolute);
    size_t GetAbsolutePosition() const
    {
        return static_cast<size_t>(m_ActivePosition - m_ActiveBlockStart) + static_cast<size_t>(m_Block) * m_CacheSize;
    }
    size_t GetStreamStart() const { return m_StreamStart; }
    size_t GetStreamEnd() const { return m_StreamEnd; }
    // Bytes between the cursor and the end of the window (0 past it).
    size_t BytesLeft() const
    {
        const size_t position = GetAbsolutePosition();
        return position < m_StreamEnd ? m_StreamEnd - position : 0;
    }
    bool HadError() const { return m_HadError; }
    // A transfer found the content damaged (a stored count that cannot fit): logs the corruption
    // message, as a read past the window would, unless the flag is already set; later slow-path
    // reads give zeros.
    void MarkFailed();
    CacheReaderBase* GetCacher() const { return m_Cacher; }

    void Skip(size_t count)
    {
        if (static_cast<size_t>(m_ActiveBlockEnd - m_ActivePosition) >= count)
            m_ActivePosition += count;
        else
            SetPosition(GetAbsolutePosition() + count);
    }
    // Block sizes are multiples of 4, so this aligns the absolute position; it never changes blocks.
    // The position never passes the block end: padding beyond a block cut short by the window or
    // the source goes through SetPosition, which reports it (the fast paths rely on this).
    void Align()
    {
        const size_t offset = static_cast<size_t>(m_ActivePosition - m_ActiveBlockStart);
        const size_t aligned = (offset + 3) & ~size_t(3);
        if (aligned <= static_cast<size_t>(m_ActiveBlockEnd - m_ActiveBlockStart))
            m_ActivePosition = m_ActiveBlockStart + aligned;
        else
            SetPosition(GetAbsolutePosition() + (aligned - offset));
    }

    template<class T>
    void Read(T& value)
    {
        static_assert(sizeof(T) <= 8);
        if (static_cast<size_t>(m_ActiveBlockEnd - m_ActivePosition) >= sizeof(T))
        {
            std::memcpy(&value, m_ActivePosition, sizeof(T));
            m_ActivePosition += sizeof(T);
        }
        else
        {
            ReadSlow(&value, sizeof(T));
        }
    }
    // Reads at a stored absolute position (the converting read knows each field's position).
    template<class T>
    void ReadAt(size_t absolute, T& value)
    {
        const size_t blockBase = static_cast<size_t>(m_Block) * m_CacheSize;
        if (absolute >= blockBase && absolute - blockBase <= static_cast<size_t>(m_ActiveBlockEnd - m_ActiveBlockStart) &&
            static_cast<size_t>(m_ActiveBlockEnd - m_ActiveBlockStart) - (absolute - blockBase) >= sizeof(T))
        {
            m_ActivePosition = m_ActiveBlockStart + (absolute - blockBase);
            std::memcpy(&value, m_ActivePosition, sizeof(T));
            m_ActivePosition += sizeof(T);
        }
        else
        {
            SetPosition(absolute);
            ReadSlow(&value, sizeof(T));
        }
    }

    // At most one cache block.
    void ReadSlow(void* destination, size_t size);
    // Any size; whole blocks bypass the cache.
    void ReadBlock(void* destination, size_t size);

    // Logs and sets the error flag for each failed test (three at most); nothing once set.
    void OutOfBoundsCheck(size_t position, size_t size);

    // Resource images of the serialized file being read (null otherwise).
    void SetResourceImage(int slot, ResourceImage* image) { m_ResourceImages[slot] = image; }
    ResourceImage* GetResourceImage(int slot) const { return m_ResourceImages[slot]; }

private:
    bool LockBlock(int block);
    void UnlockBlock();
    void SetError();
    void ReportCorruption();

    uint8_t* m_ActivePosition = GetEmptyCacheBlock();
    uint8_t* m_ActiveBlockStart = GetEmptyCacheBlock();
    uint8_t* m_ActiveBlockEnd = GetEmptyCacheBlock();
    CacheReaderBase* m_Cacher = nullptr;
    int32_t m_Block = -1;
    size_t m_CacheSize = 0;
    size_t m_StreamStart = 0;
    size_t m_StreamEnd = 0;
    bool m_HadError = false;
    bool m_Locked = false;
    ResourceImage* m_ResourceImages[3] = {};
};

// Four bytes at the cursor, which moves past them; across a block end through the slow path.
inline void CachedReaderReadInt32(CachedStreamReader& reader, int32_t& value)
{
    reader.Read(value);
}
