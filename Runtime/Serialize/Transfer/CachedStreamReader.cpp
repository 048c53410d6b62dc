#include "Runtime/Serialize/Transfer/CachedStreamReader.h"

#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

CachedStreamReader::~CachedStreamReader()
{
    UnlockBlock();
}

bool CachedStreamReader::LockBlock(int block)
{
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    if (!m_Cacher->LockCacheBlock(block, &begin, &end))
    {
        // Nothing of the block is there: the cursor stays on an empty range and reports it.
        // The position stays on the block's start for the position arithmetic.
        m_Block = block;
        m_Locked = false;
        m_ActiveBlockStart = m_ActiveBlockEnd = m_ActivePosition = GetEmptyCacheBlock();
        ErrorString(FormatString("The file '%s' could not be read at block %d", m_Cacher->GetPathName().c_str(), block).c_str());
        SetError();
        return false;
    }
    m_Block = block;
    m_Locked = true;
    m_ActiveBlockStart = begin;
    m_ActiveBlockEnd = end;
    return true;
}

void CachedStreamReader::UnlockBlock()
{
    if (m_Locked)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Locked = false;
}

void CachedStreamReader::SetError()
{
    m_HadError = true;
}

void CachedStreamReader::Init(CacheReaderBase& cacher, size_t start, size_t size)
{
    UnlockBlock();
    m_Cacher = &cacher;
    m_CacheSize = cacher.GetCacheSize();
    m_StreamStart = start;
    m_StreamEnd = start + size;
    const int block = static_cast<int>(start / m_CacheSize);
    if (LockBlock(block))
    {
        // The window may end inside this block.
        const size_t blockBase = static_cast<size_t>(block) * m_CacheSize;
        const size_t available = static_cast<size_t>(m_ActiveBlockEnd - m_ActiveBlockStart);
        m_ActiveBlockEnd = m_ActiveBlockStart + std::min(available, m_StreamEnd - blockBase);
        m_ActivePosition = m_ActiveBlockStart + (start - blockBase);
    }
    SetPosition(start);
}

size_t CachedStreamReader::End()
{
    const size_t position = GetAbsolutePosition();
    OutOfBoundsCheck(position, 0);
    UnlockBlock();
    m_Block = -1;
    m_ActivePosition = m_ActiveBlockStart = m_ActiveBlockEnd = GetEmptyCacheBlock();
    return position;
}

void CachedStreamReader::SetPosition(size_t absolute)
{
    OutOfBoundsCheck(absolute, 0);
    if (m_HadError)
        return;
    const int block = static_cast<int>(absolute / m_CacheSize);
    if (block != m_Block)
    {
        UnlockBlock();
        if (!LockBlock(block))
            return;
    }
    m_ActivePosition = m_ActiveBlockStart + (absolute - static_cast<size_t>(m_Block) * m_CacheSize);
}

void CachedStreamReader::ReportCorruption()
{
    core::string message("The file '", kMemTempAlloc);
    if (m_Cacher != nullptr)
        message += m_Cacher->GetPathName();
    message += "' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]";
    ErrorString(message.c_str());
    m_HadError = true;
}

void CachedStreamReader::MarkFailed()
{
    if (!m_HadError)
        ReportCorruption();
}

void CachedStreamReader::OutOfBoundsCheck(size_t position, size_t size)
{
    if (m_HadError)
        return;
    const auto report = [this]() { ReportCorruption(); };
    // Each test reports on its own; sizes are far below 2^63, so the sums cannot wrap.
    if (position + size > m_Cacher->GetFileLength())
        report();
    if (position + size > m_StreamEnd)
        report();
    if (position < m_StreamStart)
        report();
}

void CachedStreamReader::ReadSlow(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t absolute = GetAbsolutePosition();
    OutOfBoundsCheck(absolute, size);
    if (!m_HadError)
        SetPosition(absolute);
    if (m_HadError)
    {
        std::memset(out, 0, size);
        return;
    }
    const size_t inBlock = std::min(size, static_cast<size_t>(m_ActiveBlockEnd - m_ActivePosition));
    std::memcpy(out, m_ActivePosition, inBlock);
    if (inBlock == size)
    {
        m_ActivePosition += size;
        return;
    }
    // The end lies in a later block: lock it and copy the rest from its start.
    SetPosition(absolute + size);
    if (m_HadError)
    {
        std::memset(out, 0, size);
        return;
    }
    const size_t blockBase = static_cast<size_t>(m_Block) * m_CacheSize;
    const size_t restStart = std::max(absolute + inBlock, blockBase);
    const size_t restEnd = std::min(absolute + size, blockBase + static_cast<size_t>(m_ActiveBlockEnd - m_ActiveBlockStart));
    if (restStart > absolute + inBlock || restEnd < absolute + size)
    {
        // The source lent shorter blocks than its length promised.
        ErrorString(FormatString("The file '%s' is shorter than its length says", m_Cacher->GetPathName().c_str()).c_str());
        SetError();
        std::memset(out, 0, size);
        return;
    }
    std::memcpy(out + (restStart - absolute), m_ActiveBlockStart + (restStart - blockBase), restEnd - restStart);
}

void CachedStreamReader::ReadBlock(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (static_cast<size_t>(m_ActiveBlockEnd - m_ActivePosition) >= size)
    {
        if (size != 0)
            std::memcpy(out, m_ActivePosition, size);
        m_ActivePosition += size;
        return;
    }
    size_t absolute = GetAbsolutePosition();
    OutOfBoundsCheck(absolute, size);
    if (m_HadError)
    {
        std::memset(out, 0, size);
        return;
    }
    // Up to the next block boundary through the cache.
    if (absolute % m_CacheSize != 0)
    {
        const size_t head = std::min(size, m_CacheSize - absolute % m_CacheSize);
        ReadSlow(out, head);
        out += head;
        size -= head;
        absolute += head;
    }
    // Whole blocks straight from the source.
    const size_t wholeBlocks = (std::min(m_Cacher->GetFileLength(), absolute + size) - absolute) / m_CacheSize;
    if (wholeBlocks > 0 && !m_HadError)
    {
        const size_t bytes = wholeBlocks * m_CacheSize;
        if (!m_Cacher->DirectRead(out, absolute, bytes))
        {
            ErrorString(FormatString("The file '%s' could not be read at position %zu", m_Cacher->GetPathName().c_str(), absolute).c_str());
            SetError();
            std::memset(out, 0, size);
            return;
        }
        out += bytes;
        size -= bytes;
        absolute += bytes;
        SetPosition(absolute);
    }
    while (size > 0)
    {
        const size_t piece = std::min(size, m_CacheSize);
        ReadSlow(out, piece);
        out += piece;
        size -= piece;
    }
}
