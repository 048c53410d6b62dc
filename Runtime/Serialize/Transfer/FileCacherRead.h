#pragma once
// A read cacher over a file: two block slots, each a buffer of one cache block, and an optional
// read-ahead of the next block into the other slot. Serialized files use 7168-byte blocks; the
// whole-file loading scope uses 1 MB.
//
// Every block read is checked: a block that cannot be read completely is refused (the cursor
// reports the file as unreadable) instead of lending the slot's previous bytes as data.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"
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
    // Which block a slot holds (-1 empty); for tests of the slot choice and read-ahead.
    int GetSlotBlock(int slot) const { return m_Slots[slot].block; }
    int GetBlockReadCount() const { return m_BlockReads; }

private:
    struct Slot
    {
        uint8_t* buffer = nullptr;
        int block = -1;
        size_t size = 0;
        bool locked = false;
    };

    int ChooseSlot(int block);
    bool ReadBlockIntoSlot(Slot& slot, int block);

    MemLabelId m_Label;
    core::string m_Path;
    size_t m_CacheSize;
    size_t m_FileLength = 0;
    bool m_Prefetch;
    Slot m_Slots[2];
    FileAccessor m_File;
    int m_BlockReads = 0;
};
