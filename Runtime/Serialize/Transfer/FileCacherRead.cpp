/*
 * Serves a file block by block from two buffers, so that one block can be parsed while the next is
 * being read. LockCacheBlock picks a slot, waits for its read-ahead, reads the block itself if the
 * slot does not hold it, and may then start reading the following block into the other slot. The
 * completion callback touches just the request's status and the semaphore; the slot's own fields
 * are changed by the thread that uses the cacher. DirectRead goes to the file without using the
 * slots.
 */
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
    {
        slot.buffer = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(m_Label, m_CacheSize, 16));
        // These request fields stay the same for the slot's lifetime; StartReadAhead fills in just
        // the offset and size.
        slot.request.path = path;
        slot.request.buffer = slot.buffer;
        slot.request.callback = &OnReadAheadDone;
        slot.request.done = &slot.readDone;
    }
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
    {
        // A running read-ahead still writes into the buffer and signals the slot's semaphore, so
        // it must end before either goes away.
        WaitForReadAhead(slot);
        ORVAN_FREE(m_Label, slot.buffer);
    }
    if (m_File.IsOpen())
        m_File.Close();
}

int FileCacherRead::ChooseSlot(int block)
{
    // A block being read ahead already carries its number, so it is found here and waited for
    // instead of being read twice. On a fresh cacher with read-ahead running, block 0 goes to slot
    // 1 and block 1 to slot 0; locking block 1 then matches slot 0 and block 2 is read ahead into
    // slot 1.
    for (int i = 0; i < 2; ++i)
    {
        if (m_Slots[i].block == block)
            return i;
    }
    // The last slot neither lent out nor reading ahead, else the last one not lent out (after its
    // read-ahead): a block still in use is never overwritten.
    for (int i = 1; i >= 0; --i)
    {
        if (!m_Slots[i].locked && !m_Slots[i].pending)
            return i;
    }
    for (int i = 1; i >= 0; --i)
    {
        if (!m_Slots[i].locked)
            return i;
    }
    return 0;
}

void FileCacherRead::OnReadAheadDone(AsyncReadCommand& command, AsyncReadStatus status)
{
    ReadAheadRequest& request = static_cast<ReadAheadRequest&>(command);
    PlatformSemaphore* done = request.done;
    // Stored before the signal, because WaitForReadAhead looks at the status as soon as it wakes.
    request.status.store(status, std::memory_order_release);
    // The cacher may free the request as soon as the waiting thread wakes: touch nothing after.
    done->Signal();
}

// The block must start inside the file, or the size subtraction would wrap; LockCacheBlock checks
// this first. The slot and request are filled in before the request is issued, as it may complete
// at any time afterwards.
void FileCacherRead::StartReadAhead(Slot& slot, int block)
{
    const size_t offset = static_cast<size_t>(block) * m_CacheSize;
    slot.block = block;
    slot.size = std::min(m_CacheSize, m_FileLength - offset);
    slot.pending = true;
    slot.request.offset = offset;
    slot.request.size = slot.size;
    AsyncReadManagerRequest(slot.request);
}

void FileCacherRead::WaitForReadAhead(Slot& slot)
{
    // Each started read-ahead signals once, so a wait without one pending would block.
    if (!slot.pending)
        return;
    slot.readDone.WaitForSignal();
    slot.pending = false;
    if (slot.request.GetStatus() != kAsyncReadDone)
    {
        slot.block = -1;
        slot.size = 0;
    }
}

bool FileCacherRead::ReadBlockIntoSlot(Slot& slot, int block)
{
    const size_t offset = static_cast<size_t>(block) * m_CacheSize;
    // The slot is marked empty before the read, so a failed or short read cannot leave the old
    // block number on partly overwritten bytes.
    slot.block = -1;
    slot.size = 0;
    // A block past the end counts as read, with size 0. In a 10000-byte file with 7168-byte
    // blocks, block 1 holds 2832 bytes and block 2, starting at 14336, is empty.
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
    // The wait comes before the comparison because a failed read-ahead resets slot.block to -1,
    // which makes the next line read the block again.
    WaitForReadAhead(slot);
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
    if (m_Prefetch && m_File.IsOpen() && IsAsyncReadManagerRunning())
    {
        Slot& other = m_Slots[1 - index];
        // The next block must start inside the file: after block 0 of a file of exactly one block,
        // nothing is read ahead.
        if (other.buffer != nullptr && !other.locked && !other.pending && other.block != block + 1 &&
            static_cast<size_t>(block + 1) * m_CacheSize < m_FileLength)
            StartReadAhead(other, block + 1);
    }
    return true;
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    for (Slot& slot : m_Slots)
    {
        // The bytes and block number stay in the slot, so locking the block again needs no read
        // until the slot is reused.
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
