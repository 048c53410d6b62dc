#pragma once
// A read cacher over a file: two block slots, each a buffer of one cache block, and an optional
// read-ahead of the next block into the other slot. Serialized files use 7168-byte blocks; the
// whole-file loading scope uses 1 MB.
//
// The read-ahead goes through the asynchronous read manager, so the next block is read while the
// current one is parsed; without a running manager there is nothing to overlap with and no block
// is read ahead. Every use of a slot first waits for its read-ahead to finish.
//
// Every block read is checked: a block that cannot be read completely is refused (the cursor
// reports the file as unreadable) instead of lending the slot's previous bytes as data. A failed
// read-ahead only leaves its slot empty; the block is read again when it is needed.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"
#include "Runtime/Threads/PlatformSemaphore.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"

class FileCacherRead : public CacheReaderBase
{
public:
    static constexpr size_t kSerializedFileCacheSize = 7168;
    static constexpr size_t kWholeFileCacheSize = 0x100000;

    // The file's length is taken from its entry now; the file is opened for reading.
    FileCacherRead(MemLabelId label, const char* path, size_t cacheSize, bool prefetch);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    bool DirectRead(void* destination, size_t position, size_t size) override;
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int block) override;
    size_t GetCacheSize() const override { return m_CacheSize; }
    core::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileLength; }

    bool IsOpen() const { return m_File.IsOpen(); }
    // Which block a slot holds or is reading ahead (-1 empty); for tests of the slot choice and
    // read-ahead.
    int GetSlotBlock(int slot) const { return m_Slots[slot].block; }
    // Blocks read on the calling thread (read-aheads are not counted).
    int GetBlockReadCount() const { return m_BlockReads; }

private:
    // The read-ahead request of a slot; its completion signals the slot's semaphore.
    struct ReadAheadRequest : AsyncReadCommand
    {
        PlatformSemaphore* done = nullptr;
    };
    struct Slot
    {
        uint8_t* buffer = nullptr;
        int block = -1;
        size_t size = 0;
        bool locked = false;
        bool pending = false;
        PlatformSemaphore readDone;
        ReadAheadRequest request;
    };

    int ChooseSlot(int block);
    bool ReadBlockIntoSlot(Slot& slot, int block);
    void StartReadAhead(Slot& slot, int block);
    void WaitForReadAhead(Slot& slot);
    static void OnReadAheadDone(AsyncReadCommand& command, AsyncReadStatus status);

    MemLabelId m_Label;
    core::string m_Path;
    size_t m_CacheSize;
    size_t m_FileLength = 0;
    bool m_Prefetch;
    Slot m_Slots[2];
    FileAccessor m_File;
    int m_BlockReads = 0;
};
