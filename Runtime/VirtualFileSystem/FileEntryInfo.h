#pragma once
// Directory listings: one fixed-size record per item, kept in blocks of 32 so appending never
// moves the records already listed.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

struct FileEntryInfo
{
    char path[kFileSystemEntryPathSize];
    uint8_t reserved[32];
    // 100-nanosecond ticks since 1 January of year 1; 0 when not known.
    uint64_t lastModified;
    uint8_t isDirectory;
    uint8_t isSymLink;
    uint8_t isHidden;
};

// Filter flags of a listing; 0 keeps everything. "Hidden" means the name begins with ".".
enum FileEnumerateFlags : uint32_t
{
    kEnumerateSkipHiddenFiles = 2,
    kEnumerateSkipHiddenDirectories = 4,
    kEnumerateSkipVisibleFiles = 8,
    kEnumerateSkipVisibleDirectories = 16,
    // Names beginning with ".", "cvs" in any case, names ending with "~".
    kEnumerateSkipVersionControlAndBackups = 0x20,
    // Files (not directories) ending with ".tmp" in any case.
    kEnumerateSkipTemporaryFiles = 0x40,
    // List nothing; add every file's size to the total instead.
    kEnumerateTotalSizeOnly = 0x80,
};

// Whether the filter flags skip an item (a skipped directory is not descended into either).
// Handlers without hidden items pass isHidden false.
bool ShouldSkipFileEntry(const char* name, bool isDirectory, bool isHidden, uint32_t flags);

class FileEntryInfoList
{
public:
    enum : size_t { kRecordsPerBlock = 32 };

    FileEntryInfoList();
    ~FileEntryInfoList();
    FileEntryInfoList(const FileEntryInfoList&) = delete;
    FileEntryInfoList& operator=(const FileEntryInfoList&) = delete;

    // A new record with its reserved area cleared and every other field zero; null when the
    // block could not be allocated.
    FileEntryInfo* Append();
    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    FileEntryInfo& operator[](size_t index) { return (*m_Blocks[index / kRecordsPerBlock])[index % kRecordsPerBlock]; }
    const FileEntryInfo& operator[](size_t index) const { return (*m_Blocks[index / kRecordsPerBlock])[index % kRecordsPerBlock]; }
    void clear();

private:
    dynamic_array<dynamic_array<FileEntryInfo>*> m_Blocks;
    size_t m_Count;
};
