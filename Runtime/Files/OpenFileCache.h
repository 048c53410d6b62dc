#pragma once
// The most recently used open files, ten at most: reads from the same resource files cost no
// reopening. The caller holds the cache's mutex around a lookup and the reads of the file it
// returns.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Files/File.h"
#include "Runtime/Threads/Mutex.h"

class OpenFileCache
{
public:
    static constexpr int kSlotCount = 10;

    OpenFileCache();
    ~OpenFileCache();
    OpenFileCache(const OpenFileCache&) = delete;
    OpenFileCache& operator=(const OpenFileCache&) = delete;

    // The open file for the path, opening it in the least recently used slot when needed; null
    // (after logging "Could not open file ... for read") when it cannot be opened.
    File* GetFile(const core::string& path);
    // Closes the file open for the path, if any.
    void CloseFile(const core::string& path);
    void CloseAll();

    Mutex& GetMutex() { return m_Mutex; }

private:
    struct Slot
    {
        File file;
        core::string path{kMemFile};
        uint32_t lastUse = 0;
    };

    Mutex m_Mutex;
    uint32_t m_UseCounter;
    Slot m_Slots[kSlotCount];
};
