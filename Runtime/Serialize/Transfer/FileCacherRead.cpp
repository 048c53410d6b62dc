#include "Runtime/Serialize/Transfer/FileCacherRead.h"

#include <algorithm>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

FileCacherRead::FileCacherRead(MemLabelId label, const char* path, size_t cacheSize, bool prefetch)
    : m_Label(label)
    , m_Path(path, label)
    , m_CacheSize(cacheSize)
    , m_Prefetch(prefetch)
{
    FileSystemEntry entry(path);
    m_FileLength = static_cast<size_t>(entry.Size());
    m_File.Open(entry, kFileOpenRead);
    for (Slot& slot : m_Slots)
        slot.buffer = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(m_Label, m_CacheSize, 16));
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
        ORVAN_FREE(m_Label, slot.buffer);
    if (m_File.IsOpen())
        m_File.Close();
}

int FileCacherRead::ChooseSlot(int block)
{
    for (int i = 0; i < 2; ++i)
    {
        if (m_Slots[i].block == block)
            return i;
    }
    // The last slot not lent out, so a block still in use is never overwritten.
    for (int i = 1; i >= 0; --i)
    {
        if (!m_Slots[i].locked)
            return i;
    }
    return 0;
}

bool FileCacherRead::ReadBlockIntoSlot(Slot& slot, int block)
{
    const size_t offset = static_cast<size_t>(block) * m_CacheSize;
    slot.block = -1;
    slot.size = 0;
    if (offset >= m_FileLength)
    {
        slot.block = block;
        return true;
    }
    const size_t size = std::min(m_CacheSize, m_FileLength - offset);
    uint64_t read = 0;
    ++m_BlockReads;
    if (slot.buffer == nullptr || !m_File.IsOpen() || !m_File.ReadAt(offset, size, slot.buffer, &read) || read != size)
        return false;
    slot.block = block;
    slot.size = size;
    return true;
}

bool FileCacherRead::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    if (block < 0)
        return false;
    const int index = ChooseSlot(block);
    Slot& slot = m_Slots[index];
    if (slot.block != block && !ReadBlockIntoSlot(slot, block))
        return false;
    slot.locked = true;
    if (slot.size == 0)
        *begin = *end = GetEmptyCacheBlock();
    else
    {
        *begin = slot.buffer;
        *end = slot.buffer + slot.size;
    }
    if (m_Prefetch)
    {
        // Read ahead into the other slot while it is free. Without an asynchronous read service the
        // read happens here; a failed read-ahead only leaves the slot empty.
        Slot& other = m_Slots[1 - index];
        if (!other.locked && other.block != block + 1 && static_cast<size_t>(block + 1) * m_CacheSize < m_FileLength)
            ReadBlockIntoSlot(other, block + 1);
    }
    return true;
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.block == block)
            slot.locked = false;
    }
}

bool FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    if (position > m_FileLength || m_FileLength - position < size)
        ErrorString("m_FileSize - position < size");
    uint64_t read = 0;
    return m_File.IsOpen() && m_File.ReadAt(position, size, destination, &read) && read == size;
}
