/*
 * Appends bytes through a window onto one locked block of a write cacher and moves that window
 * forward as blocks fill. Writes that fit strictly inside the window just advance the cursor; the
 * others go through WriteSlow, which uses SetPosition to unlock the old block and LockBlock to get
 * the next. Init must come before any write, and CompleteWriting ends the stream by reporting its
 * length to the cacher. The first refused block sets a failed state that turns later writes and
 * seeks into no-ops.
 */
#include "Runtime/Serialize/Transfer/CachedStreamWriter.h"

#include <algorithm>

#include "Runtime/Logging/LogAssert.h"

CachedStreamWriter::~CachedStreamWriter()
{
    if (m_Locked)
        m_Cacher->UnlockCacheBlock(m_Block);
}

bool CachedStreamWriter::LockBlock(int block)
{
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    if (m_Failed || !m_Cacher->LockCacheBlock(block, &begin, &end))
    {
        // Records the length once, at the first refusal: the start of the refused block. With
        // 256-byte blocks, a refusal of block 3 gives 3 * 256 = 768.
        if (!m_Failed)
        {
            ErrorString("The serialized data could not grow; the rest of the write is dropped");
            m_FailedLength = static_cast<size_t>(block) * m_CacheSize;
        }
        m_Failed = true;
        m_Locked = false;
        // An empty window has no room, so the inline Write falls through to WriteSlow, which
        // returns at once while m_Failed is set.
        m_ActivePosition = m_ActiveBlockStart = m_ActiveBlockEnd = GetEmptyCacheBlock();
        return false;
    }
    m_Block = block;
    m_Locked = true;
    m_ActiveBlockStart = m_ActivePosition = begin;
    m_ActiveBlockEnd = end;
    return true;
}

void CachedStreamWriter::Init(CacheWriterBase& cacher)
{
    m_Cacher = &cacher;
    m_CacheSize = cacher.GetCacheSize();
    m_Block = 0;
    m_Failed = false;
    // The result can be ignored because a refusal stays in m_Failed and CompleteWriting reports
    // it.
    LockBlock(0);
}

bool CachedStreamWriter::CompleteWriting()
{
    const size_t length = m_Failed ? m_FailedLength : GetPosition();
    if (m_Locked)
        m_Cacher->UnlockCacheBlock(m_Block);
    // Cleared so that the destructor does not unlock the same block a second time.
    m_Locked = false;
    const bool completed = m_Cacher->CompleteWriting(length);
    return completed && !m_Failed;
}

void CachedStreamWriter::SetPosition(size_t absolute)
{
    if (m_Failed)
        return;
    // With 256-byte blocks, position 600 is block 2, offset 600 - 512 = 88.
    const int block = static_cast<int>(absolute / m_CacheSize);
    if (block != m_Block || !m_Locked)
    {
        if (m_Locked)
            m_Cacher->UnlockCacheBlock(m_Block);
        m_Locked = false;
        if (!LockBlock(block))
            return;
    }
    m_ActivePosition = m_ActiveBlockStart + (absolute - static_cast<size_t>(m_Block) * m_CacheSize);
}

void CachedStreamWriter::WriteSlow(const void* source, size_t size)
{
    if (m_Failed)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    // Taken before SetPosition moves the window, since GetPosition depends on the current block.
    const size_t absolute = GetPosition();
    // With 256-byte blocks, 10 bytes at position 250 split into 6 here and 4 at the start of block
    // 1, where SetPosition(260) leaves the cursor at offset 4. A size above one block would make
    // SetPosition skip a block and leave it unfilled.
    const size_t first = std::min(size, static_cast<size_t>(m_ActiveBlockEnd - m_ActivePosition));
    if (first != 0)
        std::memcpy(m_ActivePosition, in, first);
    SetPosition(absolute + size);
    if (m_Failed)
        return;
    const size_t rest = std::min(size - first, static_cast<size_t>(m_ActiveBlockEnd - m_ActiveBlockStart));
    if (rest != 0)
        std::memcpy(m_ActiveBlockStart, in + first, rest);
}

void CachedStreamWriter::Write(const void* source, size_t size)
{
    if (static_cast<size_t>(m_ActiveBlockEnd - m_ActivePosition) > size)
    {
        if (size != 0)
            std::memcpy(m_ActivePosition, source, size);
        m_ActivePosition += size;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (size > 0 && !m_Failed)
    {
        // 600 bytes over 256-byte blocks go out as 256, 256 and 88, which keeps within WriteSlow's
        // limit of one block.
        const size_t piece = std::min(size, m_CacheSize);
        WriteSlow(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedStreamWriter::Align()
{
    const uint8_t zero = 0;
    // The offset is counted from the block start, so this aligns the whole stream when the block
    // size is a multiple of 4. Offset 5 takes three zero bytes. A failure resets the window and
    // ends the loop.
    while (!m_Failed && (m_ActivePosition - m_ActiveBlockStart) % 4 != 0)
        Write(zero);
}
